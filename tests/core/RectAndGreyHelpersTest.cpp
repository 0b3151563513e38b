#include "core/Helpers.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

namespace
{
// A width x height image whose pixel (x, y) has R = G = B = grey(x, y).
template <typename Grey>
SxImageRgbaBytes greyImage(int width, int height, Grey grey)
{
    SxImageRgbaBytes image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t v = (uint32_t) grey(x, y);
            image.setPixel(SxImageRgbaBytes::packPixel(255, v, v, v), x, y);
        }
    return image;
}

SxImageAlphaByte filledMask(int width, int height, uint8_t value)
{
    SxImageAlphaByte mask(width, height);
    for (size_t i = 0; i < mask.byteCount(); ++i)
        mask.data[i] = value;
    return mask;
}
}

TEST(RectHelpers, ClipCollapsesOntoTheNearestEdge)
{
    struct Case { float rect[4]; float out[4]; };
    const float bounds[4] = { 0, 0, 100, 100 };
    const Case clips[] = {
        { { -10, 0, 20, 10 }, { 0, 0, 20, 10 } },
        { { 200, 0, 300, 10 }, { 100, 0, 100, 10 } },
    };
    for (const auto& c : clips)
    {
        float r[4] = { c.rect[0], c.rect[1], c.rect[2], c.rect[3] };
        clipRectToBounds(r, bounds);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r[i], c.out[i]) << "clip of " << c.rect[0] << ", coordinate " << i;
    }
}

TEST(GreyHelpers, CopyGrayMeansTheColourChannels)
{
    SxImageRgbaBytes image(2, 1);
    image.setPixel(SxImageRgbaBytes::packPixel(0, 255, 0, 1), 0, 0);
    image.setPixel(SxImageRgbaBytes::packPixel(255, 255, 255, 255), 1, 0);
    SxImageAlphaByte mask;
    copyGrayFromRgba(mask, image);
    EXPECT_EQ(mask.data[0], 85);
    EXPECT_EQ(mask.data[1], 255);
}

TEST(GreyHelpers, EqualSpansCopyInEveryMode)
{
    // A 3 x 3 block from (2, 1) of the image lands at (1, 1) of the mask; the
    // block at (4, 4) hangs over the mask's edge and over the image's.
    const auto image = greyImage(6, 5, [](int x, int y) { return 17 * x + 40 * y + 1; });
    for (unsigned int mode : { 0u, 1u, 2u, 3u, 4u, 9u })
    {
        auto mask = filledMask(5, 5, 7);
        const float src[4] = { 2, 1, 4, 3 }, dst[4] = { 1, 1, 3, 3 };
        resampleRgbaToAlphaImage(mask, image, src, dst, mode);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 3;
                const int expected = inside ? 17 * (x + 1) + 40 * y + 1 : 7;
                EXPECT_EQ(mask.getPixel(x, y), expected) << "mode " << mode << " at " << x << ", " << y;
            }

        auto edge = filledMask(5, 5, 7);
        const float src2[4] = { 4, 3, 6, 5 }, dst2[4] = { 3, 3, 5, 5 };
        resampleRgbaToAlphaImage(edge, image, src2, dst2, mode);
        EXPECT_EQ(edge.getPixel(3, 3), 17 * 4 + 40 * 3 + 1);
        EXPECT_EQ(edge.getPixel(4, 4), 17 * 5 + 40 * 4 + 1);
        EXPECT_EQ(edge.getPixel(2, 2), 7);
    }
}

TEST(GreyHelpers, ResampleModes)
{
    // Nearest: source column trunc(9 j / 4) of a ten-pixel row into five.
    {
        const auto image = greyImage(10, 2, [](int x, int) { return 20 * x + 3; });
        auto mask = filledMask(5, 2, 0);
        const float src[4] = { 0, 0, 9, 1 }, dst[4] = { 0, 0, 4, 1 };
        resampleRgbaToAlphaImage(mask, image, src, dst, 0);
        const int columns[5] = { 0, 2, 4, 6, 9 };
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(mask.getPixel(j, 0), 20 * columns[j] + 3) << j;
    }

    // Bilinear: enlarging 0..3 into 0..6 puts every odd column halfway between two.
    const auto ramp = greyImage(4, 2, [](int x, int) { return 10 * x; });
    const float rampSrc[4] = { 0, 0, 3, 1 }, rampDst[4] = { 0, 0, 6, 1 };
    auto bilinear = filledMask(7, 2, 0);
    resampleRgbaToAlphaImage(bilinear, ramp, rampSrc, rampDst, 1);
    for (int j = 0; j <= 6; ++j)
        EXPECT_EQ(bilinear.getPixel(j, 0), 5 * j) << j;

    // Automatic mode: enlarging interpolates as mode 1.
    auto automatic = filledMask(7, 2, 0);
    resampleRgbaToAlphaImage(automatic, ramp, rampSrc, rampDst, 4);
    for (int j = 0; j <= 6; ++j)
        EXPECT_EQ(automatic.getPixel(j, 0), bilinear.getPixel(j, 0)) << j;

    // Area average: shrinking columns 0..99 into 0..49 averages source columns
    // 0, 1 and 2 for destination column 0 (the span 0 to 99 / 49), and
    // automatic mode does the same when narrowing.
    const auto row = greyImage(100, 2, [](int x, int) { return (x * 37 + 11) % 256; });
    const float src[4] = { 0, 0, 99, 1 }, dst[4] = { 0, 0, 49, 1 };
    auto area = filledMask(50, 2, 0);
    resampleRgbaToAlphaImage(area, row, src, dst, 3);
    const float mean = ((float) 11 + (float) 48 + (float) 85) / 3.0f;
    EXPECT_EQ(area.getPixel(0, 0), (int) mean);
    // Column 49 spans 99 .. 101.02, cut at the image width: column 99 alone.
    EXPECT_EQ(area.getPixel(49, 0), (99 * 37 + 11) % 256);
    auto narrowing = filledMask(50, 2, 0);
    resampleRgbaToAlphaImage(narrowing, row, src, dst, 4);
    for (int j = 0; j < 50; ++j)
        EXPECT_EQ(narrowing.getPixel(j, 0), area.getPixel(j, 0)) << j;

    // A mode above 4 draws nothing.
    auto none = filledMask(50, 2, 9);
    resampleRgbaToAlphaImage(none, row, src, dst, 5);
    for (size_t i = 0; i < none.byteCount(); ++i)
        ASSERT_EQ(none.data[i], 9);
}

TEST(GreyHelpers, DestinationPartlyOutsideTheMask)
{
    const auto image = greyImage(8, 8, [](int, int) { return 200; });
    auto mask = filledMask(4, 4, 1);
    const float src[4] = { 0, 0, 7, 7 }, dst[4] = { -3, 2, 2, 9 };
    resampleRgbaToAlphaImage(mask, image, src, dst, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(mask.getPixel(x, y), x <= 2 && y >= 2 ? 200 : 1) << x << ", " << y;
}
