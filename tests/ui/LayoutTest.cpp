/*
 * Checks how SxLayoutController stacks controls and how SxLayoutComponent wraps such a stack in a
 * scroller. Controls are added first and get their place when layoutControls runs, working down
 * from the top margin. Changes of visibility are requested per control and take effect together,
 * either at once or through timers and an animator. The tests call the timer callbacks by hand or
 * jump to the end where they can, and run the message loop where a real animation has to finish.
 * The panel tests add the inner height, the refresh list and the switching of the scroll bar.
 */
#include "ui/SxComponentOperations.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxLayoutController.h"
#include "ui/SxLayoutControllerCombinedComponent.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxScroller.h"

#include "UiTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// The width of 100 is provisional: a layout stretches the control to the controller's width unless
// it was added with its bounds kept.
juce::Component* box(int height, const juce::String& name = {})
{
    auto* c = new juce::Component(name);
    c->setSize(100, height);
    return c;
}

struct Stack
{
    // With a spacing of 10 and a top margin of 10, the first control starts at y 10 and the next
    // one 10 pixels below its bottom edge.
    SxLayoutController controller { 10 };
    Stack()
    {
        controller.setTopMargin(10);
        controller.setSize(240, 600);
    }
};
}

TEST(SxLayoutController, StacksWithSpacingAndMargin)
{
    Stack s;
    auto* a = box(40);
    auto* b = box(45);
    auto* c = box(30);
    s.controller.addControl(a);
    s.controller.addControl(b);
    s.controller.addControl(c);
    // 10 + 40 + 10 + 45 + 10 + 30 = 145: spacing goes between the controls and none follows the
    // last one.
    EXPECT_EQ(s.controller.layoutControls(), 145);
    EXPECT_EQ(a->getY(), 10);
    EXPECT_EQ(b->getY(), 60);
    EXPECT_EQ(c->getY(), 115);
    EXPECT_EQ(a->getBounds(), juce::Rectangle<int>(0, 10, 240, 40));
    // The width is tied to the parent, while the height is written as the control's own fixed
    // number.
    EXPECT_EQ(sxGetBoundsExpression(*b), "0, 60, left + parent.width, top + 45");
    EXPECT_EQ(s.controller.measure(true), 145);

    // The extra space adds to the regular spacing: 50 + 10 + 20 = 80 for b, which pushes c to 80 +
    // 45 + 10 = 135.
    s.controller.setSpaceBefore(b, 20);
    s.controller.layoutControls();
    EXPECT_EQ(b->getY(), 80);
    EXPECT_EQ(c->getY(), 135);

    // A transparent control is placed but takes no room.
    b->setAlpha(0.0f);
    // c moves up to 10 + 40 + 10 = 60, so the 20 pixels reserved before b vanish along with its
    // height.
    s.controller.layoutControls();
    EXPECT_EQ(b->getY(), 80);
    EXPECT_EQ(c->getY(), 60);
}

TEST(SxLayoutController, ZeroHeightKeepBoundsAndInsertions)
{
    Stack s;
    auto* empty = box(0);
    auto* kept = box(30, "kept");
    s.controller.addControl(empty);
    s.controller.addControl(kept, true);
    s.controller.addControl(kept->getParentComponent() == nullptr ? box(20) : nullptr);
    // The holder only gives the bounds expression a parent to be resolved against. kept is taken
    // out again before the layout, which places it in the stack.
    juce::Component holder;
    holder.setSize(400, 400);
    holder.addAndMakeVisible(kept);
    sxSetBounds(*kept, "10, 0, left + 100, top + 30");
    holder.removeChildComponent(kept);
    s.controller.layoutControls();
    // A control without a height is given 45. The next one therefore starts at 10 + 45 + 10 = 65,
    // and keeping its bounds preserves x, width and height but not y.
    EXPECT_EQ(empty->getHeight(), 45);
    EXPECT_EQ(kept->getBounds(), juce::Rectangle<int>(10, 65, 100, 30));
    EXPECT_EQ(s.controller.findControlByName("kept"), kept);

    auto* first = box(10);
    s.controller.insertControlBefore(first, kept, false);
    EXPECT_EQ(s.controller.getControl(0), first);
    auto* last = box(10);
    s.controller.insertControlBefore(last, s.controller.getControl(3), false);
    EXPECT_EQ(s.controller.getControl(3), last);
    auto* after = box(10);
    s.controller.insertControlAfter(after, first, false);
    EXPECT_EQ(s.controller.getControl(1), after);
    auto* top = box(10);
    s.controller.insertControlAtTop(top, false);
    EXPECT_EQ(s.controller.getControl(0), top);
    // Three added and four inserted controls make seven.
    EXPECT_EQ(s.controller.getNumControls(), 7);
    s.controller.layoutControls();
}

