#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <array>
#include <cstdint>

// Levels (black point, white point, midtone power), automatic levels,
// shadows and highlights guided by blurred lightness maps, and the HDR local
// contrast built on them. Rectangles are x1, y1, x2, y2 (inclusive; x1 and y1
// truncated), null for the whole image; pixels outside the image are never touched.

// The 256-entry levels table. midtone 0.5 is power 1, 0 is 0.5, 1 is 8.65,
// -0.5 is power 0 (the plain linear stretch); amount mixes with the identity.
std::array<uint8_t, 256> levelsTable(int black, int white, float midtone, float amount);

// R, G and B of every pixel with alpha above 0 through the levels table.
void applyLevelsRgba(SxImageRgbaBytes& image, int black, int white, const float* rect, float midtone, float amount);
// Every non-zero mask value through the levels table.
void applyLevelsAlpha(SxImageAlphaByte& mask, int black, int white, const float* rect, float midtone, float amount);

// Grey histogram of a 100 x 100 nearest-pixel sample of the image (opaque
// pixels only), as plain counts.
std::array<int, 256> luminanceHistogramSmall(const SxImageRgbaBytes& image);

// Levels with black and white points found from the small histogram.
void autoLevelsRgba(SxImageRgbaBytes& image, const float* rect, float amount);

// One pixel of the highlight recovery and of the shadow lift (packed pixels).
uint32_t recoverHighlightsPixel(uint32_t pixel, uint8_t blend, uint8_t guide, float amount, float saturation);
uint32_t liftShadowsPixel(uint32_t pixel, uint8_t blend, uint8_t guide, float amount, float saturation);

// dst = src with lifted shadows and recovered highlights (both one size).
void applyShadowsHighlights(SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, float shadows, float highlights,
                            float saturation);

// 255 where the grey (R + G + B) / 3 lies in low..high, ramps of `width`
// levels on either side, 0 elsewhere. The mask has the image's size.
void luminanceBandMask(const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int low, int high, int width);

// Grey mix, shadows and highlights, then sharpening through a mask of the mid and light tones.
void applyHdrLocalContrast(SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, float shadows, float highlights,
                           float sharpen, float greyMix);

// Shadows and highlights of a copy of src brightened by a midtone power of 0.9.
void applyShadowsHighlightsLevels(SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, float shadows, float highlights,
                                  float saturation);
