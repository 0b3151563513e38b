/*
 * Checks the blurs byte for byte against slower models of the same arithmetic. Plain box blurs are
 * compared with referenceBox, and boxRecipe replays the float running sums for sizes and radii
 * where the order of additions can show in the result. The fractional blurs are then built from
 * those boxes, as one or two passes at neighbouring whole radii mixed by the fraction. The last
 * test covers the reciprocal divisions in blursupport over their full range of divisors. Where a
 * blur runs in place, its reference is computed first, because the source is overwritten.
 */
#include "imaging/Blurs.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlurSupport.h"
#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

using namespace imagingtest;

TEST(BoxBlurs, MatchOpenCvWindowMeansForEveryShape)
{
    struct Case { int w, h, r; };
    // The shapes include single rows and columns, a radius larger than the height, and one larger
    // than both sides, where each window covers the whole image.
    const Case cases[] = { { 64, 48, 1 }, { 97, 61, 2 }, { 1, 40, 3 }, { 40, 1, 3 }, { 50, 30, 37 },
                           { 33, 29, 100 }, { 300, 200, 70 } };
    unsigned seed = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r " << c.r);
        SxImageRgbaBytes* source = randomRgba(c.w, c.h, seed++);
        SxImageRgbaBytes out(c.w, c.h);
        blurRgbaBox(*source, out, (float) c.r);
        EXPECT_TRUE(sameBytes(matOf(out), referenceBox(matOf(*source), c.r)));

        auto mask = randomAlpha(c.w, c.h, seed++);
        SxImageAlphaByte maskOut(c.w, c.h);
        blurAlphaBox(*mask, maskOut, nullptr, (float) c.r);
        EXPECT_TRUE(sameBytes(matOf(maskOut), referenceBox(matOf(*mask), c.r)));

        // In place gives the same bytes.
        blurRgbaBox(*source, *source, (float) c.r);
        // Only now may the source be overwritten, since the reference above was taken from it.
        EXPECT_TRUE(sameBytes(matOf(*source), matOf(out)));
        blurAlphaBox(*mask, *mask, nullptr, (float) c.r);
        EXPECT_TRUE(sameBytes(matOf(*mask), matOf(maskOut)));
        source->release();
    }
}

TEST(BoxBlurs, RadiusRoundsHalfUpAndBelowOneCopies)
{
    SxImageRgbaBytes* source = randomRgba(31, 23, 7);
    const cv::Mat r1 = referenceBox(matOf(*source), 1);
    const cv::Mat r2 = referenceBox(matOf(*source), 2);
    // 0.9 would round to 1, so the test for a radius below one has to come before the rounding. A
    // null entry stands for an unchanged copy.
    const std::pair<float, const cv::Mat*> cases[] = { { 0.9f, nullptr }, { 1.0f, &r1 }, { 1.49f, &r1 },
                                                       { 1.5f, &r2 }, { 2.49f, &r2 } };
    for (const auto& [radius, expected] : cases)
    {
        SxImageRgbaBytes out(31, 23);
        blurRgbaBox(*source, out, radius);
        EXPECT_TRUE(sameBytes(matOf(out), expected != nullptr ? *expected : matOf(*source))) << radius;
    }
    source->release();
}

TEST(BoxBlurs, ConstantImagesStayConstantAndCornersAverageTheirSquare)
{
    SxImageRgbaBytes flat(57, 41);
    flat.fill(SxImageRgbaBytes::packPixel(200, 17, 128, 255));
    // The largest radii reach past both sides. The sum is then still count * value, so the
    // truncating division gives the value back exactly.
    for (float radius : { 1.0f, 4.0f, 33.0f, 119.0f })
    {
        SxImageRgbaBytes out(57, 41);
        blurRgbaBox(flat, out, radius);
        EXPECT_EQ(std::memcmp(out.data, flat.data, flat.byteCount()), 0) << radius;
        SxImageAlphaByte mask(57, 41);
        std::memset(mask.data, 93, mask.byteCount());
        const float rect[4] = { 3, 5, 40, 30 };
        blurAlphaBox(mask, mask, rect, radius);
        for (size_t i = 0; i < mask.byteCount(); ++i)
            ASSERT_EQ(mask.data[i], 93);
    }
    for (int r : { 1, 3, 6 })
    {
        SxImageAlphaByte mask(20, 20);
        mask.setPixel(255, 0, 0);
        SxImageAlphaByte out(20, 20);
        blurAlphaBox(mask, out, nullptr, (float) r);
        // The window is cut at the border and divided by the pixels it really holds. At the corner
        // that is (r + 1) squared: 255 / 4 = 63 for r = 1 and 255 / 49 = 5 for r = 6.
        EXPECT_EQ(out.getPixel(0, 0), 255 / ((r + 1) * (r + 1)));
    }
}

