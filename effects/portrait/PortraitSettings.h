#pragma once

#include <cstdint>
#include <vector>

// The portrait settings; their keys, defaults, ranges and random rules are in
// OilRealism::settingsTable() and OilRealism::detailTable().
struct PortraitSettings
{
    float detailStrength = 0.0f;
    float mBrushSize = 0.25f;
    float mVariation = 0.125f;
    float contrast = 0.25f;
    float mCanvas = 0.25f;
    // Stored and restored only.
    float hueShift = 0.0f;
    float strokeLength = 0.35f;
    float saturation = 0.0f;
    float bristleDepth = 0.35f;
    float smoothing = 0.25f;
    int canvasStyle = 0;
    // Colours A, R, G, B (the palette of the colourful style).
    std::vector<uint32_t> colorList;
};
