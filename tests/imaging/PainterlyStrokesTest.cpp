/*
 * Tests the oil stroke code from the bottom up: byte tables, single dabs, curves cut into strokes,
 * strokes traced from a mask, their shuffling, and a whole painting. A dab works in two
 * directions: the canvas first colours the brush's paint tile, then the tile is laid on the
 * canvas. Traced strokes take their colour from the image, are put in a seeded order, and are then
 * resampled and painted by paintOilStrokes. FlatOilBrush brings its own tip, so results do not
 * hang on archive textures.
 */
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Brushes.h"
#include "imaging/PainterlyStrokes.h"
#include "imaging/SxBezierCurve.h"
#include "imaging/SxOilBrush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Red grows with x and green with y. At the sizes used here, below 256 a side, each step changes
// the byte, so a colour tells which pixel it was read from: at width 80, x = 40 gives red 127.
SxImageRgbaBytes gradientImage(int w, int h)
{
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) (x * 255 / w), (uint32_t) (y * 255 / h), 90),
                           x, y);
    return image;
}

// An oil brush with a flat tip, independent of the archive.
struct FlatOilBrush : SxOilBrush
{
    explicit FlatOilBrush(int size) : SxOilBrush(size, 0.3f, 1.0f)
    {
        // The tip made by the base constructor is deleted before it is replaced, and the dab is
        // rebuilt last so that it uses the new tip.
        delete tipTexture;
        tipTexture = new SxImageAlphaByte(32, 32);
        std::fill(tipTexture->data, tipTexture->data + tipTexture->byteCount(), (uint8_t) 255);
        buildDab();
    }
};

// The index is stored both as colour and as x, so a test can tell which stroke it holds and
// whether the points moved along with it.
std::vector<SxStroke> numberedStrokes(int n)
{
    std::vector<SxStroke> strokes;
    for (int i = 0; i < n; ++i)
        strokes.emplace_back(std::vector<SxStrokePoint> { SxStrokePoint((float) i, 0.0f) }, (uint32_t) i, 1.0f);
    return strokes;
}

// A straight line of corner points 10 pixels apart.
SxBezierCurve straightLine(int pieces)
{
    SxBezierCurve curve;
    for (int i = 0; i <= pieces; ++i)
    {
        SxBezierPoint p;
        // Both handles lie on the anchor, so the pieces are straight. Five pieces need six points,
        // at x = 0 to 50.
        p.mAnchor = p.mHandle1 = p.mHandle2 = SxStrokePoint(10.0f * (float) i, 0.0f);
        curve.points.push_back(p);
    }
    return curve;
}
}

TEST(OilBlend, TablesAndDabIndex)
{
    const OilBlendTables& t = oilBlendTables();
    // For multiply, 255 keeps a value and 0 clears it. Division by 0 is defined as 255, for 0 / 0
    // as well.
    for (int k : { 0, 1, 77, 128, 255 })
    {
        EXPECT_EQ(t.multiply[k][255], k);
        EXPECT_EQ(t.multiply[k][0], 0);
        EXPECT_EQ(t.divide[k][0], 255);
        EXPECT_EQ(t.cover[0][k], k);
        EXPECT_EQ(t.cover[255][k], 255);
    }
    EXPECT_EQ(t.multiply[200][253], 198);  // 198.43
    EXPECT_EQ(t.multiply[255][128], 128);  // 128.0
    EXPECT_EQ(t.multiply[1][128], 1);      // 0.502, halves away from zero
    EXPECT_EQ(t.divide[2][255], 2);
    EXPECT_EQ(t.divide[64][128], 128);     // 127.5 rounds up
    EXPECT_EQ(t.divide[255][128], 255);    // limited
    EXPECT_EQ(t.cover[128][128], 191);     // 128 * 127 / 255 + 128 = 191.75, truncated

    struct Case
    {
        float angle;
        int index;
    };
    // Radians are cut to whole degrees and wrapped: -0.02 is -1.15 degrees, cut to -1 and wrapped
    // to 359, while -0.01 is -0.57 and cut to 0. NaN and huge values give 0, so the index stays
    // inside a table of 360 dabs.
    for (const Case& c : { Case { -0.02f, 359 }, Case { -0.01f, 0 }, Case { (float) (2 * M_PI), 0 },
                           Case { (float) M_PI, 180 }, Case { 1.0f, 57 }, Case { NAN, 0 }, Case { 1e30f, 0 } })
        EXPECT_EQ(oilDabTableIndex(c.angle), c.index) << c.angle;
}

