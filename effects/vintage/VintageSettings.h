#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The settings of the vintage styles; their keys, defaults, ranges and random
// rules are in VintageStyle::settingsTable().
struct VintageSettings
{
    // Age tint of the photograph; without textures the paper itself.
    uint32_t ageColor;
    // Shows through the transparent parts of the border.
    uint32_t paperColor;
    // Stored and restored only.
    float paperStrength;
    float textureStrength;
    float strength;
    float imageFadeOut;
    // Stored and restored only.
    float outlineStrength;
    float imageFade;
    int32_t mergeStyle;
    float contrast;
    juce::String overlayName;
    juce::String borderName;
    // Tint of the paper and its strength (Antique and Faded only).
    uint32_t paperAgeColor;
    float paperAge;
};
