/*
 * Checks how the line brush turns pointer events, or direct beginStroke, continueStroke and
 * endStroke calls, into evenly spaced points. The tool asks StrokeOwner for permission, hands it
 * the pieces and the finished strokes, and sends region renders to FakeApp, where the tests read
 * their rectangles. A point is placed for each full spacing travelled and the remainder carries
 * over to the next step, which is why the tests work with the distance from the last placed point.
 */
#include "ToolTestSupport.h"

#include "tools/SxBrushLineTool.h"
#include "tools/SxBrushLineToolCallback.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// Records the pieces and strokes; accepts the first `accepted` steps.
struct StrokeOwner : SxBrushLineToolCallback
{
    struct Segment
    {
        SxStrokePoint to, from;
        bool erase;
    };
    std::vector<Segment> segments;
    std::vector<std::vector<SxStrokePoint>> strokes;
    // Counts steps rather than drawn pieces: a click raises it three times yet draws one dot.
    int added = 0;
    // The tool asks on drags as well as on the press, so 2 covers a press and one drag.
    int accepted = 1000;
    bool reportArea = true;

    void drawStrokeSegment(SxBrushLineTool*, const SxStrokePoint& to, const SxStrokePoint& from, SxBrush*,
                           bool erase) override
    {
        segments.push_back({ to, from, erase });
    }
    void strokeSegmentAdded(SxBrushLineTool*) override { ++added; }
    void paintStrokeOverlay(SxBrushLineTool*, juce::Graphics&, SxDocumentViewServices*, const float*) override {}
    void strokeCompleted(SxBrushLineTool*, const std::vector<SxStrokePoint>& points) override
    {
        strokes.push_back(points);
    }
    bool shouldReportStrokeArea() override { return reportArea; }
    // Each question uses one up, and the count runs on below zero, so a test that wants to allow
    // strokes again has to assign a new number.
    bool canBeginStroke(SxBrushLineTool*) override { return accepted-- > 0; }

    std::vector<float> xs() const
    {
        std::vector<float> result;
        for (const auto& s : segments)
            result.push_back(s.to.x);
        return result;
    }
};

// A 40-pixel brush: spacing 8, stroke squares of half-width 23.
struct LineFixture
{
    // Order matters: app and pointer are built from the members above them, and members are
    // destroyed in reverse.
    FakeDocument document;
    FakeApp app { &document };
    StrokeOwner owner;
    // With the last argument at 1 the pieces arrive with erase set, as the click test checks.
    SxBrushLineTool tool { "chalkOnTool", {}, {}, {}, 1 };
    Pointer pointer { document, tool };

    LineFixture() { tool.lineCallback = &owner; }
};
}

TEST(SxBrushLineTool, AClickDrawsOneDotAtTheRelease)
{
    LineFixture f;
    f.pointer.press(100, 100);
    // 3 pixels is short of the spacing of 8, so nothing is drawn yet and the stroke still counts
    // as a click.
    f.pointer.drag(103, 100);
    EXPECT_TRUE(f.owner.segments.empty());
    f.pointer.release(103, 100);
    ASSERT_EQ(f.owner.segments.size(), 1u);
    EXPECT_EQ(f.owner.segments[0].to, SxStrokePoint(103.0f, 100.0f));
    EXPECT_EQ(f.owner.segments[0].from, f.owner.segments[0].to);
    EXPECT_TRUE(f.owner.segments[0].erase);
    ASSERT_EQ(f.owner.strokes.size(), 1u);
    EXPECT_EQ(f.owner.strokes[0].size(), 1u);
    EXPECT_EQ(f.owner.added, 3);
    // Press, drag and release each render the square of their point.
    ASSERT_EQ(f.app.renders.size(), 3u);
    // 100 - 23 = 77 and 100 + 23 = 123; the release at 103 moves the x range to 80 and 126.
    EXPECT_EQ(f.app.renders[0].rect, (std::array<float, 4> { 77, 77, 123, 123 }));
    EXPECT_EQ(f.app.renders[2].rect, (std::array<float, 4> { 80, 77, 126, 123 }));
}

TEST(SxBrushLineTool, StartDotFirstThenSpacedPointsCarryingTheRest)
{
    LineFixture f;
    f.pointer.press(100, 100);
    // One spacing reached: only the start dot.
    f.pointer.drag(110, 100);
    EXPECT_EQ(f.owner.xs(), (std::vector<float> { 100 }));
    // 2.5 spacings from the start: points at 108 and 116, half a spacing left.
    f.pointer.drag(120, 100);
    EXPECT_EQ(f.owner.xs(), (std::vector<float> { 100, 108, 116 }));
    // Each piece starts where the previous one ended, so the piece to 116 comes from 108.
    EXPECT_EQ(f.owner.segments[2].from.x, 108.0f);
    // Joins the squares from the first new point to the pointer: 108 - 23 = 85 and 120 + 23 = 143.
    EXPECT_EQ(f.app.renders.back().rect, (std::array<float, 4> { 85, 77, 143, 123 }));
    // 12 from the last point at 116 is one and a half spacings, so only 124 is added.
    f.pointer.drag(128, 100);
    EXPECT_EQ(f.owner.xs(), (std::vector<float> { 100, 108, 116, 124 }));
    // The release point of a stroke that drew pieces is not drawn.
    f.pointer.release(130, 100);
    ASSERT_EQ(f.owner.strokes.size(), 1u);
    ASSERT_EQ(f.owner.strokes[0].size(), 4u);
    EXPECT_EQ(f.owner.strokes[0].back().x, 124.0f);
    EXPECT_EQ(f.owner.segments.size(), 4u);
}

