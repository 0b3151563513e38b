/*
 * Tests palette replacement, gradient mapping, mask-level blending and polygon filling against
 * values the tests work out for themselves. Nearest-colour results are compared with an exhaustive
 * search, and the threaded mapping must match the single-threaded one byte for byte. Both mapping
 * calls take the palette by reference and, with a true last argument, leave it in luminance order,
 * so expected colours are read from the palette after the call.
 */
#include "imaging/PaletteMapping.h"
#include "imaging/ReplaceColorsInImageThread.h"

#include "ToolkitTestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return SxImageRgbaBytes::packPixel(a, r, g, b);
}

// Returns the index of the closest entry, or -1 for an empty palette. The low byte, alpha, takes
// no part. Each channel difference is weighted before squaring, so 0.3 counts as 0.09 in the sum.
int bruteForceNearest(const std::vector<uint32_t>& palette, uint32_t pixel)
{
    int best = -1;
    double least = 1e300;
    for (size_t k = 0; k < palette.size(); ++k)
    {
        double d = 0.0;
        const double weights[3] = { 0.3, 0.59, 0.11 };
        for (int c = 0; c < 3; ++c)
        {
            const double diff = ((double) ((pixel >> (8 * (c + 1))) & 255u) - (double) ((palette[k] >> (8 * (c + 1))) & 255u)) * weights[c];
            d += diff * diff;
        }
        // Truncation makes near matches tie: a difference of 3 in the channel weighted 0.3 gives
        // 0.81, which becomes 0, the same as an exact match. The strict comparison below then
        // keeps the earlier entry.
        d = std::trunc(d);
        if (d < least)
        {
            least = d;
            best = (int) k;
        }
    }
    return best;
}
}

TEST(PaletteMapping, NearestMatchesBruteForce)
{
    const RgbaPtr photo = loadTestPhoto("coffee.png");
    ASSERT_NE(photo, nullptr);
    std::mt19937 random(21);
    std::vector<uint32_t> palette;
    // Alphas 200 to 215 differ from entry to entry, so the full-pixel comparison below also shows
    // that alpha comes from the palette. The order in which the three random() arguments are
    // evaluated is unspecified, so another compiler may build a different palette.
    for (int i = 0; i < 16; ++i)
        palette.push_back(argb(200 + (uint32_t) i, random() & 255u, random() & 255u, random() & 255u));

    RgbaPtr single(photo->clone()), threaded(photo->clone());
    std::vector<uint32_t> singlePalette = palette, threadedPalette = palette;
    mapToNearestPaletteColor(*single, singlePalette, true);
    replaceColorsThreaded(*threaded, threadedPalette, true);
    // Order matters as well as content, because ties go to the lower index.
    EXPECT_EQ(singlePalette, threadedPalette);
    for (size_t i = 1; i < singlePalette.size(); ++i)
        EXPECT_LE(paletteLuminance(singlePalette[i - 1]), paletteLuminance(singlePalette[i]));
    EXPECT_EQ(std::memcmp(single->data, threaded->data, single->byteCount()), 0);

    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            // The search runs on the sorted palette; using the unsorted one could resolve ties
            // differently.
            const uint32_t expected = singlePalette[(size_t) bruteForceNearest(singlePalette, photo->getPixel(x, y))];
            ASSERT_EQ(single->getPixel(x, y), expected) << x << "," << y;
        }

    // Odd heights split into h / 2 and the rest.
    RgbaPtr odd(new SxImageRgbaBytes(5, 7)), oddSingle(new SxImageRgbaBytes(5, 7));
    // At i = 34 the channels are 238, 102 and 85, so no value leaves the byte range.
    for (int i = 0; i < 35; ++i)
        odd->setPixel(argb(255, (uint32_t) i * 7, (uint32_t) i * 3, 255 - (uint32_t) i * 5), i % 5, i / 5);
    std::memcpy(oddSingle->data, odd->data, odd->byteCount());
    // This call sorts the shared palette, which is why the next one can pass false and still see
    // the same order. Swapping the two calls could change how ties fall.
    replaceColorsThreaded(*odd, palette, true);
    mapToNearestPaletteColor(*oddSingle, palette, false);
    EXPECT_EQ(std::memcmp(odd->data, oddSingle->data, odd->byteCount()), 0);
}

