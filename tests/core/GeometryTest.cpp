/*
 * Checks the stroke, segment, polygon and ellipse functions against worked values, and the two
 * mask renderers also against independent formulas computed in the tests. Coordinates are image
 * coordinates with y pointing down. Points travel as SxStrokePoint, which carries pressure and
 * tilt as well, so several tests also pin what happens to those fields. Polygon and ellipse masks
 * are written into an SxImageAlphaByte and read back pixel by pixel. An ellipse's derived values
 * have to be refreshed after its angle or radii change, which the tests do through
 * updateEllipseCache or leave to renderEllipseMask.
 */
#include "core/Geometry.h"
#include "core/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
SxStrokePoint pt(float x, float y)
{
    return SxStrokePoint(x, y);
}

constexpr double kPi = 3.14159265358979323846;
}

TEST(Geometry, FitScaleByModeTable)
{
    struct Case
    {
        int mode;
        SxStrokePoint newSize, oldSize, p, expected;
    };
    // Mode 1 scales each axis by its own ratio. Modes 2 and 3 use one factor for both axes, 2 and
    // 1 in these rows, and add no offset. Mode 4 takes the smaller ratio and centres the result:
    // from 200x200 to 100x300 the factor is 0.5, so (10, 20) becomes (5, 10), and half of the 200
    // spare rows moves it to (5, 110). Other modes leave the point alone.
    const Case cases[] = {
        { 1, pt(2000, 1000), pt(1000, 1000), pt(100, 50), pt(200, 50) },
        { 2, pt(200, 100), pt(100, 100), pt(50, 50), pt(100, 100) },
        { 3, pt(200, 100), pt(100, 100), pt(50, 50), pt(50, 50) },
        { 4, pt(200, 100), pt(100, 100), pt(50, 50), pt(100, 50) },
        { 4, pt(100, 300), pt(200, 200), pt(10, 20), pt(5, 110) },
        { 0, pt(200, 100), pt(100, 100), pt(50, 50), pt(50, 50) },
        { 7, pt(200, 100), pt(100, 100), pt(50, 50), pt(50, 50) },
    };
    for (const auto& c : cases)
    {
        // Pressure and tilt get values unlike the coordinates, so that scaling them by mistake
        // would show.
        SxStrokePoint p(c.p.x, c.p.y, 0.25f, 2.0f, 3.0f, 4.0f);
        fitScaleByMode(p, c.newSize, c.oldSize, c.mode);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << "mode " << c.mode;
        EXPECT_EQ(p.pressure, 0.25f);
        EXPECT_EQ(p.tiltY, 4.0f);
    }

    // An ellipse's centre and radii, as the spotlight records pass them.
    SxStrokePoint pair[2] = { pt(500, 500), pt(100, 50) };
    // Both points are scaled alike, x by 2 and y by 0.5, so the radii (100, 50) become (200, 25).
    fitScalePair(pair, pt(2000, 500), pt(1000, 1000), 1);
    EXPECT_FLOAT_EQ(pair[0].x, 1000.0f);
    EXPECT_FLOAT_EQ(pair[0].y, 250.0f);
    EXPECT_FLOAT_EQ(pair[1].x, 200.0f);
    EXPECT_FLOAT_EQ(pair[1].y, 25.0f);
}

