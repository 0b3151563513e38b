/*
 * Traces small synthetic masks into Bezier outlines and checks how many come back, their direction
 * flag, position and area. Tests paint squares with fillSquare, run traceMaskToCurves directly or
 * through trace, and inspect the returned curves. Area is measured by flattening a curve to points
 * and taking the polygon they form, with a tolerance for rounded corners. The selection cases pin
 * the mask values at which a lo and hi pair starts or stops tracing.
 */
#include "core/SxImageAlphaByte.h"
#include "imaging/MaskTracing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
void fillSquare(SxImageAlphaByte& mask, int x0, int y0, int size, uint8_t value)
{
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            mask.setPixel(value, x, y);
}

// Shoelace area of the flattened outline (positive whatever the direction).
double flattenedArea(const SxBezierCurve& curve)
{
    std::vector<SxStrokePoint> points;
    flattenBezierCurve(curve, points, 100);
    double twice = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& a = points[i];
        // The modulo joins the last point back to the first, so the polygon is closed even if the
        // points are not; a repeated end point adds zero.
        const auto& b = points[(i + 1) % points.size()];
        twice += (double) a.x * b.y - (double) b.x * a.y;
    }
    return std::abs(twice) / 2.0;
}

std::vector<SxBezierCurve> trace(const SxImageAlphaByte& mask, int turdsize, int lo, int hi, float alphamax = 1.0f)
{
    std::vector<SxBezierCurve> curves;
    traceMaskToCurves(curves, mask, 20, turdsize, lo, hi, alphamax);
    return curves;
}
}

TEST(MaskTracing, SquareAndSquareWithHole)
{
    SxImageAlphaByte mask(24, 20);
    fillSquare(mask, 5, 4, 10, 255);

    std::vector<SxBezierCurve> curves = { SxBezierCurve() };
    traceMaskToCurves(curves, mask, 200000, 5, -1, 0, 1.0f);
    ASSERT_EQ(curves.size(), 2u); // appended after the existing curve
    const SxBezierCurve& square = curves[1];
    EXPECT_TRUE(square.positivePath);
    EXPECT_FALSE(square.closed);
    ASSERT_FALSE(square.points.empty());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& p : square.points)
    {
        minX = std::min(minX, p.mAnchor.x);
        maxX = std::max(maxX, p.mAnchor.x);
        minY = std::min(minY, p.mAnchor.y);
        maxY = std::max(maxY, p.mAnchor.y);
        EXPECT_EQ(p.mAnchor.pressure, 1.0f);
    }
    // Mask rows are bitmap lines: the outline lies on the square's pixel edges.
    EXPECT_NEAR(minX, 5.0f, 0.5f);
    // The square fills columns 5 to 14, so its right edge lies at 15; an outline ending at 14
    // would miss the tolerance.
    EXPECT_NEAR(maxX, 15.0f, 0.5f);
    EXPECT_NEAR(minY, 4.0f, 0.5f);
    EXPECT_NEAR(maxY, 14.0f, 0.5f);
    EXPECT_NEAR(flattenedArea(square), 100.0, 6.0);

    fillSquare(mask, 8, 7, 4, 0);
    // Assigning the fresh vector drops the default curve, so the outline and its hole are now
    // entries 0 and 1.
    curves = trace(mask, 0, -1, 0);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_TRUE(curves[0].positivePath);
    EXPECT_FALSE(curves[1].positivePath);
    EXPECT_NEAR(flattenedArea(curves[0]), 100.0, 6.0);
    EXPECT_NEAR(flattenedArea(curves[1]), 16.0, 3.0);
}

TEST(MaskTracing, CornerSegmentsEndWhereTheyStart)
{
    SxImageAlphaByte mask(20, 20);
    fillSquare(mask, 4, 4, 12, 255);
    // A small corner threshold keeps a square's corners sharp.
    const auto curves = trace(mask, 0, 25, 256, 0.4f);
    ASSERT_EQ(curves.size(), 1u);
    const auto& points = curves[0].points;
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points.front().mAnchor, points.back().mAnchor);
    for (const auto& p : points)
    {
        // Handles that lie on their anchor make the segments straight lines.
        EXPECT_EQ(p.mAnchor, p.mHandle1);
        EXPECT_EQ(p.mAnchor, p.mHandle2);
    }
}

TEST(MaskTracing, SelectionRules)
{
    SxImageAlphaByte empty(16, 16);
    EXPECT_TRUE(trace(empty, 0, -1, 0).empty());

    SxImageAlphaByte dot(16, 16);
    dot.setPixel(255, 8, 8);
    // A one-pixel speck is dropped at turdsize 5 and kept at 0.
    EXPECT_TRUE(trace(dot, 5, -1, 0).empty());
    EXPECT_EQ(trace(dot, 0, -1, 0).size(), 1u);

    struct Case
    {
        uint8_t value;
        int lo, hi;
        bool traced;
    };
    const Case cases[] = {
        { 75, -1, 0, false }, { 76, -1, 0, true },   { 24, 25, 256, false }, { 25, 25, 256, true },
        { 255, 25, 256, true }, { 0, -5, 36, true }, { 36, -5, 36, true },    { 37, -5, 36, false },
    };
    for (const auto& c : cases)
    {
        // With -5..36 a surround of 0 would itself be in range and give a curve even around the
        // untraced 37.
        SxImageAlphaByte mask(16, 16);
        // The surround is the value that is never traced in that rule.
        std::fill(mask.data, mask.data + mask.byteCount(), (uint8_t) (c.lo == -5 ? 200 : 0));
        fillSquare(mask, 4, 4, 6, c.value);
        const auto curves = trace(mask, 0, c.lo, c.hi);
        EXPECT_EQ(!curves.empty(), c.traced) << (int) c.value << " in " << c.lo << ".." << c.hi;
    }
}
