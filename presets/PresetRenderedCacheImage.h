#pragma once

#include <juce_graphics/juce_graphics.h>

// A rendered preview of one preset, kept by the thumbnail list.
struct PresetRenderedCacheImage
{
    juce::Image image;
    juce::File presetFile;
};