TEST(SxBrushLineTool, StartPointTakesTheHardestPressAndTheLatestTilt)
{
    LineFixture f;
    Touch press { { 100, 100 }, { 100, 100 } };
    press.pressure = 0.3f;
    press.orientation = 0.1f;
    // Events are built by hand here because pressure and tilt have to differ from one to the next.
    const auto down = mouseEvent(press);
    f.document.holdPointer(down);
    f.tool.documentMouseDown(down);
    for (auto [pressure, orientation, tilt] : { std::tuple { 0.8f, 0.5f, 0.2f }, std::tuple { 0.4f, 0.7f, 0.3f } })
    {
        // Both drags stay 3 pixels from the press, below the spacing, so they only change the
        // start point that is waiting to be drawn.
        Touch t { { 103, 100 }, { 100, 100 } };
        t.pressure = pressure;
        t.orientation = orientation;
        t.tiltX = tilt;
        f.tool.documentMouseDrag(mouseEvent(t));
    }
    // This drag finally draws the start dot, without replacing the pressure and tilt gathered
    // before it.
    f.tool.documentMouseDrag(mouseAt(110, 100, 100, 100));
    ASSERT_EQ(f.owner.segments.size(), 1u);
    const SxStrokePoint& start = f.owner.segments[0].to;
    EXPECT_EQ(start.pressure, 0.8f);
    EXPECT_EQ(start.orientation, 0.7f);
    EXPECT_EQ(start.tiltX, 0.3f);
}

TEST(SxBrushLineTool, ARefusedStrokeIsNeverCompleted)
{
    // Press and first drag accepted, then refused.
    LineFixture f;
    f.owner.accepted = 2;
    f.pointer.press(100, 100);
    f.pointer.drag(110, 100);
    f.pointer.drag(130, 100);
    // Permission returns in mid-stroke, which shows that the refusal lasts to the end of the
    // stroke.
    f.owner.accepted = 1000;
    f.pointer.drag(150, 100);
    f.pointer.release(150, 100);
    EXPECT_TRUE(f.owner.strokes.empty());
    // The one piece is the start dot drawn by the accepted drag to 110.
    EXPECT_EQ(f.owner.segments.size(), 1u);

    // A refused beginStroke stays refused until the next begin.
    LineFixture g;
    g.owner.accepted = 0;
    g.tool.beginStroke(100, 100);
    g.owner.accepted = 1000;
    g.tool.continueStroke(140, 100);
    g.tool.endStroke(140, 100);
    EXPECT_TRUE(g.owner.segments.empty());
    EXPECT_TRUE(g.owner.strokes.empty());
    EXPECT_EQ(g.owner.added, 0);
}

TEST(SxBrushLineTool, StrokesFromCodeStartWithADotAndEndWithoutOne)
{
    LineFixture f;
    // At zoom 2 the view position 200 is image position 100, and 236 is 118.
    f.document.zoom = 2.0f;
    f.tool.beginStroke(200, 200);
    f.tool.continueStroke(210, 200); // 5 image pixels: below the spacing
    f.tool.continueStroke(236, 200); // 18 from the start: 108 and 116
    f.tool.endStroke(240, 200);
    EXPECT_EQ(f.owner.xs(), (std::vector<float> { 100, 108, 116 }));
    ASSERT_EQ(f.owner.strokes.size(), 1u);
    EXPECT_EQ(f.owner.strokes[0].size(), 3u);
    EXPECT_EQ(f.owner.strokes[0][1].pressure, 1.0f);
    // One for the begin, two for the continues and one for the end, though the end adds no point.
    EXPECT_EQ(f.owner.added, 4);
    EXPECT_EQ(f.app.renders.size(), 4u);
}

TEST(SxBrushLineTool, NoRegionRenderWithoutTheOwnersAsking)
{
    LineFixture f;
    f.owner.reportArea = false;
    f.pointer.press(100, 100);
    f.pointer.drag(140, 100);
    f.pointer.drag(180, 100);
    f.pointer.release(180, 100);
    f.tool.beginStroke(10, 10);
    f.tool.endStroke(10, 10);
    // The pointer stroke and the one from code both complete; only the renders are left out.
    EXPECT_EQ(f.owner.strokes.size(), 2u);
    EXPECT_TRUE(f.app.renders.empty());
}
