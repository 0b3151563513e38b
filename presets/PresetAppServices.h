#pragma once

#include "core/SxServiceSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class LayerManager;

// What the preset strip asks of the main component beyond the services of the
// lower libraries (working image, settings file, modal overlay, main component
// and document view). The main component registers its implementation at
// start-up; until then (and in tests) the defaults answer: single-effect mode,
// no image shown, a stand-alone session, no product and no layer stack.
class PresetAppServices
{
public:
    virtual ~PresetAppServices() = default;

    // The layer-stack mode switches the folder rules of the preset lists.
    virtual bool isLayersMode() { return false; }

    // Whether the document view shows an image.
    virtual bool documentShowsImage() { return false; }

    // kind 1: any host; 7: codes 5-7; otherwise the host code itself (0: stand-alone).
    virtual bool isHostedBy(int kind) { return kind == 0; }

    // The style objects of the current product, in order.
    virtual juce::Array<Layer*> getCurrentCategoryStyles() { return {}; }

    // The document's layer stack, or null.
    virtual LayerManager* getLayerManager() { return nullptr; }

    // Opens the naming dialog that saves the current settings as a preset.
    virtual void showSavePresetDialog() {}

    // Whether the category browser keeps a "Projects" group with project files.
    virtual bool usesProjectPresetGroup() { return false; }

    // The project file extension, without a dot.
    virtual juce::String getProjectFileExtension() { return "vnp"; }

    // Writes the current document as a project file there.
    virtual void writeProject(const juce::File& projectFile) {}

    // Asks to save unsaved changes, then reads the project.
    virtual void confirmDiscardChanges(const juce::File& projectFile) {}

    // The busy indicator with a message over the document view (hidden
    // through SxMainComponentServices::hideActivityIndicator).
    virtual void showActivityIndicator(const juce::String& message) {}

    // Rebuilds the current tool's cursor, when a tool is current.
    virtual void refreshToolCursor() {}

    // The layers panel's layer menu: rebuilds the document's layer stack with
    // the default layer settings (replacing: true) and renders; stores the
    // stack as those defaults; whether the menu offers the latter.
    virtual void setUpDocumentForNewImage(bool replacing) {}
    virtual void saveCurrentSettingsAsDefaults() {}
    virtual bool hasDefaultSettingsMenuItems() { return false; }

    // The registered services, or the default ones. Never null.
    static PresetAppServices& get() { return SxServiceSlot<PresetAppServices>::get(); }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(PresetAppServices* services) { SxServiceSlot<PresetAppServices>::set(services); }
};
