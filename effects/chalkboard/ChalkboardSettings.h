#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The chalkboard settings (packed colours: alpha in the lowest byte, then red,
// green, blue); their keys, defaults and ranges are in
// ChalkboardEffect::settingsTable().
struct ChalkboardSettings
{
    uint32_t chalkboardColor;
    float chalkboardColorStrength;
    uint32_t borderColor;
    float borderColorStrength;
    float borderWidth;
    float borderInset;
    float borderRadius;
    // An entry of the smudge group, or empty for none.
    juce::String smudgeFileName;
    float smudgeStrength;
};
