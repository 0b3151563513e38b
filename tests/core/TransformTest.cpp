/*
 * Tests the geometry of turned boxes: corners, the mapping between image and local coordinates,
 * hit tests, handle dragging, bounds, rectangle overlap and the moves from one image or reference
 * frame to another. A box is defined by centre, angle and size, and updateCorners derives the
 * corners and the cached mapping from them, so most tests build boxes through a helper that calls
 * it. Expected values are worked out by hand, except for the overlap test that compares against
 * sampling. The last test covers the mapping from four free corners.
 */
#include "core/Geometry.h"
#include "core/SxPlacement.h"
#include "core/SxQuadTransform.h"
#include "core/SxTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double kPi = 3.14159265358979323846;

SxStrokePoint pt(float x, float y)
{
    return SxStrokePoint(x, y);
}

// Setting the fields alone is not enough: corners and mapping are stale until updateCorners has
// run.
SxTransform makeBox(float cx, float cy, float w, float h, double angle)
{
    SxTransform t(pt(cx, cy), angle, pt(w, h));
    t.updateCorners();
    return t;
}

// Compares position only; pressure and the other fields of the point are ignored.
void expectNear(const SxStrokePoint& p, float x, float y, float tolerance = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}
}

TEST(Transform, DefaultCornersAndMapping)
{
    SxTransform t;
    EXPECT_EQ(t.scale.x, 100.0f);
    EXPECT_EQ(t.scale.y, 100.0f);
    // A new transform has a size but its corners are still zero, which shows that they are not
    // computed on construction.
    for (const auto& c : t.corners)
        EXPECT_EQ(c, SxStrokePoint(0, 0));
    t.updateCorners();
    // Corner order is top left, bottom left, top right, bottom right, with y pointing down. The
    // corner opposite to i is therefore 3 - i, which the dragging test relies on.
    const SxStrokePoint expected[4] = { pt(-50, -50), pt(-50, 50), pt(50, -50), pt(50, 50) };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.corners[i], expected[i]) << i;
    EXPECT_EQ(t.mapM0, 0.0f);
    EXPECT_EQ(t.mapM1, 0.0f);
    EXPECT_EQ(t.mapM2, 0.0f);
    EXPECT_FLOAT_EQ(t.mapInvCross, 0.01f);

    float x = 0, y = 0;
    // Local coordinates run from 0 at corner 0 to 1 at corner 3, so the centre maps to 0.5 on both
    // axes. The arguments are changed in place.
    t.imageToLocal(x, y);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);

    // Corners carry the centre's other fields.
    SxTransform withPressure(SxStrokePoint(0, 0, 0.5f, 2, 3, 4), 0, pt(10, 10));
    withPressure.updateCorners();
    EXPECT_EQ(withPressure.corners[3], SxStrokePoint(5, 5, 0.5f, 2, 3, 4));
}

TEST(Transform, PositiveAngleTurnsCounterClockwise)
{
    // A quarter turn takes the top left corner (-50, -50) to (-50, 50), the bottom left. That is
    // counter-clockwise on a screen where y grows downwards.
    const SxTransform t = makeBox(0, 0, 100, 100, kPi / 2);
    expectNear(t.corners[0], -50, 50);
    expectNear(t.corners[2], -50, -50);
    // Corner order at a small positive angle: the top edge rises to the right.
    const SxTransform small = makeBox(0, 0, 100, 40, 0.1);
    EXPECT_LT(small.corners[2].y, small.corners[0].y);
}

TEST(Transform, LocalAndImageMappingsAreInverse)
{
    const SxTransform t = makeBox(120, 80, 60, 30, 0.7);
    const float locals[][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 }, { 0.25f, 0.75f }, { -0.5f, 1.5f } };
    // The first four local points go along x before y, while corners are numbered down the left
    // side first, so 1 and 2 change places.
    const int cornerOf[4] = { 0, 2, 1, 3 };
    for (int k = 0; k < 6; ++k)
    {
        float x = locals[k][0], y = locals[k][1];
        t.localToImage(x, y);
        // Only the first four points are corners. The other two lie inside and outside the box,
        // and are checked by the way back alone.
        if (k < 4)
            expectNear(pt(x, y), t.corners[cornerOf[k]].x, t.corners[cornerOf[k]].y);
        // Starts from the image position the previous call left in x and y, so errors of both
        // directions add up here.
        t.imageToLocal(x, y);
        EXPECT_NEAR(x, locals[k][0], 1e-5f);
        EXPECT_NEAR(y, locals[k][1], 1e-5f);
    }
}

