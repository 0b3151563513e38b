/*
 * Drives the pan tool with mouse and finger input against a fake document that records what it is
 * asked to do. The scrolling and double-click tests send events through a Pointer; the pinch tests
 * set the tool's document and call its mouse methods directly. For a pinch, the held pointers must
 * be updated before each mouse event, since the tool takes both finger positions from the
 * document. Results are read from the recorded scrolls, zooms and fits and from the tool's own
 * anchor.
 */
#include "ToolTestSupport.h"

#include "tools/SxPanTool.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// A 400 x 300 image in a 1000 x 800 view: the 85 % fit is min(850 / 400,
// 680 / 300) = 2.125.
struct PanFixture
{
    // Members are built in the order written, and the pointer takes the other two, so it has to
    // stay last.
    FakeDocument document;
    SxPanTool tool { "panTool", {}, {}, {} };
    Pointer pointer { document, tool };
};

// The first pair is where the finger is now, the second where it went down; during a pinch only
// the first one changes.
SxHeldPointer held(int source, float x, float y, float downX, float downY)
{
    return { source, { x, y }, { downX, downY } };
}
}

TEST(SxPanTool, ScrollsOnlyOutsideTheDeadZoneThenByTheWholeDistance)
{
    PanFixture f;
    f.pointer.press(100, 100);
    f.pointer.drag(105, 104); // 6.4 from the press
    f.pointer.drag(108, 104); // 8.9: truncated to 8, not beyond
    EXPECT_TRUE(f.document.scrolls.empty());
    // 9.8 from the press, truncated to 9, is beyond the limit of 8. The scroll is the whole (9,
    // 4), so the dead zone's distance is not lost.
    f.pointer.drag(109, 104);
    ASSERT_EQ(f.document.scrolls.size(), 1u);
    EXPECT_EQ(f.document.scrolls[0], SxStrokePoint(9.0f, 4.0f));
    // Once moving, every step scrolls, also back inside the dead zone.
    f.pointer.drag(103, 101);
    ASSERT_EQ(f.document.scrolls.size(), 2u);
    EXPECT_EQ(f.document.scrolls[1], SxStrokePoint(-6.0f, -3.0f));
    f.pointer.release(103, 101);
    EXPECT_FALSE(f.tool.moved);
    EXPECT_EQ(f.tool.anchor, juce::Point<int>());
}

TEST(SxPanTool, APressOnTheFirstColumnOrRowNeverScrolls)
{
    for (auto press : { juce::Point<int>(0, 300), juce::Point<int>(300, 0) })
    {
        PanFixture f;
        f.pointer.press(press.x, press.y);
        // Both drags go far past the dead zone, so only the place of the press can be what stops
        // the scrolling.
        f.pointer.drag(press.x + 50, press.y + 50);
        f.pointer.drag(press.x + 80, press.y + 60);
        EXPECT_TRUE(f.document.scrolls.empty());
    }
}

TEST(SxPanTool, DoubleClickTogglesBetweenTheFitAndTwiceIt)
{
    struct Case
    {
        float zoom;
        bool zoomsIn;
    };
    // 2.2 and 2.05 are 0.075 off the fit and still count as fitted; 2.25 is 0.125 off and does
    // not.
    const Case cases[] = { { 2.125f, true }, { 2.2f, true }, { 2.05f, true }, { 2.25f, false }, { 1.0f, false },
                           { 8.0f, false } };
    for (const auto& c : cases)
    {
        PanFixture f;
        f.document.zoom = c.zoom;
        f.pointer.press(300, 200);
        f.pointer.release(300, 200, 2);
        if (c.zoomsIn)
        {
            ASSERT_EQ(f.document.zoomsAtPoint.size(), 1u) << c.zoom;
            EXPECT_EQ(f.document.zoomsAtPoint[0].point, SxStrokePoint(300.0f, 200.0f));
            EXPECT_TRUE(f.document.zoomsAtPoint[0].animated);
            // Twice the exact fit, 2 x 2.125, whatever the starting zoom: from 2.2 it is also
            // 4.25, not 4.4.
            EXPECT_FLOAT_EQ(f.document.zoomsAtPoint[0].zoom, 4.25f);
            EXPECT_TRUE(f.document.fits.empty());
        }
        else
        {
            EXPECT_TRUE(f.document.zoomsAtPoint.empty()) << c.zoom;
            EXPECT_EQ(f.document.fits, std::vector<bool> { true }) << c.zoom;
        }
    }
}

