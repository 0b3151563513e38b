/*
 * Checks the halftone screen at two levels: the threshold matrix for a spot function, and the
 * screened image made from it. A channel value is compared with thresholds in a weighted window,
 * and the covered share becomes the output byte. Early tests pin properties such as extremes,
 * period and coverage; the last compares a photo pixel by pixel with referenceChannel, which
 * evaluates the window directly.
 */
#include "imaging/Halftone.h"

#include "ToolkitTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace
{
std::vector<uint8_t> thresholds(int spot, int n)
{
    // The builder hands over a new array of n * n bytes; the unique_ptr frees it once the vector
    // has its copy.
    const std::unique_ptr<uint8_t[]> t(buildHalftoneThresholds(spot, n));
    return std::vector<uint8_t>(t.get(), t.get() + n * n);
}

RgbaPtr uniform(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    RgbaPtr image(new SxImageRgbaBytes(w, h));
    image->fill(SxImageRgbaBytes::packPixel(200, r, g, b));
    return image;
}
}

TEST(Halftone, SortedThresholdsShareOneSet)
{
    const auto round = thresholds(0, 8);
    std::vector<uint8_t> expected;
    // The values rise from 0 to 63 * 255 / 64 = 251, already in order, so sorting the matrix
    // allows a direct comparison whatever the layout.
    for (int k = 0; k < 64; ++k)
        expected.push_back((uint8_t) (k * 255 / 64));
    for (int spot : { 0, 1, 3 })
    {
        auto t = thresholds(spot, 8);
        std::sort(t.begin(), t.end());
        EXPECT_EQ(t, expected) << spot;
    }
    // Round: the centre is the highest spot value, so it gets the highest threshold.
    EXPECT_LT(round[0], round[3 * 8 + 3]);
    EXPECT_EQ(thresholds(2, 1), std::vector<uint8_t>({ 0 }));
    EXPECT_EQ(thresholds(0, 1), std::vector<uint8_t>({ 0 }));
}

TEST(Halftone, ValueThresholdsNeverWrap)
{
    // PS Diamond at the matrix corners is (0 + 0 - 1) = -1: threshold 0, not 2.
    const auto t = thresholds(4, 9);
    // In a 9 x 9 matrix, indices 0, 8 and 80 are corners and 4 * 9 + 4 is the centre.
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[8], 0);
    EXPECT_EQ(t[80], 0);
    EXPECT_EQ(t[4 * 9 + 4], 254); // centre: 1 - 0
    // Diamond at the centre 0, at the corners (2 * 4 - 4) / 4 = 1.
    const auto d = thresholds(2, 9);
    EXPECT_EQ(d[4 * 9 + 4], 0);
    EXPECT_EQ(d[0], 254);
    for (uint8_t v : t)
        EXPECT_LE(v, 254);
}

TEST(Halftone, ExtremesAndAlpha)
{
    for (int style : { 0, 1, 3 })
        for (int spot = 0; spot < kHalftoneSpotFunctionCount; ++spot)
        {
            // A threshold must be below the value to count, so 0 covers nothing and 255 covers
            // everything. The low byte, 200, passes through unchanged.
            RgbaPtr image = uniform(17, 13, 0, 255, 0);
            halftoneScreen(*image, *image, 2, style, spot, 15, 4.0f);
            for (int y = 0; y < 13; ++y)
                for (int x = 0; x < 17; ++x)
                {
                    const uint32_t p = image->getPixel(x, y);
                    ASSERT_EQ(p & 255u, 200u);
                    ASSERT_EQ((p >> 8) & 255u, 0u);
                    ASSERT_EQ(p >> 24, 0u);
                    // Sorted thresholds stay below 255, value thresholds below 255 too.
                    ASSERT_EQ((p >> 16) & 255u, 255u) << style << " " << spot;
                }
        }
}

TEST(Halftone, PeriodAndCoverage)
{
    // Quality 2 and dot size 4: an 8 x 8 matrix, one dot every 4 pixels.
    RgbaPtr source = uniform(40, 40, 128, 60, 200);
    RgbaPtr screened = uniform(40, 40, 0, 0, 0);
    halftoneScreen(*source, *screened, 2, 0, 0, 0, 4.0f);
    bool varies = false;
    // Stops at 36 because each pixel is compared with the one 4 further on in the 40-pixel image.
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 36; ++x)
        {
            ASSERT_EQ(screened->getPixel(x, y), screened->getPixel(x + 4, y));
            ASSERT_EQ(screened->getPixel(x, y), screened->getPixel(x, y + 4));
            varies |= screened->getPixel(x, y) != screened->getPixel(0, 0);
        }
    // A constant picture would satisfy the period checks too, so some variation is required.
    EXPECT_TRUE(varies);

    // The tent window keeps the share of covered thresholds: 33 of 64 are below 128.
    double sum = 0.0;
    // These 16 pixels span one whole 8 x 8 matrix. Steps of 2 with tent weights 1, 2, 1 count each
    // threshold equally, so the mean is near 255 * 33 / 64 = 131.5; the tolerance allows for
    // rounding.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sum += (screened->getPixel(x, y) >> 8) & 255u;
    EXPECT_NEAR(sum / 16.0, 255.0 * 33.0 / 64.0, 2.0);

    // Dot sizes of magnitude below 1 act as 1; negative sizes as their magnitude.
    RgbaPtr a = uniform(12, 12, 90, 90, 90), b = uniform(12, 12, 90, 90, 90);
    halftoneScreen(*a, *a, 2, 1, 3, 0, -0.3f);
    halftoneScreen(*b, *b, 2, 1, 3, 0, 1.0f);
    EXPECT_EQ(std::vector<uint8_t>(a->data, a->data + a->byteCount()), std::vector<uint8_t>(b->data, b->data + b->byteCount()));
    RgbaPtr c = uniform(30, 30, 90, 90, 90), d = uniform(30, 30, 90, 90, 90);
    halftoneScreen(*c, *c, 2, 1, 1, 0, -6.0f);
    halftoneScreen(*d, *d, 2, 1, 1, 0, 6.0f);
    EXPECT_EQ(std::vector<uint8_t>(c->data, c->data + c->byteCount()), std::vector<uint8_t>(d->data, d->data + d->byteCount()));
}

