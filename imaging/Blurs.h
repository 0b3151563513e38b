#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

// Box and fractional-radius blurs. Source first, destination second; the two
// may be the same image. Box means use every pixel of the (2r + 1) square that
// lies inside the image (the divisor shrinks at the edges), r = trunc(radius + 0.5),
// each channel truncated. A radius below 1 copies.
void blurRgbaBox(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);
// Writes only inside rect (x1, y1, x2, y2 inclusive; nullptr = whole image); the
// sums still read the source outside it.
void blurAlphaBox(const SxImageAlphaByte& source, SxImageAlphaByte& destination, const float* rect, float radius);

// Any radius >= 0: below 3 a blend of the two neighbouring integer box radii,
// from 3 up two box passes at half the radius.
void blurRgba(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);
void blurAlpha(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);

// Continuous in the radius at every size: a blend of blurRgba / blurAlpha at the
// two neighbouring whole radii.
void blurRgbaFractional(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);
void blurAlphaFractional(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);

// Integer-kernel gaussian of a mask, in place (columns first, then rows; the
// ends of each line repeat). radius <= 0 leaves the mask unchanged.
void gaussianBlurAlpha(SxImageAlphaByte& image, double radius);

// Gaussian high-boost, destination first: destination = source + amount x
// (source - gaussian(source, sigma)) on all four channels. amount -1 is the plain
// blur, 0 a copy. Sigma below 10 uses a sampled kernel, from 10 three box passes.
void gaussianBlurRgba(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double sigma, double amount);

// High-boost on the box blur of radius 1.75 x radius (destination first).
void sharpenRgba(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount);
void sharpenAlpha(SxImageAlphaByte& destination, const SxImageAlphaByte& source, double radius, double amount);

// Unsharp masks whose blurred copy blends the box blurs at round(radius) and
// ceil(radius), so the sharpening follows a fractional radius smoothly. The
// colour form keeps the source alpha.
void unsharpMaskFractional(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, float amount, float radius);
void unsharpMaskAlphaFractional(SxImageAlphaByte& out, const SxImageAlphaByte& source, float amount, float radius);
