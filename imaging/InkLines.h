#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <cstdint>

// Ink-line drawings from the ratio of a narrow and a wide recursive gaussian
// (fourth-order Deriche filter) of an image's lightness.

// Coefficients of the fourth-order recursive gaussian for sigma: causal and
// anti-causal numerators, the denominator twice (the anti-causal pass reads
// the copy), and the steady responses to a constant edge for both directions.
void dericheGaussianCoefficients(double causal[5], double antiCausal[5], double denominator[5],
                                 double denominatorCopy[5], double causalEdge[5], double antiCausalEdge[5],
                                 double sigma);

// The recursive gaussian of a byte plane (width x height, no padding): every
// column, then every row, each written back as bytes (truncated, clamped).
void recursiveGaussianPlane(uint8_t* plane, int width, int height, double sigma);

// Dark strokes where the image is darker than its wider surroundings, white
// elsewhere. The destination has at least the source's size; rows are written
// at its own width. The mask form may write into its own source.
void inkLinesFromRgba(const SxImageRgbaBytes& source, SxImageAlphaByte& destination, float coarse, float detail,
                      float lightShare, float unused = 0.0f);
void inkLinesFromAlpha(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float coarse, float detail,
                       float lightShare, float unused = 0.0f);
