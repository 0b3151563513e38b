#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// x / 255 rounded half up, exact for 0 <= x <= 65025.
inline int round255(int x)
{
    return (x + ((x + 128) >> 8) + 128) >> 8;
}

// x / 255 rounded down (the plain integer quotient for x >= 0).
inline int floorDiv255(int x)
{
    return x / 255;
}

inline int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// 1 / a in double precision rounded to float, for a = 1 .. 510 (0 for 0).
struct OverReciprocals
{
    float values[511];
    OverReciprocals()
    {
        values[0] = 0.0f;
        for (int a = 1; a < 511; ++a)
            values[a] = (float) (1.0 / (double) a);
    }
};

inline const OverReciprocals overReciprocalTable;

inline float overReciprocal(int a)
{
    return overReciprocalTable.values[a];
}

// Straight-alpha "over" of a top colour with integer coverage s (0..255) onto
// the destination pixel d (bytes A, R, G, B): nothing for 0, the top colour
// opaque for 255, else m = round255(dA (255 - s)), A = s + m and each colour
// trunc(float(t s + d m) x (1 / A)).
inline void overWithCoverage(uint8_t* d, int s, int tR, int tG, int tB)
{
    if (s == 0)
        return;
    uint32_t out;
    if (s == 255)
    {
        out = 255u | ((uint32_t) tR << 8) | ((uint32_t) tG << 16) | ((uint32_t) tB << 24);
    }
    else
    {
        uint32_t word;
        std::memcpy(&word, d, 4);
        const int m = round255((int) (word & 0xFFu) * (255 - s));
        const int a = s + m;
        const float t = overReciprocal(a);
        const int r = (int) ((float) (tR * s + (int) ((word >> 8) & 0xFFu) * m) * t);
        const int g = (int) ((float) (tG * s + (int) ((word >> 16) & 0xFFu) * m) * t);
        const int b = (int) ((float) (tB * s + (int) (word >> 24) * m) * t);
        out = (uint32_t) a | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
    }
    std::memcpy(d, &out, 4);
}

// Cubic convolution kernel of Keys with a = -0.5.
inline float keysCubicWeight(float t)
{
    t = std::fabs(t);
    if (t < 1.0f)
        return 1.5f * t * t * t - 2.5f * t * t + 1.0f;
    if (t < 2.0f)
        return -0.5f * t * t * t + 2.5f * t * t - 4.0f * t + 2.0f;
    return 0.0f;
}
