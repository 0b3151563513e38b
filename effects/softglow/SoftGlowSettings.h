#pragma once

#include "core/SxImageRgbaBytes.h"

#include <cstdint>

// The soft-glow looks, one implementation (Sepia_Overlay) by kind; `bare` is
// the base class itself, which is never registered.
enum class SoftGlowKind
{
    bare,
    cmBlurOverlay,
    cmUmBlurOverlay,
    colorFilter,
    colorGlow,
    hardGlow,
    hardLight,
    hdrTint,
    shadowMediumHardlight,
    shadowMediumSoftLight,
    softGlow,
    softVibrancy
};

// The settings of the soft-glow looks; their keys, defaults, ranges and
// random rules are in Sepia_Overlay::frameTable() and ownTable(kind). A look
// keeps the fields of other kinds unused.
struct SoftGlowSettings
{
    // The frame of every look.
    float strength = 0.15f;
    // Read only by Soft_Glow and Soft_Vibrancy; never saved.
    float glowSize = 0.65f;
    float saturation = 0.0f;
    uint32_t paperColor = 0;
    float vignetteStrength = 0.5f;
    // Stored and randomised only.
    float paperColorFade = 0.0f;
    uint32_t backColor = 0;
    uint32_t borderColor = 0;
    float borderStrength = 0.15f;
    uint32_t shadowColor = 0;
    float shadowStrength = 0.55f;
    float shadowDirection = 0.15f;
    float shadowOffset = 1.0f;
    float focusStrength = 0.15f;

    // Color_Filter: the selected hue as a fraction of 360 degrees and its
    // tolerance; softness is how much colour stays outside the selection
    // (Hard_Glow: the glow blur).
    float hueColor = 252.0f / 255.0f;
    float hueVariance = 0.25f;
    float softness = 0.125f;
    // The tone of Color_Filter and the three tone looks.
    uint32_t sepiaColor = SxImageRgbaBytes::packPixel(255, 170, 130, 0);
};
