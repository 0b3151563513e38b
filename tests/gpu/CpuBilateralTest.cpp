// The CPU engine's bilateral filter against a plain per-pixel evaluation of
// its taps: 26 x 26 linear reads at half-integer offsets times the spacing,
// edge-clamped, placed to 1/256 of a texel and rounded to bytes at each of the
// three linear steps; spatial sigma 18 taps; a Gaussian range weight per
// channel. The engine must give the same bytes.
#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/CPUFilterEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
float flushed(float v)
{
    return std::fabs(v) < 1.17549435e-38f ? 0.0f : v;
}

int lerp(int a, int b, int w)
{
    return a + (int) std::floor(((double) (b - a) * w + 128.0) / 256.0);
}

// e^x as the engine and the software renderer compute it (7th-order
// polynomial of the fractional power of two; 0 below 2^-126).
float expNegative(float x)
{
    const float t = x * 1.44269504088896341f;
    const int n = (int) (t - 0.5f);
    const float f = t - (float) n;
    float p = 1.535336188319500e-4f;
    p = p * f + 1.339887440266574e-3f;
    p = p * f + 9.618437357674640e-3f;
    p = p * f + 5.550332471162809e-2f;
    p = p * f + 2.402264791363012e-1f;
    p = p * f + 6.931472028550421e-1f;
    p = p * f + 1.0f;
    if (t < -126.0f)
        return 0.0f;
    return p * std::ldexp(1.0f, n);
}

void referenceBilateral(SxImageRgbaBytes& image, float range, float spacing)
{
    const int w = image.width, h = image.height;
    std::vector<uint8_t> in(image.data, image.data + image.byteCount());
    const auto at = [&](int x, int y, int c) {
        return (int) in[((size_t) std::clamp(y, 0, h - 1) * (size_t) w + (size_t) std::clamp(x, 0, w - 1)) * 4 + (size_t) c];
    };
    const float sigma = range * 0.09f + 0.005f;
    const float rangeScale = -1.0f / std::max(sigma * sigma, 1.0e-6f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 1; c < 4; ++c)
            {
                const int centre = at(x, y, c);
                float sum = 0.0f, weights = 0.0f;
                for (float j = -12.5f; j < 13.0f; j += 1.0f)
                    for (float i = -12.5f; i < 13.0f; i += 1.0f)
                    {
                        const int fx = (int) std::nearbyint(i * spacing * 256.0f);
                        const int fy = (int) std::nearbyint(j * spacing * 256.0f);
                        const int tx = x + (int) std::floor(fx / 256.0), ty = y + (int) std::floor(fy / 256.0);
                        const int wx = fx - 256 * (int) std::floor(fx / 256.0), wy = fy - 256 * (int) std::floor(fy / 256.0);
                        const int upper = lerp(at(tx, ty, c), at(tx + 1, ty, c), wx);
                        const int lower = lerp(at(tx, ty + 1, c), at(tx + 1, ty + 1, c), wx);
                        const int sample = lerp(upper, lower, wy);
                        const float d = (float) std::abs(centre - sample) * (1.0f / 255.0f);
                        const float spatial = std::exp(-(i * i + j * j) / (2.0f * 18.0f * 18.0f))
                                              / (2.0f * 3.14159f * 18.0f * 18.0f);
                        const float weight = flushed(spatial * expNegative(d * d * rangeScale));
                        sum += flushed(weight * ((float) sample * (1.0f / 255.0f)));
                        weights += weight;
                    }
                uint8_t& o = image.data[((size_t) y * (size_t) w + (size_t) x) * 4 + (size_t) c];
                o = weights > 0.0f ? (uint8_t) (int) (std::clamp(sum / std::max(weights, 1.0e-37f), 0.0f, 1.0f) * 255.0f + 0.5f)
                                   : (uint8_t) centre;
            }
    for (int i = 0; i < w * h; ++i)
        image.data[(size_t) i * 4] = 255;
}

// Edges, flat patches and noise, so that range weights from 1 to 0 all occur.
std::unique_ptr<SxImageRgbaBytes> fixture(int w, int h)
{
    auto image = std::make_unique<SxImageRgbaBytes>(w, h);
    uint32_t state = 12345u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            state = state * 1664525u + 1013904223u;
            uint8_t* p = image->data + ((size_t) y * (size_t) w + (size_t) x) * 4;
            p[0] = (uint8_t) (x * 7);
            p[1] = (uint8_t) ((x < w / 3 ? 40 : 200) + (int) (state >> 29));
            p[2] = (uint8_t) ((x + y) * 3);
            p[3] = (uint8_t) (y > h / 2 ? state >> 24 : 90);
        }
    return image;
}
}

TEST(CpuBilateral, MatchesThePerPixelTapSumAtEverySpacing)
{
    struct Case
    {
        int w, h;
        float range, spacing;
    };
    // Integral, fractional, wide and narrow spacings; images narrower than the
    // tap fan and wider than the engine's blocks.
    for (const Case& c : { Case { 270, 37, 0.425f, 0.356f }, Case { 70, 45, 0.2f, 1.0f }, Case { 53, 41, 0.8f, 1.39f },
                           Case { 9, 300, 0.425f, 0.7f } })
    {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " spacing " << c.spacing);
        auto engine = fixture(c.w, c.h);
        auto reference = fixture(c.w, c.h);
        CPUFilterEngine::runBilateralFilter(*engine, 1, 12.5f, c.range, c.spacing);
        referenceBilateral(*reference, c.range, c.spacing);
        int differing = 0;
        for (size_t i = 0; i < engine->byteCount(); ++i)
            differing += engine->data[i] != reference->data[i];
        EXPECT_EQ(differing, 0);
    }
}

TEST(CpuBilateral, TwoPassesFilterTheFirstPassResult)
{
    auto twice = fixture(48, 40);
    auto stepwise = fixture(48, 40);
    CPUFilterEngine::runBilateralFilter(*twice, 2, 12.5f, 0.5f, 0.6f);
    referenceBilateral(*stepwise, 0.5f, 0.6f);
    referenceBilateral(*stepwise, 0.5f, 0.6f);
    EXPECT_EQ(std::memcmp(twice->data, stepwise->data, twice->byteCount()), 0);
}

TEST(CpuBilateral, SameBytesAtEveryThreadCount)
{
    const int previous = RowBands::threadCount();
    auto one = fixture(300, 170);
    RowBands::setThreadCount(1);
    CPUFilterEngine::runBilateralFilter(*one, 1, 12.5f, 0.425f, 0.9f);
    for (int threads : { 3, 8 })
    {
        auto many = fixture(300, 170);
        RowBands::setThreadCount(threads);
        CPUFilterEngine::runBilateralFilter(*many, 1, 12.5f, 0.425f, 0.9f);
        EXPECT_EQ(std::memcmp(one->data, many->data, one->byteCount()), 0) << threads << " threads";
    }
    RowBands::setThreadCount(previous);
}
