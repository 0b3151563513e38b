#pragma once

#include "core/SxStrokePoint.h"
#include "imaging/SxBrush.h"

// The oil-paint brush: the round profile shaped by the archive's "OilBrush"
// tip (group "Oil_Effect_General"), read rotated about the centre of its
// scaled copy. Without the tip it is a plain round brush.
class SxOilBrush : public SxBrush
{
public:
    SxOilBrush(int size, float softness, float opacity);

    void buildDab() override;

    // Sets the rotation on every call; returns a bilinear copy of the dab at
    // scale (never the dab itself), cached by size.
    SxImageAlphaByte* scaledDab(float scale, float angle) override;
    using SxBrush::scaledDab;

    // The scaled copy read rotated about its centre (bilinear); 0 outside it.
    uint8_t dabValueAt(float x, float y) override;

    float negSin = 0.0f;
    SxStrokePoint centre;
    float cosAngle = 1.0f;
};
