/*
 * Runs the alerts through their whole life inside a MainArea: they slide or fade in, take a press,
 * report to their owner and go away. Tests wait for isShown before a press that should count, then
 * follow the reports in an AlertOwner and the alert's own deletion through a SafePointer. The
 * animations and timers run in real time, so runUntil waits for a state and the time checks are
 * lower bounds, mostly reduced by timerSlackMs. An alert may delete itself during a wait, which is
 * why conditions test the SafePointer before touching it.
 */
#include "ui/lists/SxAlertComponent.h"
#include "ui/lists/SxAlertFadeMessage.h"
#include "ui/lists/SxAlertPaintComponent.h"
#include "ui/lists/SxPluginAlertComponent.h"

#include "MainAreaTestServices.h"
#include "UiTestHelpers.h"

#include <gtest/gtest.h>

using mainarea::MainArea;
using mainarea::findNamed;
using mainarea::now;
using mainarea::timerSlackMs;
using testsupport::runUntil;
using testsupport::runPendingMessages;

namespace
{
// Records each report with whether the reporting alert was still modal.
struct AlertOwner : SxControlChangedCallback
{
    // Either the alert or one of its buttons, depending on what was pressed. The pointers are only
    // compared, since the component may be deleted later.
    juce::Array<juce::Component*> reports;
    // Runs parallel to reports, one entry for each.
    juce::Array<bool> modalAtReport;
    // Set by the test after it has built the alert, because the alert's constructor already needs
    // this owner. While it is null, modalAtReport records false.
    juce::Component* alert = nullptr;
    double reportTime = 0.0;

    void controlChanged(juce::Component* control) override
    {
        // Taken first, so the time is that of the report itself. A further report overwrites it.
        reportTime = now();
        reports.add(control);
        modalAtReport.add(alert != nullptr && alert->isCurrentlyModal(false));
    }
};

// Whether the alert has come to rest, anchored at y -25 (presses before that are ignored).
template <typename Alert>
bool isShown(Alert* alert)
{
    // Both conditions are needed: the -25 enters the bounds expression only when the alert is
    // anchored, and the animator must have finished moving it.
    return sxGetBoundsExpression(*alert).contains("-25") && ! alert->animator.isAnimating(alert);
}
}

