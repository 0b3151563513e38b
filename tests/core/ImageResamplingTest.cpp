/*
 * Checks resizing, scaled copies and region copies of colour images, masks and float images.
 * Expected values come from three sources: OpenCV for area averages, the images' own samplePixel
 * for bilinear copies, and hand-worked numbers for edges. Comparisons are nearly all exact, so the
 * tests repeat the code's truncation and the way its positions are computed. Rectangles are given
 * as inclusive corners: 0 to 96 means 97 columns. One test changes the global RowBands settings
 * and resets them before it compares.
 */
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxImageRgbaFloat.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
uint32_t px(int a, int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

void fillRandom(uint8_t* data, size_t n, unsigned seed)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    for (size_t i = 0; i < n; ++i)
        data[i] = (uint8_t) (random() & 0xFF);
}

// OpenCV's area average on float input, truncated as the byte buffers truncate.
cv::Mat areaReference(const uint8_t* data, int width, int height, int channels, int newWidth, int newHeight)
{
    // The matrix wraps the caller's memory without copying and is only read, which is why the
    // const_cast is acceptable; convertTo then makes the separate float copy.
    cv::Mat bytes(height, width, CV_8UC(channels), const_cast<uint8_t*>(data));
    cv::Mat floats, scaled;
    bytes.convertTo(floats, CV_32FC(channels));
    cv::resize(floats, scaled, cv::Size(newWidth, newHeight), 0, 0, cv::INTER_AREA);
    cv::Mat truncated(newHeight, newWidth, CV_8UC(channels));
    // The small offset lifts averages that float rounding left just under a whole number. It
    // cannot push a true fraction over: the blocks used here hold 4, 12 or 6 pixels, so the
    // largest fraction is 11/12, and 0.917 + 0.001 stays below 1.
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth * channels; ++x)
            truncated.ptr<uint8_t>(y)[x] = (uint8_t) std::floor(scaled.ptr<float>(y)[x] + 1e-3f);
    return truncated;
}
}

TEST(ImageResampling, AreaAverageMatchesOpenCvForWholeFactors)
{
    struct Case { int width, height, newWidth, newHeight; };
    // Whole factors give every destination pixel a block of complete source pixels, where area
    // weighting and plain averaging agree.
    for (const Case c : { Case { 200, 120, 100, 60 }, Case { 200, 120, 50, 40 }, Case { 90, 90, 30, 45 } })
    {
        SxImageRgbaBytes image(c.width, c.height);
        fillRandom(image.data, image.byteCount(), (unsigned) c.newWidth);
        // The reference has to be taken before the resize, which replaces the image's own pixels.
        const cv::Mat expected = areaReference(image.data, c.width, c.height, 4, c.newWidth, c.newHeight);
        image.resize(c.newWidth, c.newHeight, 3);
        ASSERT_EQ(image.width, c.newWidth);
        EXPECT_EQ(std::memcmp(image.data, expected.data, image.byteCount()), 0) << c.newWidth << "x" << c.newHeight;

        SxImageAlphaByte mask(c.width, c.height);
        fillRandom(mask.data, mask.byteCount(), (unsigned) c.newHeight);
        const cv::Mat expectedMask = areaReference(mask.data, c.width, c.height, 1, c.newWidth, c.newHeight);
        mask.resize(c.newWidth, c.newHeight, 4);
        EXPECT_EQ(std::memcmp(mask.data, expectedMask.data, mask.byteCount()), 0) << c.newWidth << "x" << c.newHeight;
    }
}