TEST(Geometry, SmallVectorHelpers)
{
    EXPECT_FLOAT_EQ(pointDistance(pt(1, 2), pt(4, 6)), 5.0f);
    const SxStrokePoint mid = makeMidStrokePoint(SxStrokePoint(0, 0, 3, 3, 3, 3), pt(10, -4));
    // Only the position is averaged. Pressure becomes 1 and the rest 0, whatever the inputs held:
    // the 3s of the first point do not survive.
    EXPECT_EQ(mid, SxStrokePoint(5, -2, 1, 0, 0, 0));

    float x = 2, y = -3, z = 6;
    // The length is the root of 4 + 9 + 36, which is 7.
    normalizeVec3(x, y, z);
    EXPECT_FLOAT_EQ(x, 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(y, -3.0f / 7.0f);
    EXPECT_FLOAT_EQ(z, 6.0f / 7.0f);
}

TEST(Geometry, IntersectSegmentsIntTable)
{
    struct Case
    {
        SxSegment a, b;
        bool crosses;
        float x, y;
    };
    // Segments that merely touch count as crossing. Collinear ones do not, even where they
    // overlap, as there is no single point to report; the fourth row shares x from 5 to 10.
    const Case cases[] = {
        { { pt(0, 0), pt(10, 10) }, { pt(0, 10), pt(10, 0) }, true, 5, 5 },
        { { pt(0, 0), pt(10, 0) }, { pt(0, 5), pt(10, 5) }, false, 0, 0 },    // parallel
        { { pt(0, 0), pt(10, 0) }, { pt(10, 0), pt(10, 10) }, true, 10, 0 },  // touching ends
        { { pt(0, 0), pt(10, 0) }, { pt(5, 0), pt(15, 0) }, false, 0, 0 },    // collinear
        { { pt(0, 0), pt(4, 4) }, { pt(6, 0), pt(10, -4) }, false, 0, 0 },    // apart
        { { pt(0, 0), pt(10, 3) }, { pt(3, -5), pt(3, 5) }, true, 3, 1 },     // 0.9 rounds to 1
        { { pt(0.9f, 0.9f), pt(10.9f, 10.9f) }, { pt(0, 10), pt(10, 0) }, true, 5, 5 }, // truncated ends
    };
    for (const auto& c : cases)
    {
        SxStrokePoint out(-1, -1);
        EXPECT_EQ(intersectSegmentsInt(c.a, c.b, out), c.crosses);
        // The output point is compared only for a crossing; the other rows' coordinates are
        // fillers.
        if (c.crosses)
        {
            EXPECT_EQ(out.x, c.x);
            EXPECT_EQ(out.y, c.y);
        }
    }

    // Huge or non-finite coordinates neither overflow nor crash.
    SxStrokePoint out;
    // These coordinates exceed the range of a 32-bit integer. The two diagonals are symmetric
    // about the origin, so the crossing must still be exactly there.
    EXPECT_TRUE(intersectSegmentsInt({ pt(-1e12f, -1e12f), pt(1e12f, 1e12f) }, { pt(-1e12f, 1e12f), pt(1e12f, -1e12f) }, out));
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    // The result is left open; the call only has to return.
    intersectSegmentsInt({ pt(NAN, 0), pt(INFINITY, 1) }, { pt(0, 0), pt(1, 1) }, out);
}

TEST(Geometry, SegmentDistance)
{
    // Crossing segments have distance exactly 0, although their nearest end points lie 10 apart.
    EXPECT_EQ(segmentDistance({ pt(0, 0), pt(10, 10) }, { pt(0, 10), pt(10, 0) }), 0.0f);
    EXPECT_FLOAT_EQ(segmentDistance({ pt(0, 0), pt(10, 0) }, { pt(0, 5), pt(10, 5) }), 5.0f);
    // Nearest end point beyond the other segment's end.
    EXPECT_FLOAT_EQ(segmentDistance({ pt(0, 0), pt(10, 0) }, { pt(13, 4), pt(20, 4) }), 5.0f);
    // Perpendicular foot inside the segment.
    EXPECT_FLOAT_EQ(segmentDistance({ pt(0, 0), pt(10, 0) }, { pt(5, 3), pt(5, 9) }), 3.0f);
    // Degenerate segments are points.
    EXPECT_FLOAT_EQ(segmentDistance({ pt(0, 0), pt(0, 0) }, { pt(3, 4), pt(3, 4) }), 5.0f);
    // The true gap is 100000, but the result is capped at 65535.
    EXPECT_EQ(segmentDistance({ pt(0, 0), pt(1e6f, 0) }, { pt(0, 1e5f), pt(1e6f, 1e5f) }), 65535.0f);
}

TEST(Geometry, ThinAndResampleStrokes)
{
    std::vector<SxStrokePoint> points;
    for (float x : { 0.0f, 3.0f, 6.0f, 12.0f, 14.0f })
        points.emplace_back(x, 0.0f, x / 20.0f, 1.0f, 2.0f, 3.0f);
    // The points at 3 and 6 are closer than 10 to the kept point at 0 and are dropped. The one at
    // 12 stays with its pressure and tilt intact, and 14 stays as the last point although it is
    // only 2 further on.
    thinStrokePoints(points, 10.0f);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 0.0f);
    EXPECT_EQ(points[1], SxStrokePoint(12.0f, 0.0f, 0.6f, 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(points[2].x, 14.0f);

    std::vector<SxStrokePoint> two = { SxStrokePoint(0, 0, 0.5f, 1, 1, 1), SxStrokePoint(25, 0, 0.25f, 2, 2, 2) };
    // A length of 25 with step 10 gives 0, 10, 20 and the end at 25. Both ends are the input
    // points unchanged; the inserted ones carry default pressure and tilt, not interpolated
    // values.
    const auto resampled = resampleStroke(two, 10.0f);
    ASSERT_EQ(resampled.size(), 4u);
    EXPECT_EQ(resampled[0], two[0]);
    EXPECT_EQ(resampled[1], SxStrokePoint(10, 0));
    EXPECT_EQ(resampled[2], SxStrokePoint(20, 0));
    EXPECT_EQ(resampled[3], two[1]);

    // Points about one step apart along a bent stroke; inner input points are dropped.
    std::vector<SxStrokePoint> bent = { pt(0, 0), pt(30, 0), pt(30, 40) };
    const auto along = resampleStroke(bent, 10.0f);
    ASSERT_EQ(along.size(), 8u); // 0, 10, 20, four along the bend, the end
    // The last gap is not checked: it holds whatever is left of the stroke and may be shorter than
    // a step.
    for (size_t i = 1; i + 1 < along.size(); ++i)
        EXPECT_NEAR(pointDistance(along[i - 1], along[i]), 10.0f, 1e-3f);
    EXPECT_EQ(along.back(), bent.back());

    std::vector<SxStrokePoint> empty;
    thinStrokePoints(empty, 5.0f);
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(resampleStroke(empty, 5.0f).empty());
}

TEST(Geometry, ResampleStrokeEndsOnGapsBeyondSixteenBits)
{
    std::vector<SxStrokePoint> gap = { pt(0, 0), pt(400000, 0) };
    const auto result = resampleStroke(gap, 10.0f);
    // 400000 / 10 makes 40000 steps plus the starting point. Index 32768 is the first that a
    // signed 16-bit counter could not hold.
    ASSERT_EQ(result.size(), 40001u);
    EXPECT_EQ(result[32768].x, 327680.0f);
    EXPECT_EQ(result[39999].x, 399990.0f);
    EXPECT_EQ(result.back().x, 400000.0f);

    // A step that is not positive gives the thinned points back.
    std::vector<SxStrokePoint> line = { pt(0, 0), pt(5, 0) };
    EXPECT_EQ(resampleStroke(line, 0.0f).size(), 2u);
}

TEST(Geometry, FillPolygonMaskSquare)
{
    SxImageAlphaByte mask(32, 32);
    std::vector<SxStrokePoint> square = { pt(10, 10), pt(20, 10), pt(20, 20), pt(10, 20) };
    fillPolygonMask(square, mask, 200);
    ASSERT_EQ(square.size(), 5u); // closed in place
    EXPECT_EQ(square.back(), square.front());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Spans leave out the pixel on the left edge and the one on the right edge, and rows
            // run from the top edge up to but not including the bottom one. The ten-by-ten square
            // therefore fills nine columns and ten rows.
            const bool inside = x >= 11 && x <= 19 && y >= 10 && y <= 19;
            ASSERT_EQ(mask.getPixel(x, y), inside ? 200 : 0) << x << "," << y;
        }

    // An already closed list is left as it is.
    fillPolygonMask(square, mask, 1);
    EXPECT_EQ(square.size(), 5u);
}

TEST(Geometry, FillPolygonMaskClipsAndSkipsDegenerateInput)
{
    SxImageAlphaByte mask(20, 10);
    // The polygon surrounds the mask on all sides, so each row's span has to be cut to the mask's
    // width.
    std::vector<SxStrokePoint> big = { pt(-30, -30), pt(60, -30), pt(60, 40), pt(-30, 40) };
    fillPolygonMask(big, mask, 9);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(mask.getPixel(x, y), 9);

    // Two points enclose no area and an empty list has no point to close with; neither may write
    // to the mask.
    SxImageAlphaByte blank(20, 10);
    std::vector<SxStrokePoint> line = { pt(1, 1), pt(15, 8) };
    fillPolygonMask(line, blank, 255);
    std::vector<SxStrokePoint> none;
    fillPolygonMask(none, blank, 255);
    for (size_t i = 0; i < blank.byteCount(); ++i)
        ASSERT_EQ(blank.data[i], 0);
}

// Against an even-odd point test at (x, y) with half-open edge rows: pixels
// more than one pixel from every crossing of their row must agree.
TEST(Geometry, FillPolygonMaskMatchesEvenOddRule)
{
    // Both outlines are concave, so a row can meet more than two edges: row 55 of the star crosses
    // four, with a gap between two filled spans.
    const std::vector<SxStrokePoint> shapes[] = {
        { pt(5, 3), pt(57, 12), pt(30, 20), pt(60, 55), pt(8, 60), pt(20, 30) },
        { pt(32, 2), pt(40, 24), pt(62, 24), pt(44, 38), pt(52, 61), pt(32, 46), pt(12, 61), pt(20, 38), pt(2, 24), pt(24, 24) },
    };
    for (const auto& shape : shapes)
    {
        SxImageAlphaByte mask(64, 64);
        // A copy is filled because the call appends a closing point to its list, while the edge
        // loop below wraps around the open outline.
        auto points = shape;
        fillPolygonMask(points, mask, 255);
        const size_t n = shape.size();
        int checked = 0;
        for (int y = 0; y < 64; ++y)
        {
            std::vector<double> crossings;
            for (size_t i = 0; i < n; ++i)
            {
                const SxStrokePoint& a = shape[i];
                const SxStrokePoint& b = shape[(i + 1) % n];
                const SxStrokePoint& upper = a.y < b.y ? a : b;
                const SxStrokePoint& lower = a.y < b.y ? b : a;
                // An edge owns its upper row but not its lower one, so a vertex joining two edges
                // that both continue downwards or upwards is counted once. Skipping level edges
                // also keeps the division below from dividing by zero.
                if (upper.y == lower.y || y < upper.y || y >= lower.y)
                    continue;
                crossings.push_back(upper.x + (y - upper.y) * (lower.x - upper.x) / (lower.y - upper.y));
            }
            for (int x = 0; x < 64; ++x)
            {
                int left = 0;
                bool nearEdge = false;
                for (double c : crossings)
                {
                    // An odd number of crossings to the left means the pixel is inside.
                    left += c < x ? 1 : 0;
                    nearEdge = nearEdge || std::abs(c - x) <= 1.0;
                }
                if (nearEdge)
                    continue;
                ++checked;
                ASSERT_EQ(mask.getPixel(x, y), (left % 2 == 1) ? 255 : 0) << x << "," << y;
            }
        }
        // Of 4096 pixels more than 3000 must really have been compared, so skipping those near an
        // edge cannot hollow out the test.
        EXPECT_GT(checked, 3000);
    }
}

TEST(Geometry, IsRectEmptyTable)
{
    const float zeros[4] = { 0, 0, 0, 0 };
    // Besides four zeros, this inverted rectangle also means empty. All four values must match:
    // changing just the last one to 0 makes it non-empty.
    const float emptyValue[4] = { 50000, 50000, -50000, -50000 };
    const float others[][4] = { { 0, 0, 0, 1 }, { 1, 0, 0, 0 }, { 50000, 50000, -50000, 0 }, { 0, 0, 10, 10 } };
    EXPECT_TRUE(isRectEmpty(zeros));
    EXPECT_TRUE(isRectEmpty(emptyValue));
    for (const auto& r : others)
        EXPECT_FALSE(isRectEmpty(r));
}

TEST(Geometry, EllipseHandlesAndScanBounds)
{
    EllipseMask e;
    e.angle = kPi / 2;
    e.radii = pt(10, 4);
    // The cache has to follow changes of angle and radii before the handles are asked for. The
    // quarter turn carries the right handle from (10, 0) to (0, 10), which is downwards on screen.
    updateEllipseCache(e);
    const SxStrokePoint right = ellipseBounds(e, 1);
    EXPECT_NEAR(right.x, 0.0f, 1e-5f);
    EXPECT_NEAR(right.y, 10.0f, 1e-5f);
    EXPECT_EQ(right.pressure, 1.0f);
    // Handles are numbered 0 to 3; an index beyond them gives the origin.
    EXPECT_EQ(ellipseBounds(e, 4), SxStrokePoint(0, 0));

    // Angle 0: top, right, bottom, left side middles.
    EllipseMask flat;
    flat.center = pt(50, 40);
    flat.radii = pt(20, 10);
    updateEllipseCache(flat);
    const SxStrokePoint expected[4] = { pt(50, 30), pt(70, 40), pt(50, 50), pt(30, 40) };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ellipseBounds(flat, i), expected[i]) << i;

    // Right and bottom are the last pixels inside the box, not one past it: 50 - 20 = 30 on the
    // left, but 50 + 20 - 1 = 69 on the right.
    auto rect = ellipseScanBounds(flat);
    EXPECT_EQ(rect[0], 30.0f);
    EXPECT_EQ(rect[1], 30.0f);
    EXPECT_EQ(rect[2], 69.0f);
    EXPECT_EQ(rect[3], 49.0f);

    // A box at negative coordinates keeps its own right and bottom.
    flat.center = pt(-100, -60);
    // Only the centre has moved since the last cache update, and the bounds follow it directly.
    // The right side is -100 + 20 - 1 = -81.
    rect = ellipseScanBounds(flat);
    EXPECT_EQ(rect[0], -120.0f);
    EXPECT_EQ(rect[1], -70.0f);
    EXPECT_EQ(rect[2], -81.0f);
    EXPECT_EQ(rect[3], -51.0f);
}

