#pragma once

#include "layers/LayerRenderContext.h"

#include <juce_core/juce_core.h>

class ChalkboardEffect;

// Draws every chalk item into the effect's output inside one band of rows
// while the rendering thread draws the other band.
class ChalkboardFunItemRenderThread : public juce::Thread
{
public:
    ChalkboardFunItemRenderThread(ChalkboardEffect& effect, const float* band, const LayerRenderContext& context);

    void run() override;

    ChalkboardEffect& effect;
    float band[4];
    LayerRenderContext context;
};
