#pragma once

#include <cstdint>

// The near-infrared styles, one implementation (NIR) by kind.
enum class NIRKind
{
    nir,
    extreme
};

// The settings of the near-infrared styles; their keys, defaults and ranges
// are in NIR::settingsTable() and NIR::trailingTable(). The grain name is
// kept apart (NIR::grainFileName) because a render that cannot load it
// clears it.
struct NIRSettings
{
    float grainStrength = 0.0f;
    float preSaturateStrength = 0.35f;
    // The two channel mixes; each sums to 1, a weight may be negative.
    float redColorOutsideStrength = 0.2f;
    float greenColorOutsideStrength = 0.2f;
    float blueColorOutsideStrength = 0.6f;
    float red2 = 0.2f;
    float green2 = 0.2f;
    float blue2 = 0.6f;
    float contrastOutsideStrength = 0.25f;
    // Stored only.
    float brightnessStrength = 0.0f;
    float details = 0.8f;
    float dreamy = 0.0f;
    float toneColorStrength = 1.0f;
    float tone2ColorStrength = 1.0f;
    uint32_t toneColor = 0;
    uint32_t toneColor2 = 0;
    // Non-zero: positive random channel mixes; 0: strong, possibly negative ones.
    int infraredStyle = 1;
    // Stored only; the renders apply no vignette.
    float vignetteStrength = 0.25f;
};