TEST(PaletteMapping, SortTiesAndSingleColour)
{
    std::vector<uint32_t> palette = { argb(255, 0, 0, 0), argb(255, 255, 255, 255), argb(255, 128, 128, 128) };
    sortPaletteByLuminance(palette);
    EXPECT_EQ(palette, (std::vector<uint32_t> { argb(255, 0, 0, 0), argb(255, 128, 128, 128), argb(255, 255, 255, 255) }));

    // Two entries at the same distance: the earlier one wins.
    std::vector<uint32_t> tie = { argb(255, 90, 100, 100), argb(255, 110, 100, 100) };
    EXPECT_EQ(nearestPaletteIndex(tie, 100, 100, 100), 0);
    RgbaPtr pixel(new SxImageRgbaBytes(1, 1));
    pixel->fill(argb(255, 100, 100, 100));
    mapToNearestPaletteColor(*pixel, tie, false);
    EXPECT_EQ(pixel->getPixel(0, 0), tie[0]);

    // One colour: every pixel takes it, alpha included.
    RgbaPtr image = loadTestPhoto("chelsea.png");
    std::vector<uint32_t> one = { argb(17, 1, 2, 3) };
    replaceColorsThreaded(*image, one, true);
    // Checks a grid of every 13th row and 7th column rather than the whole picture.
    for (int y = 0; y < image->height; y += 13)
        for (int x = 0; x < image->width; x += 7)
            ASSERT_EQ(image->getPixel(x, y), one[0]);

    // An empty palette changes nothing.
    std::vector<uint32_t> none;
    mapToNearestPaletteColor(*image, none, true);
    replaceColorsThreaded(*image, none, true);
    EXPECT_EQ(image->getPixel(0, 0), one[0]);

    std::vector<uint32_t> colours = { argb(255, 1, 1, 1) };
    ReplaceColorsInImageThread worker(*image, colours);
    EXPECT_EQ(worker.getThreadName(), juce::String("ReplaceColorsInImageThread"));
}

TEST(PaletteMapping, GradientMapRamp)
{
    const std::vector<uint32_t> five = { argb(255, 0, 0, 0), argb(255, 100, 0, 0), argb(255, 0, 100, 0),
                                         argb(255, 0, 0, 100), argb(255, 252, 252, 252) };
    RgbaPtr dark(new SxImageRgbaBytes(30, 20)), light(new SxImageRgbaBytes(30, 20));
    dark->fill(argb(255, 0, 0, 0));
    light->fill(argb(255, 255, 255, 255));
    applyGradientMap(*dark, five);
    applyGradientMap(*light, five);
    EXPECT_EQ(dark->getPixel(5, 5), five[0]);
    // 258 is clamped to 251: the last ramp entry, 62/63 of the way from colour 3 to 4.
    const float t = 62.0f / 63.0f;
    // In numbers, blue is 100/63 + 252 x 62/63 = 249.59, cut to 249, and the other two channels
    // are 248.
    const uint32_t blue = (uint32_t) (100.0f * (1.0f - t) + 252.0f * t);
    const uint32_t other = (uint32_t) (252.0f * t);
    EXPECT_EQ(light->getPixel(7, 3), argb(255, other, other, blue));

    // One colour no longer divides by zero: every pixel takes it.
    RgbaPtr photo = loadTestPhoto("chelsea.png");
    applyGradientMap(*photo, { argb(255, 9, 8, 7) });
    EXPECT_EQ(photo->getPixel(100, 100), argb(255, 9, 8, 7));
}

