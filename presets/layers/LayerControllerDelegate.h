#pragma once

#include <juce_core/juce_core.h>

class Layer;
class SxPopoverComboBox;

// How the layers panel of the layer-stack mode reports to its owner.
class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    virtual Layer* spareQuery() { return nullptr; }
    // A new layer made from a registered style object, for the panel to add.
    virtual Layer* createLayerFromPrototype(Layer* prototype) { return nullptr; }
    virtual void showEffectControls(Layer* layer) {}
    virtual void buildEffectMenu(SxPopoverComboBox* popover) {}
    virtual void showAddLayerMenu(const juce::String& item) {}
    virtual void showSaveLayersPresetDialog() {}
    virtual juce::StringArray getLayerStyleItems() { return {}; }
    virtual bool isLayerStyleItemEnabled(int index) { return true; }
    virtual void layerStyleItemChosen(int index) {}
};
