// The image steps of the pencil sketch: the pencil outline against OpenCV's
// median and a Sobel written out here, soft light through alpha on values
// worked by hand, and the helpers of the render.

#include "StyleTestSupport.h"

#include "core/RowBands.h"
#include "effects/sketch/SketchOperations.h"
#include "imaging/Blurs.h"
#include "imaging/Toning.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstdlib>

namespace
{
using styletest::loadTestPhoto;

uint32_t argb(int a, int r, int g, int b)
{
    return (uint32_t) a | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
}

// The grey of a photograph at width w (bilinear), as a mask.
SxRef<SxImageAlphaByte> greyPhoto(const char* name, int w)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto(name));
    SxRef<SxImageAlphaByte> grey(sketchGreyOf(*photo));
    grey->resize(w, w * photo->height / photo->width, 1);
    return grey;
}

cv::Mat matOf(const SxImageAlphaByte& mask)
{
    return cv::Mat(mask.height, mask.width, CV_8UC1, mask.data).clone();
}

TEST(SketchOperations, PencilOutlineIsMedianThenSobelThenBlur)
{
    struct Case
    {
        int width;
        float strength, detail;
    };
    // k = 1 (radius trunc(detail x 9 + 3)), and k = 2100 / 1400 = 1.5.
    for (const Case& c : { Case { 1400, 0.35f, 0.3f }, Case { 1400, 0.9f, 0.0f }, Case { 2100, 0.6f, 0.5f } })
    {
        SxRef<SxImageAlphaByte> input(greyPhoto("chelsea.png", c.width));
        const int w = input->width, h = input->height;
        const float k = (float) std::max(w, h) / 1400.0f;
        const int radius = (int) ((c.detail * 9.0f + 3.0f) * k);

        // The reference, step by step.
        cv::Mat median;
        cv::medianBlur(matOf(*input), median, 2 * radius + 1);
        SxRef<SxImageAlphaByte> edges(new SxImageAlphaByte(w, h));
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
            {
                const auto m = [&](int dx, int dy) { return (int) median.at<uint8_t>(y + dy, x + dx); };
                const int gx = (m(1, -1) + 2 * m(1, 0) + m(1, 1)) - (m(-1, -1) + 2 * m(-1, 0) + m(-1, 1));
                const int gy = (m(-1, 1) + 2 * m(0, 1) + m(1, 1)) - (m(-1, -1) + 2 * m(0, -1) + m(1, -1));
                int v = std::min(std::abs(gx) + std::abs(gy), 255);
                if (v != 0)
                    v = std::min(255, (int) ((float) v * c.strength * 5.0f));
                edges->setPixel((uint8_t) v, x, y);
            }
        SxRef<SxImageAlphaByte> expected(new SxImageAlphaByte(w, h));
        blurAlpha(*edges, *expected, k * 1.5f);

        SxRef<SxImageAlphaByte> output(new SxImageAlphaByte(*input));
        buildPencilOutline(*input, *output, true, c.strength, c.detail);
        // The input is left holding the median.
        ASSERT_EQ(cv::countNonZero(matOf(*input) != median), 0) << c.width;
        ASSERT_EQ(std::memcmp(output->data, expected->data, output->byteCount()), 0) << c.width << " " << c.strength;
    }

    // Without keepPolarity the median is inverted first: the edges stay, the input flips.
    SxRef<SxImageAlphaByte> input(greyPhoto("coffee.png", 700));
    SxRef<SxImageAlphaByte> kept(new SxImageAlphaByte(*input)), flippedInput(new SxImageAlphaByte(*input));
    SxRef<SxImageAlphaByte> keptOut(new SxImageAlphaByte(*input)), flippedOut(new SxImageAlphaByte(*input));
    buildPencilOutline(*kept, *keptOut, true, 0.5f, 0.4f);
    buildPencilOutline(*flippedInput, *flippedOut, false, 0.5f, 0.4f);
    EXPECT_EQ(std::memcmp(keptOut->data, flippedOut->data, keptOut->byteCount()), 0);
    EXPECT_EQ(flippedInput->data[1234], 255 - kept->data[1234]);
}

