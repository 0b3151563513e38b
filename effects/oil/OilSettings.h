#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The oil settings; their keys, defaults, ranges and random rules are in
// PhotoPictoraOil::settingsTable().
struct OilSettings
{
    // Entry of "Oil_Edges" of the painted edge; empty for no edge.
    juce::String edgeFileName;
    float edgeCanvasTexture = 0.5f;
    // Colours A, R, G, B.
    uint32_t canvasColor = 0;
    uint32_t sepiaColor = 0;
    float sepiaStrength = 0.75f;
    float mBrushSize = 0.5f;
    float mDepth = 0.5f;
    float mVariation = 0.125f;
    float mCanvas = 0.25f;
    float contrast = 0.25f;
    float hueShift = 0.0f;
    float mEdgeZoom = 0.0f;
    // 0 "Straight", 1 "Soft Curve", 2 "Circular".
    int brushStyle = 0;
};