TEST(SxAlertComponent, SlidesDownReportsOnceAndDeletesItself)
{
    MainArea area;
    AlertOwner owner;
    // The alert is never deleted here; it deletes itself after the press, and the raw pointer is
    // good only while alive is not null.
    auto* alert = new SxAlertComponent("tooManyLayers", "Too Many Layers",
                                       "Cannot add this as it will exceed the maximum number of layers.", &owner);
    owner.alert = alert;
    juce::Component::SafePointer<juce::Component> alive(alert);

    // 600 x 200, centred, starting from y -201 and modal with the overlay flag.
    EXPECT_EQ(alert->getParentComponent(), &area.main);
    // Centred in the 1024-wide main component: (1024 - 600) / 2 = 212.
    EXPECT_EQ(alert->getX(), 212);
    EXPECT_EQ(alert->getY(), -201);
    EXPECT_EQ(alert->getWidth(), 600);
    EXPECT_TRUE(alert->isCurrentlyModal(false));
    ASSERT_EQ(area.overlayFlags.size(), 1);
    EXPECT_TRUE(area.overlayFlags[0]);

    auto* title = findNamed<juce::Label>(*alert, "SxAlertLabel");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "Too Many Layers");
    // 205 + 190 / 2 = 300, the middle of the 600-wide alert.
    EXPECT_EQ(title->getBounds(), juce::Rectangle<int>(205, 35, 190, 23));
    EXPECT_EQ(title->getJustificationType(), juce::Justification(juce::Justification::centred));
    EXPECT_EQ(alert->getChildComponent(1)->getBounds(), juce::Rectangle<int>(20, 55, 120, 120)); // the icon
    SxAlertPaintComponent* message = nullptr;
    for (auto* child : alert->getChildren())
        if (auto* paint = dynamic_cast<SxAlertPaintComponent*>(child))
            message = paint;
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text, "Cannot add this as it will exceed the maximum number of layers.");
    EXPECT_EQ(message->getBounds(), juce::Rectangle<int>(150, 55, 435, 90));
    auto* ok = findNamed<juce::ImageButton>(*alert, "sxAlertDoneButton");
    ASSERT_NE(ok, nullptr);
    // The button's lower edge stays 20 pixels above the alert's bottom: 149 + 31 = 180 of 200.
    EXPECT_EQ(ok->getY(), 200 - 31 - 20);
    EXPECT_EQ(ok->getHeight(), 31);
    EXPECT_NEAR(ok->getBounds().toFloat().getCentreX(), 300.0f, 1.0f);
    auto* okLabel = findNamed<juce::Label>(*ok, "doneLabel");
    ASSERT_NE(okLabel, nullptr);
    EXPECT_EQ(okLabel->getText(), "OK");

    // It comes to rest at y -25 (175 of its 200 pixels showing) and is then
    // kept centred by an expression.
    ASSERT_TRUE(runUntil([&] { return isShown(alert); }));
    EXPECT_EQ(alert->getY(), -25);
    // Widening the parent shows that the anchor follows it: (1224 - 600) / 2 = 312. The old size
    // is then restored.
    area.main.setSize(1224, 660);
    EXPECT_EQ(alert->getX(), 312);
    area.main.setSize(1024, 660);

    // OK twice: the second press arrives during the slide-out and is ignored.
    const double pressed = now();
    alert->buttonClicked(ok);
    // Waits until the alert has really begun to leave, so that the next press falls inside the
    // slide-out.
    ASSERT_TRUE(runUntil([&] { return alert->getY() < -25; }));
    alert->buttonClicked(ok);
    ASSERT_TRUE(runUntil([&] { return ! owner.reports.isEmpty(); }));
    EXPECT_GE(owner.reportTime - pressed, 300.0 - timerSlackMs);
    ASSERT_EQ(owner.reports.size(), 1);
    EXPECT_EQ(owner.reports[0], alert);
    EXPECT_FALSE(owner.modalAtReport[0]); // the modal state ends before the report
    // The report comes at 300 ms and the deletion at 600 ms, so the owner can still use the alert
    // when it is told.
    EXPECT_NE(alive.getComponent(), nullptr);
    // The null test has to come first: the alert may go between two polls, and its animator with
    // it.
    ASSERT_TRUE(runUntil([&] { return alive == nullptr || ! alert->animator.isAnimating(alert); }));
    // Whether the wait ends before or after the deletion depends on timing, so the resting place
    // is checked only if the alert is still there. At y -272 its 200 pixels end at -72, out of
    // sight.
    if (alive != nullptr)
    {
        EXPECT_EQ(alert->getY(), -272);
    }
    ASSERT_TRUE(runUntil([&] { return alive == nullptr; }));
    EXPECT_GE(now() - pressed, 600.0 - timerSlackMs);
    // Gives a second report that might still be queued the chance to arrive before the count.
    runPendingMessages();
    EXPECT_EQ(owner.reports.size(), 1);
}

TEST(SxAlertComponent, PressesDuringAndRightAfterTheSlideIn)
{
    MainArea area;
    auto* alert = new SxAlertComponent("alert", "Title", "Message", nullptr);
    juce::Component::SafePointer<juce::Component> alive(alert);
    // This press comes while the alert is still sliding in. Had it counted, the alert would leave
    // and never come to rest at -25.
    alert->buttonClicked(findNamed<juce::ImageButton>(*alert, "sxAlertDoneButton"));
    ASSERT_TRUE(runUntil([&] { return isShown(alert); }));
    EXPECT_EQ(alert->getY(), -25);
    alert->buttonClicked(findNamed<juce::ImageButton>(*alert, "sxAlertDoneButton"));
    EXPECT_TRUE(runUntil([&] { return alive == nullptr; }));

    // Pressed the moment the slide-in ends, before the 300 ms anchor: the
    // anchor does not pull the leaving alert back.
    AlertOwner owner;
    auto* early = new SxAlertComponent("alert", "Title", "Message", &owner);
    juce::Component::SafePointer<juce::Component> earlyAlive(early);
    // Passing true moves the alert straight to the end of its slide-in, leaving the anchor timer
    // still to fire.
    early->animator.cancelAllAnimations(true);
    early->buttonClicked(findNamed<juce::ImageButton>(*early, "sxAlertDoneButton"));
    ASSERT_TRUE(runUntil([&] { return ! owner.reports.isEmpty(); }));
    ASSERT_NE(earlyAlive.getComponent(), nullptr);
    // The press has to stop this timer; if it fired now, it would anchor the alert at y -25 again.
    EXPECT_FALSE(early->isTimerRunning(SxAlertComponent::anchorTimerId));
    ASSERT_TRUE(runUntil([&] { return earlyAlive == nullptr || ! early->animator.isAnimating(early); }));
    if (earlyAlive != nullptr)
    {
        EXPECT_EQ(earlyAlive->getY(), -272);
    }
    EXPECT_TRUE(runUntil([&] { return earlyAlive == nullptr; }));
    EXPECT_EQ(owner.reports.size(), 1);
}

