#include "layers/LayerItem.h"

LayerItem::LayerItem(Layer* l) : SxComponent("layerItem"), layer(l) {}

LayerItem::~LayerItem()
{
    deleteAllChildren();
}
