#pragma once

#include "core/SxImageRgbaBytes.h"

#include <cstdint>
#include <vector>

// Local histogram equalisation at a cost independent of the window size: the
// comparison of a pixel's grey with every grey of its window is expanded in a
// sine series whose terms need only box means of cosine and sine fields.
// Destination and source have one size and may be the same image; the
// destination's alpha is never written.
void equalizeLocalHistogram(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float windowScale,
                            float heFactor, float termScale, float smoothing, float passThroughReduction);

// Gives every destination pixel the luminance its accumulator value stands for
// (grey = 127.5 + v / 128) while keeping the source pixel's chromaticity.
void restoreColourFromLuminance(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                                const int16_t* accumulator);

// The series coefficients C[1..N] of a run (index 0 unused) for exponent alpha,
// term count N, smoother width sigma and pass-through factor a, and the count
// of active terms.
struct LocalEqualizationCoefficients
{
    std::vector<double> c;
    int activeTerms = 1;
};
LocalEqualizationCoefficients localEqualizationCoefficients(double alpha, int terms, double sigma, float passThrough);
