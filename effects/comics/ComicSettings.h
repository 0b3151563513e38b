#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The settings of the comics styles; their keys, defaults, ranges and slider
// rows are in the styles' tables (Comic::settingsTable() and beside each
// style). Colours are packed A + 256 R + 65536 G + 16777216 B.
struct ComicSettings
{
    // Entry of the paper in "Benzik_Textures".
    juce::String textureFileName;
    float numColors;
    float outlineSize;
    float blackThreshold;
    // Stored and randomised only.
    float hueShift;
    // 0 dots, 1 lines, 2 halftone.
    int dotStyle;
    // 0 "Fine" .. 4 "Super".
    int dotSize;
    // Radians.
    float lineAngle;
    uint32_t borderColor;
    float borderInset;
    float borderWidth;
    float borderRadius;
    uint32_t textureColor;
    float textureTintStrength;
    float contrast;
};

struct NoirComicsSettings
{
    // The kept hue in turns.
    float colorHue;
    float colorVariance;
    uint32_t sepiaColor;
    float sepiaStrength;
};

struct PopComicsSettings
{
    // Normally six; the pickers edit the first six entries in place.
    std::vector<uint32_t> colorList;
};
