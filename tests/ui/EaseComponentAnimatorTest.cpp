/*
 * Runs component animations on real timers and checks where the component ends, what happens on
 * the way and how an animation stops. Stage supplies a parent with one child at the origin. A test
 * starts an animation, lets runUntil wait for a condition while the timer ticks, then compares
 * bounds, alpha and visibility. Further cases cover deletion in mid-flight, the proxy that moves
 * in the child's place, fades, cancelling and a bottom edge tied to another component.
 */
#include "common/Waits.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/EaseComponentAnimatorLinkedBottomToTopComponent.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::runUntil;

// Records every x the watched component passes through.
struct MoveRecorder : juce::ComponentListener
{
    std::vector<int> xs;
    // Resizes are recorded as well, so one x can appear several times in a row.
    void componentMovedOrResized(juce::Component& c, bool, bool) override { xs.push_back(c.getX()); }
};

struct Stage
{
    juce::Component parent;
    juce::Component* child = new juce::Component();
    Stage()
    {
        parent.setBounds(0, 0, 400, 400);
        parent.addAndMakeVisible(child);
        child->setBounds(0, 0, 10, 10);
    }
    // Deletes whatever the parent still holds, including a proxy that has not been removed yet.
    ~Stage() { parent.deleteAllChildren(); }
};
}

TEST(EaseComponentAnimator, BackOutOvershootsAndSettlesExactly)
{
    Stage stage;
    MoveRecorder recorder;
    stage.child->addComponentListener(&recorder);
    EaseComponentAnimator animator;
    animator.animateComponent(stage.child, { 100, 0, 10, 10 }, 300, false, 10, 1.0f);
    EXPECT_TRUE(animator.isAnimating(stage.child));
    EXPECT_TRUE(runUntil([&] { return ! animator.isAnimating(stage.child); }));
    EXPECT_EQ(stage.child->getBounds(), juce::Rectangle<int>(100, 0, 10, 10));
    // An assertion and not an expectation, because the next line dereferences max_element, which
    // is invalid for an empty vector.
    ASSERT_GT(recorder.xs.size(), 3u);
    EXPECT_GT(*std::max_element(recorder.xs.begin(), recorder.xs.end()), 100);
    // The recorder is destroyed before the stage, so the child must drop its pointer to it first.
    stage.child->removeComponentListener(&recorder);
}

TEST(EaseComponentAnimator, ZeroDurationEndsAtFirstTicks)
{
    Stage stage;
    EaseComponentAnimator animator;
    animator.animateComponent(stage.child, { 30, 40, 50, 60 }, 0, false, 3, 0.5f);
    EXPECT_TRUE(runUntil([&] { return ! animator.isAnimating(stage.child) && ! animator.isTimerRunning(); }));
    EXPECT_EQ(stage.child->getBounds(), juce::Rectangle<int>(30, 40, 50, 60));
    // JUCE keeps a component's alpha in 8 bits, so 0.5 comes back only to within 1 / 255.
    EXPECT_NEAR(stage.child->getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_FALSE(animator.isTimerRunning());
}

TEST(EaseComponentAnimator, CurrentBoundsEndAtOnceAndPositionerIsRemoved)
{
    Stage stage;
    juce::RelativeRectangle("0, 0, left + 10, top + 10").applyToComponent(*stage.child);
    EaseComponentAnimator animator;
    // The target equals the present bounds, so there is no distance to cover despite the duration
    // of 1000.
    animator.animateComponent(stage.child, stage.child->getBounds(), 1000, false, 0, 1.0f);
    EXPECT_EQ(stage.child->getPositioner(), nullptr);
    EXPECT_TRUE(runUntil([&] { return ! animator.isAnimating(stage.child); }));
}

TEST(EaseComponentAnimator, DeletedComponentEndsItsTask)
{
    Stage stage;
    EaseComponentAnimator animator;
    animator.animateComponent(stage.child, { 200, 0, 10, 10 }, 500, false, 1, 1.0f);
    // A deleted component leaves its parent by itself. The pointer is cleared so that nothing uses
    // it again, and the animator must notice the loss and stop its timer.
    delete stage.child;
    stage.child = nullptr;
    EXPECT_TRUE(runUntil([&] { return ! animator.isTimerRunning(); }));
}

TEST(EaseComponentAnimator, ProxyCarriesThePictureAndGoesAtTheEnd)
{
    Stage stage;
    EaseComponentAnimator animator;
    animator.animateComponent(stage.child, { 50, 0, 10, 10 }, 60, true, 1, 0.0f);
    // The proxy is the second child, and the real component is hidden while it moves. A count back
    // at 1 therefore means that the proxy is gone.
    EXPECT_EQ(stage.parent.getNumChildComponents(), 2);
    EXPECT_FALSE(stage.child->isVisible());
    EXPECT_TRUE(runUntil([&] { return stage.parent.getNumChildComponents() == 1; }));
    // The final alpha is 0, so the real component takes over the position but stays hidden.
    EXPECT_FALSE(stage.child->isVisible());
    EXPECT_EQ(stage.child->getX(), 50);
    EXPECT_EQ(stage.child->getAlpha(), 0.0f);
}

TEST(EaseComponentAnimator, FadesAndCancel)
{
    Stage stage;
    EaseComponentAnimator animator;
    // Visible at alpha 1: nothing to fade in.
    animator.fadeIn(stage.child, 200);
    EXPECT_FALSE(animator.isAnimating(stage.child));
    // Not on screen: fading out just hides.
    animator.fadeOut(stage.child, 200);
    EXPECT_FALSE(stage.child->isVisible());
    EXPECT_FALSE(animator.isAnimating(stage.child));

    animator.fadeIn(stage.child, 200);
    EXPECT_TRUE(stage.child->isVisible());
    EXPECT_EQ(stage.child->getAlpha(), 0.0f);
    EXPECT_TRUE(animator.isAnimating(stage.child));
    // Passing true jumps to the end state, here alpha 1. The call with false further down leaves
    // the component where it is, and x is still 0 because no tick has run in between.
    animator.cancelAnimation(stage.child, true);
    EXPECT_FALSE(animator.isAnimating(stage.child));
    EXPECT_EQ(stage.child->getAlpha(), 1.0f);

    animator.animateComponent(stage.child, { 70, 0, 10, 10 }, 500, false, 1, 1.0f);
    animator.cancelAllAnimations(false);
    EXPECT_EQ(stage.child->getX(), 0);
}

TEST(EaseComponentAnimator, LinkedBottomFollowsTheLinkedTop)
{
    Stage stage;
    auto* linked = new juce::Component();
    stage.parent.addAndMakeVisible(linked);
    linked->setBounds(0, 200, 100, 20);
    stage.child->setBounds(0, 0, 100, 50);
    EaseComponentAnimatorLinkedBottomToTopComponent animator;
    animator.animateLinked(stage.child, { 0, 100, 100, 100 }, 200, false, 4, 1.0f, linked);
    // Waits until the animation has really begun, so that the linked component moves in the middle
    // of it.
    ASSERT_TRUE(runUntil([&] { return stage.child->getY() > 0; }));
    linked->setTopLeftPosition(0, 300);
    EXPECT_TRUE(runUntil([&] { return stage.child->getBottom() == 300; }));
    EXPECT_TRUE(runUntil([&] { return ! animator.isAnimating(stage.child); }));
    // The requested rectangle ends at y 200, but the linked top now lies at 300. The top edge
    // keeps its target of 100 and the height grows to 200.
    EXPECT_EQ(stage.child->getY(), 100);
    EXPECT_EQ(stage.child->getBottom(), 300);
}