TEST(BoxBlurs, AlphaRectangleWritesInsideOnlyButReadsAround)
{
    auto mask = randomAlpha(80, 60, 11);
    SxImageAlphaByte out(80, 60);
    // The marker value 7 shows up any write outside the rectangle.
    std::memset(out.data, 7, out.byteCount());
    const float rect[4] = { 10.7f, 5.2f, 50.9f, 44.0f };
    blurAlphaBox(*mask, out, rect, 4.0f);
    const cv::Mat expected = referenceBox(matOf(*mask), 4);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
        {
            // Edges are truncated and inclusive, so 10.7 starts at column 10 and 50.9 ends at
            // column 50. Inside, the values equal those of the blur without a rectangle, so pixels
            // beyond its edges must still be read.
            const bool inside = x >= 10 && x <= 50 && y >= 5 && y <= 44;
            ASSERT_EQ(out.getPixel(x, y), inside ? expected.at<uint8_t>(y, x) : 7) << x << "," << y;
        }
    // A right edge left of the left edge describes no pixels, so nothing may be written and the
    // new image stays zero.
    const float reversed[4] = { 30, 5, 20, 44 };
    SxImageAlphaByte untouched(80, 60);
    blurAlphaBox(*mask, untouched, reversed, 4.0f);
    for (size_t i = 0; i < untouched.byteCount(); ++i)
        ASSERT_EQ(untouched.data[i], 0);
}

namespace
{
// The box recipe written out on C interleaved channels: float column sums and
// counts, a float window sum that adds the entering and drops the leaving
// column, output rectangle limited to the common area of source and destination.
std::vector<uint8_t> boxRecipe(const uint8_t* src, int sw, int sh, const uint8_t* dst, int dw, int dh, int C,
                               const float* rect, float radius)
{
    // Starting from the destination's bytes makes the expectation keep whatever lies outside the
    // rectangle or the common area.
    std::vector<uint8_t> out(dst, dst + (size_t) dw * (size_t) dh * (size_t) C);
    const int r = (int) (radius + 0.5f);
    const int W = std::min(sw, dw), H = std::min(sh, dh);
    int left = 0, top = 0, right = W - 1, bottom = H - 1;
    if (rect != nullptr)
    {
        // Only right and bottom are clamped, so callers must pass a left and top that are not
        // negative.
        left = (int) rect[0];
        top = (int) rect[1];
        right = std::min((int) rect[2], W - 1);
        bottom = std::min((int) rect[3], H - 1);
    }
    // Rows are stepped by the source's width here and by the destination's when writing; the two
    // can differ.
    auto value = [&](int x, int y, int c) { return (float) src[((size_t) y * (size_t) sw + (size_t) x) * C + c]; };
    std::vector<float> S((size_t) W * C, 0.0f), N((size_t) W, 0.0f);
    // The sums are primed for the row above top, because the loop below adds row y + r and drops
    // row y - r - 1 before using them. With top = 10 and r = 3, rows 6 to 12 are loaded, and the
    // first step turns them into 7 to 13.
    for (int row = std::max(top - r - 1, 0); row <= std::min(top + r - 1, H - 1); ++row)
        for (int x = 0; x < W; ++x)
        {
            for (int c = 0; c < C; ++c)
                S[(size_t) (x * C + c)] += value(x, row, c);
            N[(size_t) x] += 1.0f;
        }
    for (int y = top; y <= bottom; ++y)
    {
        std::vector<float> sum((size_t) C, 0.0f);
        float count = 0.0f;
        // Starts early so that the window is full on reaching left: with left = 10 and r = 3, x
        // starts at 4 and column 7 enters first. Nothing is written until x reaches left.
        for (int x = std::max(left - 2 * r, -r); x <= right; ++x)
        {
            const int e = x + r;
            if (e < W)
            {
                // A column's sum is moved down one row just as the column enters the window, so
                // each is updated once per row, and before it is added.
                if (y + r < H)
                {
                    for (int c = 0; c < C; ++c)
                        S[(size_t) (e * C + c)] += value(e, y + r, c);
                    N[(size_t) e] += 1.0f;
                }
                if (y - r - 1 >= 0)
                {
                    for (int c = 0; c < C; ++c)
                        S[(size_t) (e * C + c)] -= value(e, y - r - 1, c);
                    N[(size_t) e] -= 1.0f;
                }
                for (int c = 0; c < C; ++c)
                    sum[(size_t) c] += S[(size_t) (e * C + c)];
                count += N[(size_t) e];
            }
            const int l = x - r - 1;
            // Columns before left - r were never added, so they must not be taken out again.
            if (l >= 0 && l >= left - r)
            {
                for (int c = 0; c < C; ++c)
                    sum[(size_t) c] -= S[(size_t) (l * C + c)];
                count -= N[(size_t) l];
            }
            // Float division and truncation, in this order. Once a sum has passed 2^24 the
            // additions themselves round, so regrouping them could change this byte.
            if (x >= left)
                for (int c = 0; c < C; ++c)
                    out[((size_t) y * (size_t) dw + (size_t) x) * C + c] = (uint8_t) (int) (sum[(size_t) c] / count);
        }
    }
    return out;
}

int mismatches(const std::vector<uint8_t>& expected, const uint8_t* actual)
{
    int n = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        n += expected[i] != actual[i] ? 1 : 0;
    return n;
}
}

