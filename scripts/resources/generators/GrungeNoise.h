#pragma once

// Procedural pieces of the grunge textures: hashed noise, fractal sums,
// cellular distances and a grey field to draw into. Everything is derived
// from integer seeds, so the same seed always paints the same picture.

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "Dice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace grungenoise
{
constexpr float kPi = 3.14159265358979f;

inline uint32_t hash(int x, int y, uint32_t seed)
{
    uint32_t h = ((uint32_t) x * 0x8DA6B343u) ^ ((uint32_t) y * 0xD8163841u) ^ (seed * 0xCB1AB31Fu);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

// 0 .. 1.
inline float hashUnit(int x, int y, uint32_t seed)
{
    return (float) (hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

inline float smooth(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

inline float smoothstep(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// 64 unit directions for the gradient noise.
struct Directions
{
    float x[64], y[64];
    Directions()
    {
        for (int i = 0; i < 64; ++i)
        {
            x[i] = std::cos((float) i * kPi / 32.0f);
            y[i] = std::sin((float) i * kPi / 32.0f);
        }
    }
};

inline const Directions& directions()
{
    static const Directions table;
    return table;
}

// Gradient noise, about -1 .. 1.
inline float gradient(float x, float y, uint32_t seed)
{
    int x0 = (int) x, y0 = (int) y;
    x0 -= x < (float) x0 ? 1 : 0;
    y0 -= y < (float) y0 ? 1 : 0;
    const float fx = x - (float) x0, fy = y - (float) y0;
    const Directions& d = directions();
    const auto corner = [seed, &d](int ix, int iy, float dx, float dy)
    {
        const uint32_t i = hash(ix, iy, seed) >> 26;
        return d.x[i] * dx + d.y[i] * dy;
    };
    const float n00 = corner(x0, y0, fx, fy), n10 = corner(x0 + 1, y0, fx - 1.0f, fy);
    const float n01 = corner(x0, y0 + 1, fx, fy - 1.0f), n11 = corner(x0 + 1, y0 + 1, fx - 1.0f, fy - 1.0f);
    const float u = smooth(fx), v = smooth(fy);
    const float top = n00 + (n10 - n00) * u, bottom = n01 + (n11 - n01) * u;
    return 1.41f * (top + (bottom - top) * v);
}

// Fractal sum of gradient noise, about -1 .. 1.
inline float fbm(float x, float y, int octaves, float gain, uint32_t seed)
{
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o)
    {
        sum += amplitude * gradient(x, y, seed + (uint32_t) o * 1013u);
        norm += amplitude;
        amplitude *= gain;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
    }
    return sum / norm;
}

// Ridges (creases) 0 .. 1, high along the zero lines of the noise.
inline float ridged(float x, float y, int octaves, uint32_t seed)
{
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o)
    {
        sum += amplitude * (1.0f - std::fabs(gradient(x, y, seed + (uint32_t) o * 733u)));
        norm += amplitude;
        amplitude *= 0.5f;
        x = x * 2.1f + 3.3f;
        y = y * 2.1f + 5.9f;
    }
    return sum / norm;
}

// Distances to the nearest and second nearest feature point of a jittered grid.
struct Cells
{
    float f1, f2;
};

inline Cells cells(float x, float y, uint32_t seed)
{
    int cx = (int) x, cy = (int) y;
    cx -= x < (float) cx ? 1 : 0;
    cy -= y < (float) cy ? 1 : 0;
    // Squared distances are compared; only the two kept are rooted.
    float nearest = 100.0f, second = 100.0f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
        {
            const float px = (float) (cx + i) + hashUnit(cx + i, cy + j, seed);
            const float py = (float) (cy + j) + hashUnit(cx + i, cy + j, seed + 77u);
            const float d2 = (px - x) * (px - x) + (py - y) * (py - y);
            if (d2 < nearest)
            {
                second = nearest;
                nearest = d2;
            }
            else if (d2 < second)
                second = d2;
        }
    return { std::sqrt(nearest), std::sqrt(second) };
}

// Distance of a pixel to the nearest side of a w x h picture.
inline float sideDistance(int x, int y, int w, int h)
{
    return (float) std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
}

// A coordinate running along the nearest side, so that noise follows the edge.
inline float alongEdge(int x, int y, int w, int h)
{
    const int left = x, right = w - 1 - x, top = y, bottom = h - 1 - y;
    const int m = std::min(std::min(left, right), std::min(top, bottom));
    if (m == left)
        return (float) y;
    if (m == right)
        return (float) (h + y);
    if (m == top)
        return (float) (2 * h + x);
    return (float) (2 * h + w + x);
}

// Signed distance to a rounded rectangle inset by margin from the sides of a
// w x h picture with corner radius (below 0 inside).
inline float roundedInset(float x, float y, int w, int h, float margin, float radius)
{
    const float hx = 0.5f * (float) w - margin - radius, hy = 0.5f * (float) h - margin - radius;
    const float qx = std::fabs(x - 0.5f * (float) w) - hx, qy = std::fabs(y - 0.5f * (float) h) - hy;
    const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius; // < 0 inside
}

// A grey picture of floats 0 (black) .. 1 (white).
struct Field
{
    int width, height;
    std::vector<float> value;

    Field(int w, int h, float base = 0.0f) : width(w), height(h), value((size_t) w * (size_t) h, base) {}

    float& at(int x, int y) { return value[(size_t) y * (size_t) width + (size_t) x]; }
    float at(int x, int y) const { return value[(size_t) y * (size_t) width + (size_t) x]; }

    // Lighter of the old value and v x cover (marks on a dark ground).
    void lighten(int x, int y, float v)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
        {
            float& p = at(x, y);
            p = std::max(p, v);
        }
    }

    // Darker of the old value and v (marks on a light ground).
    void darken(int x, int y, float v)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
        {
            float& p = at(x, y);
            p = std::min(p, v);
        }
    }

    // A soft disc of value v (lighten), full inside hardness x r.
    void disc(float cx, float cy, float r, float v, float hardness)
    {
        const int x0 = (int) std::floor(cx - r - 1.0f), x1 = (int) std::ceil(cx + r + 1.0f);
        const int y0 = (int) std::floor(cy - r - 1.0f), y1 = (int) std::ceil(cy + r + 1.0f);
        for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x)
            {
                const float d = std::sqrt(((float) x - cx) * ((float) x - cx) + ((float) y - cy) * ((float) y - cy));
                const float cover = 1.0f - smoothstep(hardness * r, r + 0.75f, d);
                if (cover > 0.0f)
                    lighten(x, y, v * cover);
            }
    }

    // A soft line segment of value v (lighten).
    void line(float ax, float ay, float bx, float by, float w, float v)
    {
        const float dx = bx - ax, dy = by - ay;
        const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
        const float reach = 0.5f * w + 1.5f;
        const int x0 = (int) std::floor(std::min(ax, bx) - reach), x1 = (int) std::ceil(std::max(ax, bx) + reach);
        const int y0 = (int) std::floor(std::min(ay, by) - reach), y1 = (int) std::ceil(std::max(ay, by) + reach);
        for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x)
            {
                const float t = std::clamp((((float) x - ax) * dx + ((float) y - ay) * dy) / len2, 0.0f, 1.0f);
                const float px = ax + t * dx - (float) x, py = ay + t * dy - (float) y;
                const float d = std::sqrt(px * px + py * py);
                const float cover = 1.0f - smoothstep(0.5f * w - 0.5f, 0.5f * w + 0.75f, d);
                if (cover > 0.0f)
                    lighten(x, y, v * cover);
            }
    }

    // Shifts and scales the values to a mean of 0 and a spread of 1.
    void normaliseToUnitSpread()
    {
        double sum = 0.0, squares = 0.0;
        for (float v : value)
        {
            sum += v;
            squares += (double) v * v;
        }
        const double n = (double) value.size();
        const double mean = sum / n;
        const double spread = std::sqrt(std::max(squares / n - mean * mean, 1e-12));
        for (float& v : value)
            v = (float) (((double) v - mean) / spread);
    }

    // Separable box blur of the given radius, repeated passes times.
    void blur(int radius, int passes = 1)
    {
        if (radius < 1)
            return;
        std::vector<float> tmp(value.size());
        for (int p = 0; p < passes; ++p)
        {
            for (int y = 0; y < height; ++y)
                blurLine(&value[(size_t) y * (size_t) width], &tmp[(size_t) y * (size_t) width], width, 1, radius);
            for (int x = 0; x < width; ++x)
                blurLine(&tmp[(size_t) x], &value[(size_t) x], height, width, radius);
        }
    }

    SxImageRgbaBytes toGreyImage() const
    {
        SxImageRgbaBytes image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint32_t g = (uint32_t) std::clamp((int) std::lround(at(x, y) * 255.0f), 0, 255);
                image.setPixel(SxImageRgbaBytes::packPixel(255, g, g, g), x, y);
            }
        return image;
    }

