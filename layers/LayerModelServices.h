#pragma once

#include "ui/SxLayerServices.h"

// The layer model's answers to the component library (SxLayerServices).
class LayerModelServices : public SxLayerServices
{
public:
    juce::Slider::Listener* getSliderListener(Layer* layer) override;
    void setCurrentTabIndex(Layer* layer, int index) override;
    Layer* getSingleSelectedLayer(LayerManager* manager) override;
    std::vector<SxTool*> getTools(Layer* layer) override;
    SxTool* getCurrentTool(Layer* layer) override;

    // Registers the one instance; every Layer constructor calls it, so the
    // component library is answered before it can be handed a layer.
    static void install();
};