TEST(SxLayoutController, PairsTriplesAndSliders)
{
    Stack s;
    auto* left = box(30);
    auto* right = box(44);
    s.controller.addControlPair(left, right, false);
    auto* row = dynamic_cast<SxLayoutControllerCombinedComponent*>(s.controller.getControl(0));
    ASSERT_NE(row, nullptr);
    // The row is as high as its taller half. The two halves of 122 have 9 pixels between them: 122
    // + 9 + 122 = 253.
    EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(0, 0, 253, 44));
    EXPECT_EQ(left->getBounds(), juce::Rectangle<int>(0, 0, 122, 30));
    EXPECT_EQ(right->getBounds(), juce::Rectangle<int>(131, 0, 122, 44));

    s.controller.addControlTriple(box(34), box(34), box(34), false);
    auto* triple = s.controller.getControl(1);
    EXPECT_EQ(triple->getChildComponent(0)->getBounds(), juce::Rectangle<int>(0, 10, 90, 34));
    EXPECT_EQ(triple->getChildComponent(1)->getX(), 89);
    EXPECT_EQ(triple->getChildComponent(2)->getX(), 168);

    auto* slider = new SxLabelSlider("Amount", nullptr, "Amount", 0);
    s.controller.addControl(slider);
    EXPECT_EQ(s.controller.findSliderByName("Amount"), slider);
    EXPECT_EQ(s.controller.findSliderByName("missing"), nullptr);
    s.controller.layoutControls();
    // A layout narrows the combined row from its initial 253 to the controller's 240, like an
    // ordinary control.
    EXPECT_EQ(row->getWidth(), 240);
    // The slider's top is 10 + 44 + 10 + 34 + 10 = 108, so the triple counts with a height of 34.
    EXPECT_EQ(slider->getBounds(), juce::Rectangle<int>(0, 108, 240, 44));
}

TEST(SxLayoutController, HidingFadesThenCollapsesOnItsTimers)
{
    Stack s;
    auto* a = box(40);
    auto* b = box(40);
    auto* c = box(40);
    for (auto* control : { a, b, c })
        s.controller.addControl(control);
    s.controller.layoutControls();
    // Nothing changes: nothing is queued.
    s.controller.setControlVisible(a, true);
    s.controller.applyVisibilityChanges(300, false);
    EXPECT_FALSE(s.controller.isTimerRunning(SxLayoutController::collapseTimerId));
    EXPECT_FALSE(s.controller.isTimerRunning(SxLayoutController::glideTimerId));

    s.controller.setControlVisible(b, false);
    // This measure already goes by the requested state: b drops out of the sum before the change
    // is applied.
    EXPECT_EQ(s.controller.measure(true), 10 + 40 + 10 + 40);
    s.controller.applyVisibilityChanges(300, false);
    // Not on screen, so hidden without a fade, and transparent.
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->getAlpha(), 0.0f);
    EXPECT_TRUE(s.controller.isTimerRunning(SxLayoutController::collapseTimerId));
    // That is 55 ms. Until this timer fires c stays where it is, so hiding and closing the gap are
    // two separate steps.
    EXPECT_EQ(s.controller.getTimerInterval(SxLayoutController::collapseTimerId), 300 - 250 + 5);
    EXPECT_FALSE(s.controller.getAnimator().isAnimating(c));
    // The collapse (due 55 ms later) glides the controls below up with back-in easing.
    s.controller.timerCallback(SxLayoutController::collapseTimerId);
    EXPECT_TRUE(s.controller.getAnimator().isAnimating(c));
    EXPECT_EQ(s.controller.getTimerInterval(SxLayoutController::cleanUpTimerId), 50);
    s.controller.timerCallback(SxLayoutController::cleanUpTimerId);
    EXPECT_TRUE(testsupport::runUntil([&] { return ! s.controller.getAnimator().isAnimating(c) && ! s.controller.getAnimator().isAnimating(b); }));
    // c has taken over the place b had, at 10 + 40 + 10 = 60.
    EXPECT_EQ(c->getY(), 60);
    EXPECT_EQ(b->getAlpha(), 0.0f);
    EXPECT_FALSE(s.controller.isTimerRunning(SxLayoutController::cleanUpTimerId));

    // Shown again at once: visible, opaque and back in place.
    s.controller.setControlVisible(b, true);
    // A duration of 0 skips fade and glide, so the final positions can be checked straight away
    // without running messages.
    s.controller.applyVisibilityChanges(0, false);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->getAlpha(), 1.0f);
    EXPECT_EQ(b->getY(), 60);
    EXPECT_EQ(c->getY(), 110);
}

