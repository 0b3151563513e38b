#pragma once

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
