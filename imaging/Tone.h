#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <cstdint>

// Tone adjustments and single-pixel HLS conversions. Rectangles are x1, y1,
// x2, y2 inclusive, clipped to the image they walk; nullptr means all of it.
// out may be the source for mixToGrey and the brightness/contrast forms.

// Weighted grey mixed in by amount (1: grey, 0: a copy); alpha kept.
void mixToGrey(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, const float* rect, float redWeight,
               float greenWeight, float blueWeight, float amount);

// Brightness and contrast (each -1 .. 1) of the colour channels through
// lookup tables: brightness moves values toward 0 or 255, contrast bends
// them with a power-law S-curve around 128. Contrast is limited to +-0.99.
void adjustBrightnessContrast(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, const float* rect,
                              float brightness, float contrast);
void adjustBrightnessContrastAlpha(SxImageAlphaByte& out, const SxImageAlphaByte& source, float brightness,
                                   float contrast);
// One pixel (bytes A, R, G, B) in place; keeps the tables of the last pair
// used on the calling thread, so repeated pairs cost no rebuild.
void adjustBrightnessContrastPixel(uint8_t* pixel, float brightness, float contrast);
// How many times the calling thread has built those tables (for diagnostics).
int brightnessContrastPixelTableBuilds();

// Lays an inverted, blurred grey copy of source over it with Soft Light: broad
// bright areas darken, broad dark areas lighten. out and source have one size.
void applySoftLightContrast(SxImageRgbaBytes& out, const SxImageRgbaBytes& source);

// In place on the colour bytes: R, G, B become H, L, S (0..255 each, hue 42.5
// per sixth of the circle) and back. Alpha is never touched.
void rgbToHlsPixel(uint8_t* pixel);
void hlsToRgbPixel(uint8_t* pixel);
// rgbToHlsPixel and hlsToRgbPixel over n packed pixels (alpha in the low
// byte) from `from` into `to` (arrays that do not overlap): the pixel forms'
// bytes, most pixels in vector steps.
void rgbToHlsWords(const uint32_t* from, uint32_t* to, int n);
void hlsToRgbWords(const uint32_t* from, uint32_t* to, int n);
// (max + min) / 2 of a packed pixel's colour channels.
int pixelLightness(uint32_t packedPixel);
// Turns one pixel's hue by step on the 0..255 hue scale (truncated, wrapping).
inline void shiftPixelHue(uint8_t* pixel, float step)
{
    rgbToHlsPixel(pixel);
    pixel[1] = (uint8_t) ((int) ((float) pixel[1] + step) & 255);
    hlsToRgbPixel(pixel);
}
// Turns every hue by amount x 100 steps of the 0..255 hue scale.
void shiftHueInPlace(SxImageRgbaBytes& image, float amount);
