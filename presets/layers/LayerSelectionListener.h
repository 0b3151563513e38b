#pragma once

class Layer;

// Told by the layers panel which layer is selected now, or null after the
// layer stack changed.
class LayerSelectionListener
{
public:
    virtual ~LayerSelectionListener() = default;
    virtual void layerSelectionChanged(Layer* layer) = 0;
};