TEST(OilBlend, PickUpAndLayDown)
{
    FlatOilBrush brush(6);
    const uint32_t canvasColour = SxImageRgbaBytes::packPixel(255, 100, 100, 100);
    const uint32_t paintColour = SxImageRgbaBytes::packPixel(255, 200, 50, 0);

    // Laydown with alpha 1 through dab 255: coverage 255 * 255 * 255 >> 16 = 253.
    SxImageRgbaBytes image(16, 16), tile(7, 7);
    image.fill(canvasColour);
    tile.fill(paintColour);
    // The dab is centred on (8, 8), so that image pixel meets tile pixel (3, 3), the middle of 7.
    stampOilDab(image, tile, SxStrokePoint(8.0f, 8.0f), 1.0f, 0.0f, 0.0f, brush, nullptr);
    // A' = 255, Q = 253, E = 2, R = 2: red round(253 / 255 * 200) + round(2 / 255 * 100) = 198 + 1,
    // green round(49.6) + 1, blue 0 + 1.
    EXPECT_EQ(image.getPixel(8, 8), SxImageRgbaBytes::packPixel(255, 199, 51, 1));
    EXPECT_EQ(tile.getPixel(3, 3), paintColour); // mix 0: the canvas never colours the brush

    // Mix 1: the opaque canvas goes over the tile pixel with coverage 254 first.
    image.fill(canvasColour);
    tile.fill(paintColour);
    // Mix 1 counts as 255; times the canvas alpha 255 it is 65025, and >> 8 gives the coverage of
    // 254.
    stampOilDab(image, tile, SxStrokePoint(8.0f, 8.0f), 0.0f, 0.0f, 1.0f, brush, nullptr);
    EXPECT_EQ(image.getPixel(8, 8), canvasColour); // alpha 0 lays nothing down
    // Q = DIV[254][255] = 254, E = 1, R = 255 - Q = 1: 100 + round(1 / 255 * 200) = 101, 100 + 0, 100 + 0.
    EXPECT_EQ(tile.getPixel(3, 3), SxImageRgbaBytes::packPixel(255, 101, 100, 100));
}

TEST(OilBlend, DabStampsMatchThePixelBlendOfTheTables)
{
    // Random canvas, paint and dab bytes, every alpha included; each dab pixel
    // picks the canvas up and lays the paint down through blendOilPixel.
    uint32_t state = 12345u;
    // The top byte of a fixed sequence, so each run of the test sees the same bytes.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (uint8_t) (state >> 24);
    };
    // Rows of 9, 13 and 21 pixels: runs of eight with one to seven pixels left
    // over; centred, and clipped by the image's left and top edges.
    for (const auto& [size, clipped] : { std::pair { 9, false }, std::pair { 13, false }, std::pair { 21, false },
                                         std::pair { 13, true }, std::pair { 21, true } })
    {
        SxImageAlphaByte dab(size, size);
        // Every angle leads to this one dab. The table merely points at it, so refilling the dab
        // in each round is enough.
        std::vector<SxImageAlphaByte*> table(360, &dab);
        FlatOilBrush brush(size);
        // Pick-ups of 15, 16 and 17 on either side of the opaque-paint tables' limit.
        for (const auto& [alpha, mix] : { std::pair { 0.6f, 0.06f }, std::pair { 1.0f, 1.0f }, std::pair { 0.3f, 0.0f },
                                          std::pair { 0.0f, 0.5f }, std::pair { 1.5f, 1.2f },
                                          std::pair { 0.6f, 16.2f / 255.0f }, std::pair { 0.9f, 17.2f / 255.0f } })
            for (int round = 0; round < 20; ++round)
            {
                SxImageRgbaBytes image(size + 3, size + 3), tile(size, size);
                for (size_t i = 0; i < image.byteCount(); ++i)
                    image.data[i] = next();
                for (size_t i = 0; i < tile.byteCount(); ++i)
                    tile.data[i] = next();
                // Every other round the paint is opaque, as a stroke's colour from a photograph.
                if (round % 2 == 1)
                    for (size_t i = 0; i < tile.byteCount(); i += 4)
                        tile.data[i] = 255;
                // In every third round about a quarter of the dab pixels, 60 in 256, are forced to
                // 0, so empty and covered pixels mix within a run of eight.
                for (size_t i = 0; i < dab.byteCount(); ++i)
                    dab.data[i] = round % 3 == 0 && next() < 60 ? 0 : next();
                for (int x = 0; x < size; ++x)
                    dab.setPixel(0, x, round % size); // an empty row
                SxImageRgbaBytes expectedImage(image), expectedTile(tile);
                // Clipped dabs sit close to the top left corner, where a dab of 13 or 21 pixels
                // hangs over the edge.
                const float centre = clipped ? 3.0f + (float) (round % 4) : (float) (size + 3) / 2.0f;
                const SxStrokePoint at(centre, clipped ? 2.0f : centre);
                const DabFootprint f = dabFootprint(at, size, size, brush.size, image.width, image.height);
                // Truncated but not limited: mix 0.06 gives 15, and alpha 1.5 gives 382.
                const int pickUp = (int) (mix * 255.0f), layDown = (int) (alpha * 255.0f);
                // x0 and y0 are where the dab's own corner falls in the image, negative when it
                // hangs over, so subtracting them turns image positions into dab and tile
                // positions.
                for (int y = std::max(f.firstRow, f.y0); y <= f.lastRow; ++y)
                    for (int x = std::max(f.firstColumn, f.x0); x <= f.lastColumn; ++x)
                    {
                        const int m = dab.getPixel(x - f.x0, y - f.y0);
                        if (m == 0 || !f.usesDabPixel(x - f.x0, y - f.y0))
                            continue;
                        uint8_t* canvas = expectedImage.rowPointer(y) + 4 * x;
                        uint8_t* paint = expectedTile.rowPointer(y - f.y0) + 4 * (x - f.x0);
                        // The pick-up comes first, because the laydown must use paint the canvas
                        // has already coloured. A product under 256 is coverage 0 and is skipped.
                        // Coverage 255 is a plain copy and takes a mix above 1, since 255 * 255 >>
                        // 8 is 254.
                        const int picked = pickUp * canvas[0];
                        if (picked >= 256)
                            (picked >> 8) == 255 ? (void) std::copy(canvas, canvas + 4, paint)
                                                 : blendOilPixel(canvas, paint, picked >> 8);
                        // The paint's alpha is read after the pick-up. Alpha 0.6 is 153, so with
                        // opaque paint and dab 128, 153 * 255 * 128 = 4993920, and >> 16 gives
                        // coverage 76.
                        const int64_t laid = (int64_t) layDown * paint[0] * m;
                        if (laid >= 65536)
                            (laid >> 16) == 255 ? (void) std::copy(paint, paint + 4, canvas)
                                                : blendOilPixel(paint, canvas, (int) (laid >> 16));
                    }
                stampOilDab(image, tile, at, alpha, 0.0f, mix, brush, &table);
                ASSERT_EQ(std::memcmp(image.data, expectedImage.data, image.byteCount()), 0) << alpha << " " << mix;
                ASSERT_EQ(std::memcmp(tile.data, expectedTile.data, tile.byteCount()), 0) << alpha << " " << mix;
            }
    }
}

