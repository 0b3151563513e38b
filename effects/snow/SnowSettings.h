#pragma once

#include "effects/precipitation/PrecipitationSettings.h"

// The snow settings; their keys, defaults, ranges and random rules are in
// Snow::settingsTable(). Of the shared ones the snow never reads
// spotlightStrength and the vignette colour and strength (stored and restored
// only).
struct SnowSettings : PrecipitationSettings
{
    // Entry name of the snow texture.
    juce::String snowFileName;
};
