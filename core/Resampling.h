#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <cstdint>

// Frees the image's own buffer (when it owns one) and takes over a buffer from
// SxPixelMemory of width x height pixels; the id and flags stay.
void adoptPixelBuffer(SxImageRgbaBytes& image, uint8_t* buffer, int width, int height);

// Resamples the source rectangle of a mask into the destination rectangle.
// Both rectangles are truncated to whole numbers in place; their corners map
// onto each other. Types: 0 nearest, 1 bilinear in 1/256 steps, 2 bicubic,
// 3 area average, 4 area average unless the destination is wider, else
// bilinear. Equal spans copy. Writes stay inside the destination.
void resampleAlphaImage(SxImageAlphaByte& destination, const SxImageAlphaByte& source, float* sourceRect,
                        float* destRect, int type);