TEST(Geometry, EllipseAngleTurnsClockwiseOnScreen)
{
    // A long ellipse turned by +30 degrees points down-right in image
    // coordinates (y down).
    EllipseMask e;
    e.center = pt(50, 50);
    e.radii = pt(30, 5);
    e.angle = kPi / 6;
    updateEllipseCache(e);
    const float c = (float) std::cos(kPi / 6), s = (float) std::sin(kPi / 6);
    // 25 along the long axis is about (71.7, 62.5), within the radius of 30. The mirrored point
    // above the centre lies far outside the short radius of 5, so a turn in the wrong direction
    // fails both checks.
    EXPECT_TRUE(isPointInEllipse(e, pt(50 + 25 * c, 50 + 25 * s)));
    EXPECT_FALSE(isPointInEllipse(e, pt(50 + 25 * c, 50 - 25 * s)));
    EXPECT_TRUE(isPointInEllipse(e, pt(50, 50)));
    EXPECT_FALSE(isPointInEllipse(e, pt(50 + 30.01f * c, 50 + 30.01f * s))); // just past the outline
}

TEST(Geometry, RenderEllipseMaskFallOff)
{
    EllipseMask e;
    e.center = pt(50, 50);
    e.radii = pt(10, 10);
    SxImageAlphaByte mask(100, 100);
    renderEllipseMask(e, mask, false, false);
    EXPECT_LE(mask.getPixel(50, 50), 1);
    EXPECT_GE(mask.getPixel(61, 50), 253); // 255 - 1.5, truncated
    // Halfway to the outline t is 0.5, and smoothstep gives 0.25 * 2 = 0.5, a level of 127.5. The
    // dither of 1.5 either way and truncation leave 126 to 129.
    EXPECT_GE(mask.getPixel(55, 50), 126);
    EXPECT_LE(mask.getPixel(55, 50), 129);
    EXPECT_GE(mask.getPixel(0, 0), 253);
}

