#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/RealismLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace
{
SxImageRgbaBytes photoLike(int w, int h)
{
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int disc = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (h / 3) * (h / 3);
            image.setPixel(SxImageRgbaBytes::packPixel(255, disc ? 220 : (uint32_t) (x * 2 % 256), (uint32_t) (y * 3 % 256),
                                                       disc ? 40 : 128),
                           x, y);
        }
    return image;
}

bool sameBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.byteCount() == b.byteCount() && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}
}

TEST(RealismLayer, GradientOfALine)
{
    // One bright row: the derivative taps -8, -69, -154, 0, 154, 69, 8 over 462
    // across it, the smoothing taps 2, 34, 154, 255, 154, 34, 2 over 635.
    SxImageRgbaBytes line(16, 20), dst(16, 20);
    for (int x = 0; x < 16; ++x)
        line.setPixel(0xffffffffu, x, 10);

    gaussianGradientImage(line, dst, 1, 16, 20, 1.0f);
    const int expectedY[] = { 128, 128, 128, 128, 128, 128, 128, 132, 166, 213, 128, 43, 90, 124, 128 };
    for (int y = 0; y < 15; ++y)
        EXPECT_EQ(dst.getPixel(5, y) & 255, (uint32_t) expectedY[y]) << y;

    gaussianGradientImage(line, dst, 0, 16, 20, 1.0f);
    EXPECT_EQ((dst.getPixel(5, 10) >> 8) & 255, 128u);

    // Across a bright column with the x derivative, smoothing along y.
    SxImageRgbaBytes column(20, 8);
    for (int y = 0; y < 8; ++y)
        column.setPixel(0xffffffffu, 10, y);
    SxImageRgbaBytes out(20, 8);
    gaussianGradientImage(column, out, 0, 20, 8, 1.0f);
    EXPECT_EQ(out.getPixel(9, 4) >> 24, 213u);
    EXPECT_EQ(out.getPixel(11, 4) >> 24, 43u);
    EXPECT_EQ(out.getPixel(10, 4) >> 24, 128u);
}

TEST(RealismLayer, GradientMatchesPlainIntegerFilter)
{
    // Straight integer convolution, ends replicated, quotients truncated toward zero.
    const int smooth[7] = { 2, 34, 154, 255, 154, 34, 2 }, derive[7] = { -8, -69, -154, 0, 154, 69, 8 };
    const int w = 37, h = 23;
    SxImageRgbaBytes src(w, h), dst(w, h);
    uint32_t state = 99;
    for (size_t i = 0; i < src.byteCount(); ++i)
    {
        state = state * 1103515245u + 12345u;
        src.data[i] = (uint8_t) (state >> 23);
    }
    for (int axis : { 0, 1 })
    {
        gaussianGradientImage(src, dst, axis, w, h, 1.0f);
        const int* columnTaps = axis == 1 ? derive : smooth;
        const int* rowTaps = axis == 1 ? smooth : derive;
        std::vector<int> pass((size_t) w * h * 4);
        auto at = [&](int x, int y, int b) { return (size_t) ((y * w + x) * 4 + b); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int b = 0; b < 4; ++b)
                {
                    int sum = 0;
                    for (int d = -3; d <= 3; ++d)
                        sum += columnTaps[d + 3] * src.data[at(x, std::clamp(y + d, 0, h - 1), b)];
                    pass[at(x, y, b)] = std::clamp(axis == 1 ? sum / 462 + 128 : sum / 635, 0, 255);
                }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int b = 0; b < 4; ++b)
                {
                    int sum = 0;
                    for (int d = -3; d <= 3; ++d)
                        sum += rowTaps[d + 3] * pass[at(std::clamp(x + d, 0, w - 1), y, b)];
                    const int expected = std::clamp(axis == 0 ? sum / 462 + 128 : sum / 635, 0, 255);
                    ASSERT_EQ(dst.data[at(x, y, b)], expected) << "axis " << axis << " at " << x << "," << y;
                }
    }
}

TEST(RealismLayer, UniformImageStaysUniform)
{
    SxImageRgbaBytes image(53, 41);
    image.fill(SxImageRgbaBytes::packPixel(255, 90, 140, 200));
    const SxImageRgbaBytes before(image);
    SxImageAlphaByte mask(53, 41);
    std::fill(mask.data, mask.data + mask.byteCount(), (uint8_t) 7);
    paintRealismStrokes(image, &mask, 6, 0, 0.0f, false);
    EXPECT_TRUE(sameBytes(image, before));
    int painted = 0;
    for (size_t i = 0; i < mask.byteCount(); ++i)
    {
        ASSERT_TRUE(mask.data[i] == 0 || mask.data[i] == 255);
        painted += mask.data[i] == 255;
    }
    // The mask takes the polygon fill's own rule for edge pixels.
    EXPECT_GT(painted, (int) mask.byteCount() * 3 / 4);
}

