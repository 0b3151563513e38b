#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(Levels, TableCases)
{
    const auto identity = levelsTable(0, 255, 0.5f, 1.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(identity[(size_t) i], i);

    // Black at or above white: from white up 255, below 0.
    const auto step = levelsTable(200, 120, 0.5f, 1.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(step[(size_t) i], i >= 120 ? 255 : 0) << i;

    // Midtone -0.5 is power 0: the plain stretch between black and white.
    const auto stretch = levelsTable(50, 200, -0.5f, 1.0f);
    for (int i = 51; i < 200; ++i)
        EXPECT_EQ(stretch[(size_t) i], (int) ((double) (i - 50) / (double) (200.0f / 255.0f - 50.0f / 255.0f)));
    EXPECT_EQ(stretch[50], 0);
    EXPECT_EQ(stretch[200], 255);

    // Midtone 1 is power 8.65, 0 is power 0.5.
    const auto dark = levelsTable(0, 255, 1.0f, 1.0f);
    const auto light = levelsTable(0, 255, 0.0f, 1.0f);
    EXPECT_EQ(dark[128], (int) (std::pow(128.0f / 255.0f, 8.65f) * 255.0f));
    EXPECT_EQ(light[64], (int) (std::pow(64.0f / 255.0f, 0.5f) * 255.0f));

    // Amount 0 maps every value to itself; amount 0.5 halfway (low 8 bits kept).
    const auto none = levelsTable(100, 150, 0.8f, 0.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(none[(size_t) i], i);
    const auto halfway = levelsTable(100, 150, 0.5f, 0.5f);
    EXPECT_EQ(halfway[20], 10);
    EXPECT_EQ(halfway[200], 227);
    // Amounts above 1 wrap: 255 * 2 - 200 = 310 -> 54.
    EXPECT_EQ(levelsTable(100, 150, 0.5f, 2.0f)[200], 54);
}

TEST(Levels, ImagesAndMasksSkipTransparentAndZeroValues)
{
    SxImageRgbaBytes image(3, 2);
    image.fill(SxImageRgbaBytes::packPixel(255, 100, 150, 200));
    image.setPixel(SxImageRgbaBytes::packPixel(0, 100, 150, 200), 1, 0);
    const float rect[4] = { -5.0f, 0.9f, 1.7f, 40.0f }; // rows 0..1 (0.9 truncates to 0), columns 0..1
    applyLevelsRgba(image, 100, 200, rect, 0.5f, 1.0f);
    const uint32_t mapped = SxImageRgbaBytes::packPixel(255, 0, 127, 255);
    EXPECT_EQ(image.getPixel(0, 0), mapped);
    EXPECT_EQ(image.getPixel(1, 0), SxImageRgbaBytes::packPixel(0, 100, 150, 200)); // transparent
    EXPECT_EQ(image.getPixel(1, 1), mapped);
    EXPECT_EQ(image.getPixel(2, 1), SxImageRgbaBytes::packPixel(255, 100, 150, 200)); // outside
    const float inverted[4] = { 2.0f, 0.0f, 1.0f, 1.0f };
    applyLevelsRgba(image, 0, 10, inverted, 0.5f, 1.0f);
    EXPECT_EQ(image.getPixel(2, 1), SxImageRgbaBytes::packPixel(255, 100, 150, 200));

    SxImageAlphaByte mask(4, 1);
    const uint8_t values[4] = { 0, 1, 150, 255 };
    std::memcpy(mask.data, values, 4);
    applyLevelsAlpha(mask, 0, 100, nullptr, 0.5f, 1.0f);
    EXPECT_EQ(mask.getPixel(0, 0), 0);
    EXPECT_EQ(mask.getPixel(1, 0), 2); // 1 / (100 / 255) = 2.55
    EXPECT_EQ(mask.getPixel(2, 0), 255);
    EXPECT_EQ(mask.getPixel(3, 0), 255);
    // Zeros stay zero even where the table lifts 0.
    std::memcpy(mask.data, values, 4);
    applyLevelsAlpha(mask, 0, 100, nullptr, 0.5f, 0.0f);
    EXPECT_EQ(0, std::memcmp(mask.data, values, 4));
}

TEST(Levels, LuminanceBandMask)
{
    const int greys[] = { 0, 1, 10, 24, 25, 26, 200, 255 };
    const int expected[] = { 0, 10, 101, 244, 255, 255, 255, 255 };
    SxImageRgbaBytes image(8, 1);
    for (int i = 0; i < 8; ++i)
        image.setPixel(SxImageRgbaBytes::packPixel(0, (uint32_t) greys[i], (uint32_t) greys[i], (uint32_t) greys[i]), i, 0);
    SxImageAlphaByte mask(8, 1);
    luminanceBandMask(image, mask, 25, 255, 25);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mask.getPixel(i, 0), expected[i]) << greys[i];

    // A band with ramps on both sides.
    luminanceBandMask(image, mask, 20, 25, 10);
    EXPECT_EQ(mask.getPixel(1, 0), 0);                          // 1 <= 20 - 10
    EXPECT_EQ(mask.getPixel(2, 0), 0);                          // 10 = 20 - 10: not inside the ramp
    EXPECT_EQ(mask.getPixel(3, 0), 255);                        // 24
    EXPECT_EQ(mask.getPixel(5, 0), (int) (255.0f * (1.0f - 1.0f / 10.0f))); // 26
    EXPECT_EQ(mask.getPixel(6, 0), 0);
}

TEST(Levels, SmallHistogramAndAutoLevels)
{
    // Left half black, right half white, a transparent stripe along the top.
    SxImageRgbaBytes image(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const uint32_t v = x < 100 ? 0u : 255u;
            image.setPixel(SxImageRgbaBytes::packPixel(y < 10 ? 0u : 255u, v, v, v), x, y);
        }
    const auto bins = luminanceHistogramSmall(image);
    EXPECT_EQ(bins[0], 4500); // plain counts of the opaque samples of 100 x 100
    EXPECT_EQ(bins[255], 4500);
    int total = 0;
    for (int b : bins)
        total += b;
    EXPECT_EQ(total, 9000);

    // Greys 60..180 in bands: the black point is 60, the white point 180.
    SxImageRgbaBytes bands(130, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 130; ++x)
        {
            const uint32_t g = 60u + (uint32_t) (x / 10) * 10u;
            bands.setPixel(SxImageRgbaBytes::packPixel(255, g, g, g), x, y);
        }
    SxImageRgbaBytes* expected = bands.clone();
    applyLevelsRgba(*expected, 60, 180, nullptr, 120.0f * 0.5f / 255.0f, 1.0f);
    autoLevelsRgba(bands, nullptr, 1.0f);
    EXPECT_EQ(0, std::memcmp(bands.data, expected->data, bands.byteCount()));
    EXPECT_EQ(bands.getPixel(0, 0), SxImageRgbaBytes::packPixel(255, 0, 0, 0));
    EXPECT_EQ(bands.getPixel(129, 0), SxImageRgbaBytes::packPixel(255, 255, 255, 255));
    expected->release();

    // A fully transparent image has empty bins: black 255, white 0, every value to 255.
    SxImageRgbaBytes clear(20, 20);
    clear.fill(SxImageRgbaBytes::packPixel(0, 10, 20, 30));
    for (int b : luminanceHistogramSmall(clear))
        EXPECT_EQ(b, 0);
}
