#include "layers/LayerItem.h"

#include "layers/Layer.h"
#include "ui/controls/SxImageComponent.h"

LayerItem::LayerItem(Layer* l) : SxComponent("layerItem"), layer(l) {}

LayerItem::~LayerItem()
{
    deleteAllChildren();
}

void LayerItem::buildRow()
{
    // The background that marks the layer's selection; clicks fall through to the row.
    auto* background = new SxImageComponent();
    sxAddAndMakeVisible(*this, background);
    sxSetBounds(*background, "0, 0, left + parent.width, top + " + juce::String(getRowHeight()));
    background->setImage(getRowBackground(layer != nullptr && layer->isSelected()));
    background->setInterceptsMouseClicks(false, false);
}
