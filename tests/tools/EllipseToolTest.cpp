#include "ToolTestSupport.h"

#include "core/Geometry.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxEllipseToolCallback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace tooltest;

namespace
{
// At zoom 1: a selected 100 x 50 ellipse at (200, 200) and an unselected
// circle of radius 80 at (320, 200) that covers its right handle (300, 200).
struct EllipseFixture
{
    FakeDocument document;
    EllipseOwner owner;
    SxEllipseTool tool { "spotlightTool", {}, {}, {} };
    Pointer pointer { document, tool };

    EllipseFixture()
    {
        tool.callback = &owner;
        owner.ellipses = { makeEllipse(200, 200, 100, 50, true), makeEllipse(320, 200, 80, 80, false) };
    }
    EllipseMask& first() { return owner.ellipses[0]; }
};

constexpr float pi = 3.14159265f;
}

TEST(SxEllipseTool, AddsUpToFourAndDeletesTheSelected)
{
    EllipseFixture f;
    f.tool.addEllipse(makeEllipse(50, 50, 10, 10, false));
    f.tool.addEllipse(makeEllipse(60, 60, 10, 10, false));
    ASSERT_EQ(f.owner.ellipses.size(), 4u);
    EXPECT_EQ(f.owner.changes, 2);
    EXPECT_EQ(f.owner.ellipses[0].tag, 0);
    EXPECT_EQ(f.owner.ellipses[3].tag, 1);
    f.tool.addEllipse(makeEllipse(70, 70, 10, 10, true));
    EXPECT_EQ(f.owner.ellipses.size(), 4u);
    EXPECT_EQ(f.owner.changes, 2);

    // The first ellipse left becomes the selected one.
    f.owner.ellipses[1].tag = 1;
    f.tool.deleteSelectedEllipses(false);
    ASSERT_EQ(f.owner.ellipses.size(), 2u);
    EXPECT_EQ(f.owner.ellipses[0].center.x, 200.0f);
    EXPECT_EQ(f.owner.ellipses[0].tag, 1);
    EXPECT_EQ(f.owner.changes, 3);

    f.tool.deleteSelectedEllipses(false);
    ASSERT_EQ(f.owner.ellipses.size(), 1u);
    // Without force the last one stays; with force it goes.
    f.tool.deleteSelectedEllipses(false);
    EXPECT_EQ(f.owner.ellipses.size(), 1u);
    EXPECT_EQ(f.owner.changes, 4);
    f.tool.deleteSelectedEllipses(true);
    EXPECT_TRUE(f.owner.ellipses.empty());
    EXPECT_EQ(f.owner.changes, 5);
    f.tool.deleteSelectedEllipses(true);
    EXPECT_EQ(f.owner.changes, 5);
}

TEST(SxEllipseTool, APressGrabsTheNearestHandleOfTheSelectedEllipseFirst)
{
    struct Case
    {
        juce::Point<int> press;
        SxEllipseTool::DragMode mode;
    };
    const Case cases[] = {
        { { 310, 200 }, SxEllipseTool::rightHandle },   // also inside the other ellipse
        { { 200, 160 }, SxEllipseTool::topHandle },     // 10 from the top, 40 from the centre
        { { 200, 225 }, SxEllipseTool::bottomHandle },  // 25 from both the bottom and the centre
        { { 200, 224 }, SxEllipseTool::move },
        { { 125, 200 }, SxEllipseTool::leftHandle },
        { { 250, 220 }, SxEllipseTool::move },          // inside, far from the handles
        { { 380, 200 }, SxEllipseTool::selectionChanged },
        { { 600, 600 }, SxEllipseTool::none },
    };
    for (const auto& c : cases)
    {
        EllipseFixture f;
        f.pointer.press(c.press.x, c.press.y);
        EXPECT_EQ(f.tool.dragMode, c.mode) << c.press.x << ", " << c.press.y;
        f.pointer.release(c.press.x, c.press.y);
    }
}

TEST(SxEllipseTool, EdgeHandlesTurnTowardsThePointerAndResizeBeyondTwenty)
{
    struct Case
    {
        juce::Point<int> press, to;
        bool shift;
        double angle;
        float rx, ry;
        int reports;
    };
    const Case cases[] = {
        // Right handle to (300, 300): a = atan2f(100, 100) = pi / 4, angle pi / 2 - a + pi.
        { { 300, 200 }, { 300, 300 }, false, 5.0 * pi / 4.0, 141.42136f, 50.0f, 1 },
        // Top handle straight up by 80: a = pi, angle -pi; ry 80.
        { { 200, 150 }, { 200, 120 }, false, -pi, 100.0f, 80.0f, 1 },
        // Top handle to 15 above the centre: the angle follows, ry stays.
        { { 200, 150 }, { 200, 185 }, false, -pi, 100.0f, 50.0f, 1 },
        // With Shift the other radius scales by 100 / 50.
        { { 200, 150 }, { 200, 100 }, true, -pi, 200.0f, 100.0f, 1 },
        // With Shift onto the centre the scale is 0: both radii stay, and with
        // the angle at 0 again nothing changed.
        { { 200, 150 }, { 200, 200 }, true, -0.0, 100.0f, 50.0f, 0 },
        // Bottom handle to the right: a = pi / 2, angle pi / 2.
        { { 200, 250 }, { 260, 200 }, false, pi / 2.0, 100.0f, 60.0f, 1 },
    };
    for (const auto& c : cases)
    {
        EllipseFixture f;
        f.pointer.press(c.press.x, c.press.y, c.shift ? juce::ModifierKeys::shiftModifier : 0);
        f.pointer.drag(c.to.x, c.to.y);
        EXPECT_NEAR(f.first().angle, c.angle, 1e-5) << c.to.x << ", " << c.to.y;
        EXPECT_NEAR(f.first().radii.x, c.rx, 1e-3) << c.to.x << ", " << c.to.y;
        EXPECT_NEAR(f.first().radii.y, c.ry, 1e-3) << c.to.x << ", " << c.to.y;
        // The owner hears of it at the release, not during the drag.
        EXPECT_EQ(f.owner.changes, 0);
        f.pointer.release(c.to.x, c.to.y);
        EXPECT_EQ(f.owner.changes, c.reports);
    }

    // The dragged axis lies on the line from the centre to the pointer.
    EllipseFixture f;
    f.pointer.press(300, 200);
    f.pointer.drag(280, 260);
    const SxStrokePoint right = ellipseBounds(f.first(), 1);
    const float cross = (right.x - 200.0f) * (260.0f - 200.0f) - (right.y - 200.0f) * (280.0f - 200.0f);
    EXPECT_NEAR(cross, 0.0f, 0.05f);
    EXPECT_NEAR(f.first().radii.x, 100.0f, 1e-3);
}

