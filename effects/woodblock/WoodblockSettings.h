#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The settings of the woodblock styles; their keys, defaults, ranges and
// random rules are in GraphicNovel::settingsTable().
struct WoodblockSettings
{
    // Entry of the paper group; of the edge group, empty for no edge.
    juce::String backgroundFileName;
    juce::String edgeImagePath;
    float paperTintStrength = 0.0f;
    uint32_t paperTintColor = 0;
    // Stored and restored only.
    int seed = 0;
    float numberColors = 0.5f;
    float saturation = 0.8f;
    float imageStrength = 0.75f;
    float outlineSmoothing = 0.5f;
    float outlineWidth = 0.5f;
    float outlineStrength = 1.0f;
    // 0 "Normal", 1 "Black Boost".
    int blackStyle = 0;
    // The five-colour style's palette.
    uint32_t paletteColor1 = 0;
    uint32_t paletteColor2 = 0;
    uint32_t paletteColor3 = 0;
    uint32_t paletteColor4 = 0;
    uint32_t paletteColor5 = 0;
};
