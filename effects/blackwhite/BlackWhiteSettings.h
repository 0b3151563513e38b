#pragma once

#include <cstdint>

// The black-and-white styles, one implementation (BlackWhite) by kind.
enum class BlackWhiteKind
{
    blackWhite,
    stormtone,
    infrared
};

// The settings of the black-and-white styles; their keys, defaults and
// ranges are in BlackWhite::settingsTable(kind). The grain name is kept
// apart (BlackWhite::grainFileName) because a render that cannot load it
// clears it.
struct BlackWhiteSettings
{
    float grainStrength = 0.0f;
    float toneColorStrength = 0.0f;
    // Bytes A, R, G, B (alpha in the lowest byte).
    uint32_t toneColor = 0;
    float redColorOutsideStrength = 0.0f;
    float greenColorOutsideStrength = 0.0f;
    float blueColorOutsideStrength = 0.0f;
    // "Black and White Strength".
    float saturationOutsideStrength = 0.0f;
    float contrastOutsideStrength = 0.0f;
    // "Spotlight": opacity of the black around the spotlights.
    float brightnessOutsideStrength = 0.0f;
    // -1 .. 1: soften (negative) or sharpen (positive).
    float blurOutsideStrength = 0.0f;
    // -1 .. 1: darken or brighten.
    float brightnessStrength = 0.0f;
};