private:
    static void blurLine(const float* in, float* out, int n, int stride, int r)
    {
        float sum = 0.0f;
        const auto sample = [&](int i) { return in[(size_t) std::clamp(i, 0, n - 1) * (size_t) stride]; };
        for (int i = -r; i <= r; ++i)
            sum += sample(i);
        const float norm = 1.0f / (float) (2 * r + 1);
        for (int i = 0; i < n; ++i)
        {
            out[(size_t) i * (size_t) stride] = sum * norm;
            sum += sample(i + r + 1) - sample(i - r);
        }
    }
};

// Long paper fibres drawn as soft curved strokes of value v over the field.
inline void drawFibres(Field& f, Dice& dice, int count, float minLength, float maxLength, float width, float lo, float hi)
{
    for (int i = 0; i < count; ++i)
    {
        float x = dice.range(0.0f, (float) f.width), y = dice.range(0.0f, (float) f.height);
        float a = dice.range(0.0f, 2.0f * kPi);
        const float length = dice.range(minLength, maxLength), v = dice.range(lo, hi);
        for (float s = 0.0f; s < length; s += 3.0f)
        {
            a += dice.range(-0.12f, 0.12f);
            const float nx = x + 3.0f * std::cos(a), ny = y + 3.0f * std::sin(a);
            f.line(x, y, nx, ny, width, v);
            x = nx;
            y = ny;
        }
    }
}