TEST(PaletteMapping, LevelBlends)
{
    RgbaPtr image(new SxImageRgbaBytes(4, 1)), full(new SxImageRgbaBytes(4, 1)), half(new SxImageRgbaBytes(4, 1)),
        quarter(new SxImageRgbaBytes(4, 1));
    image->fill(argb(255, 10, 20, 30));
    full->fill(argb(255, 250, 240, 230));
    half->fill(argb(255, 100, 110, 120));
    quarter->fill(argb(128, 60, 70, 80));
    AlphaPtr mask(new SxImageAlphaByte(4, 1));
    // One level per case: 0 keeps the image, 255 takes the full image, 96 falls between a quarter
    // and a half, and 32 falls below a quarter.
    const uint8_t levels[4] = { 0, 255, 96, 32 };
    std::memcpy(mask->data, levels, 4);
    blendByMaskLevels(*image, *full, *half, *quarter, *mask);
    EXPECT_EQ(image->getPixel(0, 0), argb(255, 10, 20, 30));
    EXPECT_EQ(image->getPixel(1, 0), full->getPixel(0, 0));

    // 96: half over quarter with e = trunc(255 (96/255 - 0.25) 4).
    const float a96 = 96.0f / 255.0f;
    // In exact arithmetic this is 384 - 255 = 129, right on a truncation edge, so the float
    // expression and its order of operations matter.
    const int e = (int) (255.0f * ((a96 - 0.25f) * 4.0f));
    // Rounded integer division by 255: the share of the lower layer's alpha 128 that the upper
    // layer leaves visible. With e = 129 it is 63, for a result alpha of 192.
    const int q = (128 * (255 - e) + 128 + (128 * (255 - e) + 128) / 256) / 256;
    auto mix = [&](int top, int base) { return (uint32_t) ((float) (top * e + base * q) * (1.0f / (float) (q + e))); };
    EXPECT_EQ(image->getPixel(2, 0), argb((uint32_t) (q + e), mix(100, 60), mix(110, 70), mix(120, 80)));

    // 32: the quarter image (alpha 128) over the image itself.
    const float a32 = 32.0f / 255.0f;
    // Here 128 x 0.50196 = 64.25 gives e2 = 64, q2 is 191, and the resulting alpha is 255 again.
    const int e2 = (int) (128.0f * (a32 * 4.0f));
    const int q2 = (255 * (255 - e2) + 128 + (255 * (255 - e2) + 128) / 256) / 256;
    auto mix2 = [&](int top, int base) { return (uint32_t) ((float) (top * e2 + base * q2) * (1.0f / (float) (q2 + e2))); };
    EXPECT_EQ(image->getPixel(3, 0), argb((uint32_t) (q2 + e2), mix2(60, 10), mix2(70, 20), mix2(80, 30)));
}

TEST(PaletteMapping, PolygonFillValues)
{
    struct Case
    {
        float value;
        uint8_t expected;
    };
    // Values up to 1 act as a fraction of 255, with 127.5 cut to 127; larger ones act as a byte
    // level, with 900 limited to 255.
    for (const Case c : { Case { 1.0f, 255 }, Case { 0.5f, 127 }, Case { 200.0f, 200 }, Case { 900.0f, 255 } })
    {
        AlphaPtr mask(new SxImageAlphaByte(30, 30));
        std::vector<SxStrokePoint> square(4);
        square[0].x = 10; square[0].y = 10;
        square[1].x = 20; square[1].y = 10;
        square[2].x = 20; square[2].y = 20;
        square[3].x = 10; square[3].y = 20;
        fillPolygonAlpha(*mask, square, c.value);
        EXPECT_EQ(square.size(), 5u); // closed in place
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
            {
                // The fill covers 9 x 10 pixels: column 10 is left out while row 10 is filled, and
                // column 20 and row 20 are both outside.
                const bool inside = x >= 11 && x <= 19 && y >= 10 && y <= 19;
                ASSERT_EQ(mask->getPixel(x, y), inside ? c.expected : 0) << x << "," << y;
            }
    }
}
