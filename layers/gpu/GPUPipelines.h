#pragma once

class SxImageRgbaBytes;

// GPU filter pipelines used by effects. Each works in place on the image, runs a
// fixed filter chain over it in tiles on the calling thread under the shared
// context, and answers false, leaving the image unchanged, when the GPU path
// fails (no context, a shader that does not build, an incomplete framebuffer).
// An empty image is left as it is and counts as success.

// Bilateral smoothing: per tile a bilateral filter with the radius, the range
// ("range_sigma" = range x 0.09 + 0.005), the blur multiplier and the pass count.
bool runBilateralFilter(SxImageRgbaBytes& image, int passes, float radius, float range, float blurMultiplier);

// Approximate Gaussian blur with radius sigma (two box passes per stage).
bool runGaussianBlur(SxImageRgbaBytes& image, bool premultiplied, float sigma);

// Replaces the image by a resampled one of the target size (integer parts);
// type 1 takes one bilinear sample, type 2 averages the covered source area.
// A target size below one pixel is refused.
bool runResize(SxImageRgbaBytes& image, float targetWidth, float targetHeight, int type);

// Unsharp mask: s + (s - blurred) x intensity, clamped, with a Gaussian of blurRadius.
bool runUnsharpMask(SxImageRgbaBytes& image, float blurRadius, float intensity);

// Local contrast against a reference reduced to an eighth and blurred with
// sigma = radius x 0.125 x 2.5: s + (s - reference) x intensity.
bool runContrastFilter(SxImageRgbaBytes& image, float radius, float intensity);