TEST(ImageResampling, ResizeChoosesAreaOrBilinearAndBlanks)
{
    SxImageRgbaBytes source(200, 100);
    fillRandom(source.data, source.byteCount(), 7);

    SxImageRgbaBytes smaller(source);
    smaller.resize(100, 50, 4);
    const uint8_t* s = source.data;
    // Bytes run A, R, G, B, so index 1 is red. A row is 200 * 4 = 800 bytes, which puts the red of
    // (0,1) at 801.
    const int blockSum = s[1] + s[5] + s[801] + s[805]; // R of (0,0), (1,0), (0,1), (1,1)
    EXPECT_EQ(smaller.rowPointer(0)[1], blockSum / 4);

    // The same type 4 that averaged when shrinking now samples bilinearly, with destination column
    // x reading source position x / 2.
    SxImageRgbaBytes larger(source);
    larger.resize(400, 200, 4);
    for (int y : { 0, 1, 77, 199 })
        for (int x : { 0, 1, 3, 250, 399 })
            EXPECT_EQ(larger.getPixel(x, y), source.samplePixel(1, 0.5f * (float) x, 0.5f * (float) y)) << x << "," << y;

    // Every pixel of a scaled copy is the bilinear sample at its top-left-aligned position.
    SxImageRgbaBytes odd(97, 61), scaled(40, 33);
    fillRandom(odd.data, odd.byteCount(), 9);
    // The step is the ratio of the column counts, 97 / 40, not of the corner distances, 96 / 39,
    // so the last column reads at 94.6 and not at 96.
    const float from[4] = { 0.0f, 0.0f, 96.0f, 60.0f };
    const float to[4] = { 0.0f, 0.0f, 39.0f, 32.0f };
    scaled.copyScaledRegion(odd, from, to, 1);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(scaled.getPixel(x, y), odd.samplePixel(1, (97.0f / 40.0f) * (float) x, (61.0f / 33.0f) * (float) y)) << x << "," << y;

    // Type 50 matches no resampling method: the image takes the new size, keeps its id and comes
    // out blank.
    SxImageRgbaBytes blank(source);
    const juce::String id = blank.id;
    blank.resize(30, 20, 50);
    EXPECT_EQ(blank.width, 30);
    EXPECT_EQ(blank.height, 20);
    EXPECT_EQ(blank.id, id);
    for (size_t i = 0; i < blank.byteCount(); ++i)
        ASSERT_EQ(blank.data[i], 0);

    SxImageRgbaBytes two(2, 1);
    two.setPixel(px(255, 1, 2, 3), 0, 0);
    two.setPixel(px(255, 4, 5, 6), 1, 0);
    // Type 0 takes the nearest pixel by truncation: positions 0, 0.5, 1 and 1.5 read columns 0, 0,
    // 1 and 1.
    two.resize(4, 1, 0);
    EXPECT_EQ(two.getPixel(0, 0), px(255, 1, 2, 3));
    EXPECT_EQ(two.getPixel(1, 0), px(255, 1, 2, 3));
    EXPECT_EQ(two.getPixel(2, 0), px(255, 4, 5, 6));
    EXPECT_EQ(two.getPixel(3, 0), px(255, 4, 5, 6));
}

// Whole-image bilinear copies, shrinking and enlarging, odd widths included
// (a lone last column), and edge columns that repeat the last source pixel:
// every pixel is the sampler's, on one thread and on several.
TEST(ImageResampling, BilinearCopiesMatchTheSamplerAtEverySize)
{
    struct Case
    {
        int sw, sh, dw, dh;
    };
    const Case cases[] = { { 97, 61, 41, 33 }, { 1000, 7, 371, 3 }, { 5, 5, 13, 9 }, { 640, 480, 237, 177 },
                           { 3, 200, 1, 75 }, { 33, 2, 64, 5 } };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes source(c.sw, c.sh);
        fillRandom(source.data, source.byteCount(), (unsigned) (c.sw * 31 + c.dw));
        const float from[4] = { 0.0f, 0.0f, (float) (c.sw - 1), (float) (c.sh - 1) };
        const float to[4] = { 0.0f, 0.0f, (float) (c.dw - 1), (float) (c.dh - 1) };
        const float rx = (float) c.sw / (float) c.dw, ry = (float) c.sh / (float) c.dh;
        for (const int threads : { 1, 4 })
        {
            RowBands::setThreadCount(threads);
            // A minimum of 1 lets even the small cases be split among threads, so band borders are
            // tested as well.
            RowBands::setMinimumBandWork(threads > 1 ? 1 : 0);
            SxImageRgbaBytes scaled(c.dw, c.dh);
            scaled.copyScaledRegion(source, from, to, 1);
            // Both settings are global. They go back to 0 before the comparisons, because a
            // failing ASSERT_EQ leaves the test at once.
            RowBands::setThreadCount(0);
            RowBands::setMinimumBandWork(0);
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x)
                    ASSERT_EQ(scaled.getPixel(x, y), source.samplePixel(1, rx * (float) x, ry * (float) y))
                        << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " at " << x << "," << y << ", "
                        << threads << " threads";
        }
    }
}

