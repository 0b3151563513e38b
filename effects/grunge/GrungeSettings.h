#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The settings of the grunge family. Their keys, defaults, ranges and slider
// rows are in the styles' tables (Grunge::settingsTable() and beside each
// style); colours are packed A + 256 R + 65536 G + 16777216 B.

// Every member of the family.
struct GrungeSettings
{
    uint32_t toneColor;
    float toneColorStrength;
    // "Black Threshold".
    float imageFadeOut;
    // "Enhance Contrast".
    float enhance;
    juce::String grungeFileName;
    uint32_t agedColor;
    float strength;
    juce::String grunge2FileName;
    uint32_t grunge2Color;
    float grunge2Strength;
    juce::String borderFileName;
    // Shows where the edge texture is dark.
    uint32_t paperColor;
    float borderStrength;
};

struct BleachSettings
{
    float bleach;
};

struct PopGrungeSettings
{
    // The palette keeps trunc(posterizeColors x 9 + 3) colours.
    float posterizeColors;
    // Stored as 1 - colorDetail under "textureStrength".
    float colorDetail;
    uint32_t toneLightColor;
};

// The distressed and gritty styles: a tinted paper overlaid on the picture,
// and the settings of their photo steps.
struct AgedPaperSettings
{
    uint32_t agedPaperColor;
    float agedPaperStrength;
    float agedTintPaperStrength;
    juce::String papersFileName;
    // Distressed: weight of the colour wash.
    float fade;
    // Gritty: the large-radius contrast and the small-radius sharpening (a
    // softening below 0, from old presets only).
    float aceStrength;
    float softenSharpen;
};
