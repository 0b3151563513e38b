#pragma once

#include "presets/PresetManagerCallback.h"
#include "ui/SxNamingDialogCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FactoryPresetInstaller;
class Layer;
class LayerCallback;
class LayerManager;
class PresetManager;
class SxNamingDialog;

// The preset files of the main window: the preset strip's callbacks, the
// naming dialogs and the replace question, writing a preset with its
// thumbnail, loading a chosen preset, the defaults snapshot and the
// factory-preset writing. Everything runs on the message thread.
class MainPresetController : public PresetManagerCallback,
                             public SxNamingDialogCallback
{
public:
    // What the controller asks of the window it serves.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual LayerManager* getLayerStack() = 0;
        virtual PresetManager* getPresetStrip() = 0;
        // Receives the layers that presets load into the stack.
        virtual LayerCallback& getLayerOwner() = 0;
        // The timers of the component (ids 300, 302, 500, 3005 and 4001 here).
        virtual juce::MultiTimer& getTimers() = 0;
        virtual bool isLayersMode() = 0;
        virtual bool hasWorkingImage() = 0;
        // A preview render thread or a full-size render is running.
        virtual bool isRenderBusy() = 0;
        virtual void stopPresetPreviewThread() = 0;
        virtual bool shouldShowLoadingMessage() = 0;
        virtual void showActivityIndicator(const juce::String& message) = 0;
        virtual void hideActivityIndicator() = 0;
        virtual void showEffectControls(Layer* layer) = 0;
        virtual void deactivateTool() = 0;
        virtual void refreshLayersPanel() = 0;
        virtual void layerStackChanged() = 0;
        virtual void renderPreviewNow() = 0;
        virtual void selectEffect(int styleIndex, bool immediate) = 0;
        virtual int randomEffectIndex() = 0;
        virtual juce::StringArray getBuiltInPresetGroups() = 0;
        // The styles of the current product, and of every product.
        virtual juce::Array<Layer*> getCurrentStyles() = 0;
        virtual std::vector<Layer*> getAllStyles() = 0;
        virtual void rebuildLayerPresets(bool rebuild) = 0;
        virtual juce::PropertiesFile* getMainSettingsFile() = 0;
        virtual juce::PropertiesFile* getDefaultLayerSettingsFile() = 0;
        // Writes the named preset (in an activity window in the layer-stack mode).
        virtual void savePreset(const juce::String& name, bool layerPreset) = 0;
        virtual void runSavePresetWindow(const juce::String& name, bool layerPreset) = 0;
        // The cursor while the replace question shows, and after it.
        virtual void showNormalCursor() = 0;
        virtual void refreshToolCursor() = 0;
        // The preset strip's product entries, answered by the product registry.
        virtual bool isRendering() = 0;
        virtual juce::Array<juce::Image> getCategoryIcons() = 0;
        virtual juce::StringArray getCategoryNames() = 0;
        virtual void selectCategoryByName(const juce::String& name) = 0;
        virtual void selectCategory(int index, int styleIndex, bool immediate) = 0;
        virtual void restartPresetPreviewTimerSoon() = 0;
        // The window's own preset operations, which the strip's and the naming
        // dialog's entries lead to (the window may answer them differently).
        virtual void loadPreset(const juce::File& presetFile) = 0;
        virtual void restartPresetPreviewTimer() = 0;
        virtual void randomizeCurrentEffect() = 0;
        virtual void selectEffectAndRefresh(int styleIndex) = 0;
        virtual void presetNameEntered(const juce::String& name, SxNamingDialog* dialog) = 0;
    };

    static constexpr int loadPresetTimer = 300;
    static constexpr int renderPreviewCatchUpTimer = 302;
    static constexpr int rebuildStripTimer = 500;
    static constexpr int presetPreviewTimer = 3005;
    static constexpr int defaultsMessageTimer = 4001;

    explicit MainPresetController(Host& host);
    ~MainPresetController();

    // Preset strip entries: each leads to the window's operation of its name.
    bool isRendering() override { return host.isRendering(); }
    void loadPreset(const juce::File& presetFile) override { host.loadPreset(presetFile); }
    void restartPresetPreviewTimer() override { host.restartPresetPreviewTimer(); }
    void randomizeCurrentEffect() override { host.randomizeCurrentEffect(); }
    void selectEffectAndRefresh(int styleIndex) override { host.selectEffectAndRefresh(styleIndex); }
    juce::Array<juce::Image> getCategoryIcons() override { return host.getCategoryIcons(); }
    juce::StringArray getCategoryNames() override { return host.getCategoryNames(); }
    void selectCategoryByName(const juce::String& name) override { host.selectCategoryByName(name); }
    void selectCategory(int index, int styleIndex, bool immediate) override
    {
        host.selectCategory(index, styleIndex, immediate);
    }
    void restartPresetPreviewTimerSoon(int, int, int) override { host.restartPresetPreviewTimerSoon(); }

    // The naming dialogs; only the answer of the dialog shown last counts.
    void showSavePresetDialog();
    void showSaveLayersPresetDialog();
    void namingDialogFinished(const juce::String& name, SxNamingDialog* dialog) override
    {
        host.presetNameEntered(name, dialog);
    }
    // A name from the current dialog: the preset is written, after asking when one of that name exists.
    void handlePresetName(const juce::String& name, SxNamingDialog* dialog);
    SxNamingDialog* getCurrentNamingDialog() const { return currentNamingDialog; }
    const juce::File& getPendingPresetFile() const { return pendingPresetFile; }

    // The operations behind the strip's entries.
    // Applies the file at once when small, else after the loading indicator (timer 300).
    void loadPresetFile(const juce::File& presetFile);
    void restartPreviewTimer();
    void randomizeEffect();
    void selectStyleAndRefresh(int styleIndex);

    // Writes the stack's or the effect's settings with a thumbnail of the stack.
    void savePreset(const juce::String& name, bool layerPreset);
    void randomizeStyleAndSettings();
    void applyRandomPreset();
    void saveCurrentSettingsAsDefaults();
    void rebuildDefaultPresets();
    void installFactoryPresetsInBackground(std::vector<Layer*> styles);
    FactoryPresetInstaller* getFactoryPresetInstaller() const { return factoryPresetInstaller.get(); }
    // Stops the writing of factory presets after the style it writes.
    void stopFactoryPresetInstaller();
    static void clearSupportFolder();

    // The timers of the preset files; true when handled.
    bool handleTimer(int timerId);

private:
    // The folder presets are written to and checked in.
    juce::File effectPresetFolder();
    // Reads the pending preset file and applies it (the timer-300 step).
    void loadPendingPreset();
    // The stack's layers above the photograph give up their controls.
    void releaseStackControls();
    void showSelectedLayerControls();

    Host& host;
    // The file chosen last (timer 300 loads it) and the naming dialog whose answer counts.
    juce::File pendingPresetFile;
    SxNamingDialog* currentNamingDialog = nullptr;
    std::unique_ptr<FactoryPresetInstaller> factoryPresetInstaller;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MainPresetController)
    JUCE_DECLARE_NON_COPYABLE(MainPresetController)
};
