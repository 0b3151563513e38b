/*
 * Checks the fixed layouts of the panels and the activity box, the stepping of the spinner, and a
 * window that runs a job on a thread of its own. The spinner is advanced by calling its timer
 * callback directly, so no real time has to pass. For the window, the message thread stays in
 * runModal and goes on delivering messages until the job is done. CountingJob can hold its thread
 * on an event, which lets a test decide what happens before the job ends.
 */
#include "ui/ActivityIndicator.h"
#include "ui/ThreadedActivityWindow.h"
#include "ui/controls/SxActivityContainer.h"
#include "ui/controls/SxDialogPanelComponent.h"

#include "UiTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Searches depth first and returns the first match in child order, or null if there is none. The
// name of the root itself is not looked at.
juce::Component* findChild(juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findChild(*child, name))
            return found;
    }
    return nullptr;
}

// A job that ends at once, or (held) only once `release` is signalled.
struct CountingJob : ThreadedActivityWindow
{
    // Atomic because the job's thread counts it up while the message thread reads it. The thread
    // name is a plain string and is read only after runModal has returned.
    std::atomic<int> runs { 0 };
    juce::String threadName;
    const bool held;
    juce::WaitableEvent release;
    explicit CountingJob(bool holdUntilReleased) : ThreadedActivityWindow("Rendering...", 10000), held(holdUntilReleased) {}
    void run() override
    {
        threadName = juce::Thread::getCurrentThread()->getThreadName();
        // The wait has a limit, so the thread still ends if a test never signals the event.
        if (held)
            release.wait(testsupport::waitDeadlineMs);
        // Counted after the wait, so 0 means that a held job has not finished yet.
        ++runs;
    }
};
}

TEST(Panels, DialogPanelLayout)
{
    SxDialogPanelComponent panel;
    panel.setBounds(0, 0, 320, 405);
    panel.setTitle("Save Preset");
    panel.buildPanel();
    ASSERT_NE(panel.getTitleLabel(), nullptr);
    EXPECT_EQ(panel.getTitleLabel()->getBounds(), juce::Rectangle<int>(65, 3, 190, 23));
    EXPECT_EQ(panel.getTitleLabel()->getText(), "Save Preset");
    EXPECT_TRUE(panel.getTitleLabel()->isVisible());
    auto* container = findChild(panel, "mainContainer");
    ASSERT_NE(container, nullptr);
    // Children are fetched by position below, so this stops the test before an index could miss. A
    // child added in between would shift those positions.
    ASSERT_EQ(container->getNumChildComponents(), 6);
    EXPECT_EQ(container->getChildComponent(2)->getBounds(), juce::Rectangle<int>(0, 378, 320, 27));
    // The title and the bottom strip take 27 pixels each: 405 - 54 = 351. The inset leaves 3
    // pixels at either side, 320 - 6 = 314, and the body 5, giving 310.
    EXPECT_EQ(findChild(panel, "centerInsetImgComp")->getBounds(), juce::Rectangle<int>(3, 27, 314, 351));
    EXPECT_EQ(container->getChildComponent(5)->getBounds(), juce::Rectangle<int>(5, 27, 310, 351));
    panel.setTitle("Other");
    EXPECT_EQ(panel.getTitleLabel()->getText(), "Other");

    // The frame is the dark skin: the fill in the middle is (32, 32, 32).
    const auto image = uitest::snapshot(panel);
    EXPECT_EQ(image.getPixelAt(160, 200).getARGB(), juce::Colour(32, 32, 32).getARGB());
    EXPECT_TRUE(image.getPixelAt(160, 13).isOpaque());
}

TEST(Panels, NoTitleBarAndShortBody)
{
    SxPanelComponent panel(true, true);
    panel.setBounds(0, 0, 300, 200);
    panel.setTitle("Hidden");
    panel.buildPanel();
    // The label is still created without a title bar; it is only hidden.
    EXPECT_FALSE(panel.getTitleLabel()->isVisible());
    auto* container = findChild(panel, "mainContainer");
    EXPECT_EQ(container->getNumChildComponents(), 5);
    // The frame stops 27 pixels short of the panel, 200 - 27 = 173, and the body ends 10 above
    // that: 27 + 136 = 163.
    EXPECT_EQ(container->getChildComponent(0)->getBounds(), juce::Rectangle<int>(0, 0, 300, 173));
    EXPECT_EQ(findChild(panel, "topInsetImgComp")->getBounds(), juce::Rectangle<int>(3, 23, 294, 27));
    EXPECT_EQ(findChild(panel, "centerInsetImgComp")->getBounds(), juce::Rectangle<int>(3, 27, 294, 136));
    EXPECT_EQ(container->getChildComponent(4)->getBounds(), juce::Rectangle<int>(5, 27, 290, 136));
}

