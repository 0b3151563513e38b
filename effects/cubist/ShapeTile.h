#pragma once

#include "core/SxTransform.h"

// One tile of a cubist layout: its box on the layer and its per-tile looks.
// Copied by value.
class ShapeTile : public SxTransform
{
public:
    using SxTransform::SxTransform;

    float contrastVariation = 0.0f;
    // Stored only.
    float curlDistance = 0.0f;
    float imageShiftX = 0.0f;
    float imageShiftY = 0.0f;
    // Radians.
    float angleShift = 0.0f;
    // Stored only; always 0.
    float colorVariation = 0.0f;
    // The layer's seed plus the tile counter when the tile was made.
    int seed = 0;
};