TEST(PainterlyStrokes, CurveCutting)
{
    std::vector<std::vector<SxStrokePoint>> polylines;
    curveToStrokes(straightLine(5), polylines, 20.0f, 5); // 50 pixels long
    ASSERT_EQ(polylines.size(), 2u);
    // At a wanted length of 20 the 50 pixels make two longer pieces rather than two and a short
    // rest. Each piece starts where the one before ended, so the line has no gap.
    for (size_t i = 0; i < polylines.size(); ++i)
    {
        const auto& line = polylines[i];
        const float length = line.back().x - line.front().x;
        EXPECT_GT(length, 20.0f);
        EXPECT_LT(length, 35.0f);
        if (i > 0)
        {
            EXPECT_EQ(line.front(), polylines[i - 1].back());
        }
    }
    EXPECT_EQ(polylines[0].front().x, 0.0f);

    // One point, or none, has no length to cut, so no polyline is added.
    SxBezierCurve one;
    one.points.resize(1);
    polylines.clear();
    curveToStrokes(one, polylines, 20.0f, 5);
    curveToStrokes(SxBezierCurve(), polylines, 20.0f, 5);
    EXPECT_TRUE(polylines.empty());
}

TEST(PainterlyStrokes, TracedStrokesTakeTheirColourFromTheImage)
{
    const SxImageRgbaBytes image = gradientImage(80, 60);
    SxImageAlphaByte mask(80, 60);
    for (int y = 10; y < 50; ++y)
        for (int x = 15; x < 65; ++x)
            mask.setPixel(150, x, y);

    // The list starts with one stroke that has no points. Tracing appends behind it, so the loop
    // begins at 1, and further down it is the stroke that keeps its colour.
    std::vector<SxStroke> strokes(1);
    traceStrokesFromMask(image, mask, 100, 200, strokes);
    ASSERT_GT(strokes.size(), 5u); // a 180-pixel outline in pieces of about 20
    for (size_t i = 1; i < strokes.size(); ++i)
    {
        const SxStroke& s = strokes[i];
        // The colour is read at the middle point, its coordinates truncated to a pixel.
        const SxStrokePoint& mid = s.mLine[s.mLine.size() / 2];
        EXPECT_EQ(s.mColor, image.getPixel((int) mid.x, (int) mid.y));
        EXPECT_EQ(s.mOpacity, 1.0f);
        EXPECT_EQ(s.mDiameter, 10.0f);
    }

    std::vector<SxStroke> recoloured = strokes;
    for (auto& s : recoloured)
        s.mColor = 0;
    colorStrokesFromImage(image, recoloured);
    EXPECT_EQ(recoloured[0].mColor, 0u); // no points: colour kept
    EXPECT_EQ(recoloured.back().mColor, strokes.back().mColor);

    // The next call gets the filled list and must add to it.
    const size_t count = strokes.size();
    traceStrokesFromMask(image, SxImageAlphaByte(80, 60), -5, 36, strokes);
    EXPECT_GT(strokes.size(), count); // the band 0..36 holds the whole empty mask
}