TEST(Transform, HitWeights)
{
    const SxTransform t = makeBox(0, 0, 100, 100, 0);
    struct Case
    {
        float x, y;
        bool soft;
        float expected;
    };
    // A soft hit fades out across the pixel outside an edge. Half a pixel out gives 1 - 0.5 = 0.5,
    // two pixels out gives 0, and half a pixel out on both axes multiplies to 0.5 * 0.5 = 0.25.
    // Without soft, the same point half a pixel out counts as a miss.
    const Case cases[] = {
        { -50.5f, 0, true, 0.5f },  // half a pixel left of the middle of the left edge
        { -50.5f, 0, false, 0.0f },
        { 0, 0, false, 1.0f },
        { 0, 0, true, 1.0f },
        { -50, -50, true, 1.0f },   // corner 0 is inside
        { 50, 0, true, 0.0f },      // S exactly 1
        { 50, 0, false, 0.0f },
        { 50.25f, 0, true, 0.75f },
        { -50.5f, -50.5f, true, 0.25f },
        { -52, 0, true, 0.0f },
        { 300, 300, true, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(t.hitWeight(c.soft, c.x, c.y), c.expected, 1e-5f) << c.x << "," << c.y << " soft " << c.soft;
    // containsPoint accepts a point in that fading rim, half a pixel outside, but not one and a
    // half pixels away.
    EXPECT_TRUE(t.containsPoint(pt(-50.5f, 10)));
    EXPECT_FALSE(t.containsPoint(pt(-51.5f, 10)));

    // A box without a size answers 0 everywhere.
    const SxTransform flat = makeBox(0, 0, 0, 0, 0);
    // Zero width and height would mean a division by zero in the mapping, so this case has to
    // yield 0 and not NaN, even at the centre.
    for (const auto& c : cases)
        EXPECT_EQ(flat.hitWeight(true, c.x, c.y), 0.0f);
}

TEST(Transform, HandlePoints)
{
    const SxTransform t = makeBox(10, 20, 40, 20, 0);
    // Handles 0 to 3 are the corners in corner order. Then come the middles of the top, bottom,
    // left and right edges. The box spans -10 to 30 in x and 10 to 30 in y.
    const SxStrokePoint expected[8] = { pt(-10, 10), pt(-10, 30), pt(30, 10), pt(30, 30),
                                        pt(10, 10),  pt(10, 30),  pt(-10, 20), pt(30, 20) };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(handlePoint(t, i), expected[i]) << i;
}

TEST(Transform, DragHandleTable)
{
    struct Case
    {
        int handle;
        SxStrokePoint pointer;
        // On a corner handle this keeps the ratio of width to height; on an edge handle it resizes
        // symmetrically about the centre.
        bool constrain;
        float width, height, cx, cy;
    };
    const SxStrokePoint minSize(10, 10);
    // All on a 100 x 100 box at the origin.
    const Case cases[] = {
        { 3, pt(100, 100), false, 150, 150, 25, 25 },
        { 3, pt(150, 60), true, 200, 200, 50, 50 },
        { 0, pt(-60, -70), false, 110, 120, -5, -10 },
        { 1, pt(-40, 80), false, 90, 130, 5, 15 },
        { 2, pt(20, -40), false, 70, 90, -15, 5 },
        { 3, pt(-200, -200), false, 10, 10, -45, -45 },  // kept at the minimum size
        { 7, pt(60, 0), true, 120, 100, 0, 0 },          // symmetric about the centre
        { 7, pt(60, 33), false, 110, 100, 5, 0 },
        { 6, pt(-70, 0), false, 120, 100, -10, 0 },
        { 4, pt(0, -60), false, 100, 110, 0, -5 },
        { 5, pt(0, 30), false, 100, 80, 0, -10 },
        { 5, pt(0, 30), true, 100, 60, 0, 0 },
        { 5, pt(0, -500), true, 100, 10, 0, 0 },         // never below the minimum
        { 8, pt(500, 500), false, 100, 100, 0, 0 },      // no such handle
        { -1, pt(500, 500), true, 100, 100, 0, 0 },
    };
    // Dragging corner 3 to (100, 100) holds corner 0 at (-50, -50), so the size is 150 and the
    // centre -50 + 75 = 25. Constrained to (150, 60), the free size would be 200 x 110; the larger
    // factor 2 wins and gives 200 x 200. Edge 7 at x = 60 gives 110 from the fixed left edge, but
    // 2 * 60 = 120 when symmetric. Past the anchor, the size stops at 10 and the centre at -50 + 5
    // = -45.
    for (const auto& c : cases)
    {
        // A fresh box for each case, since dragHandle changes the one it is given.
        SxTransform t = makeBox(0, 0, 100, 100, 0);
        dragHandle(t, c.handle, c.pointer, c.constrain, minSize);
        EXPECT_NEAR(t.scale.x, c.width, 1e-4f) << "handle " << c.handle;
        EXPECT_NEAR(t.scale.y, c.height, 1e-4f) << "handle " << c.handle;
        EXPECT_NEAR(t.center.x, c.cx, 1e-4f) << "handle " << c.handle;
        EXPECT_NEAR(t.center.y, c.cy, 1e-4f) << "handle " << c.handle;
    }
}

TEST(Transform, CornerDragKeepsTheOppositeCornerOnTurnedBoxes)
{
    for (int handle = 0; handle < 4; ++handle)
        for (bool constrain : { false, true })
        {
            SxTransform t = makeBox(40, -20, 80, 50, 0.5);
            // Copied before the drag, because the corners are recomputed afterwards.
            const SxStrokePoint anchor = t.corners[3 - handle];
            SxStrokePoint pointer = handlePoint(t, handle);
            // The shift is not along either side of the turned box, so both width and height
            // change.
            pointer.x += 13;
            pointer.y -= 7;
            dragHandle(t, handle, pointer, constrain, pt(1, 1));
            // Corners have to be refreshed before they are compared, as the drag is judged here by
            // where they end up.
            t.updateCorners();
            expectNear(t.corners[3 - handle], anchor.x, anchor.y, 1e-3f);
            // With the ratio held at 80 / 50, the dragged corner generally cannot reach the
            // pointer, so only the ratio is checked. Without it the corner must land exactly under
            // the pointer.
            if (constrain)
                EXPECT_NEAR(t.scale.x / t.scale.y, 80.0f / 50.0f, 1e-4f);
            else
                expectNear(t.corners[handle], pointer.x, pointer.y, 1e-3f);
        }

    // Edge handles move only their own edge.
    SxTransform t = makeBox(0, 0, 80, 50, -0.8);
    // Handle 6 is the left edge's middle, opposite to handle 7, and has to stay in place.
    const SxStrokePoint opposite = handlePoint(t, 6);
    // The pointer moves diagonally to the image axes. Only the part along the box's width may
    // count, which is why the height can be compared exactly below.
    dragHandle(t, 7, SxStrokePoint(handlePoint(t, 7).x + 5, handlePoint(t, 7).y + 5), false, pt(1, 1));
    t.updateCorners();
    const SxStrokePoint left = handlePoint(t, 6);
    expectNear(left, opposite.x, opposite.y, 1e-3f);
    EXPECT_EQ(t.scale.y, 50.0f);
}

TEST(Transform, BoundsOfCorners)
{
    // The corners are written directly and updateCorners is not called, as it would replace them.
    // The bounds come from the corners alone, not from centre and size.
    SxTransform t;
    const SxStrokePoint corners[4] = { pt(10.7f, 20.2f), pt(10.7f, 40.9f), pt(30.5f, 20.2f), pt(30.5f, 40.9f) };
    for (int i = 0; i < 4; ++i)
        t.corners[i] = corners[i];
    auto rect = transformBounds(t);
    EXPECT_EQ(rect[0], 10.0f);
    EXPECT_EQ(rect[1], 20.0f);
    // Left and top are rounded down to whole pixels. Right and bottom name the last pixel inside:
    // 30.5 gives 30 - 1 = 29 and 40.9 gives 39.
    EXPECT_EQ(rect[2], 29.0f);
    EXPECT_EQ(rect[3], 39.0f);

    // Wholly at negative coordinates: the right and bottom are the box's own.
    const SxTransform negative = makeBox(-100, -200, 40, 20, 0);
    rect = transformBounds(negative);
    EXPECT_EQ(rect[0], -120.0f);
    EXPECT_EQ(rect[1], -210.0f);
    // The right edge is at -80, so the last pixel is -81. A maximum that started from 0 would give
    // the wrong side for a box like this.
    EXPECT_EQ(rect[2], -81.0f);
    EXPECT_EQ(rect[3], -191.0f);
}

TEST(Transform, OverlapsRectCases)
{
    // A square turned by 45 degrees over the same square: eight crossings.
    const SxTransform diamond = makeBox(50, 50, 40, 40, kPi / 4);
    // Half the diagonal is about 28.3, so the diamond reaches from 21.7 to 78.3 on both axes and
    // its tips stick out of the square. Rectangles are given as left, top, right, bottom.
    const float sameSquare[4] = { 30, 30, 70, 70 };
    EXPECT_TRUE(diamond.overlapsRect(sameSquare));

    const SxTransform box = makeBox(50, 50, 40, 20, 0.3);
    const float inside[4] = { 48, 48, 52, 52 };           // marquee inside the box
    const float around[4] = { 0, 0, 100, 100 };           // box inside the marquee
    const float crossing[4] = { 45, -10, 55, 110 };       // a band across, no corner in either
    const float apart[4] = { 80, 80, 90, 90 };
    EXPECT_TRUE(box.overlapsRect(inside));
    EXPECT_TRUE(box.overlapsRect(around));
    EXPECT_TRUE(box.overlapsRect(crossing));
    EXPECT_FALSE(box.overlapsRect(apart));

    // Bounding boxes overlap but the turned box misses the corner of the rectangle.
    const float nearCorner[4] = { 62, 20, 75, 30 };
    // The nearest corner (62, 30) is 12 and 20 away from the centre on the two axes. The sum 32
    // exceeds 28.3, so it lies outside the slanted side although the bounds overlap.
    EXPECT_FALSE(diamond.overlapsRect(nearCorner));

    // Empty and inverted rectangles select nothing; unbounded sides work.
    const float emptyValue[4] = { 50000, 50000, -50000, -50000 };
    const float zeros[4] = { 0, 0, 0, 0 };
    const float inverted[4] = { 70, 70, 30, 30 };
    const float unboundedRight[4] = { 60, -50000, 50000, 50000 };
    EXPECT_FALSE(box.overlapsRect(emptyValue));
    // The rectangle has no area, so the answer is no even though its point is the centre of the
    // box.
    EXPECT_FALSE(makeBox(0, 0, 10, 10, 0).overlapsRect(zeros));
    EXPECT_FALSE(box.overlapsRect(inverted));
    // The turned box reaches to about x = 72, past the left side at 60. The very large limits must
    // not upset the arithmetic.
    EXPECT_TRUE(box.overlapsRect(unboundedRight));
}

// Against a brute-force test: the rectangle sampled on a fine grid, each sample
// tested against the turned box in the box's own frame.
TEST(Transform, OverlapsRectMatchesPixelOverlap)
{
    // A fixed seed repeats the same 400 cases on each run, so a reported case number can be found
    // again.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> position(0.0f, 100.0f);
    std::uniform_real_distribution<float> boxSize(2.0f, 60.0f);
    std::uniform_real_distribution<float> rectSize(0.0f, 30.0f);
    std::uniform_real_distribution<double> angle(-kPi, kPi);

    // Returns true as soon as one grid point of the rectangle lies in the box. It shares no code
    // with overlapsRect and works from centre, size and angle directly.
    const auto sampledOverlap = [](double cx, double cy, double w, double h, double a, float l, float t, float r,
                                   float b) {
        const double c = std::cos(a), s = std::sin(a);
        // An eighth of a pixel, which is at most about 240 steps per side for rectangles up to 30
        // wide. Thinner contacts can fall between the samples.
        const double step = 0.125;
        for (double y = t; y <= b; y += step)
            for (double x = l; x <= r; x += step)
            {
                const double dx = x - cx, dy = y - cy;
                // Turns the offset from the centre back into the box's own axes, where being
                // inside is just a comparison with half the width and half the height.
                if (std::abs(dx * c - dy * s) <= w / 2 && std::abs(dx * s + dy * c) <= h / 2)
                    return true;
            }
        return false;
    };

    int overlapping = 0, separate = 0;
    for (int n = 0; n < 400; ++n)
    {
        const float cx = position(random), cy = position(random), w = boxSize(random), h = boxSize(random);
        const double a = angle(random);
        const SxTransform box = makeBox(cx, cy, w, h, a);
        const float l = position(random), t = position(random);
        const float rect[4] = { l, t, l + rectSize(random), t + rectSize(random) };
        const bool answer = box.overlapsRect(rect);
        const bool sampled = sampledOverlap(cx, cy, w, h, a, rect[0], rect[1], rect[2], rect[3]);
        // A sampled point inside both shapes proves the overlap, so this direction allows no
        // exception.
        if (sampled)
        {
            EXPECT_TRUE(answer) << "case " << n;
        }
        // The other direction needs some slack. Both shapes are grown by a quarter pixel on each
        // side, and the samples must then find the contact.
        if (answer && !sampled)
        {
            // Only a contact thinner than the sampling grid may be missed.
            EXPECT_TRUE(sampledOverlap(cx, cy, w + 0.5, h + 0.5, a, rect[0] - 0.25f, rect[1] - 0.25f,
                                       rect[2] + 0.25f, rect[3] + 0.25f))
                << "case " << n;
        }
        (answer ? overlapping : separate) += 1;
    }
    // Guards against a one-sided set of random cases, in which an overlapsRect with a constant
    // answer could pass unnoticed.
    EXPECT_GT(overlapping, 50);
    EXPECT_GT(separate, 50);
}

TEST(Transform, RescaleStretchesCentreAndSize)
{
    SxTransform t(pt(500, 500), 0.2, pt(100, 50));
    // The new image size comes first, then the old one. Mode 1 stretches each axis by itself: x
    // and width double by 2000 / 1000, while y and height keep the factor 1.
    t.rescale(pt(2000, 1000), pt(1000, 1000), 1);
    EXPECT_EQ(t.center.x, 1000.0f);
    EXPECT_EQ(t.center.y, 500.0f);
    EXPECT_EQ(t.scale.x, 200.0f);
    EXPECT_EQ(t.scale.y, 50.0f);

    // Fit and centre: the size is fitted, only the position is centred.
    SxPlacement p(pt(500, 500), 0, pt(100, 50));
    // Mode 4 uses the smaller factor, min(2, 1) = 1, so the size stays. The position gets half of
    // the spare width: 500 + (2000 - 1000) / 2 = 1000.
    p.rescale(pt(2000, 1000), pt(1000, 1000), 4);
    EXPECT_EQ(p.center.x, 1000.0f);
    EXPECT_EQ(p.center.y, 500.0f);
    EXPECT_EQ(p.scale.x, 100.0f);
    EXPECT_EQ(p.scale.y, 50.0f);
}

TEST(Transform, FitToMappedQuadCarriesABoxBetweenFrames)
{
    const SxTransform src = makeBox(100, 100, 200, 100, 0);
    const SxTransform dst = makeBox(300, 200, 400, 200, 0.5);

    // The item fills the left half of src, so it fills the left half of dst.
    SxTransform item = makeBox(50, 100, 100, 100, 0);
    // The destination is the first argument and the source the second. The item covers half of the
    // 200 x 100 source, so it becomes half of 400 x 200, which is 200 x 200, and takes over the
    // angle 0.5.
    item.fitToMappedQuad(dst, src);
    EXPECT_NEAR(item.scale.x, 200.0f, 1e-2f);
    EXPECT_NEAR(item.scale.y, 200.0f, 1e-2f);
    EXPECT_NEAR(item.orientation, 0.5, 1e-5);
    // The item's centre lies at a quarter of the source's width and half its height; the same
    // local point in the destination is the expected centre.
    float s = 0.25f, t = 0.5f;
    dst.localToImage(s, t);
    expectNear(item.center, s, t, 1e-2f);
    // Item and source share their top left corner, so the results must share it too. No
    // updateCorners call comes between, so fitToMappedQuad has to leave the corners current.
    expectNear(item.corners[0], dst.corners[0].x, dst.corners[0].y, 1e-2f);

    // A wide item takes its angle along the longer side.
    SxTransform wide = makeBox(100, 75, 200, 50, 0);
    // This item covers the top half of the source at full width, so it becomes 400 x 100.
    wide.fitToMappedQuad(dst, src);
    EXPECT_NEAR(wide.scale.x, 400.0f, 1e-2f);
    EXPECT_NEAR(wide.scale.y, 100.0f, 1e-2f);
    EXPECT_NEAR(wide.orientation, 0.5, 1e-5);

    // Into its own frame it stays where it is.
    SxTransform same = makeBox(80, 90, 30, 60, -0.4);
    const SxTransform frame = makeBox(70, 70, 300, 200, 0.2);
    // With the same frame on both sides the mapping cancels out, even though item and frame are
    // turned by different angles. The result is off only by float rounding.
    same.fitToMappedQuad(frame, frame);
    EXPECT_NEAR(same.scale.x, 30.0f, 1e-2f);
    EXPECT_NEAR(same.scale.y, 60.0f, 1e-2f);
    EXPECT_NEAR(same.orientation, -0.4, 1e-4);
    expectNear(same.center, 80, 90, 1e-3f);
}

TEST(Transform, PlacementFollowsItsReference)
{
    const SxTransform oldReference = makeBox(100, 100, 200, 200, 0);
    const SxTransform newReference = makeBox(400, 300, 400, 100, kPi / 2);
    // Relative to the old reference, which spans 0 to 200, this centre is at local (0.75, 0.25).
    SxPlacement item(pt(150, 50), 0.1, pt(20, 40));
    item.isSelected = true;
    item.updateCorners();
    // Size follows the reference on each axis: 20 * 400 / 200 = 40 and 40 * 100 / 200 = 20. The
    // reference's turn is added to the item's own angle.
    item.followTransform(newReference, oldReference);
    EXPECT_FLOAT_EQ(item.scale.x, 40.0f);
    EXPECT_FLOAT_EQ(item.scale.y, 20.0f);
    EXPECT_NEAR(item.orientation, 0.1 + kPi / 2, 1e-9);
    // The centre keeps its local position, so mapping the same pair through the new reference
    // gives the expected point.
    float s = 0.75f, t = 0.25f;
    newReference.localToImage(s, t);
    expectNear(item.center, s, t, 1e-3f);
    // Corners were updated.
    SxTransform check(item.center, item.orientation, item.scale);
    check.updateCorners();
    EXPECT_EQ(item.corners[3], check.corners[3]);
    EXPECT_TRUE(item.isSelected);
}

TEST(Transform, QuadTransformMapsCornersToTheUnitSquare)
{
    // Corner 3 is deliberately off the parallelogram: the other three would put it at 60 + 0 - 10
    // = 50 and 50 + 20 - 10 = 60, not at (70, 70).
    const SxStrokePoint c0(10, 10, 0.5f, 1, 2, 3), c1(0, 50), c2(60, 20), c3(70, 70);
    const SxStrokePoint corners[4] = { c0, c1, c2, c3 };
    SxQuadTransform quad(corners);
    const float expected[4][2] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
    // Stops before corner 3, where only the first coordinate is checked, separately below.
    for (int i = 0; i < 3; ++i)
    {
        float x = quad.getCorner(i).x, y = quad.getCorner(i).y;
        quad.imageToLocal(x, y);
        EXPECT_NEAR(x, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(y, expected[i][1], 1e-5f) << i;
    }
    float x = c3.x, y = c3.y;
    quad.imageToLocal(x, y);
    EXPECT_NEAR(x, 1.0f, 1e-5f); // S is exact at corner 3 of any quad

    const SxStrokePoint middle = quad.center();
    // The position is the mean of the four corners: 140 / 4 = 35 and 150 / 4 = 37.5. The other
    // fields are taken from corner 0 and not averaged.
    EXPECT_EQ(middle, SxStrokePoint(35, 37.5f, 0.5f, 1, 2, 3));

    // Multiplies the local result, so corner 2, normally (1, 0), comes out as (64, 0). It takes
    // effect without a call to update.
    quad.outputScale = pt(64, 32);
    x = c2.x;
    y = c2.y;
    quad.imageToLocal(x, y);
    EXPECT_NEAR(x, 64.0f, 1e-3f);
    EXPECT_NEAR(y, 0.0f, 1e-3f);

    // A rectangle quad maps as the transform with the same corners.
    const SxTransform box = makeBox(30, 40, 50, 20, 0.3);
    // The constructor prepares the mapping itself; no update call is needed before the first use.
    SxQuadTransform same(box.corners);
    for (float px : { 10.0f, 30.0f, 47.5f })
    {
        float a = px, b = 42.0f, c = px, d = 42.0f;
        box.imageToLocal(a, b);
        same.imageToLocal(c, d);
        EXPECT_FLOAT_EQ(a, c);
        EXPECT_FLOAT_EQ(b, d);
    }

    // setCorner leaves the cache alone until update.
    same.setCorner(0, pt(-100, -100));
    float u = box.corners[3].x, v = box.corners[3].y;
    same.imageToLocal(u, v);
    EXPECT_NEAR(u, 1.0f, 1e-5f);
    EXPECT_EQ(same.getCorner(0), pt(-100, -100));
    // getCorner already returned the moved corner; update is what carries it over into the
    // mapping, whose origin is corner 0.
    same.update();
    EXPECT_EQ(same.mapOrigin, pt(-100, -100));
    // An index outside 0 to 3 gives a default point instead of reading past the array.
    EXPECT_EQ(same.getCorner(9), SxStrokePoint());
}