TEST(Activity, ContainerLayout)
{
    SxActivityContainer box;
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(0, 0, 236, 169));
    EXPECT_EQ(box.getSpinner()->getBounds(), juce::Rectangle<int>(65, 15, 100, 100));
    EXPECT_EQ(box.getMessageLabel()->getBounds().getCentre(), juce::Point<int>(118, 135));
    // The label is wider than the 236-pixel box. Centred at 118, it runs from -32 to 268.
    EXPECT_EQ(box.getMessageLabel()->getWidth(), 300);
    box.setMessage("Saving...");
    EXPECT_EQ(box.getMessageLabel()->getText(), "Saving...");
}

TEST(Activity, IndicatorTurnsInSixteenSteps)
{
    juce::Component parent;
    parent.setBounds(0, 0, 300, 300);
    ActivityIndicator indicator;
    parent.addAndMakeVisible(indicator);
    indicator.setBounds(65, 15, 100, 100);
    indicator.start();
    // A tick applies the current step and then moves on, so the first one leaves the spinner
    // upright and the second turns it by one sixteenth, 360 / 16 = 22.5 degrees.
    indicator.timerCallback();
    EXPECT_TRUE(indicator.getTransform().isIdentity());
    indicator.timerCallback();
    const auto quarterStep = indicator.getTransform();
    // Rotation by 22.5 degrees about the centre (115, 65).
    float x = 115.0f, y = 65.0f;
    // The transform works in the parent's coordinates: 65 + 50 and 15 + 50. A centre that does not
    // move proves that the rotation turns about it.
    quarterStep.transformPoint(x, y);
    EXPECT_NEAR(x, 115.0f, 1e-3f);
    EXPECT_NEAR(y, 65.0f, 1e-3f);
    EXPECT_NEAR(quarterStep.mat01, -std::sin(0.3926991f), 1e-5f);

    indicator.setPaused(true);
    indicator.timerCallback();
    // Two ticks have counted so far; the one made while paused changes neither the step nor the
    // rotation.
    EXPECT_EQ(indicator.getStep(), 2);
    EXPECT_TRUE(indicator.getTransform() == quarterStep);
    indicator.setPaused(false);
    // 2 + 14 = 16 wraps round to step 0, which the tick after the loop then draws as upright.
    for (int i = 0; i < 14; ++i)
        indicator.timerCallback();
    EXPECT_EQ(indicator.getStep(), 0);
    indicator.timerCallback();
    EXPECT_TRUE(indicator.getTransform().isIdentity());
    indicator.stop();
    EXPECT_FALSE(indicator.isTimerRunning());
}

TEST(Activity, WindowRunsItsJobOnItsThreadAndReturns)
{
    uitest::TestMainServices services;
    CountingJob job(true);
    // Everything up to runModal is done by the constructor: the indicator is hidden and the box is
    // centred in the document and modal.
    EXPECT_EQ(services.hideIndicatorCalls, 1);
    auto* box = job.getContainer();
    EXPECT_EQ(box->getParentComponent(), &services.document);
    EXPECT_EQ(box->getBounds().getCentre(), services.document.getLocalBounds().getCentre());
    EXPECT_TRUE(box->isCurrentlyModal(false));
    job.setStatusMessage("Saving...");
    EXPECT_EQ(box->getMessageLabel()->getText(), "Saving...");

    // The window's loop delivers messages while the job runs.
    bool delivered = false;
    // Posted beforehand because runModal blocks. The job waits for the signal given in here, so if
    // the loop did not deliver messages, the job would run into its time limit and the flag would
    // stay false.
    juce::MessageManager::callAsync([&] {
        delivered = job.runs.load() == 0;
        job.release.signal();
    });
    EXPECT_TRUE(job.runModal(5));
    EXPECT_TRUE(delivered);
    EXPECT_EQ(job.runs.load(), 1);
    EXPECT_EQ(job.threadName, "Activity Window");
    EXPECT_FALSE(job.isThreadRunning());
    // The box is hidden and no longer modal, but it lives on with the job, so its label can still
    // be read.
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->isCurrentlyModal(false));
    EXPECT_EQ(box->getMessageLabel()->getText(), "Saving...");
}

TEST(Activity, InstantJobStillRunsTheLoopAndUnstartedWindowDoesNotWait)
{
    uitest::TestMainServices services;
    {
        CountingJob job(false);
        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_TRUE(job.runModal(5));
        // Even a job that ends at once keeps the call going for at least 40 ms. Unsigned
        // subtraction gives the right span even if the counter wraps.
        EXPECT_GE(juce::Time::getMillisecondCounter() - start, 40u);
        EXPECT_EQ(job.runs.load(), 1);
    }
    // Destroying the job has taken its box out of the document.
    EXPECT_EQ(services.document.getNumChildComponents(), 0);
    const auto start = juce::Time::getMillisecondCounter();
    {
        CountingJob idle(false);
    }
    // Far below the 10 s stop time-out.
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 1000u);
    // The constructor already makes the box modal, so a window that was never run has to undo that
    // when it is destroyed.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
