#pragma once

#include "effects/precipitation/PrecipitationSettings.h"

#include <cstdint>

// The rain settings; their keys, defaults, ranges and random rules are in
// RainScreen::settingsTable().
struct RainSettings : PrecipitationSettings
{
    // Streak thickness and density, length, and direction (-0.5 to 0.5).
    float rainThickness;
    float rainLength;
    float rainAngle;
    uint32_t toneColor;
    float toneColorStrength;
    uint32_t rainColor;
};

// The glow share of the romantic rain.
struct RomanticSettings
{
    float romanticStrength;
};
