#pragma once

// Position-hashed noise for the resource generators: gradient noise, its
// fractal sums and cellular distances. Every value depends only on the
// position and the seed (no tables, no state), so a picture can be drawn at
// any size, on any thread, and comes out the same.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace procedural
{
inline uint32_t hash(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B9u + (uint32_t) x * 0x85EBCA6Bu + (uint32_t) y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// [0, 1) from a hash.
inline float unit(uint32_t h)
{
    return (float) (h >> 8) / 16777216.0f;
}

// The largest whole number not above x (a plain conversion, faster than the
// library's floor on the baseline instruction set).
inline int floorToInt(float x)
{
    const int i = (int) x;
    return x < (float) i ? i - 1 : i;
}

inline float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Sixteen unit directions, one of which each lattice corner takes.
inline constexpr float gradientDirections[16][2] = {
    { 1.0f, 0.0f },           { 0.92387953f, 0.38268343f },   { 0.70710678f, 0.70710678f },   { 0.38268343f, 0.92387953f },
    { 0.0f, 1.0f },           { -0.38268343f, 0.92387953f },  { -0.70710678f, 0.70710678f },  { -0.92387953f, 0.38268343f },
    { -1.0f, 0.0f },          { -0.92387953f, -0.38268343f }, { -0.70710678f, -0.70710678f }, { -0.38268343f, -0.92387953f },
    { 0.0f, -1.0f },          { 0.38268343f, -0.92387953f },  { 0.70710678f, -0.70710678f },  { 0.92387953f, -0.38268343f },
};

// Gradient noise in about -1..1, one lattice cell per unit.
inline float gradient(float x, float y, uint32_t seed)
{
    const int ix = floorToInt(x), iy = floorToInt(y);
    const float tx = x - (float) ix, ty = y - (float) iy;
    const auto corner = [seed](int cx, int cy, float dx, float dy) {
        const float* g = gradientDirections[hash(cx, cy, seed) >> 28];
        return g[0] * dx + g[1] * dy;
    };
    const float ux = tx * tx * tx * (tx * (tx * 6.0f - 15.0f) + 10.0f);
    const float uy = ty * ty * ty * (ty * (ty * 6.0f - 15.0f) + 10.0f);
    const float a = corner(ix, iy, tx, ty), b = corner(ix + 1, iy, tx - 1.0f, ty);
    const float c = corner(ix, iy + 1, tx, ty - 1.0f), d = corner(ix + 1, iy + 1, tx - 1.0f, ty - 1.0f);
    return 1.41421356f * mix(mix(a, b, ux), mix(c, d, ux), uy);
}

// Fractal sum of gradient noise, normalised to about -1..1.
inline float fbm(float x, float y, uint32_t seed, int octaves, float gain = 0.5f, float lacunarity = 2.0f)
{
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * gradient(x, y, seed + (uint32_t) i * 1013u);
        norm += amplitude;
        amplitude *= gain;
        x *= lacunarity;
        y *= lacunarity;
    }
    return sum / norm;
}

// Distances to the nearest and second-nearest feature point of a jittered
// grid (one point per unit cell).
inline void cellular(float x, float y, uint32_t seed, float& nearest, float& second)
{
    const int ix = floorToInt(x), iy = floorToInt(y);
    float nearest2 = 64.0f, second2 = 64.0f;
    for (int cy = iy - 1; cy <= iy + 1; ++cy)
        for (int cx = ix - 1; cx <= ix + 1; ++cx)
        {
            const uint32_t h = hash(cx, cy, seed);
            const float px = (float) cx + unit(h), py = (float) cy + unit(hash(cx, cy, seed ^ 0x5bd1e995u));
            const float d2 = (px - x) * (px - x) + (py - y) * (py - y);
            if (d2 < nearest2)
            {
                second2 = nearest2;
                nearest2 = d2;
            }
            else if (d2 < second2)
            {
                second2 = d2;
            }
        }
    nearest = std::sqrt(nearest2);
    second = std::sqrt(second2);
}

// N smooth quantities of a picture evaluated only every step pixels and read
// back bilinearly: for fields that vary slowly compared with the pixels.
template <int N>
class CoarseGrid
{
public:
    // f(x, y, out) writes the N values at pixel position (x, y).
    template <typename F>
    CoarseGrid(int width, int height, int gridStep, F f)
        : step(gridStep), columns(width / gridStep + 2), rows(height / gridStep + 2),
          values((size_t) columns * (size_t) rows * N)
    {
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
                f((float) (i * step), (float) (j * step), &values[((size_t) j * (size_t) columns + (size_t) i) * N]);
    }

    void at(int x, int y, float* out) const
    {
        const int i = x / step, j = y / step;
        const float fx = (float) (x - i * step) / (float) step, fy = (float) (y - j * step) / (float) step;
        const float* a = node(i, j);
        const float* b = node(i + 1, j);
        const float* c = node(i, j + 1);
        const float* d = node(i + 1, j + 1);
        for (int k = 0; k < N; ++k)
            out[k] = mix(mix(a[k], b[k], fx), mix(c[k], d[k], fx), fy);
    }

private:
    const float* node(int i, int j) const
    {
        return &values[((size_t) std::min(j, rows - 1) * (size_t) columns + (size_t) std::min(i, columns - 1)) * N];
    }

    int step, columns, rows;
    std::vector<float> values;
};
}
