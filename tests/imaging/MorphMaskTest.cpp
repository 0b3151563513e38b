/*
 * Checks the bands that morphMask draws outside or inside a mask's shape, with and without a bevel
 * callback. Small dots and squares are compared with hand-worked ring values, and random blobs
 * with referenceBand, a slow model that searches the full neighbourhood of each pixel. The model
 * also covers the in-place case, where an inner band comes back as its complement. Masks are
 * rebuilt for each in-place run, because the call overwrites its source.
 */
#include "imaging/MorphMask.h"
#include "imaging/SxBevelStraightSoft.h"

#include "ToolkitTestImages.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace
{
AlphaPtr squareMask(int size, int x0, int y0, int side)
{
    AlphaPtr mask(new SxImageAlphaByte(size, size));
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x)
            mask->setPixel(255, x, y);
    return mask;
}

// Band by brute force: the best cone value over every boundary pixel within reach.
std::vector<uint8_t> referenceBand(const SxImageAlphaByte& m, int n, bool outer, bool inPlace)
{
    const int w = m.width, h = m.height;
    // For an inner band the values are inverted, so the rest of the model can treat both bands as
    // growth out of a shape of values 128 and up. Coordinates past the border read the nearest
    // edge pixel.
    auto shape = [&](int x, int y) {
        const int v = m.getPixel(std::min(std::max(x, 0), w - 1), std::min(std::max(y, 0), h - 1));
        return outer ? v : 255 - v;
    };
    // A boundary pixel belongs to the shape and has one of its eight neighbours below 128.
    // Positions off the image can't create a boundary: columns outside are skipped and rows
    // outside repeat the edge row, so a shape that fills the image has none.
    auto isBoundary = [&](int x, int y) {
        if (shape(x, y) < 128)
            return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < w && shape(x + dx, y + dy) < 128)
                    return true;
        return false;
    };
    // Distance runs from the pixel centre to the near edge of the boundary pixel, hence the half
    // taken off each nonzero offset. At n = 2, offset (2, 1) gives (2.25 + 0.25) / 4 = 0.625, root
    // 0.79, and 0.209 x 255 is cut to 53.
    auto cone = [&](int dx, int dy) {
        auto b = [](int k) { return k == 0 ? 0.0 : std::abs(k) - 0.5; };
        const double d = (b(dx) * b(dx) + b(dy) * b(dy)) / ((double) n * n);
        return d < 1.0 ? (int) ((1.0 - std::sqrt(d)) * 255.0) : 0;
    };
    std::vector<uint8_t> out((size_t) w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int g = 0;
            // Offsets beyond n need no visit: at n + 1 the distance is already n + 0.5, where the
            // cone is 0.
            for (int dy = -n; dy <= n; ++dy)
                for (int dx = -n; dx <= n; ++dx)
                    if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h && isBoundary(x + dx, y + dy))
                        g = std::max(g, cone(dx, dy));
            const int s = m.getPixel(x, y);
            const int v = std::max(shape(x, y), g);
            // The original value weights the band, so an outer band vanishes where the mask is 255
            // and is full where it is 0. A soft 200 with no boundary in reach gives 55 / 255 x
            // 200, cut to 43.
            int result = outer ? (int) ((255 - s) / 255.0f * v) : (int) (s / 255.0f * v);
            if (!outer && inPlace)
                result = 255 - result;
            out[(size_t) y * w + x] = (uint8_t) result;
        }
    return out;
}

struct NegativeBevel : SxBevelCallback
{
    float bevelValue(float, float, float, float) override { return -0.5f; }
};
}

TEST(MorphMask, ConeRingsAtRadiusOneAndTwo)
{
    struct Case
    {
        int radius;
        int dx, dy;
        int expected;
    };
    // A single set pixel: its neighbours read the cone table directly.
    const Case cases[] = { { 1, 1, 0, 127 }, { 1, 0, 1, 127 }, { 1, 1, 1, 74 }, { 1, 2, 0, 0 },
                           { 2, 1, 0, 191 }, { 2, 2, 0, 63 },  { 2, 1, 1, 164 }, { 2, 2, 1, 53 },
                           { 2, 1, 2, 53 },  { 2, 2, 2, 0 },   { 2, 0, -2, 63 }, { 2, 3, 0, 0 } };
    for (const Case& c : cases)
    {
        AlphaPtr dot = squareMask(11, 5, 5, 1);
        AlphaPtr out(new SxImageAlphaByte(11, 11));
        morphMask(*dot, *out, c.radius, true, nullptr);
        EXPECT_EQ(out->getPixel(5 + c.dx, 5 + c.dy), c.expected) << c.radius << " " << c.dx << "," << c.dy;
        // The dot itself is fully set, so its outer weight is 0.
        EXPECT_EQ(out->getPixel(5, 5), 0);
        EXPECT_EQ(dot->getPixel(5, 5), 255); // a separate source is left unchanged
    }
}

