#pragma once

#include "core/SxServiceSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Layer;
class LayerManager;
class SxTool;

// What the component library asks of the layer model, which lives above it.
// The layer model registers its implementation at start-up; without it (a
// program without layers) no layer is ever passed in, and the defaults answer:
// no listener, no selection, no tools.
class SxLayerServices
{
public:
    virtual ~SxLayerServices() = default;

    // The layer's slider-listener side.
    virtual juce::Slider::Listener* getSliderListener(Layer* layer) { return nullptr; }

    // Remembers the tab page the user chose for the layer.
    virtual void setCurrentTabIndex(Layer* layer, int index) {}

    // The manager's selected layer when exactly one layer is selected, else null.
    virtual Layer* getSingleSelectedLayer(LayerManager* manager) { return nullptr; }

    // The layer's tools in order, and its current tool.
    virtual std::vector<SxTool*> getTools(Layer* layer) { return {}; }
    virtual SxTool* getCurrentTool(Layer* layer) { return nullptr; }

    // The registered services, or the default ones. Never null.
    static SxLayerServices& get() { return SxServiceSlot<SxLayerServices>::get(); }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(SxLayerServices* services) { SxServiceSlot<SxLayerServices>::set(services); }
};
