#pragma once

#include "layers/Layer.h"

#include <memory>

class SxImageAlphaByte;

// The bottom layer of every stack: it hands the photograph (the working image,
// or the full-resolution source during a full-size render) to the layers
// above, with an all-zero coverage mask of the image's size.
class StaticImageLayer : public Layer
{
public:
    StaticImageLayer();
    ~StaticImageLayer() override;

    Layer* newInstance() override;
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context) override;

    // Not owned.
    SxImageRgbaBytes* image = nullptr;
    std::unique_ptr<SxImageAlphaByte> coverageMask;
};
