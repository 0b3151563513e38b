// The main component's preset operations, answered by its MainPresetController,
// and the host side the controller asks of the component.

#include "app/GenericAppComponent.h"

#include "app/GenericAppDocument.h"
#include "app/MainPresetController.h"
#include "app/SavePresetActivityWindow.h"
#include "core/PresetFile.h"
#include "core/SxPropertySet.h"
#include "ui/SxTool.h"

// Joins the main component to its preset controller in both directions. The component's public
// preset methods pass straight to the controller in presets, and the controller reaches layers,
// styles, settings, timers and views through PresetHost, which passes its calls back to the
// component. Some requests therefore make a round trip from controller to host to component and
// back to the controller. createPresetController has to run before the methods that use presets,
// since they dereference it unchecked.
class GenericAppComponent::PresetHost final : public MainPresetController::Host
{
public:
    explicit PresetHost(GenericAppComponent& owner) : component(owner) {}

    LayerManager* getLayerStack() override { return component.layerManager.get(); }
    PresetManager* getPresetStrip() override { return component.presetManager; }
    LayerCallback& getLayerOwner() override { return component; }
    juce::MultiTimer& getTimers() override { return component; }
    bool isLayersMode() override { return component.isLayersMode(); }
    bool hasWorkingImage() override { return component.getWorkingImage() != nullptr; }
    // Busy covers more than isRendering below: an existing preview render object counts as well.
    bool isRenderBusy() override { return component.getCurrentPreviewRender() != nullptr || component.isRendering(); }
    void stopPresetPreviewThread() override { component.stopPresetPreviewThread(); }
    bool shouldShowLoadingMessage() override { return component.shouldShowLoadingMessage(); }
    void showActivityIndicator(const juce::String& message) override
    {
        component.showActivityIndicator(message, true, true);
    }
    void hideActivityIndicator() override { component.hideActivityIndicator(); }
    void showEffectControls(Layer* layer) override { component.showEffectControls(layer); }
    // Activating no layer is how the current tool is put away.
    void deactivateTool() override { component.activateLayer(nullptr); }
    void refreshLayersPanel() override { component.refreshLayersPanel(); }
    void layerStackChanged() override { component.layerStackChanged(); }
    void renderPreviewNow() override { component.renderPreviewNow(); }
    void selectEffect(int styleIndex, bool immediate) override { component.selectEffect(styleIndex, immediate); }
    int randomEffectIndex() override { return component.randomEffectIndex(); }
    juce::StringArray getBuiltInPresetGroups() override { return component.getBuiltInPresetGroups(); }
    // The empty case is answered here because getCurrentCategory needs a category to return. The
    // array holds pointers to the styles, which still belong to the registry.
    juce::Array<Layer*> getCurrentStyles() override
    {
        return component.categories.isEmpty() ? juce::Array<Layer*>() : component.getCurrentCategory().styles;
    }
    // Gathers styles in category order from each category's own list; the lists of its
    // sub-category groups are not walked.
    std::vector<Layer*> getAllStyles() override
    {
        std::vector<Layer*> styles;
        for (auto* category : component.categories)
            for (auto* style : category->styles)
                styles.push_back(style);
        return styles;
    }
    void rebuildLayerPresets(bool rebuild) override { component.rebuildLayerPresets(rebuild); }
    juce::PropertiesFile* getMainSettingsFile() override { return component.getMainSettingsFile(); }
    juce::PropertiesFile* getDefaultLayerSettingsFile() override { return component.getDefaultLayerSettingsFile(); }
    // The component forwards this to the controller's savePreset. That method must therefore not
    // be written in terms of this one, or the two would call each other without end.
    void savePreset(const juce::String& name, bool layerPreset) override { component.savePreset(name, layerPreset); }
    void runSavePresetWindow(const juce::String& name, bool layerPreset) override
    {
        // The window lives on the stack, so it exists only until runModal returns and nothing may
        // keep a pointer to it.
        SavePresetActivityWindow window("Saving Preset...", 10000, &component, name, layerPreset);
        window.runModal(5);
    }
    void showNormalCursor() override
    {
        if (component.documentView != nullptr)
            component.documentView->setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    void refreshToolCursor() override
    {
        // Without a current tool the cursor is left as it is.
        if (component.currentTool != nullptr)
            component.currentTool->refreshCursor();
    }
    bool isRendering() override { return component.isRendering(); }
    juce::Array<juce::Image> getCategoryIcons() override { return component.getCategoryIcons(); }
    juce::StringArray getCategoryNames() override { return component.getCategoryNames(); }
    // The controller gives only a name; the first style of that category is what gets selected.
    void selectCategoryByName(const juce::String& name) override { component.selectCategoryByName(name, 0, true); }
    void selectCategory(int index, int styleIndex, bool immediate) override
    {
        component.selectCategory(index, styleIndex, immediate);
    }
    void restartPresetPreviewTimerSoon() override { component.restartPresetPreviewTimerSoon(); }
    // This too comes back to the controller, as loadPresetFile. The preview timer, randomize,
    // select-and-refresh and name-entry calls below take the same way round under their own names.
    void loadPreset(const juce::File& presetFile) override { component.loadPreset(presetFile); }
    void restartPresetPreviewTimer() override { component.restartPresetPreviewTimer(); }
    void randomizeCurrentEffect() override { component.randomizeCurrentEffect(); }
    void selectEffectAndRefresh(int styleIndex) override { component.selectEffectAndRefresh(styleIndex); }
    void presetNameEntered(const juce::String& name, SxNamingDialog* dialog) override
    {
        component.presetNameEntered(name, dialog);
    }

private:
    // A plain reference is enough, because the component owns this host through presetHost.
    GenericAppComponent& component;
};

void GenericAppComponent::createPresetController()
{
    // The host comes first, since the controller is constructed with a reference to it.
    presetHost = std::make_unique<PresetHost>(*this);
    presets = std::make_unique<MainPresetController>(*presetHost);
}

MainPresetController& GenericAppComponent::getPresets()
{
    // Valid only after createPresetController; there is no null check.
    return *presets;
}

SxPropertySet GenericAppComponent::readPropertySetFile(const juce::File& file)
{
    // Goes directly to PresetFile and needs no controller, as does readLinesFile.
    return PresetFile::readXmlFile(file);
}

juce::StringArray GenericAppComponent::readLinesFile(const juce::File& file)
{
    return PresetFile::readTextLines(file);
}

void GenericAppComponent::showSavePresetDialog() { presets->showSavePresetDialog(); }
void GenericAppComponent::showSaveLayersPresetDialog() { presets->showSaveLayersPresetDialog(); }
void GenericAppComponent::presetNameEntered(const juce::String& name, SxNamingDialog* dialog)
{
    // The same step as presetNameEntered in the host, so a name reaches handlePresetName whether
    // it comes from a dialog or through the host.
    presets->handlePresetName(name, dialog);
}
void GenericAppComponent::savePreset(const juce::String& name, bool layerPreset) { presets->savePreset(name, layerPreset); }
void GenericAppComponent::loadPreset(const juce::File& presetFile) { presets->loadPresetFile(presetFile); }
void GenericAppComponent::restartPresetPreviewTimer() { presets->restartPreviewTimer(); }
void GenericAppComponent::selectEffectAndRefresh(int styleIndex) { presets->selectStyleAndRefresh(styleIndex); }
void GenericAppComponent::randomizeCurrentEffect() { presets->randomizeEffect(); }

// Gives an index into the current category's styles, from 0 to 11 when there are 12. An empty
// category or registry also gives 0, so the caller must not take the result as proof that a style
// exists.
int GenericAppComponent::randomEffectIndex()
{
    const int count = categories.isEmpty() ? 0 : getCurrentCategory().styles.size();
    // nextInt needs a range above zero, hence the test before the call.
    return count > 0 ? juce::Random().nextInt(count) : 0;
}

void GenericAppComponent::randomizeStyleAndSettings() { presets->randomizeStyleAndSettings(); }
void GenericAppComponent::applyRandomPreset() { presets->applyRandomPreset(); }
void GenericAppComponent::saveCurrentSettingsAsDefaults() { presets->saveCurrentSettingsAsDefaults(); }
void GenericAppComponent::rebuildDefaultPresets() { presets->rebuildDefaultPresets(); }
void GenericAppComponent::installFactoryPresetsInBackground(std::vector<Layer*> styles)
{
    // The list is taken by value and moved on, so the work in the background does not depend on
    // the caller's vector.
    presets->installFactoryPresetsInBackground(std::move(styles));
}
FactoryPresetInstaller* GenericAppComponent::getFactoryPresetInstaller() const
{
    return presets->getFactoryPresetInstaller();
}
// A static call, and so the one preset operation of the controller here that works before presets
// has been created.
void GenericAppComponent::clearSupportFolder() { MainPresetController::clearSupportFolder(); }
