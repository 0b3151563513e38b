#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

// Brush-shaped, luminance-binned filter that favours the most frequent tones
// of each window: every pixel takes the mean colour of its window's luminance
// bins weighted by (count / largest count)^8. The brush, resampled to
// (r + 1) x (r + 1) with r = trunc(radius), is anchored at the window's
// top-left corner; only pixels under brush values of 128 or more count.
// In place; alpha is left unchanged. A missing brush changes nothing.
void weightedOilPaintFilter(SxImageRgbaBytes& image, const SxImageAlphaByte* brush, float radius);

// The same result; the rows run in bands on every core (the filter itself
// does), so it is cancellable like any row-engine loop.
void weightedOilPaintThreaded(SxImageRgbaBytes& image, const SxImageAlphaByte* brush, float radius);

// Roughens a mask in place: every pixel, in scan order, copies its value to a
// random position within radius (the toolkit generator seeded with seed).
void scatterMaskPixels(SxImageAlphaByte& mask, int seed, float radius);