TEST(SxPluginAlertComponent, ButtonsReportAtTheirTimes)
{
    MainArea area;
    struct Case
    {
        const char* button;
        // Zero means the report arrives inside buttonClicked, before it returns.
        int reportAfterMs;
        // True if the owner is handed the alert itself, false if it is handed the pressed button.
        bool reportsAlert;
        // True if the alert deletes itself; otherwise it stays hidden until the test deletes it.
        bool deleted;
    };
    const Case cases[] = {
        { "pluginQuitAlertApplyButton", 0, false, false },
        { "pluginQuitAlertQuitButton", 300, false, false },
        { "pluginQuitAlertCancelButton", 300, true, true },
    };
    // The three alerts run side by side, one button each.
    AlertOwner owners[3];
    juce::Component::SafePointer<juce::Component> alive[3];
    juce::Button* buttons[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        auto* alert = new SxPluginAlertComponent("pluginQuitAlert", "Quit or Apply?",
                                                 "Plugin is active, would you like to Quit or Apply?", &owners[i]);
        owners[i].alert = alert;
        alive[i] = alert;
    }
    // No button is pressed before all three alerts rest, because a press during a slide-in would
    // be ignored.
    ASSERT_TRUE(runUntil([&] {
        for (auto& a : alive)
            if (! isShown(dynamic_cast<SxPluginAlertComponent*>(a.getComponent())))
                return false;
        return true;
    }));
    double pressed[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].button);
        auto* alert = dynamic_cast<SxPluginAlertComponent*>(alive[i].getComponent());
        ASSERT_EQ(alert->getY(), -25);
        pressed[i] = now();
        buttons[i] = findNamed<juce::ImageButton>(*alert, cases[i].button);
        ASSERT_NE(buttons[i], nullptr);
        alert->buttonClicked(buttons[i]);
        // The modal state ends at the press.
        EXPECT_FALSE(alert->isCurrentlyModal(false));
        // Apply has reported by now; Quit and Cancel are still waiting for their 300 ms.
        EXPECT_EQ(owners[i].reports.size(), cases[i].reportAfterMs == 0 ? 1 : 0);
    }
    ASSERT_TRUE(runUntil([&] {
        for (auto& owner : owners)
            if (owner.reports.isEmpty())
                return false;
        return true;
    }));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].button);
        ASSERT_EQ(owners[i].reports.size(), 1);
        EXPECT_EQ(owners[i].reports[0], cases[i].reportsAlert ? owners[i].alert : buttons[i]);
        // Each alert is measured from its own press, as the three are pressed one after the other.
        EXPECT_GE(owners[i].reportTime - pressed[i], cases[i].reportAfterMs - timerSlackMs);
    }
    // Cancel deletes its alert 600 ms after the press; the others stay.
    ASSERT_TRUE(runUntil([&] { return alive[2] == nullptr; }));
    EXPECT_GE(now() - pressed[2], 600.0 - timerSlackMs);
    runPendingMessages();
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].button);
        EXPECT_EQ(alive[i].getComponent() == nullptr, cases[i].deleted);
        EXPECT_EQ(owners[i].reports.size(), 1);
        if (auto* left = alive[i].getComponent())
        {
            EXPECT_EQ(left->getY(), -272); // hidden above the top edge
            // Apply and Quit leave the alert to its owner, so the test has to free it.
            delete left;
        }
    }
}

