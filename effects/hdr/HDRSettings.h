#pragma once

#include <juce_core/juce_core.h>

// The five HDR styles, which share one implementation (SingleHDR).
enum class HDRKind
{
    single,
    contrastedLight,
    blackWhite,
    shadowsAndHighlights,
    contrastedHDR
};

// The settings of the HDR styles; their keys, defaults, ranges and random
// rules are in SingleHDR::settingsTable(). A style keeps the fields of other
// kinds unused.
struct HDRSettings
{
    float radius = 0.25f;
    float strength = 1.0f;
    // Stored and restored only.
    float smoothing = 0.15f;
    float vignette = 0.5f;
    float vignetteStrength = 0.0f;
    juce::String backGroundFileName;
    float textureStrength = 0.0f;
    juce::String colorFileName;
    float colorStrength = 0.0f;
    float colorShift = 0.0f;

    // ContrastedLight and ShadowsAndHighlights.
    float shadowStrength = 0.0f;
    // ContrastedLight.
    float contrastStrength = 0.5f;
    float saturation = 0.75f;
    // ShadowsAndHighlights.
    float highlightStrength = 0.7f;
    // HDRBlackWhite: weights of the grey picture.
    float red = 0.2f;
    float green = 0.7f;
    float blue = 0.1f;
};
