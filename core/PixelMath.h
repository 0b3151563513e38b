#pragma once

#include <cmath>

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
