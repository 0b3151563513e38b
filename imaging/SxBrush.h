#pragma once

#include "core/SxImageAlphaByte.h"

#include <cstdint>

// A round brush tip: the dab, an alpha image of the brush diameter with a
// smoothstep edge, optionally shaped by a tip texture, and a resized copy of
// it for the current zoom. The brush owns its images and is used by one thread
// at a time (scaledDab replaces the copy that dabValueAt and the stamps read).
class SxBrush
{
public:
    SxBrush(float size, float softness, float opacity);
    SxBrush(const SxBrush&) = delete;
    SxBrush& operator=(const SxBrush&) = delete;
    virtual ~SxBrush();

    // (Re)builds the dab: max(trunc(size + 0.99), 1) wide, as high (or shaped
    // by the tip texture's aspect), full opacity within (1 - softness) of the
    // radius, smoothstep to 0 at the radius.
    virtual void buildDab();

    // The dab at scale (building it first when needed); the dab itself when the
    // size does not change, else a cached bilinear copy. The brush owns the result.
    // The angle is used by brushes that rotate.
    virtual SxImageAlphaByte* scaledDab(float scale, float angle);
    SxImageAlphaByte* scaledDab(float scale) { return scaledDab(scale, 0.0f); }

    // One byte of the image most recently returned by scaledDab; 0 outside it.
    virtual uint8_t dabValueAt(float x, float y);

    // Deletes the scaled copy.
    void clearScaledCopy();

    SxImageAlphaByte* dab = nullptr;
    SxImageAlphaByte* scaledCopy = nullptr;
    SxImageAlphaByte* tipTexture = nullptr;
    float size = 0.0f;
    float softness = 0.0f;
    float opacity = 0.0f;

protected:
    // The profile value 0..opacity of dab pixel (column, row) for a dab of
    // width x height.
    float profileAt(int column, int row, int width, int height) const;
    void makeDabImage(int& width, int& height);
    static float spanOrTiny(int extent);

    SxImageAlphaByte* current = nullptr;
};