TEST(SxLayoutController, ShowingGlidesThenFadesInAndFinishJumpsToTheEnd)
{
    Stack s;
    auto* a = box(40);
    auto* b = box(40);
    auto* c = box(40);
    for (auto* control : { a, b, c })
        s.controller.addControl(control);
    // Being transparent before the first layout makes b start as a hidden control, so c is placed
    // right below a.
    b->setAlpha(0.0f);
    s.controller.layoutControls();
    EXPECT_EQ(c->getY(), 60);
    s.controller.setControlVisible(b, true);
    s.controller.applyVisibilityChanges(300, false);
    EXPECT_TRUE(s.controller.isTimerRunning(SxLayoutController::glideTimerId));
    // Jumps to the state the timers and the animator would have reached: c at 60 + 40 + 10 = 110,
    // b opaque, and the pending glide timer stopped so that it cannot fire later.
    s.controller.finishAnimations();
    EXPECT_EQ(c->getY(), 110);
    EXPECT_EQ(b->getAlpha(), 1.0f);
    EXPECT_FALSE(s.controller.isTimerRunning(SxLayoutController::glideTimerId));
    s.controller.clearVisibilityRequests();
}

TEST(SxLayoutComponent, ScrollerInnerComponentAndRefresh)
{
    SxLayoutComponent panel(false, true);
    panel.setBounds(0, 0, 256, 300);
    auto* inner = panel.getInnerComponent();
    EXPECT_EQ(inner->getName(), "SxLayoutComponentScrollerInsideComponent");
    EXPECT_EQ(panel.getScroller()->getName(), "SxLayoutComponentScroller");
    // An empty panel is not 0 high: the top margin of 10 and 5 pixels below the stack remain.
    EXPECT_EQ(inner->getHeight(), 15);
    EXPECT_EQ(panel.getController()->getNumControls(), 0);

    float amount = 0.3f;
    auto* slider = new SxLabelSlider("Amount", nullptr, "Amount", 0);
    slider->setValuePointer(&amount);
    panel.addControl(slider, false);
    panel.addControl(new juce::Label("caption", "Caption"), false);
    // Only the slider has a value to fetch from the model; the plain label is laid out but not put
    // in the refresh list.
    EXPECT_EQ(panel.getRefreshList().size(), 1);
    panel.layoutControls();
    EXPECT_EQ(slider->getParentComponent(), panel.getController());
    // The label has no height yet: it is laid out 45 high.
    EXPECT_EQ(inner->getBounds(), juce::Rectangle<int>(0, 0, 248, 10 + 44 + 10 + 45 + 5));
    EXPECT_EQ(panel.getController()->getBounds(), juce::Rectangle<int>(5, 0, 235, 114));
    // Reaches the slider through the refresh list, and the slider reads amount through the pointer
    // bound above.
    panel.updateFromModel();
    EXPECT_NEAR(slider->slider->getValue(), 0.3, 1e-9);

    // A SafePointer turns null when its component is deleted, which makes it possible to see that
    // reset destroys the controls. slider itself must not be used after that.
    juce::Component::SafePointer<juce::Component> watch(slider);
    panel.reset(10, 10);
    EXPECT_EQ(watch.getComponent(), nullptr);
    EXPECT_TRUE(panel.getRefreshList().isEmpty());
    // Fetched again rather than read through inner, so the check holds whether reset keeps the
    // component or replaces it.
    EXPECT_EQ(panel.getInnerComponent()->getHeight(), 15);
}