// Radii whose running sums pass 2^24 follow the float recipe step by step,
// with and without a rectangle, on masks and colour images, and sizes that
// differ between source and destination use the common area.
TEST(BoxBlurs, LargeRadiiKeepTheFloatRunningSums)
{
    const int w = 700, h = 600, r = 450;
    auto mask = std::make_unique<SxImageAlphaByte>(w, h);
    std::mt19937 rng(5);
    // The bright left half alone adds up to 350 * 600 * 255 = 53550000 in a window that covers the
    // whole image, well past 2^24 = 16777216.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask->setPixel((uint8_t) (x < w / 2 ? 255 : 128 + rng() % 128), x, y);
    SxImageAlphaByte out(w, h);
    blurAlphaBox(*mask, out, nullptr, (float) r);
    // Handing in the blurred output as the old destination is harmless here: without a rectangle
    // and with equal sizes, every byte is replaced.
    EXPECT_EQ(mismatches(boxRecipe(mask->data, w, h, out.data, w, h, 1, nullptr, (float) r), out.data), 0);

    struct Case { int sw, sh, dw, dh; float radius; bool useRect; float rect[4]; };
    // The rectangles include edges past the image, which are clamped: 45.5 to 60 becomes 45 to 49.
    // Going from 40x30 into 35x33, only 35x30 is blurred and the last three rows keep the
    // destination's bytes.
    const Case cases[] = {
        { 700, 600, 700, 600, 450.0f, true, { 100, 50, 600, 500 } },
        { 300, 260, 300, 260, 200.0f, true, { 250, 10, 299, 259 } },
        { 50, 50, 50, 50, 7.0f, true, { 45.5f, 45.5f, 60, 60 } },
        { 40, 30, 35, 33, 3.0f, true, { 2, 2, 39, 29 } },
        { 40, 30, 35, 33, 3.0f, false, {} },
        { 3000, 40, 3000, 40, 1400.0f, false, {} },
    };
    unsigned seed = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " into " << c.dw << "x" << c.dh << " r " << c.radius);
        const float* rect = c.useRect ? c.rect : nullptr;
        auto source = randomAlpha(c.sw, c.sh, seed++);
        auto destination = randomAlpha(c.dw, c.dh, seed++);
        // Must run before the blur, because it needs the destination's old contents.
        const auto expected = boxRecipe(source->data, c.sw, c.sh, destination->data, c.dw, c.dh, 1, rect, c.radius);
        blurAlphaBox(*source, *destination, rect, c.radius);
        EXPECT_EQ(mismatches(expected, destination->data), 0);
        // blurRgbaBox takes no rectangle, so colour images are tested only in the cases without
        // one.
        if (rect != nullptr)
            continue;
        SxImageRgbaBytes* colour = randomRgba(c.sw, c.sh, seed++);
        SxImageRgbaBytes* colourOut = randomRgba(c.dw, c.dh, seed++);
        const auto expectedColour =
            boxRecipe(colour->data, c.sw, c.sh, colourOut->data, c.dw, c.dh, 4, nullptr, c.radius);
        blurRgbaBox(*colour, *colourOut, c.radius);
        EXPECT_EQ(mismatches(expectedColour, colourOut->data), 0);
        colour->release();
        colourOut->release();
    }
}