// Area-averaged square thumbnail of the middle of an image.
inline SxImageRgbaBytes squareThumbnail(const SxImageRgbaBytes& image, int size)
{
    const int side = std::min(image.width, image.height);
    const int left = (image.width - side) / 2, top = (image.height - side) / 2;
    SxImageRgbaBytes thumb(size, size);
    for (int ty = 0; ty < size; ++ty)
        for (int tx = 0; tx < size; ++tx)
        {
            const int x0 = left + tx * side / size, x1 = std::max(x0 + 1, left + (tx + 1) * side / size);
            const int y0 = top + ty * side / size, y1 = std::max(y0 + 1, top + (ty + 1) * side / size);
            float sum[4] = {};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                {
                    const uint32_t p = image.getPixel(x, y);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (float) ((p >> (8 * c)) & 0xFFu);
                }
            const float n = (float) ((x1 - x0) * (y1 - y0));
            uint32_t c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = (uint32_t) std::lround(sum[k] / n);
            thumb.setPixel(SxImageRgbaBytes::packPixel(c[0], c[1], c[2], c[3]), tx, ty);
        }
    return thumb;
}

// A thumbnail of the whole picture: squeezed into a square of its height
// (area average), then reduced to size.
inline SxImageRgbaBytes squeezedThumbnail(const SxImageRgbaBytes& image, int size)
{
    SxImageRgbaBytes squeezed(image.height, image.height);
    const float from[4] = { 0.0f, 0.0f, (float) image.width, (float) image.height };
    const float to[4] = { 0.0f, 0.0f, (float) image.height, (float) image.height };
    squeezed.copyScaledRegion(image, from, to, 3);
    return squareThumbnail(squeezed, size);
}
}
