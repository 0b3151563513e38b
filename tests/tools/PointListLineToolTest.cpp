#include "ToolTestSupport.h"

#include "tools/SxPointListLineTool.h"
#include "tools/SxPointListLineToolCallback.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tooltest;

namespace
{
struct LineOwner : SxPointListLineToolCallback
{
    std::vector<std::pair<SxStrokePoint, int>> clicks;
    std::vector<std::pair<std::vector<SxStrokePoint>, int>> lines;
    void addPointListPoint(const SxStrokePoint& point, int id) override { clicks.push_back({ point, id }); }
    void addPointListPoints(const std::vector<SxStrokePoint>& points, int id) override { lines.push_back({ points, id }); }
};

// A line tool with id 1 over a view at zoom 2 with offset (10, 20).
struct LineFixture
{
    FakeDocument document;
    LineOwner owner;
    SxPointListLineTool tool { "lineOnTool", {}, {}, {}, 1 };
    Pointer pointer { document, tool };

    LineFixture()
    {
        document.zoom = 2.0f;
        document.offsetX = 10.0f;
        document.offsetY = 20.0f;
        tool.callback = &owner;
    }
};

// The white line over its grey border (anti-aliased at ring edges).
bool isWhiteLine(juce::Colour c)
{
    return c.getAlpha() == 255 && c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230;
}

float largestGap(const std::vector<SxStrokePoint>& points)
{
    float gap = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        gap = std::max(gap, std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    return gap;
}
}

TEST(PointListLineTool, AClickReportsOnePoint)
{
    LineFixture f;
    f.pointer.click(110, 220);
    ASSERT_EQ(f.owner.clicks.size(), 1u);
    EXPECT_TRUE(f.owner.lines.empty());
    EXPECT_EQ(f.owner.clicks[0].first, SxStrokePoint(50.0f, 100.0f));
    EXPECT_EQ(f.owner.clicks[0].second, 1);
    EXPECT_FALSE(f.tool.lineInProgress);
}

TEST(PointListLineTool, SlowMovesWaitForAWholeImagePixel)
{
    LineFixture f;
    f.pointer.press(110, 220);
    f.pointer.drag(111, 220); // half an image pixel
    EXPECT_EQ(f.tool.points.size(), 1u);
    f.pointer.drag(112, 220); // one pixel from the press
    ASSERT_EQ(f.tool.points.size(), 2u);
    EXPECT_EQ(f.tool.points[1].x, 51.0f);
    // The moves' repaints cover the segment, 10 view pixels around it.
    EXPECT_EQ(f.document.repaintedAreas.back(), juce::Rectangle<int>(100, 210, 23, 21));
    f.pointer.drag(119, 220);
    EXPECT_EQ(f.tool.points.size(), 5u); // 3.5 pixels further: three more
    f.pointer.release(119, 220);
    ASSERT_EQ(f.owner.lines.size(), 1u);
    const auto& line = f.owner.lines[0].first;
    EXPECT_EQ(line.front().x, 50.0f);
    EXPECT_EQ(line.back().x, 54.5f); // the release point, whatever its distance
}

TEST(PointListLineTool, ALineIsReportedTenImagePixelsApart)
{
    LineFixture f;
    f.pointer.press(10, 20);
    for (int x = 12; x <= 210; x += 6)
        f.pointer.drag(x, 20);
    f.pointer.release(210, 20);
    ASSERT_EQ(f.owner.lines.size(), 1u);
    const auto& line = f.owner.lines[0].first;
    ASSERT_EQ(line.size(), 11u);
    for (size_t i = 0; i < line.size(); ++i)
    {
        EXPECT_NEAR(line[i].x, 10.0f * (float) i, 1e-3f) << i;
        EXPECT_EQ(line[i].y, 0.0f);
        EXPECT_EQ(line[i].pressure, 1.0f);
    }

    // A bent line: no gap wider than 10, from the press to the release point.
    LineFixture g;
    g.pointer.press(10, 20);
    for (int step = 1; step <= 40; ++step)
        g.pointer.drag(10 + step * 4, 20 + (int) (60.0 * std::sin(step * 0.15)));
    g.pointer.release(170, 50);
    const auto& bent = g.owner.lines[0].first;
    EXPECT_LE(largestGap(bent), 10.0f + 1e-3f);
    EXPECT_EQ(bent.front(), SxStrokePoint(0.0f, 0.0f));
    EXPECT_EQ(bent.back(), SxStrokePoint(80.0f, 15.0f));
}

TEST(PointListLineTool, ASecondFingerDropsTheLine)
{
    LineFixture f;
    f.pointer.press(110, 220);
    f.pointer.drag(150, 220);
    // A second pointer of another source comes down.
    f.document.activePointers.push_back({ 1, { 300.0f, 300.0f }, { 300.0f, 300.0f } });
    f.tool.documentMouseDown(mouseAt(300, 300, 300, 300));
    EXPECT_TRUE(f.tool.pinchInProgress);
    f.document.activePointers.pop_back();
    f.tool.documentMouseUp(mouseAt(300, 300, 300, 300));
    f.pointer.release(150, 220);
    EXPECT_TRUE(f.owner.clicks.empty());
    EXPECT_TRUE(f.owner.lines.empty());
    EXPECT_FALSE(f.tool.pinchInProgress);
    EXPECT_FALSE(f.tool.lineInProgress);
}

TEST(PointListLineTool, OverlayPaintsRingsAndOnlyTheNewSegments)
{
    LineFixture f;
    f.document.zoom = 1.0f;
    f.document.offsetX = f.document.offsetY = 0.0f;
    const float area[4] = { 0, 0, 399, 299 };
    const auto paint = [&f, &area] {
        juce::Image canvas(juce::Image::ARGB, 200, 200, true);
        juce::Graphics g(canvas);
        f.tool.paintOverlay(g, area);
        return canvas;
    };
    f.pointer.press(50, 50);
    juce::Image single = paint();
    // One ring of diameter 10 around the point, nothing along a would-be line.
    EXPECT_TRUE(isWhiteLine(single.getPixelAt(55, 50)));
    EXPECT_EQ(single.getPixelAt(50, 50).getAlpha(), 0);
    EXPECT_EQ(single.getPixelAt(75, 50).getAlpha(), 0);

    f.pointer.drag(100, 50);
    juce::Image line = paint();
    EXPECT_EQ(f.tool.pointsDrawn, (int32_t) f.tool.points.size());
    EXPECT_TRUE(isWhiteLine(line.getPixelAt(75, 50)));
    EXPECT_TRUE(isWhiteLine(line.getPixelAt(105, 50))); // the end ring
    // The outlines stay in view coordinates: a scroll does not move them.
    f.document.offsetX = 30.0f;
    f.pointer.drag(101, 50);
    juce::Image scrolled = paint();
    EXPECT_TRUE(isWhiteLine(scrolled.getPixelAt(75, 50)));
    f.pointer.release(101, 50);
    juce::Image after = paint();
    EXPECT_EQ(after.getPixelAt(75, 50).getAlpha(), 0);
}
