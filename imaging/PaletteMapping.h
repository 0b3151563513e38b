#pragma once

// Recolouring from small sets of colours: nearest-palette mapping, the
// gradient map, level blends of four images, and polygon fills of masks.
// Palettes hold packed colours A + 256 R + 65536 G + 16777216 B.

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxStrokePoint.h"

#include <cstdint>
#include <vector>

// Luminance 0.3 R + 0.59 G + 0.11 B of a packed colour.
double paletteLuminance(uint32_t colour);

// Exchange sort into ascending luminance (equal luminances keep the order the
// exchanges give them).
void sortPaletteByLuminance(std::vector<uint32_t>& palette);

// Index of the entry nearest to (r, g, b) under the weighted distance
// trunc((0.3 dR)^2 + (0.59 dG)^2 + (0.11 dB)^2); the first of equals wins.
int nearestPaletteIndex(const std::vector<uint32_t>& palette, int r, int g, int b);

// Replaces every pixel (all four bytes) by its nearest palette entry; no sort.
void mapPixelsToPalette(SxImageRgbaBytes& image, const std::vector<uint32_t>& palette);

// Sorts the palette first when asked. An empty palette leaves the image unchanged.
void mapToNearestPaletteColor(SxImageRgbaBytes& image, std::vector<uint32_t>& palette, bool sortByLuminance);

// The same result from two ReplaceColorsInImageThread workers on the top and
// bottom halves; the calling thread only waits.
void replaceColorsThreaded(SxImageRgbaBytes& image, std::vector<uint32_t>& palette, bool sortByLuminance);

// Maps the sharpened lightness through a ramp along the palette's colours
// (five in use: four segments of 63 steps). Palettes of one colour turn the
// image into that colour; empty ones or ones above 256 colours change nothing.
void applyGradientMap(SxImageRgbaBytes& image, const std::vector<uint32_t>& palette);

// Blends by the mask level: 0 the image itself, 64 the quarter image, 128 the
// half image, 255 the full image.
void blendByMaskLevels(SxImageRgbaBytes& image, const SxImageRgbaBytes& full, const SxImageRgbaBytes& half,
                       const SxImageRgbaBytes& quarter, const SxImageAlphaByte& mask);

// Scanline fill of the closed polygon; value up to 1 is a fraction of 255,
// above 1 the byte itself (clamped to 255).
void fillPolygonAlpha(SxImageAlphaByte& mask, std::vector<SxStrokePoint>& points, float value);
