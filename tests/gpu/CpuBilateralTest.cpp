// The CPU engine's bilateral filter against a plain per-pixel evaluation of
// its taps: 26 x 26 linear reads at half-integer offsets times the spacing,
// edge-clamped, placed to 1/256 of a texel and rounded to bytes at each of the
// three linear steps; spatial sigma 18 taps; a Gaussian range weight per
// channel, from std::exp. The engine evaluates e^x with a polynomial of its
// own, so a byte may differ from the reference's rounding only where the
// reference lies next to a rounding boundary (see kBoundaryReach).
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

// How near a rounding boundary (in grey levels) the reference may lie where
// the engine rounds the other way. The engine's e^x is within 3e-7 of the
// true value and std::exp within 1.2e-7 (relative), so a weighted mean of
// samples in 0..1 moves by less than 2 x 4.2e-7; the 676 float additions of
// each sum, in the same order on both sides, drift apart by about
// sqrt(676) x 2^-24 each (3.1e-6 for the two; 676 ulps only if every rounding
// went the same way). 255 x (8.4e-7 + 3.1e-6) = 0.001 levels; 1/512 leaves
// twice that (these fixtures stay within 3.1e-5). An e^x off by 1e-4 moves
// bytes by up to 0.025 levels and fails.
constexpr float kBoundaryReach = 1.0f / 512.0f;

// The filtered colour channels unrounded, in grey levels (0 .. 255), at
// index (y * w + x) * 4 + c; alpha is 255.
std::vector<float> referenceBilateral(const SxImageRgbaBytes& image, float range, float spacing)
{
    const int w = image.width, h = image.height;
    const uint8_t* in = image.data;
    std::vector<float> out(image.byteCount(), 255.0f);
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
                        const float weight = flushed(spatial * std::exp(d * d * rangeScale));
                        sum += flushed(weight * ((float) sample * (1.0f / 255.0f)));
                        weights += weight;
                    }
                out[((size_t) y * (size_t) w + (size_t) x) * 4 + (size_t) c] =
                    weights > 0.0f ? std::clamp(sum / std::max(weights, 1.0e-37f), 0.0f, 1.0f) * 255.0f : (float) centre;
            }
    return out;
}

// A byte agrees when it is the reference rounded, or the neighbouring level
// with the reference within kBoundaryReach of the boundary between the two.
struct Agreement
{
    int wrong = 0;         // bytes that do not agree
    int acrossBoundary = 0; // agreeing bytes on the other side of a boundary
};

Agreement compareWithReference(const SxImageRgbaBytes& engine, const std::vector<float>& reference)
{
    Agreement result;
    for (size_t i = 0; i < engine.byteCount(); ++i)
    {
        const float value = reference[i];
        const int got = engine.data[i];
        if (got == (int) (value + 0.5f))
            continue;
        const float boundary = (float) std::max(got, (int) (value + 0.5f)) - 0.5f;
        if (std::abs(got - (int) (value + 0.5f)) == 1 && std::fabs(value - boundary) <= kBoundaryReach)
            ++result.acrossBoundary;
        else
            ++result.wrong;
    }
    return result;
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
        const std::vector<float> reference = referenceBilateral(*engine, c.range, c.spacing);
        CPUFilterEngine::runBilateralFilter(*engine, 1, 12.5f, c.range, c.spacing);
        const Agreement agreement = compareWithReference(*engine, reference);
        EXPECT_EQ(agreement.wrong, 0) << agreement.acrossBoundary << " bytes across a boundary";
    }
}

// The second pass reads the first pass's bytes: checked against the reference
// of one pass over the engine's own first result, so that a level the first
// pass rounded across a boundary is not counted twice.
TEST(CpuBilateral, TwoPassesFilterTheFirstPassResult)
{
    auto once = fixture(48, 40);
    auto twice = fixture(48, 40);
    CPUFilterEngine::runBilateralFilter(*once, 1, 12.5f, 0.5f, 0.6f);
    CPUFilterEngine::runBilateralFilter(*twice, 2, 12.5f, 0.5f, 0.6f);
    EXPECT_EQ(compareWithReference(*twice, referenceBilateral(*once, 0.5f, 0.6f)).wrong, 0);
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

// The vector taps take their range weights from registers where every
// difference of a run of pixels is below 16, and from the table elsewhere:
// both give the bytes of the portable loop, which reads the table tap by tap.
// Rows of gentle noise (every difference 0 .. 15 occurs), rows of strong
// noise, and rows where the two meet inside a run; both tap layouts (one
// plane of samples at spacing 1, filtered columns at 1.39).
TEST(CpuBilateral, VectorWeightsGiveThePortableBytes)
{
    const int w = 150, h = 90;
    SxImageRgbaBytes source(w, h);
    uint32_t state = 777u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = source.rowPointer(y) + 4 * x;
            p[0] = 255;
            const bool rough = y >= h / 2 && (y >= 3 * h / 4 || x % 40 >= 30);
            for (int c = 1; c < 4; ++c)
            {
                state = state * 1664525u + 1013904223u;
                p[c] = (uint8_t) (rough ? state >> 24 : 60 * c + (int) (state >> 28));
            }
        }
    const auto largestChange = [](const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) {
        int most = 0;
        for (size_t i = 0; i < a.byteCount(); ++i)
            most = std::max(most, std::abs((int) a.data[i] - (int) b.data[i]));
        return most;
    };
    for (const float spacing : { 1.0f, 1.39f })
    {
        SxImageRgbaBytes portable(source), vector(source);
        CPUFilterEngine::setVectorInstructions(false);
        CPUFilterEngine::runBilateralFilter(portable, 1, 12.5f, 0.425f, spacing);
        CPUFilterEngine::setVectorInstructions(true);
        CPUFilterEngine::runBilateralFilter(vector, 1, 12.5f, 0.425f, spacing);
        EXPECT_EQ(std::memcmp(portable.data, vector.data, portable.byteCount()), 0) << "spacing " << spacing;
        EXPECT_GT(largestChange(source, vector), 40) << "spacing " << spacing;
    }
}
