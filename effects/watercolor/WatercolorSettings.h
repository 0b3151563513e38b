#pragma once

#include <juce_core/juce_core.h>

// The watercolour settings; their keys, defaults, ranges and random rules are
// in Watercolor::settingsTable().
struct WatercolorSettings
{
    float overallStrength;
    float paintAreaSize;
    float saturation;
    float wetEdgeStrength;
    float wetEdgeDetail;
    // 0..5: "paper-01".."paper-06"; 6: plain light grey.
    int textureStyle;
    juce::String washFile;
    float washHueShift;
    float washStrength;
    bool washFlippedHorizontal;
    bool washFlippedVerticle;
    juce::String bloomFile;
    float bloomStrength;
    // 0 "Normal", 1 "Inverse".
    int bloomStyle;
    bool bloomFlippedHorizontal;
    bool bloomFlippedVerticle;
};
