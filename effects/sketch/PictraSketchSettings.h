#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The sketch settings; their keys, defaults, ranges, random rules and slider
// rows are in PictraSketch's tables.
struct PictraSketchSettings
{
    // Entry names in their groups; "0a-none" is the no-edge choice.
    juce::String edgeFileName;
    juce::String paperFileName;
    juce::String strokeFileName;
    // Packed A + 256 R + 65536 G + 16777216 B.
    uint32_t sepiaColor = 0;
    float sepiaStrength = 0.0f;
    float canvasColorStrength = 0.0f;
    uint32_t canvasColor = 0;
    float mOutline = 0.0f;
    float mOutlineDetail = 0.0f;
    float mOutlineStrength = 0.0f;
    float mShadeVariation = 0.0f;
    // Stored only.
    float contrast = 0.0f;
    float mShadows = 0.0f;
    // 0 "Accurate", 1 "Loose".
    int brushStyle = 0;
};