TEST(SxPanTool, PinchZoomsWithinLimitsAndScrollsByTheMidpoint)
{
    PanFixture f;
    f.tool.document = &f.document;
    f.document.zoom = 2.0f;
    f.document.holdPointers({ held(0, 100, 100, 100, 100), held(1, 200, 100, 200, 100) });
    f.tool.documentMouseDown(mouseAt(200, 100, 200, 100));
    EXPECT_EQ(f.tool.anchor, juce::Point<int>(150, 100));
    EXPECT_EQ(f.tool.lastPinchDistance, 100.0f);

    // Twice as far apart at zoom 2 asks for 4: limited to 3. The midpoint moves
    // by (11, 21) (whole pixels, truncated).
    f.document.holdPointers({ held(0, 61, 121, 100, 100), held(1, 261, 121, 200, 100) });
    f.tool.documentMouseDrag(mouseAt(61, 121, 100, 100));
    // A fortieth of that at zoom 2 asks for 0.05: raised to 0.125.
    f.document.holdPointers({ held(0, 156, 121, 100, 100), held(1, 161, 121, 200, 100) });
    // The midpoint 158.5 truncates to 158, so the scroll from 161 is -3. The zoom factor is 5 /
    // 200, measured from the previous step, not from the press.
    f.tool.documentMouseDrag(mouseAt(156, 121, 100, 100));
    // 3 / 5 of the distance at the zoom the document now shows.
    f.document.zoom = 1.0f;
    f.document.holdPointers({ held(0, 156, 121, 100, 100), held(1, 159, 121, 200, 100) });
    f.tool.documentMouseDrag(mouseAt(156, 121, 100, 100));
    EXPECT_EQ(f.document.immediateZooms, (std::vector<float> { 3.0f, 0.125f, 0.6f }));
    ASSERT_EQ(f.document.scrolls.size(), 3u);
    EXPECT_EQ(f.document.scrolls[0], SxStrokePoint(11.0f, 21.0f));
    EXPECT_EQ(f.document.scrolls[1], SxStrokePoint(-3.0f, 0.0f));
    EXPECT_EQ(f.document.scrolls[2], SxStrokePoint(-1.0f, 0.0f));

    // The first finger lifts with the zoom above the fit: no fit.
    f.document.zoom = 2.5f;
    f.document.holdPointers({ held(1, 166, 121, 200, 100) });
    f.tool.documentMouseUp(mouseAt(156, 121, 100, 100));
    EXPECT_TRUE(f.document.fits.empty());
}

TEST(SxPanTool, APinchEndingAtOrBelowTheFitReturnsToTheFittedView)
{
    PanFixture f;
    f.tool.document = &f.document;
    // Exactly at the fit, the edge of the rule: the lifted finger still brings the fitted view
    // back.
    f.document.zoom = 2.125f;
    f.document.holdPointers({ held(0, 100, 100, 100, 100), held(1, 200, 100, 200, 100) });
    f.tool.documentMouseDown(mouseAt(200, 100, 200, 100));
    f.document.holdPointers({ held(1, 200, 100, 200, 100) });
    f.tool.documentMouseUp(mouseAt(100, 100, 100, 100));
    EXPECT_EQ(f.document.fits, std::vector<bool> { true });
    EXPECT_EQ(f.tool.lastPinchDistance, 0.0f);
}