// Every pixel against the smoothstep formula computed here, with the dither's
// +-1.5 and the truncation; the dither must really vary.
TEST(Geometry, RenderEllipseMaskMatchesSmoothstepWithDither)
{
    EllipseMask e;
    e.center = pt(40.5f, 30.25f);
    e.radii = pt(25, 12);
    e.angle = 0.6;
    e.innerFraction = 0.3;
    for (bool invert : { false, true })
    {
        SxImageAlphaByte mask(80, 60);
        renderEllipseMask(e, mask, invert, false);
        int above = 0, below = 0, ringPixels = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
            {
                // The offset from the centre is turned back by the ellipse's angle and divided by
                // the radii, so a distance of 1 is the outline. The level is 0 up to the inner
                // fraction 0.3 and full from 1 outwards; at 0.65, t is 0.5.
                const double dx = x - 40.5, dy = y - 30.25;
                const double u = (std::cos(0.6) * dx + std::sin(0.6) * dy) / 25.0;
                const double v = (std::cos(0.6) * dy - std::sin(0.6) * dx) / 12.0;
                const double t = std::clamp((std::sqrt(u * u + v * v) - 0.3) / 0.7, 0.0, 1.0);
                double level = t * t * (3 - 2 * t) * 255.0;
                if (invert)
                    level = 255.0 - level;
                const int value = mask.getPixel(x, y);
                // For a level of 100 the accepted values run from 97 to 101: 98.5 rounded down,
                // with one more step of tolerance, up to 101.5.
                ASSERT_GE(value, std::max(0.0, std::floor(level - 1.5) - 1)) << x << "," << y;
                ASSERT_LE(value, std::min(255.0, level + 1.5)) << x << "," << y;
                // Close to 0 and 255 clamping would hide part of the dither, so only the levels
                // between are counted.
                if (level > 10 && level < 245)
                {
                    // At level 100 a value of 101 counts as above and 98 as below. Plain
                    // truncation would give 100 and count as neither.
                    above += value > level + 0.25 ? 1 : 0;
                    below += value < level - 1.25 ? 1 : 0;
                    ++ringPixels;
                }
            }
        ASSERT_GT(ringPixels, 100);
        // Dithered, not a plain truncated ramp (which stays within (-1, 0]).
        EXPECT_GT(above, ringPixels / 10);
        EXPECT_GT(below, ringPixels / 20);
    }
}

