#pragma once

#include "layers/Layer.h"

// A layer that works inside another layer: below it (applied to its input) or
// above it (applied after its own pass), by getSubLayerPosition.
class SubLayer : public Layer
{
public:
    virtual void prepareAsSubLayer(SxImageRgbaBytes* image);
    virtual void applyAsSubLayerBelow(LayerRenderContext* context, SxImageRgbaBytes* image);
    virtual void applyAsSubLayerAbove(LayerRenderContext* context, SxImageRgbaBytes* image);
};
