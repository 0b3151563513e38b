#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <cstddef>
#include <cstdint>

// Square-window medians with edge replication on all four sides: every output
// sample is the median of the (2r + 1) x (2r + 1) samples of its channel around
// it. Constant cost per sample whatever the radius (two-level histograms).

// The memory budget callers pass: it bounds the column histograms of one stripe.
constexpr size_t kMedianMemoryBudget = 524288;

// Interleaved 8-bit samples, `channels` per pixel, each channel filtered on its
// own. Source and destination must not overlap. Any size and radius is allowed.
void medianFilterPlane(const uint8_t* source, uint8_t* destination, int width, int height,
                       int sourceStride, int destinationStride, int radius, int channels,
                       size_t memoryBudget = kMedianMemoryBudget);

// Destination = median of source (same size; the destination's size is used).
// When both are the same image the filter reads from a private copy.
void medianFilterRgba(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int radius);
void medianFilterAlpha(const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius);

// In place, top and bottom pieces on two threads; the same bytes as the
// single-threaded forms.
void medianFilterAlphaThreaded(SxImageAlphaByte& image, int radius);
void medianFilterRgbaThreaded(SxImageRgbaBytes& image, int radius);