TEST(Halftone, RotatedScreenRepeatsAlongItsAxes)
{
    // At 90 degrees U = quality * i and V = -quality * j: still a 4-pixel period.
    RgbaPtr image = uniform(24, 24, 100, 100, 100);
    halftoneScreen(*image, *image, 2, 0, 0, 90, 4.0f);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image->getPixel(x, y), image->getPixel(x + 4, y + 4));

    // Style 1 screens the channels at different angles, so equal channels differ.
    RgbaPtr per = uniform(24, 24, 100, 100, 100);
    halftoneScreen(*per, *per, 2, 1, 0, 0, 4.0f);
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const uint32_t p = per->getPixel(x, y);
            // Compares the first and third colour channels, which hold the same input value of
            // 100.
            differing += ((p >> 8) & 255u) != (p >> 24);
        }
    EXPECT_GT(differing, 50);
}

namespace
{
// The screen written out plainly: floor, % with a sign fix, full window sums.
uint8_t referenceChannel(const uint8_t* t, int n, int quality, int angle, int j, int i, int value)
{
    // theta is a float, so the float overloads of cos and sin run. Computing the angle in double
    // could move some of the positions rounded below.
    const float theta = (float) (angle * 3.14159265358979323846 / 180.0);
    const double c = std::cos(theta), s = std::sin(theta);
    const double x = (double) quality * j, y = (double) quality * i;
    const long u = (long) std::floor(x * c + y * s + 0.5), v = (long) std::floor(y * c - x * s + 0.5);
    const int w = quality / 2;
    unsigned sum = 0;
    for (int dy = -w; dy <= w; ++dy)
        for (int dx = -w; dx <= w; ++dx)
        {
            // The remainder of a negative position is negative in C++; adding n brings it into
            // range, so with n = 8 position -1 reads index 7.
            const int row = (int) (((v + dy) % n + n) % n), column = (int) (((u + dx) % n + n) % n);
            if (t[row * n + column] < value)
                sum += (unsigned) ((w + 1 - std::abs(dy)) * (w + 1 - std::abs(dx)) * 255);
        }
    // The tent weights along one axis add up to (w + 1) squared: 1 + 2 + 1 = 4 for w = 1. Two axes
    // give the fourth power, and full coverage gives exactly 255.
    return (uint8_t) (sum / (unsigned) ((w + 1) * (w + 1) * (w + 1) * (w + 1)));
}
}

TEST(Halftone, MatchesPlainFormulaOnPhoto)
{
    const RgbaPtr photo = loadTestPhoto("chelsea.png");
    struct Case { int quality, style, spot, angle; float dot; };
    for (const Case k : { Case{ 2, 0, 0, 15, 4.6f }, Case{ 2, 0, 1, 33, 7.0f }, Case{ 2, 1, 0, 0, 5.0f },
                          Case{ 4, 3, 2, 0, 2.5f }, Case{ 3, 2, 4, 0, 3.0f }, Case{ 5, 1, 3, 0, 1.5f } })
    {
        // dst is larger than src: outside src everything reads as 0.
        RgbaPtr dst(new SxImageRgbaBytes(photo->width + 3, photo->height + 2));
        // Filling with ones exposes any pixel the screen fails to write, as the border beyond the
        // photo is expected to be 0.
        dst->fill(0xffffffffu);
        halftoneScreen(*photo, *dst, k.quality, k.style, k.spot, k.angle, k.dot);
        // The matrix side is rounded, halves away from zero: quality 5 with dot 1.5 gives 7.5 and
        // so 8, while 2 with 4.6 gives 9.
        const int n = (int) std::lround(k.quality * std::max(1.0f, std::fabs(k.dot)));
        const std::unique_ptr<uint8_t[]> t(buildHalftoneThresholds(k.spot, n));
        // Only style 0 uses the given angle. Style 3 puts all channels at 45 degrees, and the rest
        // use 15, 75 and 0 from the lowest colour byte up.
        int angles[3] = { k.angle, k.angle, k.angle };
        if (k.style == 3)
            angles[0] = angles[1] = angles[2] = 45;
        else if (k.style != 0)
            angles[0] = 15, angles[1] = 75, angles[2] = 0;
        for (int i = 0; i < dst->height; ++i)
            for (int j = 0; j < dst->width; ++j)
            {
                const uint32_t p = photo->getPixel(j, i);
                uint32_t expected = p & 255u;
                for (int ch = 0; ch < 3; ++ch)
                    expected |= (uint32_t) referenceChannel(t.get(), n, k.quality, angles[ch], j, i,
                                                            (int) ((p >> (8 * (ch + 1))) & 255u))
                                << (8 * (ch + 1));
                ASSERT_EQ(dst->getPixel(j, i), expected) << k.quality << " " << k.style << " " << j << "," << i;
            }
    }
}
