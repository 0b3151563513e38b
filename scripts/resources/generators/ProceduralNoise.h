#pragma once

// Position-hashed noise for the resource generators: gradient noise, its
// fractal sums and cellular distances. Every value depends only on the
// position and the seed (no tables, no state), so a picture can be drawn at
// any size, on any thread, and comes out the same.

#include <algorithm>
#include <cmath>
#include <cstdint>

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

inline float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Gradient noise in about -1..1, one lattice cell per unit.
inline float gradient(float x, float y, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = (int) fx, iy = (int) fy;
    const float tx = x - fx, ty = y - fy;
    const auto corner = [seed](int cx, int cy, float dx, float dy) {
        const float angle = unit(hash(cx, cy, seed)) * 6.28318530718f;
        return std::cos(angle) * dx + std::sin(angle) * dy;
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
    const int ix = (int) std::floor(x), iy = (int) std::floor(y);
    nearest = 8.0f;
    second = 8.0f;
    for (int cy = iy - 1; cy <= iy + 1; ++cy)
        for (int cx = ix - 1; cx <= ix + 1; ++cx)
        {
            const uint32_t h = hash(cx, cy, seed);
            const float px = (float) cx + unit(h), py = (float) cy + unit(hash(cx, cy, seed ^ 0x5bd1e995u));
            const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < nearest)
            {
                second = nearest;
                nearest = d;
            }
            else if (d < second)
            {
                second = d;
            }
        }
}
}