TEST(ImageResampling, ScaledRegionsCopyEqualSpansAndScaleToFillCovers)
{
    SxImageRgbaBytes source(20, 10);
    fillRandom(source.data, source.byteCount(), 3);
    SxImageRgbaBytes destination(30, 30);
    const float from[4] = { 2.0f, 3.0f, 11.0f, 8.0f };
    const float to[4] = { 5.0f, 6.0f, 14.0f, 11.0f };
    // Both rectangles span 10 columns and 6 rows, so pixels are copied one to one. The bottom
    // right corner is included, and column 15, just past it, stays untouched.
    destination.copyScaledRegion(source, from, to, 7);
    EXPECT_EQ(destination.getPixel(5, 6), source.getPixel(2, 3));
    EXPECT_EQ(destination.getPixel(14, 11), source.getPixel(11, 8));
    EXPECT_EQ(destination.getPixel(15, 11), 0u);

    SxImageRgbaBytes wide(400, 200);
    fillRandom(wide.data, wide.byteCount(), 5);
    SxImageRgbaBytes filled(wide);
    const float target[4] = { 0.0f, 0.0f, 299.0f, 299.0f };
    filled.scaleToFill(target, 1);
    ASSERT_EQ(filled.width, 300);
    ASSERT_EQ(filled.height, 300);
    // Covering size 600 x 300, shifted left by 150: the middle 200 columns scaled by 1.5.
    const float r = 400.0f / 600.0f;
    // Column 0 reads source position 150 * 400 / 600 = 100 and column 299 reads 299.3, so the
    // sides are cropped evenly.
    for (int y : { 0, 150, 299 })
        for (int x : { 0, 1, 150, 299 })
            EXPECT_EQ(filled.getPixel(x, y), wide.samplePixel(1, r * ((float) x + 150.0f), r * (float) y)) << x << "," << y;
}

