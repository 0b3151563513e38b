#pragma once

#include "app/EffectCategory.h"
#include "app/SxUndo.h"
#include "core/SxSmartPtr.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

class Layer;
class LayerCallback;
class LayerManager;
class SxImageRgbaBytes;
class SxPropertySet;

// Undo states of the document and project files: recording and loading undo
// states, writing a project, asking before unsaved changes are discarded and
// reading a project into the document. Runs on the message thread.
class MainProjectController
{
public:
    // What the controller asks of the window whose document it keeps.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual LayerManager* getLayerStack() = 0;
        // Receives the layers that states and projects load into the stack.
        virtual LayerCallback& getLayerOwner() = 0;
        virtual bool isLayersMode() = 0;
        virtual bool hasWorkingImage() = 0;
        virtual const SxImageRgbaBytes* getSourceImage() = 0;
        virtual juce::PropertiesFile* getMainSettingsFile() = 0;
        // The product registry.
        virtual const juce::OwnedArray<EffectCategory>& getCategories() = 0;
        virtual int getCurrentCategoryIndex() = 0;
        virtual juce::String getCurrentCategoryName() = 0;
        virtual void selectCategoryByName(const juce::String& name, int styleIndex, bool immediate) = 0;
        virtual void selectEffect(int styleIndex, bool immediate) = 0;
        virtual void switchEffect(Layer* style, bool immediate) = 0;
        // The views of the stack.
        virtual void deactivateTool() = 0;
        virtual void showEffectControls(Layer* layer) = 0;
        virtual void refreshLayersPanel() = 0;
        virtual void layerStackChanged() = 0;
        virtual void renderPreviewNow() = 0;
        // The document's own part of a project: the photograph with its
        // resolution, and the colour history.
        virtual void writeDocumentProperties(SxPropertySet& set) = 0;
        virtual void writeColourHistory(SxPropertySet& set) = 0;
        virtual void readColourHistory(const SxPropertySet& set) = 0;
        // Makes the project's photograph the document with a stack of it
        // alone; resolution null keeps the current one.
        virtual void startDocumentFromProject(const juce::File& projectFile, SxRef<SxImageRgbaBytes> source,
                                              const float* resolution) = 0;
        virtual void enableControlsOnce() = 0;
        virtual juce::String getProjectFileExtension() = 0;
        virtual void saveProject(bool openPendingAfterSave) = 0;
        virtual void readProject(const juce::File& projectFile) = 0;
    };

    explicit MainProjectController(Host& host);

    // Undo. Records the current settings (with the product and style, or the
    // stack and its one selected layer) after a change.
    void recordUndoState();
    void undo();
    void redo();
    void pushUndoSnapshot(const SxPropertySet& snapshot);
    void resetUndoStore();
    const SxUndo& getUndoStore() const { return undoStore; }

    // Projects.
    void writeProject(const juce::File& projectFile);
    // Whether the last writeProject wrote its file.
    bool lastWriteSucceeded() const { return projectWriteSucceeded; }
    void forgetLastWrite() { projectWriteSucceeded = false; }
    void confirmDiscardChanges(const juce::File& projectFile);
    void readProject(const juce::File& projectFile);

    // The photograph (or null) and resolution a project's settings hold.
    static SxRef<SxImageRgbaBytes> readDocumentProperties(const SxPropertySet& set, float& dpiX, float& dpiY);

    // The product and style index of a registry style, or -1, -1.
    static std::pair<int, int> findRegistryStyle(const juce::OwnedArray<EffectCategory>& categories,
                                                 const Layer* layer);

private:
    void loadUndoSnapshot(const SxPropertySet& snapshot);
    void loadProjectLayers(const SxPropertySet& settings);
    void adoptStoredEffect();
    void releaseStackControls();

    Host& host;
    SxUndo undoStore;
    bool projectWriteSucceeded = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MainProjectController)
    JUCE_DECLARE_NON_COPYABLE(MainProjectController)
};
