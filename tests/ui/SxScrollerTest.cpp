/*
 * Tests a scrolling view that is moved by dragging, by a flick that glides on, by an eased scroll
 * to a target and by the mouse wheel. Most input is made up by the tests and handed straight to
 * the mouse and timer methods, so times and distances are exact; the last test sends the mouse
 * through a real window instead. A drag begins to scroll only beyond 8 pixels, which is what
 * leaves small movements free to count as clicks on a button inside.
 */
#include "ui/SxScrollerCallback.h"
#include "ui/lists/SxScroller.h"

#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using uitest::mouseEvent;

namespace
{
struct MoveCounter : SxScrollerCallback
{
    int moves = 0;
    void scrollerMoved(SxScroller*) override { ++moves; }
};

// A 200 x 100 view over content of a chosen size. The largest scroll position is the content size
// minus the view size, for example 2000 - 200 = 1800. The bars are hidden, so they take no room
// from the view.
struct ScrollStage
{
    SxScroller scroller { "scroller" };
    juce::Component* content = new juce::Component("content");
    ScrollStage(int contentWidth, int contentHeight)
    {
        scroller.setBounds(0, 0, 200, 100);
        content->setSize(contentWidth, contentHeight);
        // The flag gives the content to the scroller, which deletes it; the raw pointer here must
        // not be deleted as well.
        scroller.setViewedComponent(content, true);
        scroller.setScrollBarsShown(false, false);
    }
};
}

TEST(SxScroller, DragPastThresholdScrollsAndFlickGlides)
{
    ScrollStage stage(2000, 100);
    MoveCounter counter;
    stage.scroller.callback = &counter;
    auto* s = &stage.scroller;
    s->mouseDown(mouseEvent(s, { 100, 50 }, 1000, { 100, 50 }));
    // 100 - 92 = 8 pixels is still within the threshold, so nothing moves and no callback is made.
    s->mouseDrag(mouseEvent(s, { 92, 50 }, 1010, { 100, 50 }));
    EXPECT_EQ(s->getViewPositionX(), 0);
    EXPECT_FALSE(s->dragMoved);
    EXPECT_EQ(counter.moves, 0);

    s->mouseDrag(mouseEvent(s, { 91, 50 }, 1011, { 100, 50 }));
    // Once past the threshold the view moves by the whole distance from the press, 9 pixels, not
    // just by the excess.
    EXPECT_EQ(s->getViewPositionX(), 9);
    EXPECT_TRUE(s->dragMoved);
    EXPECT_EQ(counter.moves, 1);

    // 20 pixels in 10 ms: 2 pixels per millisecond.
    s->mouseDrag(mouseEvent(s, { 71, 50 }, 1021, { 100, 50 }));
    EXPECT_EQ(s->getViewPositionX(), 29);
    EXPECT_FLOAT_EQ(s->velocity, 2.0f);
    s->mouseUp(mouseEvent(s, { 71, 50 }, 1021, { 100, 50 }, false));
    EXPECT_TRUE(s->isTimerRunning(SxScroller::momentumTimerId));

    // The tick is called by hand so the result does not depend on real time. It first slows the
    // speed, 2.0 * 0.93 = 1.86, and then moves by 1.86 * 30 = 55.8, cut to 55, which puts the view
    // at 84.
    s->timerCallback(SxScroller::momentumTimerId);
    EXPECT_NEAR(s->velocity, 1.86f, 1e-5f);
    EXPECT_EQ(s->getViewPositionX(), 29 + (int) (1.86f * 30.0f));
    s->timerCallback(SxScroller::momentumTimerId);
    EXPECT_NEAR(s->velocity, 1.7298f, 1e-5f);

    // The glide runs down to zero and stops.
    for (int i = 0; i < 200 && s->isTimerRunning(SxScroller::momentumTimerId); ++i)
        s->timerCallback(SxScroller::momentumTimerId);
    // The loop is capped at 200 ticks, so a glide that never ended would fail here instead of
    // hanging the test.
    EXPECT_EQ(s->velocity, 0.0f);
    EXPECT_FALSE(s->isTimerRunning(SxScroller::momentumTimerId));
}

TEST(SxScroller, SlowReleaseStopsDeadAndVerticalDragUsesY)
{
    ScrollStage stage(200, 1000);
    auto* s = &stage.scroller;
    s->dragHorizontally = false;
    s->mouseDown(mouseEvent(s, { 50, 80 }, 0, { 50, 80 }));
    s->mouseDrag(mouseEvent(s, { 50, 60 }, 1000, { 50, 80 }));
    EXPECT_EQ(s->getViewPositionY(), 20);
    // 20 pixels in 1000 ms is 0.02 pixels per millisecond, too slow for the release to start a
    // glide.
    EXPECT_NEAR(s->velocity, 0.02f, 1e-6f);
    s->mouseUp(mouseEvent(s, { 50, 60 }, 1000, { 50, 80 }, false));
    EXPECT_FALSE(s->isTimerRunning(SxScroller::momentumTimerId));

    s->dragEnabled = false;
    s->mouseDown(mouseEvent(s, { 50, 80 }, 2000, { 50, 80 }));
    s->mouseDrag(mouseEvent(s, { 50, 20 }, 2010, { 50, 80 }));
    // With dragging disabled, even a 60 pixel drag leaves the position from the first drag.
    EXPECT_EQ(s->getViewPositionY(), 20);
}

