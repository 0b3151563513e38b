#pragma once

#include "imaging/SelectMaskData.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The settings of the ink-wash styles; their keys, defaults, ranges and
// random rules are in StylizedWatercolor::settingsTable().
struct InkWashSettings
{
    float overallStrength = 1.0f;
    // 0 plain colour, 1 paper.
    int backgroundStyleMode = 1;
    uint32_t backgroundColor = 0xFFFFFFFFu;
    uint32_t backgroundPaperColor = 0xFFFFFFFFu;
    float backgroundPaperTintStrength = 0.0f;
    float edgeCanvasTexture = 0.125f;
    uint32_t canvasColor = 0xFFFFFFFFu;
    // Entry of the paper group; of the border group ("0a-none" for none).
    juce::String edgeFileName;
    juce::String borderFileName;
    // 0 "Dark", 1 "Mid", 2 "Light", 3 "Full", 4 "Mask".
    int mInsideColor = 0;
    float mWetEdge = 0.0f;
    float mEdge = 0.25f;
    float paintFill = 0.25f;
    float paintSize = 0.5f;
    float mVariation = 0.125f;
    float mStrength = 0.75f;
    float mOutline = 0.45f;
    float mOutlineDetail = 0.5f;
    float mOutlineThreshold = 0.5f;
    // Stored as hueShift + 0.5.
    float hueShift = 0.5f;
    uint32_t sepiaColor = 0;
    float sepiaStrength = 0.9f;
    float saturation = 0.25f;
    SelectMaskData selectiveMask;
};