TEST(RealismLayer, RepeatableSmallCellsAndThreads)
{
    const SxImageRgbaBytes photo = photoLike(120, 90);
    SxImageRgbaBytes first(photo), second(photo), smallCells(photo);
    paintRealismStrokes(first, nullptr, 4, 0, 0.0f, false);
    paintRealismStrokes(second, nullptr, 4, 0, 0.0f, false);
    paintRealismStrokes(smallCells, nullptr, 2, 0, 0.0f, false);
    EXPECT_TRUE(sameBytes(first, second)); // the draw counter starts afresh on every call
    EXPECT_TRUE(sameBytes(first, smallCells));
    EXPECT_FALSE(sameBytes(first, photo));

    // Two calls at once give the same tiles as one alone.
    SxImageRgbaBytes a(photo), b(photo);
    std::thread worker([&a] { paintRealismStrokes(a, nullptr, 4, 0, 0.0f, false); });
    paintRealismStrokes(b, nullptr, 4, 0, 0.0f, false);
    worker.join();
    EXPECT_TRUE(sameBytes(a, first));
    EXPECT_TRUE(sameBytes(b, first));
}

TEST(RealismLayer, EdgesStayCrispAndGroutShowsInTheMask)
{
    SxImageRgbaBytes image(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x < 30 ? SxImageRgbaBytes::packPixel(255, 20, 20, 20) : SxImageRgbaBytes::packPixel(255, 230, 230, 230), x, y);
    SxImageRgbaBytes cut(image);
    paintRealismStrokes(cut, nullptr, 8, 0, 0.0f, false);
    for (int y = 4; y < 44; ++y)
    {
        EXPECT_LT((cut.getPixel(27, y) >> 8) & 255, 60u) << y;
        EXPECT_GT((cut.getPixel(32, y) >> 8) & 255, 190u) << y;
    }

    // A gap above half the cell halves every tile: the mask has grout, and the
    // image keeps its pixels there.
    SxImageRgbaBytes grouted(image);
    SxImageAlphaByte mask(64, 48);
    paintRealismStrokes(grouted, &mask, 8, 5, 0.0f, false);
    int grout = 0, tiles = 0;
    for (size_t i = 0; i < mask.byteCount(); ++i)
        (mask.data[i] == 0 ? grout : tiles) += 1;
    EXPECT_GT(grout, (int) mask.byteCount() / 3);
    EXPECT_GT(tiles, (int) mask.byteCount() / 8);

    SxImageRgbaBytes black(image);
    paintRealismStrokes(black, nullptr, 8, 5, 0.0f, true);
    int blackPixels = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            blackPixels += black.getPixel(x, y) == 255u;
    EXPECT_GT(blackPixels, 64 * 48 / 8);
}

TEST(RealismLayer, HalfPlaneClipping)
{
    const std::vector<SxStrokePoint> square = { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } };
    struct Case
    {
        float dirX, dirY, px, py;
        size_t count;
        float minX, maxX;
    };
    // Direction (0, -1) keeps x >= px, (0, 1) keeps x <= px.
    const Case cases[] = {
        { 0, -1, 1, 0, 4, 1, 4 },
        { 0, 1, 1, 0, 4, 0, 1 },
        { 0, -1, -3, 0, 4, 0, 4 },
        { 0, -1, 9, 0, 0, 0, 0 },
    };
    for (const Case& c : cases)
    {
        std::vector<SxStrokePoint> out;
        clipPolygonToHalfPlane(square, out, c.dirX, c.dirY, c.px, c.py);
        ASSERT_EQ(out.size(), c.count) << c.px;
        for (const auto& p : out)
        {
            EXPECT_GE(p.x, c.minX);
            EXPECT_LE(p.x, c.maxX);
        }
    }

    // Diagonal cut through two corners keeps the triangle y >= x; the corner
    // on the line is met twice (kept, then crossed) and listed twice.
    std::vector<SxStrokePoint> triangle;
    clipPolygonToHalfPlane(square, triangle, 1, 1, 2, 2);
    ASSERT_EQ(triangle.size(), 4u);
    EXPECT_EQ(triangle[0], triangle[1]);
    for (const auto& p : triangle)
        EXPECT_GE(p.y, p.x);
}

TEST(RealismLayer, PolygonColourMeans)
{
    SxImageRgbaBytes image(10, 10);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            image.setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) x * 10, 0, 0), x, y);
    uint32_t colour = 12345;
    averagePolygonColor({ { 20, 20 }, { 30, 20 }, { 30, 30 } }, image, colour, 10, 10, 0.0f);
    EXPECT_EQ(colour, 12345u);
    // Rows 2..5 of the square from (2, 2) to (6, 6) cover columns 2..5.
    averagePolygonColor({ { 2, 2 }, { 6, 2 }, { 6, 6 }, { 2, 6 } }, image, colour, 10, 10, 0.5f);
    EXPECT_EQ(colour, SxImageRgbaBytes::packPixel(255, 35, 0, 0));
}
