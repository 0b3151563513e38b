/*
 * Answers the component library's questions by reading Layer and LayerManager directly, and
 * registers one static instance as the answering object.
 */
#include "layers/LayerModelServices.h"

#include "layers/Layer.h"
#include "layers/LayerManager.h"

juce::Slider::Listener* LayerModelServices::getSliderListener(Layer* layer)
{
    return layer;
}

void LayerModelServices::setCurrentTabIndex(Layer* layer, int index)
{
    if (layer != nullptr)
        layer->currentTabIndex = index;
}

Layer* LayerModelServices::getSingleSelectedLayer(LayerManager* manager)
{
    if (manager == nullptr)
        return nullptr;
    const auto selected = manager->getSelectedLayers();
    // A selection of two or more layers gives null, just as an empty one does.
    return selected.size() == 1 ? selected.getFirst() : nullptr;
}

std::vector<SxTool*> LayerModelServices::getTools(Layer* layer)
{
    if (layer == nullptr)
        return {};
    return { layer->tools.begin(), layer->tools.end() };
}

SxTool* LayerModelServices::getCurrentTool(Layer* layer)
{
    return layer != nullptr ? layer->getCurrentTool() : nullptr;
}

void LayerModelServices::install()
{
    static LayerModelServices services;
    // The call sits in a static's initialiser, so it runs once, however many layers are
    // constructed.
    static const bool installed = (SxLayerServices::setInstance(&services), true);
    (void) installed;
}