TEST(FractionalBlurs, BlendTheNeighbouringRadii)
{
    SxImageRgbaBytes* source = randomRgba(45, 38, 21);
    const cv::Mat s = matOf(*source);
    auto box = [&](const cv::Mat& m, int r) { return referenceBox(m, r); };
    struct Case { float radius; cv::Mat expected; };
    // Below 3 a whole radius is one pass; from 3 up it becomes two passes of (n + 1) / 2 in
    // integers, so 3 and 4 both use 2 and 5 uses 3. In between, the fraction is the weight of the
    // larger radius, yet 2.5 still mixes single passes of 2 and 3.
    const Case cases[] = {
        { 0.5f, referenceMix(s, box(s, 1), 0.5f) },
        { 2.5f, referenceMix(box(s, 2), box(s, 3), 0.5f) },
        { 1.25f, referenceMix(box(s, 1), box(s, 2), 0.25f) },
        { 2.0f, box(s, 2) },
        { 3.0f, box(box(s, 2), 2) },
        { 4.0f, box(box(s, 2), 2) },
        { 5.0f, box(box(s, 3), 3) },
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes out(45, 38);
        blurRgba(*source, out, c.radius);
        EXPECT_TRUE(sameBytes(matOf(out), c.expected)) << c.radius;
    }
    // Continuous form: 4.5 blends two passes of 2 with two passes of 3.
    SxImageRgbaBytes out(45, 38);
    blurRgbaFractional(*source, out, 4.5f);
    EXPECT_TRUE(sameBytes(matOf(out), referenceMix(box(box(s, 2), 2), box(box(s, 3), 3), 0.5f)));
    // Both neighbouring blurs must come from the original pixels, even when the result replaces
    // them.
    SxImageRgbaBytes inPlace(*source);
    blurRgbaFractional(inPlace, inPlace, 4.5f);
    EXPECT_TRUE(sameBytes(matOf(inPlace), matOf(out)));
    // Zero and negative radii copy.
    SxImageRgbaBytes copy(45, 38);
    blurRgbaFractional(*source, copy, 0.0f);
    EXPECT_TRUE(sameBytes(matOf(copy), s));
    source->release();
}

// From 3 up an odd radius n and n + 1 halve to the same box: 7.4 mixes two
// passes of 4 with themselves, 9.6 two passes of 5.
TEST(FractionalBlurs, OddLowerRadiusMixesOneBlurWithItself)
{
    SxImageRgbaBytes* source = randomRgba(61, 47, 8);
    const cv::Mat s = matOf(*source);
    const cv::Mat four = referenceBox(referenceBox(s, 4), 4);
    SxImageRgbaBytes out(61, 47);
    blurRgbaFractional(*source, out, 7.4f);
    // The weight is formed as the distance from the upper radius plus one, not as 0.4, so that it
    // carries the same float rounding.
    EXPECT_TRUE(sameBytes(matOf(out), referenceMix(four, four, 7.4f - 8.0f + 1.0f)));
    blurRgbaFractional(*source, *source, 7.4f);
    EXPECT_TRUE(sameBytes(matOf(*source), matOf(out)));
    source->release();

    auto mask = randomAlpha(53, 44, 9);
    const cv::Mat m = matOf(*mask).clone();
    const cv::Mat five = referenceBox(referenceBox(m, 5), 5);
    // About 0.6 * 256 = 153.6, truncated to 153.
    const int w = (int) ((9.6f - 10.0f + 1.0f) * 256.0f);
    cv::Mat expected = five.clone();
    // The weights add up to 256, so each byte v becomes (256 * v + 127) >> 8, which is v again:
    // the mix changes nothing.
    for (size_t i = 0; i < expected.total(); ++i)
        expected.data[i] = (uint8_t) ((five.data[i] * (256 - w) + five.data[i] * w + 127) >> 8);
    SxImageAlphaByte maskOut(53, 44);
    blurAlphaFractional(*mask, maskOut, 9.6f);
    EXPECT_TRUE(sameBytes(matOf(maskOut), expected));
}