TEST(SxScroller, EasedScrollIsClampedAndReachesItsTarget)
{
    ScrollStage stage(1000, 100);
    MoveCounter counter;
    stage.scroller.callback = &counter;
    auto* s = &stage.scroller;
    EXPECT_FALSE(s->animateScrollTo({ 0, 0 }, false, true));
    // The target is clamped before it is compared: -50 becomes 0, where the view already is, so no
    // animation starts and the result is false.
    EXPECT_FALSE(s->animateScrollTo({ -50, 0 }, false, true));
    EXPECT_FALSE(s->isTimerRunning(SxScroller::scrollTimerId));

    EXPECT_TRUE(s->animateScrollTo({ 5000, 0 }, false, true));
    // The easing runs on a real timer, so the test has to wait until it stops before reading the
    // position.
    EXPECT_TRUE(testsupport::runUntil([&] { return ! s->isTimerRunning(SxScroller::scrollTimerId); }));
    // 5000 is clamped to 1000 - 200 = 800.
    EXPECT_EQ(s->getViewPositionX(), 800);
    EXPECT_GE(counter.moves, 1);

    EXPECT_TRUE(s->animateScrollTo({ 300, 0 }, false, true));
    EXPECT_TRUE(testsupport::runUntil([&] { return ! s->isTimerRunning(SxScroller::scrollTimerId); }));
    EXPECT_EQ(s->getViewPositionX(), 300);
}

TEST(SxScroller, SidewaysWheel)
{
    ScrollStage stage(3000, 100);
    auto* s = &stage.scroller;
    s->setViewPosition(1000, 0);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    s->mouseWheelMove(mouseEvent(s, { 10, 10 }, 0, { 10, 10 }, false), wheel);
    // A vertical wheel does not move the view sideways until the option is switched on below.
    EXPECT_EQ(s->getViewPositionX(), 1000);

    s->wheelScrollsHorizontally = true;
    s->mouseWheelMove(mouseEvent(s, { 10, 10 }, 0, { 10, 10 }, false), wheel);
    // A full step of -1 moves the view 224 pixels to the right.
    EXPECT_EQ(s->getViewPositionX(), 1224);

    wheel.deltaY = 0.001f;
    s->mouseWheelMove(mouseEvent(s, { 10, 10 }, 0, { 10, 10 }, false), wheel);
    // 0.001 of a 224 pixel step is about 0.2 pixels, yet the view still moves by one whole pixel,
    // so tiny wheel steps are not lost.
    EXPECT_EQ(s->getViewPositionX(), 1223);

    // Events of children are not used.
    wheel.deltaY = -1.0f;
    s->mouseWheelMove(mouseEvent(stage.content, { 10, 10 }, 0, { 10, 10 }, false), wheel);
    EXPECT_EQ(s->getViewPositionX(), 1223);

    wheel.deltaY = 100.0f;
    s->mouseWheelMove(mouseEvent(s, { 10, 10 }, 0, { 10, 10 }, false), wheel);
    // The step would be far larger than the 1223 pixels left, so the view stops at the start.
    EXPECT_EQ(s->getViewPositionX(), 0);
}

TEST(SxScroller, ButtonInsideClicksOnlyBelowTheThreshold)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    uitest::TestWindow window(300, 120);
    auto* scroller = new SxScroller("scroller");
    window.addAndMakeVisible(scroller);
    scroller->setBounds(0, 0, 300, 100);
    auto* content = new juce::Component("content");
    content->setSize(3000, 100);
    scroller->setViewedComponent(content, true);
    auto* button = new juce::TextButton("button");
    content->addAndMakeVisible(button);
    button->setBounds(50, 20, 200, 60);
    // The second argument includes nested children, so a press on the button also reaches the
    // scroller, which could not start a drag from there otherwise.
    content->addMouseListener(scroller, true);
    int clicks = 0;
    button->onClick = [&clicks] { ++clicks; };

    uitest::PeerMouse mouse(window);
    mouse.move({ 150, 50 });
    mouse.press({ 150, 50 });
    mouse.drag({ 142, 50 });
    mouse.release({ 142, 50 });
    // 8 pixels stay below the threshold and the release is still over the button, so this counts
    // as a click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroller->getViewPositionX(), 0);

    mouse.press({ 150, 50 });
    mouse.drag({ 141, 50 }, 1000);
    EXPECT_EQ(scroller->getViewPositionX(), 9);
    mouse.drag({ 140, 50 }, 1000);
    EXPECT_EQ(scroller->getViewPositionX(), 10);
    mouse.release({ 140, 50 });
    // The release is over the button this time too, so it is the scrolling that keeps the count at
    // 1.
    EXPECT_EQ(clicks, 1);
    bool self = false, children = false;
    scroller->getInterceptsMouseClicks(self, children);
    // Clicks must be accepted after the drag, by the scroller and by its children, or the next
    // press would be lost.
    EXPECT_TRUE(self && children);
}
