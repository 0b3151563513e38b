#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <cstdint>

// Pixel-by-pixel colour operations. Pixels are four bytes A, R, G, B; colours
// are packed A + 256 R + 65536 G + 16777216 B. Rectangles are x1, y1, x2, y2
// (inclusive), clipped to the image; null means the whole image.

// Duotone tables, built once per process (safe from any thread):
// toneScaleTable[i + 256 j] = trunc(i * (j / 255)),
// toneRemainderTable[i + 256 j] = trunc(i * (1 - j / 255)),
// toneDarkRamp[k] and toneLightRamp[k] for k = R + G + B (766 entries).
// Each table reads as an array (toneScaleTable[i]), which builds the tables on
// first use.
void initToningTables();

template <typename T>
struct ToningTable
{
    T* (*data)();

    operator T*() const { return data(); }
};

int32_t* toneScaleTableData();
int32_t* toneRemainderTableData();
float* toneDarkRampData();
float* toneLightRampData();

inline constexpr ToningTable<int32_t> toneScaleTable { &toneScaleTableData };
inline constexpr ToningTable<int32_t> toneRemainderTable { &toneRemainderTableData };
inline constexpr ToningTable<float> toneDarkRamp { &toneDarkRampData };
inline constexpr ToningTable<float> toneLightRamp { &toneLightRampData };

// Luminance duotone: black to the colour over the dark half of the tones,
// the colour to white over the light half.
void tonePixelWithColorFast(uint8_t* pixel, uint32_t colour); // strength = colour's A; alpha becomes 255
void tonePixelWithColor(uint8_t* pixel, uint32_t colour, float strength);
void toneWithColor(SxImageRgbaBytes& image, uint32_t colour, const float* rect, float strength); // alpha kept

// Soft light (three times) of the source toward a blend colour weighted by
// mask x the colour's A, written to the destination. A missing mask changes nothing.
void softLightColorThroughMask(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                               const SxImageAlphaByte* mask, uint32_t colour);

// Writes value into the mask wherever a pixel's hue lies within tolerance
// degrees of hue and its saturation is above 50.
void maskPixelsNearHue(const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int hue, int tolerance, int unused,
                       uint8_t value);

// Turns the hue of every pixel by amount x 100 steps of the 0..255 hue scale;
// the source is converted in place and copied to the destination.
void shiftHue(SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount);

// A blurred glow of the target's brightest tones composited onto the target.
void addBrightGlow(const SxImageRgbaBytes& image, SxImageRgbaBytes& target, uint32_t colour, float range, float size,
                   float opacity);

// CIE L*a*b* (D65) of a packed pixel into out[1], out[2], out[3]; out[0] is not written.
void argbToLab(uint32_t pixel, float* out);

// Brightness, S-curve contrast, hue turn and duotone toward toneColour
// (strength = its A x toneAmount), from src into dst (which may be src).
void applyContrastAndTone(SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, uint32_t toneColour, float brightness,
                          float contrast, float toneAmount, float hueShift);

// Multiplies the image by the colour where the mask (image-sized) says so,
// weighted by mask x the colour's A. A missing mask changes nothing.
void multiplyColorThroughMask(SxImageRgbaBytes& image, const SxImageAlphaByte* mask, uint32_t colour);
