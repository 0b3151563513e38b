#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
// Turquoise of buttons and check boxes, and light label text on the dark skin.
const juce::Colour turquoise(81, 196, 212);
const juce::Colour lightText(250, 250, 250);

// Cuts a picture into left cap, middle and right cap of the given widths.
inline juce::Image slice(const juce::Image& whole, int x, int width)
{
    return whole.getClippedImage({ x, 0, width, whole.getHeight() }).createCopy();
}
}
