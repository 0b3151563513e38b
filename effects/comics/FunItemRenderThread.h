#pragma once

#include "layers/LayerRenderContext.h"

#include <juce_core/juce_core.h>

#include <vector>

class Comic;
class SxFunItem;
class SxImageRgbaBytes;

// Draws the placed items of a comics layer into one band of its output image
// while the render thread draws the other band.
class FunItemRenderThread : public juce::Thread
{
public:
    FunItemRenderThread(Comic* style, SxImageRgbaBytes* output, const LayerRenderContext& context,
                        const std::vector<SxFunItem*>& items, const float* rect);

    void run() override;

    Comic* style;
    SxImageRgbaBytes* output;
    LayerRenderContext context;
    const std::vector<SxFunItem*>& items;
    float rect[4];
};