TEST(SxLayoutComponent, FullWidthAndGrowingAtOnceShrinkingOverTime)
{
    SxLayoutComponent full(true, false);
    full.setBounds(0, 0, 256, 300);
    full.addControl(box(40), false);
    full.layoutControls();
    EXPECT_EQ(full.getInnerComponent()->getWidth(), 256);
    // At full width the controller has no side margins, and its height is 10 + 40 + 5 = 55.
    EXPECT_EQ(full.getController()->getBounds(), juce::Rectangle<int>(0, 0, 256, 55));
    EXPECT_FALSE(full.getScroller()->dragEnabled);

    SxLayoutComponent panel(false, true);
    panel.setBounds(0, 0, 256, 300);
    auto* a = box(40);
    auto* b = box(40);
    panel.addControl(a, false);
    panel.addControl(b, false);
    panel.layoutControls();
    EXPECT_EQ(panel.getInnerComponent()->getHeight(), 105);

    // Hiding shrinks over 700 ms with back-in easing.
    panel.getController()->setControlVisible(b, false);
    // Taken before relayout starts the move, so the measured time cannot come out shorter than the
    // move itself.
    const double hidden = juce::Time::getMillisecondCounterHiRes();
    panel.relayout(300, false);
    // relayout has returned, but the height has not changed yet: the shrinking is left to the
    // animator.
    EXPECT_EQ(panel.getInnerComponent()->getHeight(), 105);
    EXPECT_TRUE(panel.getAnimator().isAnimating(panel.getInnerComponent()));
    EXPECT_TRUE(testsupport::runUntil([&] { return ! panel.getAnimator().isAnimating(panel.getInnerComponent()); }));
    // The animator ends a move once its time has run, never before.
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - hidden, 700.0);
    // The spacing after the first control stays, as the hidden one is skipped.
    EXPECT_EQ(panel.getInnerComponent()->getHeight(), 65);
    EXPECT_EQ(panel.getController()->getHeight(), 65);

    // Showing grows at once.
    panel.getController()->setControlVisible(b, true);
    // The same call with the same duration takes the other path when the content gets taller: the
    // full 105 is there before any animation has run.
    panel.relayout(300, false);
    EXPECT_EQ(panel.getInnerComponent()->getHeight(), 105);
}

TEST(SxLayoutComponent, PanelWithoutItsScrollBarScrollsWhileItsContentOverflows)
{
    SxLayoutComponent panel(false, false);
    panel.setBounds(0, 0, 256, 300);
    panel.addControl(box(40), false);
    panel.layoutControls();
    auto* scroller = panel.getScroller();
    // One row needs 10 + 40 + 5 = 55 of the 300 pixels, so there is nothing to scroll.
    EXPECT_FALSE(scroller->dragEnabled);
    EXPECT_FALSE(scroller->getVerticalScrollBar().isVisible());

    // Eight rows of 50 no longer fit into 300 pixels.
    for (int i = 0; i < 7; ++i)
        panel.addControl(box(40), false);
    // The content is now 10 + 8 * 40 + 7 * 10 + 5 = 405 high, which turns on both dragging and the
    // bar although the panel was made without one.
    panel.layoutControls();
    EXPECT_TRUE(scroller->dragEnabled);
    EXPECT_TRUE(scroller->getVerticalScrollBar().isVisible());
    // A request far past the end is limited to the last position at which the content still fills
    // the view.
    scroller->setViewPosition(0, 1000);
    EXPECT_EQ(scroller->getViewPositionY(), panel.getInnerComponent()->getHeight() - scroller->getViewHeight());

    // A taller panel holds them all again.
    panel.setBounds(0, 0, 256, 600);
    EXPECT_FALSE(scroller->dragEnabled);
    EXPECT_FALSE(scroller->getVerticalScrollBar().isVisible());
}
