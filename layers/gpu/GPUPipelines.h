#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/TensorSmoothing.h"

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

// Replaces the image by its flow image (GPUFlowShaders.h describes the channels).
// Without keepSize the image is first resampled (bilinear) to fit 1000 pixels on
// its long side: (o + 1) x (m + 1) with m = h x 999 / w and o = 999, or, when m
// reaches 1000, m = 999 and o = w x 999 / h. preBlurSigma > 0 runs a gaussian
// first; tensorBlurSize sets the tensor blur (spread 0.125 t once up to 12, else
// spread t / 20, trunc(t / 10 + 1) times). Tiles of 2000 pixels overlap by
// (2t + 5) x max(w, h) / 1024. On failure the image keeps its size and pixels.
bool computeFlowField(SxImageRgbaBytes& image, bool keepSize, float preBlurSigma, float tensorBlurSize);

// Smooths the image along the flow image of computeFlowField (of any size in the
// image's proportions), passes passes of length steps of scale pixels on each
// side of a pixel. Tiles overlap by trunc(2 x length x scale) pixels.
bool runAnisotropicSmooth(SxImageRgbaBytes& image, const SxImageRgbaBytes& flowField, int passes, float length,
                          float scale);

// Replaces the image by the mean, over the directions 0, da, 2da ... below 360
// degrees, of its average colour along the curves of the tensor field (three
// planes a, b, c, of any size in the image's proportions); alpha becomes 255.
// A mask (of the image's size) takes the place of the image's alpha as the
// curve-length weight. Amplitude 0 returns at once and leaves the image as it is.
// Tiles are processed column by column and read their margins from the results
// of earlier tiles; their size does not depend on the processor count.
bool runAnisotropicFilter(SxImageRgbaBytes& image, const SxTensorField& tensorField, const SxImageAlphaByte* mask,
                          float amplitude, float dl, float da, float gaussPrec);
