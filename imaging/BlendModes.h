#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <cstdint>

// Blend modes on straight-alpha images. out may be base, or top when top has
// base's size. The two-image blends (all but Lighten) blend each colour
// channel, pull the result toward the top colour where the base is
// transparent, then lay it over the base with the top alpha. A top pixel
// outside the top image is transparent. Rectangles are x1, y1, x2, y2
// inclusive in base coordinates; nullptr means the whole base.
void blendDarken(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top);
void blendMultiply(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, const float* rect = nullptr);
void blendColorBurn(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top);
// Lightest of base and top x amount (0..1), laid over out with the top alpha;
// out keeps its alpha.
void blendLighten(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, float amount);
void blendScreen(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top);
void blendColorDodge(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top);
// A top of another size is stretched over the base.
void blendOverlay(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, const float* rect = nullptr);
void blendSoftLight(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, const float* rect = nullptr);
void blendHardLight(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top);
// Colour burn with 2 t below 128, colour dodge with 2 (t - 128) from 128 up.
void blendVividLight(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top);
void blendLinearLight(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top);

// Colours are packed A + 256 R + 65536 G + 16777216 B.
// Screen of every source pixel with one colour, mixed into out by the colour's alpha.
void screenWithColor(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, uint32_t colour);
// Overlay of colour b onto colour a (a decides) laid over the pixel (four bytes
// A, R, G, B) with coverage a.alpha x b.alpha.
void overlayPixel(uint8_t* pixel, uint32_t a, uint32_t b);
// Overlay (base decides) laid over the current out pixels with coverage
// mask x top alpha x base alpha.
void overlayThroughMask(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                        const SxImageAlphaByte& mask, const float* rect = nullptr);
// Overlay of one colour onto image (image decides) laid over out through the mask.
void overlayColorThroughMask(SxImageRgbaBytes& out, const SxImageRgbaBytes& image, const SxImageAlphaByte& mask,
                             uint32_t colour, const float* rect = nullptr);
// image x other where the mask is set, faded by other.alpha x mask x amount.
void multiplyThroughMask(SxImageRgbaBytes& image, const SxImageRgbaBytes& other, const SxImageAlphaByte& mask,
                         float amount);

// Composite modes of the layer stack, 0 .. kCompositeModeCount - 1; the layer
// menus show them with ids mode + 1.
constexpr int kCompositeModeCount = 12;
// "Normal", "Darken", ... "Linear Light"; nullptr outside the range.
const char* compositeModeName(int mode);
// Blends layerImage onto destination (as both out and base). rect, clipped to
// the layer image by the caller, limits Normal, Multiply, Overlay and Soft
// Light; Lighten runs with amount 1. Returns false (and changes nothing) for a
// mode outside the range.
bool applyCompositeMode(int mode, SxImageRgbaBytes& destination, const SxImageRgbaBytes& layerImage, const float* rect);