TEST(PainterlyStrokes, ShuffleIsRepeatable)
{
    // Two strokes keep their order under each of these seeds; the longer list below likewise keeps
    // its last stroke.
    std::vector<SxStroke> two = numberedStrokes(2);
    for (int seed : { 1, 2, 3, 99 })
    {
        shuffleStrokes(two, seed);
        EXPECT_EQ(two[0].mColor, 0u);
        EXPECT_EQ(two[1].mColor, 1u);
    }

    std::vector<SxStroke> a = numberedStrokes(40), b = numberedStrokes(40), c = numberedStrokes(40);
    shuffleStrokes(a, 7);
    shuffleStrokes(b, 7);
    shuffleStrokes(c, 8);
    // Seed 7 must move something and differ from seed 8, or the equality of a and b would prove
    // little.
    bool moved = false, differs = false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].mColor, b[i].mColor);
        EXPECT_EQ(a[i].mLine[0].x, (float) a[i].mColor); // whole strokes move
        moved |= a[i].mColor != i;
        differs |= a[i].mColor != c[i].mColor;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.back().mColor, 39u);
}

TEST(PainterlyStrokes, OilPaintingIsRepeatable)
{
    const SxImageRgbaBytes photo = gradientImage(90, 70);
    SxImageAlphaByte mask(90, 70);
    for (int y = 15; y < 55; ++y)
        for (int x = 20; x < 70; ++x)
            mask.setPixel(200, x, y);
    std::vector<SxStroke> traced;
    traceStrokesFromMask(photo, mask, 100, 255, traced);
    ASSERT_FALSE(traced.empty());

    // The strokes are taken by value, since shuffling reorders them and painting replaces their
    // points. Each run has to start from the traced list.
    auto paint = [&](int seed, std::vector<SxStroke> strokes) {
        SxImageRgbaBytes canvas(90, 70);
        canvas.fill(SxImageRgbaBytes::packPixel(255, 240, 240, 240));
        FlatOilBrush brush(7);
        shuffleStrokes(strokes, seed);
        paintOilStrokes(canvas, strokes, brush, seed, true, 1.0f, 0.3f);
        // Painting must leave no scaled copy on the brush.
        EXPECT_EQ(brush.scaledCopy, nullptr);
        return canvas;
    };
    const SxImageRgbaBytes first = paint(5, traced), again = paint(5, traced), other = paint(6, traced);
    EXPECT_EQ(std::memcmp(first.data, again.data, first.byteCount()), 0);
    EXPECT_NE(std::memcmp(first.data, other.data, first.byteCount()), 0);
    // Counts pixels that differ from the background, as a canvas left almost blank could repeat
    // just as well.
    int painted = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            painted += first.getPixel(x, y) != SxImageRgbaBytes::packPixel(255, 240, 240, 240);
    EXPECT_GT(painted, 200);

    // Resampling replaces the caller's points; a five-point stroke paints nothing.
    std::vector<SxStroke> strokes = { SxStroke({ SxStrokePoint(10, 10), SxStrokePoint(20, 10), SxStrokePoint(30, 10),
                                                 SxStrokePoint(40, 10), SxStrokePoint(50, 10) },
                                               SxImageRgbaBytes::packPixel(255, 0, 0, 0), 1.0f) };
    SxImageRgbaBytes canvas(60, 20);
    canvas.fill(SxImageRgbaBytes::packPixel(255, 240, 240, 240));
    const SxImageRgbaBytes blank(canvas);
    FlatOilBrush brush(5);
    // Without resampling the stroke keeps its five points, too few to paint.
    paintOilStrokes(canvas, strokes, brush, 1, false, 1.0f, 0.0f);
    EXPECT_EQ(std::memcmp(canvas.data, blank.data, canvas.byteCount()), 0);
    // The canvas is still blank, so it serves again. Resampling now gives the same stroke more
    // than five points, and it leaves paint.
    paintOilStrokes(canvas, strokes, brush, 1, true, 1.0f, 0.0f);
    EXPECT_GT(strokes[0].mLine.size(), 5u);
    EXPECT_NE(std::memcmp(canvas.data, blank.data, canvas.byteCount()), 0);
}