TEST(SketchOperations, SoftLightThroughAlphaWorkedByHand)
{
    struct Case
    {
        int base, top, topAlpha;
        float amount;
        int expected;
    };
    // (100, 200): mul = 78, screen = 222, soft = d(155 x 78) + d(100 x 222) = 47 + 87 = 134.
    // (200, 50) at alpha 128: soft 173, trunc(173 x 0.50196 + 200 x 0.49804) = 186.
    // (60, 180) at alpha 64 and amount 0.5: soft 79, v = 64, trunc(64 x 0.5 + 60 x 0.5) = 62.
    const Case cases[] = {
        { 100, 200, 255, 1.0f, 134 }, { 200, 50, 128, 1.0f, 186 }, { 60, 180, 64, 0.5f, 62 },
        { 0, 255, 255, 1.0f, 0 },     { 255, 0, 255, 1.0f, 255 },  { 128, 128, 255, 1.0f, 128 },
        { 90, 10, 0, 1.0f, 90 },
    };
    const int n = (int) (sizeof(cases) / sizeof(cases[0]));
    SxRef<SxImageRgbaBytes> base(new SxImageRgbaBytes(n, 1)), top(new SxImageRgbaBytes(n, 1));
    for (int i = 0; i < n; ++i)
    {
        base->setPixel(argb(77, cases[i].base, cases[i].base, cases[i].base), i, 0);
        top->setPixel(argb(cases[i].topAlpha, cases[i].top, 0, cases[i].top), i, 0);
    }
    for (int i = 0; i < n; ++i)
    {
        SxRef<SxImageRgbaBytes> out(base->clone());
        const float one[4] = { (float) i, 0.0f, (float) i, 0.0f };
        softLightThroughAlpha(*out, *out, *top, one, cases[i].amount);
        const uint32_t p = out->getPixel(i, 0);
        EXPECT_EQ((int) ((p >> 8) & 255), cases[i].expected) << i;
        EXPECT_EQ((int) (p >> 24), cases[i].expected) << i;
        EXPECT_EQ((int) (p & 255), 77) << "the base's alpha";
        // Only the rectangle changes.
        for (int j = 0; j < n; ++j)
            if (j != i)
                ASSERT_EQ(out->getPixel(j, 0), base->getPixel(j, 0));
    }

    // A top smaller than the base reads as transparent black beyond its edge.
    SxRef<SxImageRgbaBytes> wide(new SxImageRgbaBytes(n + 3, 1));
    wide->fill(argb(255, 100, 100, 100));
    SxRef<SxImageRgbaBytes> result(new SxImageRgbaBytes(n + 3, 1));
    softLightThroughAlpha(*result, *wide, *top, nullptr, 1.0f);
    EXPECT_EQ(result->getPixel(n + 2, 0), argb(255, 100, 100, 100));
    EXPECT_EQ((result->getPixel(0, 0) >> 8) & 255, 134u);
}

TEST(SketchOperations, GreyMaskProductsAndWorkingWidth)
{
    SxRef<SxImageRgbaBytes> image(new SxImageRgbaBytes(4, 1));
    const int sums[4][3] = { { 0, 0, 2 }, { 1, 1, 1 }, { 255, 255, 254 }, { 255, 255, 255 } };
    for (int i = 0; i < 4; ++i)
        image->setPixel(argb(255, sums[i][0], sums[i][1], sums[i][2]), i, 0);
    SxRef<SxImageAlphaByte> grey(sketchGreyOf(*image));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grey->data[i], ((sums[i][0] + sums[i][1] + sums[i][2]) * 21846) >> 16) << i;
    EXPECT_EQ(grey->data[2], 254);

    // M x N = trunc(N / 255 x M) in single precision: 255 keeps, 0 clears.
    SxImageAlphaByte m(5, 1), other(5, 1);
    const int ms[5] = { 200, 200, 7, 255, 128 }, ns[5] = { 255, 0, 128, 100, 51 };
    for (int i = 0; i < 5; ++i)
    {
        m.data[i] = (uint8_t) ms[i];
        other.data[i] = (uint8_t) ns[i];
    }
    multiplySketchMask(m, other);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.data[i], (int) ((float) ns[i] / 255.0f * (float) ms[i])) << i;
    EXPECT_EQ(m.data[0], 200);
    EXPECT_EQ(m.data[1], 0);

    struct Case
    {
        int w, h, expected;
    };
    // Landscape and square: 1501; portrait: trunc(w x 1500 / h) + 1.
    for (const Case& c : { Case { 1425, 950, 1501 }, Case { 4000, 3000, 1501 }, Case { 512, 512, 1501 },
                           Case { 950, 1425, 1001 }, Case { 3000, 4000, 1126 }, Case { 0, 7, 1 } })
        EXPECT_EQ(pencilOutlineWorkingWidth(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(SketchOperations, PixelStepsGiveTheSameBytesOnEveryThreadCount)
{
    // A photograph for the base, its mirror image for the top, with alpha
    // running through every value so both soft-light branches are taken.
    SxRef<SxImageRgbaBytes> base(loadTestPhoto("coffee.png"));
    ASSERT_TRUE(base);
    base->resize(150, 100, 4);
    SxRef<SxImageRgbaBytes> top(base->clone());
    top->flip(true);
    for (int i = 0; i < top->width * top->height; ++i)
        top->data[4 * i] = (uint8_t) (i * 7);

    const auto steps = [&] {
        SxRef<SxImageAlphaByte> grey(sketchGreyOf(*base));
        SxRef<SxImageAlphaByte> other(sketchGreyOf(*top));
        multiplySketchMask(*grey, *other);
        SxRef<SxImageRgbaBytes> out(base->clone());
        softLightThroughAlpha(*out, *out, *top, nullptr, 1.0f);
        multiplyColorThroughMask(*out, grey.get(), argb(200, 180, 120, 60));
        return out;
    };
    RowBands::setThreadCount(1);
    SxRef<SxImageRgbaBytes> one(steps());
    RowBands::setThreadCount(0);
    RowBands::setMinimumBandWork(1); // bands as small as a row
    SxRef<SxImageRgbaBytes> many(steps());
    RowBands::setMinimumBandWork(0);
    EXPECT_TRUE(styletest::sameBytes(*one, *many));
    EXPECT_FALSE(styletest::sameBytes(*one, *base));
}
}