TEST(SxPluginAlertComponent, Layout)
{
    MainArea area;
    auto* alert = new SxPluginAlertComponent("pluginQuitAlert", "Quit or Apply?",
                                             "Plugin is active, would you like to Quit or Apply?", nullptr);
    // Apply ends at 473 + 97 = 570 and Quit at 366 + 97 = 463, 10 pixels before Apply; Cancel
    // stands apart, 75 pixels to the left of Quit.
    const std::pair<const char*, juce::Rectangle<int>> buttons[] = {
        { "pluginQuitAlertApplyButton", { 473, 135, 97, 31 } },
        { "pluginQuitAlertQuitButton", { 366, 135, 97, 31 } },
        { "pluginQuitAlertCancelButton", { 194, 135, 97, 31 } },
    };
    for (const auto& [name, bounds] : buttons)
    {
        auto* button = findNamed<juce::ImageButton>(*alert, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->getBounds(), bounds) << name;
    }
    EXPECT_EQ(findNamed<juce::Label>(*alert, "quitLabel")->getText(), "Quit");
    EXPECT_EQ(findNamed<juce::Label>(*alert, "cancelLabel")->getText(), "Cancel");
    EXPECT_EQ(findNamed<juce::Label>(*alert, "doneLabel")->getText(), "Apply");
    juce::StringArray texts;
    // Only direct children are visited, so the captions Quit, Cancel and Apply, which lie deeper,
    // do not enter the list.
    for (auto* child : alert->getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
        {
            texts.add(label->getText());
            EXPECT_EQ(label->getName(), "SxAlertLabel");
            EXPECT_EQ(label->getJustificationType(), juce::Justification(juce::Justification::left));
        }
    EXPECT_EQ(texts, juce::StringArray({ "Quit or Apply?", "Plugin is active, would you like to Quit or Apply?" }));
    // Title and message share one name, and the lookup returns the first, the title.
    EXPECT_EQ(findNamed<juce::Label>(*alert, "SxAlertLabel")->getBounds(), juce::Rectangle<int>(220, 35, 190, 23));
    // Panel, icon, title, message: the icon a 130 square at (40, 40), the message from x 220 to 600.
    EXPECT_EQ(alert->getChildComponent(1)->getBounds(), juce::Rectangle<int>(40, 40, 130, 130));
    EXPECT_EQ(alert->getChildComponent(3)->getBounds(), juce::Rectangle<int>(220, 55, 380, 70));
    // No button was pressed, so this alert would not delete itself.
    delete alert;
}

TEST(SxAlertFadeMessage, FadesInStaysFadesOutAndGoes)
{
    MainArea area;
    juce::Component target;
    area.main.addAndMakeVisible(target);
    target.setBounds(100, 100, 400, 300);
    // 100 ms fades: in by 0.1 s, out from 1.6 s, gone by 1.7 s.
    auto* message = new SxAlertFadeMessage("registeredMessage", "Registered", 100, &target);
    juce::Component::SafePointer<juce::Component> alive(message);
    EXPECT_EQ(message->getParentComponent(), &target);
    EXPECT_EQ(message->getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_EQ(message->getAlpha(), 0.0f);
    auto* label = findNamed<juce::Label>(*message, "SxAlertFadeMessageLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "Registered");
    auto* plate = label->getParentComponent();
    // 82 is (400 - 236) / 2; vertically the plate sits about 15 pixels above the target's middle
    // at 150.
    EXPECT_EQ(plate->getBounds(), juce::Rectangle<int>(82, 51, 236, 169)); // centred at (200, 135)
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(23, 64, 190, 40));

    const double made = now();
    ASSERT_TRUE(runUntil([&] { return message->getAlpha() == 1.0f; }));
    EXPECT_GE(now() - made, 90.0); // the fade itself keeps real time
    EXPECT_TRUE(message->isVisible());
    // Hidden when the fade-out starts (the fading picture stands in for it).
    ASSERT_TRUE(runUntil([&] { return alive == nullptr || ! alive->isVisible(); }));
    // 100 ms of fading in plus 1500 ms at full strength.
    EXPECT_GE(now() - made, 1600.0 - timerSlackMs);
    ASSERT_TRUE(runUntil([&] { return alive == nullptr; }));
    EXPECT_GE(now() - made, 1700.0 - timerSlackMs);
    EXPECT_EQ(target.getNumChildComponents(), 0); // the fading picture went too
}

TEST(SxAlertFadeMessage, PressRemovesItAtOnceAndNullParentMeansTheMainComponent)
{
    MainArea area;
    // The long 800 ms fade leaves plenty of time to catch the message half transparent.
    auto* message = new SxAlertFadeMessage("message", "Registered", 800, nullptr);
    juce::Component::SafePointer<juce::Component> alive(message);
    EXPECT_EQ(message->getParentComponent(), &area.main);
    EXPECT_EQ(message->getBounds(), area.main.getLocalBounds());
    // Pressed while it fades in.
    ASSERT_TRUE(runUntil([&] { return message->getAlpha() > 0.0f; }));
    message->mouseDown(uitest::mouseEvent(message, { 10, 10 }, 0, { 10, 10 }));
    // The message is deleted inside mouseDown itself, so only the SafePointer may be read from
    // here on.
    EXPECT_EQ(alive.getComponent(), nullptr);
    runPendingMessages();
}