TEST(SxEllipseTool, MovingKeepsTheGrabOffsetAndReportsOnlyARealChange)
{
    EllipseFixture f;
    f.pointer.press(230, 210);
    f.pointer.drag(260, 250);
    EXPECT_EQ(f.first().center, SxStrokePoint(230.0f, 240.0f));
    EXPECT_EQ(f.owner.changes, 0);
    EXPECT_GT(f.document.fullRepaints, 0);
    // Back where it started: nothing to report.
    f.pointer.drag(230, 210);
    f.pointer.release(230, 210);
    EXPECT_EQ(f.owner.changes, 0);

    f.pointer.press(230, 210);
    f.pointer.drag(231, 210);
    f.pointer.release(231, 210);
    EXPECT_EQ(f.owner.changes, 1);
}

TEST(SxEllipseTool, ClicksTheOverlayAndSelectionWithoutReports)
{
    EllipseFixture f;
    // A click on the empty image hides the overlay, the next shows it.
    f.pointer.click(700, 700);
    EXPECT_TRUE(f.tool.overlayHidden);
    f.pointer.click(700, 700);
    EXPECT_FALSE(f.tool.overlayHidden);
    f.pointer.click(700, 700);
    // Any other release shows it again.
    f.pointer.press(230, 210);
    f.pointer.release(230, 210);
    EXPECT_FALSE(f.tool.overlayHidden);

    // A press into the other ellipse only moves the selection; its drag does nothing.
    f.pointer.press(380, 200);
    f.pointer.drag(420, 240);
    f.pointer.release(420, 240);
    EXPECT_EQ(f.owner.ellipses[0].tag, 0);
    EXPECT_EQ(f.owner.ellipses[1].tag, 1);
    EXPECT_EQ(f.owner.ellipses[1].center, SxStrokePoint(320.0f, 200.0f));
    EXPECT_EQ(f.owner.changes, 0);

    // Switching the tool shows a hidden overlay.
    f.pointer.click(700, 700);
    ASSERT_TRUE(f.tool.overlayHidden);
    f.tool.setActive(true);
    EXPECT_FALSE(f.tool.overlayHidden);
}

TEST(SxEllipseTool, PaintsOutlinesAndTheSelectedHandles)
{
    EllipseFixture f;
    f.tool.document = &f.document;
    juce::Image canvas(juce::Image::ARGB, 500, 400, true);
    {
        juce::Graphics g(canvas);
        f.tool.paintOverlay(g, nullptr);
    }
    // White discs at the selected ellipse's centre and handles; an outline of
    // the other one at its right edge (400, 200).
    EXPECT_EQ(canvas.getPixelAt(200, 200), juce::Colours::white);
    EXPECT_EQ(canvas.getPixelAt(200, 150), juce::Colours::white);
    EXPECT_EQ(canvas.getPixelAt(100, 200), juce::Colours::white);
    EXPECT_GT(canvas.getPixelAt(400, 200).getAlpha(), 100);
    EXPECT_EQ(canvas.getPixelAt(320, 170).getAlpha(), 0);

    f.tool.overlayHidden = true;
    juce::Image hidden(juce::Image::ARGB, 500, 400, true);
    {
        juce::Graphics g(hidden);
        f.tool.paintOverlay(g, nullptr);
    }
    EXPECT_EQ(hidden.getPixelAt(200, 200).getAlpha(), 0);
}

// An owner that guards its list with a lock reads it from another thread: the
// tool reports every change after letting go of the lock, so the owner's
// handler may wait for that thread without a deadlock.
TEST(SxEllipseTool, ReportsChangesWithoutHoldingTheOwnersLock)
{
    struct LockedOwner : EllipseOwner
    {
        juce::CriticalSection lock;
        int lockedReports = 0;
        juce::CriticalSection* getEllipsesLock() override { return &lock; }
        void ellipsesChanged() override
        {
            EllipseOwner::ellipsesChanged();
            bool free = false;
            std::thread reader([&] {
                free = lock.tryEnter();
                if (free)
                    lock.exit();
            });
            reader.join();
            lockedReports += free ? 0 : 1;
        }
    };
    FakeDocument document;
    LockedOwner owner;
    SxEllipseTool tool { "spotlightTool", {}, {}, {} };
    Pointer pointer { document, tool };
    tool.callback = &owner;
    owner.ellipses = { makeEllipse(200, 200, 100, 50, true) };

    pointer.press(230, 210);
    pointer.drag(260, 250);
    pointer.release(260, 250);
    tool.addEllipse(makeEllipse(50, 50, 10, 10, false));
    tool.deleteSelectedEllipses(true);
    EXPECT_EQ(owner.changes, 3);
    EXPECT_EQ(owner.lockedReports, 0);
}
