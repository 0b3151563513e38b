#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws a brush preview picture for the brush-size slider's pop-up.
class SxBrushPreviewSource
{
public:
    virtual ~SxBrushPreviewSource() = default;

    // Fills out with a width x height picture; false when it drew nothing.
    virtual bool renderBrushPreview(juce::Image& out, int width, int height, bool option1, bool option2) = 0;
};