TEST(Geometry, RenderEllipseMaskBoundedLeavesTheRestUnchanged)
{
    EllipseMask e;
    e.center = pt(30, 20);
    e.radii = pt(8, 5);
    SxImageAlphaByte mask(64, 48);
    // 77 marks untouched pixels, so a write outside the box shows.
    std::fill(mask.data, mask.data + mask.byteCount(), (uint8_t) 77);
    renderEllipseMask(e, mask, true, true);
    EXPECT_NE(e.invRadii[0], 0.0); // caches refreshed
    // Bounds are (22, 15, 37, 24).
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const bool inBox = x >= 22 && x <= 37 && y >= 15 && y <= 24;
            if (!inBox)
            {
                ASSERT_EQ(mask.getPixel(x, y), 77) << x << "," << y;
            }
        }
    // Inverted, the mask is full at the centre and near 0 outside the outline. The box corner lies
    // outside the ellipse but is still written, so it no longer holds 77.
    EXPECT_GE(mask.getPixel(30, 20), 253);
    EXPECT_LE(mask.getPixel(22, 15), 1);

    // Partly outside the mask: clipped, no stray writes.
    e.center = pt(2, 2);
    // The box now runs from (-6, -3) to (9, 6) and is cut at the mask's edges. Pixel (40, 40) lies
    // outside this box and the earlier one, so it keeps its marker.
    renderEllipseMask(e, mask, false, true);
    EXPECT_LE(mask.getPixel(2, 2), 1);
    EXPECT_EQ(mask.getPixel(40, 40), 77);
}