TEST(ImageResampling, RegionCopiesClipToBothImages)
{
    // Each pixel stores its own coordinates in red and green, so a wrong result tells where it was
    // taken from.
    SxImageRgbaBytes source(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(px(255, x, y, 9), x, y);

    SxImageRgbaBytes destination(5, 5);
    const float all[4] = { 0.0f, 0.0f, 3.0f, 3.0f };
    const float upLeft[2] = { -2.0f, -1.0f };
    // The shift by (-2, -1) drops two columns and one row, so source columns 2 to 3 and rows 1 to
    // 3 land on columns 0 to 1 and rows 0 to 2. The zeros checked below lie just outside that
    // area.
    destination.copyRegion(source, all, upLeft);
    EXPECT_EQ(destination.getPixel(0, 0), source.getPixel(2, 1));
    EXPECT_EQ(destination.getPixel(1, 2), source.getPixel(3, 3));
    EXPECT_EQ(destination.getPixel(2, 0), 0u);
    EXPECT_EQ(destination.getPixel(0, 3), 0u);

    SxImageRgbaBytes second(5, 5);
    const float pastTheEdge[4] = { 2.0f, 2.0f, 9.0f, 9.0f };
    const float origin[2] = { 0.0f, 0.0f };
    // The source rectangle runs to 9 but the image ends at 3, which leaves a 2 x 2 copy.
    second.copyRegion(source, pastTheEdge, origin);
    EXPECT_EQ(second.getPixel(1, 1), source.getPixel(3, 3));
    EXPECT_EQ(second.getPixel(2, 1), 0u);
    EXPECT_EQ(second.getPixel(1, 2), 0u);

    SxImageRgbaBytes tile(3, 3);
    const float band[4] = { 1.0f, 1.0f, 2.0f, 3.0f };
    const float at[2] = { 1.0f, 0.0f };
    // Columns 1 to 2 and rows 1 to 3 move up by one row and fit the tile exactly.
    tile.copyRegionUnclipped(source, band, at);
    EXPECT_EQ(tile.getPixel(1, 0), source.getPixel(1, 1));
    EXPECT_EQ(tile.getPixel(2, 2), source.getPixel(2, 3));
    const float far[2] = { 2.0f, 2.0f };
    tile.copyRegionUnclipped(source, band, far);   // rows and columns outside are left out
    EXPECT_EQ(tile.getPixel(2, 2), source.getPixel(1, 1));

    SxImageRgbaFloat floats(3, 3), floatSource(3, 3);
    for (int i = 0; i < 36; ++i)
        floatSource.data[i] = (float) i;
    const float cell[4] = { 1.0f, 1.0f, 2.0f, 1.0f };
    const float corner[2] = { 0.0f, 2.0f };
    // Two pixels of four floats move from row 1 to row 2: floats 4 to 11 become floats 0 to 7, and
    // float 8 starts the first pixel that was not copied.
    floats.copyRegion(floatSource, cell, corner);
    EXPECT_EQ(floats.rowPointer(2)[0], floatSource.rowPointer(1)[4]);
    EXPECT_EQ(floats.rowPointer(2)[7], floatSource.rowPointer(1)[11]);
    EXPECT_EQ(floats.rowPointer(2)[8], 0.0f);
}

TEST(ImageResampling, AreaSpansCountWholeSourcePixels)
{
    // Each destination pixel averages the whole source pixels from trunc(start)
    // while below its end (start + ratio), not area-weighted fractions:
    // 5 -> 2 covers columns 0..2 and 2..4, 3 -> 2 columns 0..1 and 1..2, and
    // 2 -> 3 columns 0, 0..1 and 1.
    struct Case { std::vector<int> values; int newWidth; std::vector<int> expected; };
    // Means are truncated: 5 to 2 gives (10 + 20 + 40) / 3 = 23.3 and (40 + 80 + 160) / 3 = 93.3.
    // For 2 to 3 the ratio is 0.67, so the middle pixel spans 0.67 to 1.33 and averages both
    // columns to 15.
    const Case cases[] = {
        { { 10, 20, 40, 80, 160 }, 2, { 23, 93 } },
        { { 10, 20, 40 }, 2, { 15, 30 } },
        { { 10, 20 }, 3, { 10, 15, 20 } },
    };
    for (const auto& c : cases)
    {
        const int width = (int) c.values.size();
        SxImageRgbaBytes image(width, 1);
        SxImageAlphaByte mask(width, 1);
        for (int x = 0; x < width; ++x)
        {
            // Alpha varies together with red while green and blue stay 1 and 2. They must come out
            // unchanged, which shows that channels are averaged separately and not weighted by
            // alpha.
            image.setPixel(px(c.values[(size_t) x], c.values[(size_t) x], 1, 2), x, 0);
            mask.setPixel((uint8_t) c.values[(size_t) x], x, 0);
        }
        // Type 3 averages by area even when the image grows, as in the 2 to 3 case.
        image.resize(c.newWidth, 1, 3);
        mask.resize(c.newWidth, 1, 3);
        for (int x = 0; x < c.newWidth; ++x)
        {
            const int v = c.expected[(size_t) x];
            EXPECT_EQ(image.getPixel(x, 0), px(v, v, 1, 2)) << width << " -> " << c.newWidth << " at " << x;
            EXPECT_EQ(mask.getPixel(x, 0), v) << width << " -> " << c.newWidth << " at " << x;
        }
    }
}

// Bilinear mask resampling gives, at every destination pixel, the mask's own
// bilinear sample at the pixel's source position, also where rectangles
// reach past the mask.
TEST(ImageResampling, BilinearMaskRowsMatchTheSampler)
{
    SxImageAlphaByte mask(37, 23);
    fillRandom(mask.data, mask.byteCount(), 5);
    struct Case
    {
        float s[4], d[4];
        int width, height;
    };
    const Case cases[] = {
        { { 0, 0, 36, 22 }, { 0, 0, 80, 50 }, 81, 51 },      // enlarging, corners onto corners
        { { 0, 0, 37, 23 }, { 0, 0, 15, 9 }, 16, 10 },       // shrinking, one past the corners
        { { 5, 3, 45, 30 }, { -4, 2, 60, 40 }, 50, 35 },     // source past the right edge and below
        { { -3, -2, 20, 10 }, { 0, 0, 30, 30 }, 31, 31 },    // source starting left of and above the mask
    };
    for (const auto& c : cases)
    {
        // The resampler takes writable rectangles and stores truncated corners in them, so it gets
        // copies; the expected positions below use the values it leaves.
        float s[4] = { c.s[0], c.s[1], c.s[2], c.s[3] }, d[4] = { c.d[0], c.d[1], c.d[2], c.d[3] };
        SxImageAlphaByte out(c.width, c.height);
        resampleAlphaImage(out, mask, s, d, 1);
        // The span is at least 1, so a rectangle of a single column or row does not divide by
        // zero.
        const int u = std::max((int) (d[2] - d[0]), 1), t = std::max((int) (d[3] - d[1]), 1);
        // Visits the part of the destination rectangle that lies inside the output. Where the
        // rectangle starts at -4, column 0 is already four steps in and reads 5 + 40 * 4 / 64 =
        // 7.5.
        for (int y = std::max((int) d[1], 0); y <= std::min((int) d[3], c.height - 1); ++y)
            for (int x = std::max((int) d[0], 0); x <= std::min((int) d[2], c.width - 1); ++x)
            {
                // Masks map corner onto corner, so 0..36 onto 0..80 steps by 36 / 80, unlike the
                // colour copies above, which use the ratio of the counts. Multiplying by 1 / u
                // matters for an exact match, since a direct division can round differently.
                const float rx = s[0] + (s[2] - s[0]) * (float) (x - (int) d[0]) * (1.0f / (float) u);
                const float ry = s[1] + (s[3] - s[1]) * (float) (y - (int) d[1]) * (1.0f / (float) t);
                ASSERT_EQ(out.getPixel(x, y), mask.samplePixel(1, rx, ry)) << x << "," << y;
            }
    }
}

TEST(ImageResampling, MaskResizeTypesAndSampling)
{
    SxImageAlphaByte mask(200, 100);
    fillRandom(mask.data, mask.byteCount(), 11);

    SxImageAlphaByte larger(mask);
    larger.resize(400, 200, 4);
    // Bilinear in 1/256 steps: column 1 lies halfway between source columns 0 and 1.
    const int v0 = mask.getPixel(0, 0), v1 = mask.getPixel(1, 0);
    // Half a pixel is 128 of 256 steps, and adding 127 before the shift rounds to nearest with
    // ties going down.
    EXPECT_EQ(larger.getPixel(1, 0), (v0 * 128 + v1 * 128 + 127) >> 8);
    EXPECT_EQ(larger.getPixel(0, 0), v0);

    SxImageAlphaByte taller(mask);
    taller.resize(200, 300, 4);
    // Same width: area averaging, each destination row covers one third of a source row.
    for (int y : { 0, 1, 2, 3, 299 })
        EXPECT_EQ(taller.getPixel(5, y), mask.getPixel(5, y / 3)) << y;

    float s[4] = { 0.4f, 0.6f, 10.9f, 5.5f };
    float d[4] = { 1.7f, 2.2f, 3.9f, 8.8f };
    SxImageAlphaByte out(20, 20);
    // Corners are cut to whole numbers and written back to the caller's arrays, so anyone reusing
    // the rectangles sees the changed values.
    resampleAlphaImage(out, mask, s, d, 1);
    EXPECT_EQ(s[0], 0.0f); EXPECT_EQ(s[1], 0.0f); EXPECT_EQ(s[2], 10.0f); EXPECT_EQ(s[3], 5.0f);
    EXPECT_EQ(d[0], 1.0f); EXPECT_EQ(d[1], 2.0f); EXPECT_EQ(d[2], 3.0f); EXPECT_EQ(d[3], 8.0f);

    SxImageAlphaByte edge(4, 2);
    const uint8_t values[8] = { 0, 0, 255, 255, 0, 0, 255, 255 };
    std::memcpy(edge.data, values, 8);
    EXPECT_EQ(edge.samplePixel(1, 1.5f, 0.0f), 127);           // (0 * 128 + 255 * 128 + 127) >> 8
    EXPECT_EQ(edge.samplePixel(2, 1.5f, 0.0f), 128);           // Keys weights -1/16, 9/16, 9/16, -1/16, rounded
    EXPECT_EQ(edge.samplePixel(0, 2.0f, 1.0f), 255);
    // Type 3 truncates the position: (1.9, 0.2) reads column 1, which is 0, where rounding would
    // have read 255 from column 2.
    EXPECT_EQ(edge.samplePixel(3, 1.9f, 0.2f), 0);
    EXPECT_EQ(edge.samplePixel(3, 4.0f, 0.0f), 0);              // outside

    // Bilinear: the row is limited to the mask, the column is not.
    SxImageAlphaByte corners(2, 2);
    const uint8_t cornerValues[4] = { 10, 20, 30, 40 };
    std::memcpy(corners.data, cornerValues, 4);
    // Position -0.5 truncates to column 0 with a fraction of -128, so the weights become 384 and
    // -128 and the result is extrapolated to 5. In the last entry the rows blend to 15 and 35,
    // then to 25.
    const struct { float x, y; int expected; } bilinear[] = {
        { 1.5f, 0.0f, 20 },   // last column read twice
        { 0.0f, 3.0f, 30 },   // below the mask: the last row
        { 2.5f, 0.0f, 0 },    // right of the mask: reads outside give 0
        { -0.5f, 0.0f, 5 },   // fx = -128: (10 * 384 - 20 * 128 + 127) >> 8
        { 0.5f, 0.5f, 25 },   // top 15, bottom 35
    };
    for (const auto& c : bilinear)
        EXPECT_EQ(corners.samplePixel(1, c.x, c.y), c.expected) << c.x << "," << c.y;

    SxImageAlphaByte copyTarget(3, 3);
    float region[4] = { 1.5f, 0.0f, 3.0f, 1.0f };
    const float point[2] = { -1.0f, 1.0f };
    // The left corner 1.5 is cut to 1 and written back. Source column 1 then falls on column -1
    // and is dropped, columns 2 and 3 land on 0 and 1, and destination column 2 receives nothing.
    copyTarget.copyRegion(edge, region, point);
    EXPECT_EQ(region[0], 1.0f);
    EXPECT_EQ(copyTarget.getPixel(0, 1), 255);   // source (2, 0)
    EXPECT_EQ(copyTarget.getPixel(1, 2), 255);   // source (3, 1)
    EXPECT_EQ(copyTarget.getPixel(2, 1), 0);
}