TEST(FractionalBlurs, AlphaBlendsWithEightBitWeights)
{
    auto mask = randomAlpha(41, 37, 3);
    const cv::Mat m = matOf(*mask);
    auto mixAlpha = [](const cv::Mat& lower, const cv::Mat& upper, float f) {
        // The fraction is cut to 1/256 steps: 1.7 gives 179 for the upper blur and 6.3 gives 76.
        // The added 127 makes an exact half round down.
        const int w = (int) (f * 256.0f);
        cv::Mat out = lower.clone();
        for (size_t i = 0; i < out.total(); ++i)
            out.data[i] = (uint8_t) ((lower.data[i] * (256 - w) + upper.data[i] * w + 127) >> 8);
        return out;
    };
    SxImageAlphaByte out(41, 37);
    blurAlpha(*mask, out, 1.7f);
    EXPECT_TRUE(sameBytes(matOf(out), mixAlpha(referenceBox(m, 1), referenceBox(m, 2), 1.7f - 2.0f + 1.0f)));
    blurAlphaFractional(*mask, out, 6.3f);
    // 6 becomes two passes of 3 and 7 two passes of 4, by integer (n + 1) / 2.
    const cv::Mat six = referenceBox(referenceBox(m, 3), 3);
    const cv::Mat seven = referenceBox(referenceBox(m, 4), 4);
    EXPECT_TRUE(sameBytes(matOf(out), mixAlpha(six, seven, 6.3f - 7.0f + 1.0f)));
    blurAlphaFractional(*mask, *mask, 6.3f);
    EXPECT_TRUE(sameBytes(matOf(*mask), matOf(out)));

    // Half of 0 and 255 with w = 128 is (255 * 128 + 127) >> 8 = 127.
    SxImageAlphaByte lower(1, 1), upper(1, 1);
    upper.setPixel(255, 0, 0);
    // The mix is written into its first argument, and the weight belongs to the second.
    blursupport::mixAlphaWeighted(lower, upper, 128);
    EXPECT_EQ(lower.getPixel(0, 0), 127);
}

TEST(BlurSupport, ReciprocalDivisionIsExactFloorDivision)
{
    using namespace blursupport;
    for (int d = 1; d <= kCorrectedFloatLimit; ++d)
    {
        const float rf = floatReciprocalUp(d);
        const float df = (float) d;
        const double rd = doubleReciprocalUp(d);
        // k * d and k * d + d - 1 are the smallest and largest numerators with quotient k; for d =
        // 9 and k = 28 they are 252 and 260. A reciprocal slightly too small fails at the first
        // and one too large at the second, and since the product grows with n, the values in
        // between follow.
        for (int k = 0; k < 256; ++k)
            for (int n : { k * d, k * d + d - 1 })
            {
                int32_t num = n;
                uint8_t q = 0;
                // The multiply without a correction is only required to be exact up to this
                // smaller divisor limit.
                if (d <= kFloatReciprocalLimit)
                {
                    divideToBytes(&num, &rf, &q, 1);
                    ASSERT_EQ(q, k) << n << "/" << d;
                }
                // Below 2^24 each integer has an exact float, which the corrected form and the
                // plain float division are tested with. The double version is checked without this
                // bound.
                if (n < (1 << 24))
                {
                    divideToBytes(&num, &rf, &df, &q, 1);
                    ASSERT_EQ(q, k) << n << "/" << d;
                    // Truncated float division gives the same floor, so in this range it agrees
                    // with the sum / count of boxRecipe.
                    ASSERT_EQ((int) ((float) n / (float) d), k) << n << "/" << d;
                }
                divideToBytes(&num, &rd, &q, 1);
                ASSERT_EQ(q, k) << n << "/" << d;
            }
    }
}
