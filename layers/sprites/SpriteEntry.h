#pragma once

#include <juce_core/juce_core.h>

// One picture of a sprite sheet: its inclusive pixel bounds in the atlas.
struct SpriteEntry
{
    juce::String name;
    float left = 50000.0f;
    float top = 50000.0f;
    float right = -50000.0f;
    float bottom = -50000.0f;
    // How much wider than its fitted box the sprite is drawn.
    float strokeWidthScale = 1.0f;
    // Position of the entry's six indices in the sheet's index list.
    int firstIndex = 0;
};
