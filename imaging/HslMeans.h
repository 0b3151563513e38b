#pragma once

// Shared steps of the HSL to RGB conversions (saturation and lightness 0..255).

#include "imaging/BlurSupport.h"

#include <cstddef>
#include <cstdint>

// m2 = (s + 255) l / 65025 for l <= 127, else (s + l - s l / 255) / 255, and
// m1 = l / 127.5 - m2, in double precision.
VARN_SELECTS_WITHOUT_TRAPS inline void hslMeans(int s, int l, double& m1, double& m2)
{
    m2 = l <= 127 ? (double) (s + 255) * l / 65025.0 : ((double) s + l - (double) s * l / 255.0) / 255.0;
    m1 = l / 127.5 - m2;
}

// Value of one channel at hue position x on a circle of `circle` steps (360
// degrees or 255 hue steps): rising over the first sixth, m2 up to half the
// circle, falling over the fourth sixth, m1 beyond.
inline double hslChannel(double m1, double m2, double x, double circle)
{
    const double sixth = circle / 6.0;
    if (x < sixth)
        return m1 + (m2 - m1) * x / sixth;
    if (x < 3.0 * sixth)
        return m2;
    if (x < 4.0 * sixth)
        return m1 + (m2 - m1) * (4.0 * sixth - x) / sixth;
    return m1;
}

// The ramps of hslChannel on the 255-step circle: x below 42.5 rises and x
// from 127.5 to 170 falls, both m1 + (m2 - m1) r / 42.5 at r = x or 170 - x.
inline bool onHueRamp(int x)
{
    return x < 43 || (x >= 128 && x < 170);
}

inline int hueRampPosition(int x)
{
    return x < 43 ? x : 170 - x;
}

// m1 and m2 of every (saturation, lightness) pair, indexed s x 256 + l, and
// the bytes trunc(float(m) x 255 + 0.5) they give. Built once, on first use.
struct HslMeansTable
{
    double m1[256 * 256], m2[256 * 256];
    uint8_t low[256 * 256], high[256 * 256];
};

const HslMeansTable& hslMeansTable();

// Where a channel at hue position x (0..255 circle) reads the means: 0..42 on
// a ramp at that ramp position, 43 the flat m2, 44 the flat m1.

VARN_SELECTS_WITHOUT_TRAPS inline int hslChannelCode(int x)
{
    const int rising = x < 43, falling = x >= 128 && x < 170;
    return rising ? x : (falling ? 170 - x : 43 + (x >= 128));
}

// The channel value v at code for saturation s and lightness l (0..255) in
// whole numbers: at ramp position r, v = m1 + (m2 - m1) r / 42.5 with the
// means of hslMeans, and v = n / 5527125 (255 v = n / 21675) exactly for the
// n returned.
VARN_SELECTS_WITHOUT_TRAPS inline int hslChannelNumerator(int s, int l, int code)
{
    const int low = l <= 127;
    const int base = low ? (255 - s) * l * 85 : (255 * (l - s) + s * l) * 85;
    const int slope = s * (low ? l : 255 - l);
    const int t = code < 43 ? 4 * code : 170 * (code == 43);
    return base + slope * t;
}

// The engine's byte trunc(float(v) x 255 + 0.5), clamped, of that channel
// value: float(n) / 5527125 rounds v to the float that the double steps
// give, on every s, l and code.
VARN_SELECTS_WITHOUT_TRAPS inline int roundedHslChannelByte(int s, int l, int code)
{
    const float v = (float) hslChannelNumerator(s, l, code) / 5527125.0f;
    const int b = (int) (v * 255.0f + 0.5f);
    return b < 0 ? 0 : (b > 255 ? 255 : b);
}

// rgbToHlsPixel on one packed pixel: the same double-precision steps, the
// branches made arithmetic. A grey pixel's divisors are made 1, which gives
// it hue and saturation 0 as the pixel form does; adding 0 to the hue changes
// no result.
VARN_SELECTS_WITHOUT_TRAPS inline uint32_t rgbToHlsWord(uint32_t w)
{
    const int R = (int) ((w >> 8) & 255u), G = (int) ((w >> 16) & 255u), B = (int) (w >> 24);
    const int mx = R > G ? (R > B ? R : B) : (G > B ? G : B);
    const int mn = R < G ? (R < B ? R : B) : (G < B ? G : B);
    const int s = mx + mn, range = mx - mn, grey = range == 0;
    const double d = (double) (range + grey);
    const double S = 255.0 * (double) range / (double) ((s < 256 ? s : 511 - s) + grey);
    const int num = R == mx ? G - B : (G == mx ? B - R : R - G);
    const double offset = R == mx ? 0.0 : (G == mx ? 2.0 : 4.0);
    double H = ((double) num / d + offset) * 42.5;
    H += 255.0 * (double) (H < 0.0);
    H -= 255.0 * (double) (H > 255.0);
    const uint32_t h = (uint32_t) (int) H, l = (uint32_t) (s >> 1), sat = (uint32_t) (int) S;
    return (w & 255u) | (h << 8) | (l << 16) | (sat << 24);
}

// hlsToRgbPixel's channel byte at hue position x, given the ramp value of the
// pixel: of the three positions H + 85, H and H - 85 (wrapped) at most one
// is on a ramp (onHueRamp), so one division serves the pixel.
VARN_SELECTS_WITHOUT_TRAPS inline uint32_t hlsChannelByte(double m1, double m2, double sloped, int x)
{
    const double v = onHueRamp(x) ? sloped : (x < 128 ? m2 : m1);
    const double b = v * 255.0;
    const double clamped = b < 0.0 ? 0.0 : (b > 255.0 ? 255.0 : b);
    return (uint32_t) (int) clamped;
}

// hlsToRgbPixel on one packed pixel, in the double steps.
VARN_SELECTS_WITHOUT_TRAPS inline uint32_t hlsToRgbWord(uint32_t w)
{
    const int H = (int) ((w >> 8) & 255u), L = (int) ((w >> 16) & 255u), S = (int) (w >> 24);
    // Worked out rather than read from the table: the same steps, without its cache misses.
    double m1, m2;
    hslMeans(S, L, m1, m2);
    int hr = H + 85, hb = H - 85;
    hr = hr > 255 ? hr - 255 : hr;
    hb = hb < 0 ? hb + 255 : hb;
    const int r = onHueRamp(hr) ? hueRampPosition(hr) : (onHueRamp(H) ? hueRampPosition(H) : hueRampPosition(hb));
    const double sloped = m1 + (m2 - m1) * (double) r / 42.5;
    const uint32_t red = hlsChannelByte(m1, m2, sloped, hr), green = hlsChannelByte(m1, m2, sloped, H),
                   blue = hlsChannelByte(m1, m2, sloped, hb);
    const uint32_t colour = (red << 8) | (green << 16) | (blue << 24), flat = ((uint32_t) L * 0x01010100u);
    return (w & 255u) | (S == 0 ? flat : colour);
}
