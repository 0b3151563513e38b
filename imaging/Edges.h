#pragma once

// Edge detectors and line-mask builders on single-channel masks. Unless a
// function says otherwise the destination has the source's size.

#include "core/SxImageAlphaByte.h"

#include <cstdint>

// Smooths the mask along its own flow field, pulls out the lines darker than
// their neighbourhood (as 255) and smooths them once more. Needs the
// registered FlowFieldServices; without them only the line extraction runs.
void smoothMaskAlongFlow(SxImageAlphaByte& mask, bool fullSizeFlow, float strength, float edgeRadius,
                         float tensorBlur);

// 255 where the source is not darker than its box-blurred neighbourhood by
// more than (1 - level) x 12.75, else 0.
void thresholdMaskAdaptive(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius,
                           float level);

// |dx| + |dy| of the 3 x 3 Sobel operator, clamped to 255; the border is 0.
// Source and destination may be the same mask.
void sobelEdgeMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination);

// Outline mask for ink and chalk looks. The source is left median-filtered
// (and inverted when keepPolarity is false).
void buildOutlineMask(SxImageAlphaByte& source, SxImageAlphaByte& destination, bool keepPolarity, float gain,
                      float medianAmount, float speckle, float scale);

// Soft edges computed at a working size whose longer side is about box pixels,
// resampled onto the destination at its own size. Source and destination may
// be the same mask.
void buildSoftEdgeMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float gain, float box);

// Pencil lines: the source divided by its blur, then levels.
void divideByBlurMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, float level);
void divideByBlurMaskEntry(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, float unused1,
                           float unused2, float level);

// buildOutlineMask at a working size fitted to the box, scaled back into the mask.
void buildOutlineMaskScaled(SxImageAlphaByte& mask, float gain, float medianAmount, float box);

// value where low <= v < high, its complement elsewhere.
void thresholdMaskBand(SxImageAlphaByte& mask, int low, int high, uint8_t value);
