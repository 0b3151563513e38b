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