TEST(MorphMask, SquareOutlines)
{
    // Outer band at radius 1: 127 beside the sides, 74 at the corners' diagonals.
    AlphaPtr square = squareMask(12, 3, 3, 5);
    AlphaPtr out(new SxImageAlphaByte(12, 12));
    morphMask(*square, *out, 1, true, nullptr);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            // The square covers 3 to 7, so columns and rows 2 and 8 touch it. A pixel beside a
            // side is at offset (1, 0) from the nearest boundary pixel, while one diagonal to a
            // corner is at (1, 1).
            const bool besideX = (x == 2 || x == 8) && y >= 3 && y <= 7;
            const bool besideY = (y == 2 || y == 8) && x >= 3 && x <= 7;
            const bool corner = (x == 2 || x == 8) && (y == 2 || y == 8);
            EXPECT_EQ(out->getPixel(x, y), besideX || besideY ? 127 : (corner ? 74 : 0)) << x << "," << y;
        }

    // Inner band: the square's own outermost ring; in place the complement.
    morphMask(*square, *out, 1, false, nullptr);
    AlphaPtr inPlace = squareMask(12, 3, 3, 5);
    morphMask(*inPlace, *inPlace, 1, false, nullptr);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const bool inside = x >= 3 && x <= 7 && y >= 3 && y <= 7;
            const bool ring = inside && (x == 3 || x == 7 || y == 3 || y == 7);
            EXPECT_EQ(out->getPixel(x, y), ring ? 127 : 0) << x << "," << y;
            EXPECT_EQ(inPlace->getPixel(x, y), 255 - out->getPixel(x, y));
        }
}

TEST(MorphMask, NoBoundaryAndCallbacks)
{
    AlphaPtr black(new SxImageAlphaByte(9, 7)), out(new SxImageAlphaByte(9, 7));
    morphMask(*black, *out, 3, true, nullptr);
    for (size_t i = 0; i < out->byteCount(); ++i)
        ASSERT_EQ(out->data[i], 0);
    AlphaPtr white(new SxImageAlphaByte(9, 7));
    std::fill(white->data, white->data + white->byteCount(), (uint8_t) 255);
    for (bool outer : { true, false })
    {
        // The filler 9 shows that zeros are really written even when there is no boundary to draw
        // from.
        std::fill(out->data, out->data + out->byteCount(), (uint8_t) 9);
        morphMask(*white, *out, 3, outer, nullptr);
        for (size_t i = 0; i < out->byteCount(); ++i)
            ASSERT_EQ(out->data[i], 0);
    }

    // A callback answering below 0 clears the band.
    AlphaPtr square = squareMask(16, 4, 4, 6);
    NegativeBevel negative;
    AlphaPtr bandOut(new SxImageAlphaByte(16, 16));
    morphMask(*square, *bandOut, 3, true, &negative);
    for (size_t i = 0; i < bandOut->byteCount(); ++i)
        ASSERT_EQ(bandOut->data[i], 0);

    // The straight soft bevel: value / 0.2 below 0.2, then 1.
    SxBevelStraightSoft bevel;
    // The last three arguments vary between these calls but don't enter the expected results.
    EXPECT_FLOAT_EQ(bevel.bevelValue(0.1f, 3.0f, 4.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(bevel.bevelValue(0.2f, 0.0f, 0.0f, 7.0f), 1.0f);
    EXPECT_FLOAT_EQ(bevel.bevelValue(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    morphMask(*square, *bandOut, 5, false, &bevel);
    // Inside: the band 255 (1 - (k - 0.5) / 5) lifted by the bevel to 255 down to a fifth.
    EXPECT_EQ(bandOut->getPixel(4, 7), 255);
    // Column 6 is three steps from the outside column 3, so the plain band is 1 - 2.5 / 5 = 0.5,
    // well above the 0.2 where the bevel reaches 1.
    EXPECT_EQ(bandOut->getPixel(6, 7), 255);

    // Radius 0 copies.
    AlphaPtr copy(new SxImageAlphaByte(16, 16));
    morphMask(*square, *copy, 0, true, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(copy->data, copy->data + 256), std::vector<uint8_t>(square->data, square->data + 256));
}

TEST(MorphMask, MatchesBruteForceOnBlobs)
{
    // The wide picture spans two blocks of the column runs.
    for (const auto& [width, height] : { std::pair<int, int> { 53, 41 }, { 300, 23 } })
    {
        cv::Mat noise(height, width, CV_8UC1);
        cv::randu(noise, 0, 256);
        // Blurring merges the noise into patches, so that the threshold yields blobs instead of
        // single pixels.
        cv::GaussianBlur(noise, noise, cv::Size(0, 0), 2.5);
        cv::Mat blobs;
        cv::threshold(noise, blobs, 127, 255, cv::THRESH_BINARY);
        // Some soft values and a few set pixels on the image border.
        blobs.at<uint8_t>(0, 10) = 200;
        blobs.at<uint8_t>(height - 1, 20) = 140;
        blobs.at<uint8_t>(20, width - 1) = 255;
        for (int radius : { 1, 2, 5 })
            for (bool outer : { true, false })
                for (bool inPlace : { false, true })
                {
                    AlphaPtr mask = alphaFromMat(blobs);
                    const auto expected = referenceBand(*mask, radius, outer, inPlace);
                    AlphaPtr out(new SxImageAlphaByte(mask->width, mask->height));
                    // Passing the mask as its own target is what selects the in-place behaviour,
                    // so expected has to be computed first.
                    SxImageAlphaByte& target = inPlace ? *mask : *out;
                    morphMask(*mask, target, radius, outer, nullptr);
                    for (int y = 0; y < mask->height; ++y)
                        for (int x = 0; x < mask->width; ++x)
                            ASSERT_EQ(target.getPixel(x, y), expected[(size_t) y * mask->width + x])
                                << width << " x " << height << ": " << radius << " " << outer << " " << inPlace
                                << " at " << x << "," << y;
                }
    }
}
