#include "ui/SxSlideInComponent.h"
#include "ui/SxSlideInComponentCallback.h"
#include "ui/SxSlideInComponentDocumentActive.h"
#include "ui/controls/SxPanelComponent.h"

#include "MainAreaTestServices.h"
#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using mainarea::MainArea;
using mainarea::findNamed;
using mainarea::now;
using mainarea::timerSlackMs;
using testsupport::runUntil;
using testsupport::runPendingMessages;

namespace
{
// Records the reports and whether the panel was still alive inside them.
struct SlideOwner : SxSlideInComponentCallback
{
    juce::Array<SxSlideInComponent*> applied, cancelled;
    juce::Component::SafePointer<juce::Component> watched;
    bool modalDuringReport = false;
    double reportTime = 0.0;

    void slideInApplied(SxSlideInComponent* panel) override
    {
        applied.add(panel);
        modalDuringReport = panel->isCurrentlyModal(false);
        reportTime = now();
    }
    void slideInCancelled(SxSlideInComponent* panel) override
    {
        cancelled.add(panel);
        reportTime = now();
    }
};

// The main area and an owner with a new panel, watched: the panel deletes
// itself once it has left and reported.
struct SlideInFixture
{
    MainArea area;
    SlideOwner owner;
    SxSlideInComponent* panel;

    explicit SlideInFixture(const juce::String& name) : panel(new SxSlideInComponent(name, &owner))
    {
        owner.watched = panel;
    }
};

struct ContentButton : juce::TextButton
{
    explicit ContentButton(const juce::String& name) : juce::TextButton(name) {}
};
}

TEST(SxSlideInComponent, SlidesInFromTheRightAndPinsItself)
{
    SlideInFixture f("wizardPanel");
    auto& area = f.area;
    auto& owner = f.owner;
    auto* panel = f.panel;
    auto* content = new juce::Component("content");
    panel->showSlideIn("Select Source", content, "Apply", false);

    // Just outside the column's right edge, modal without the overlay flag.
    EXPECT_EQ(panel->getParentComponent(), &area.column);
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(256, 0, 256, 627));
    EXPECT_TRUE(panel->isCurrentlyModal(false));
    ASSERT_EQ(area.overlayFlags.size(), 1);
    EXPECT_FALSE(area.overlayFlags[0]);

    auto* panelComponent = dynamic_cast<SxPanelComponent*>(panel->panel);
    ASSERT_NE(panelComponent, nullptr);
    EXPECT_EQ(panelComponent->getTitle(), "Select Source");
    EXPECT_EQ(panelComponent->getTitleLabel()->getText(), "Select Source");
    EXPECT_EQ(panelComponent->getBounds(), juce::Rectangle<int>(0, 0, 256, 627));
    EXPECT_EQ(panel->insideComponent->getName(), "PanelInsideComponent");
    // "0, 33, parent.width, parent.height - 33": right and bottom are edges.
    EXPECT_EQ(panel->insideComponent->getBounds(), juce::Rectangle<int>(0, 33, 256, 627 - 66));
    EXPECT_EQ(content->getParentComponent(), panel->insideComponent);
    auto* button = findNamed<juce::Button>(*panel, "closeButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(78, 597, 100, 23));

    // After 100 ms a 300 ms back-out slide to x 0; then pinned by an
    // expression that keeps it at the right edge.
    const double shown = now();
    // Under load the whole slide can pass between two polls: wait for it to
    // start or to have ended.
    ASSERT_TRUE(runUntil([&] {
        return panel->animator.isAnimating(panel) || sxGetBoundsExpression(*panel).startsWith("parent.width - 256");
    }));
    ASSERT_TRUE(runUntil([&] { return sxGetBoundsExpression(*panel).startsWith("parent.width - 256"); }));
    EXPECT_GE(now() - shown, 450.0 - timerSlackMs);
    EXPECT_EQ(panel->getX(), 0);
    EXPECT_FALSE(panel->animator.isAnimating(panel));
    EXPECT_EQ(sxGetBoundsExpression(*panel), "parent.width - 256, 0, left + parent.width, top+parent.height");
    area.column.setSize(300, 627);
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(44, 0, 300, 627));
    area.column.setSize(256, 627);

    // A button of the content with another name leaves the panel alone.
    ContentButton other("otherButton");
    panel->buttonClicked(&other);
    runPendingMessages();
    EXPECT_FALSE(panel->animator.isAnimating(panel));

    // The panel's button: slide out, then exactly one report after the panel
    // has left the column, and the panel is gone when the report returns.
    const double pressed = now();
    panel->buttonClicked(button);
    panel->buttonClicked(button);
    ASSERT_TRUE(runUntil([&] { return ! owner.applied.isEmpty(); }));
    EXPECT_GE(owner.reportTime - pressed, 550.0 - timerSlackMs);
    runPendingMessages();
    ASSERT_EQ(owner.applied.size(), 1);
    EXPECT_TRUE(owner.cancelled.isEmpty());
    EXPECT_EQ(owner.watched.getComponent(), nullptr);
    EXPECT_TRUE(owner.modalDuringReport);
    EXPECT_TRUE(area.dismissed.contains(owner.applied[0]));
}

TEST(SxSlideInComponent, DismissReportsTheCancellationOnce)
{
    SlideInFixture f("panel");
    auto& area = f.area;
    auto& owner = f.owner;
    auto* panel = f.panel;
    panel->showSlideIn("Title", nullptr, "Apply", true);
    // Over the main tabs; an empty area under the title when there is no content.
    EXPECT_EQ(panel->getParentComponent(), &area.tabs);
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(256, 0, 256, 592));
    EXPECT_EQ(panel->insideComponent->getNumChildComponents(), 0);
    ASSERT_TRUE(runUntil([&] { return sxGetBoundsExpression(*panel).startsWith("parent.width - 256"); }));
    EXPECT_EQ(panel->getX(), 0);

    // A click outside the modal panel dismisses it; a button press while it
    // leaves does not add an apply report.
    const double dismissed = now();
    panel->inputAttemptWhenModal();
    panel->applyAndClose();
    ASSERT_TRUE(runUntil([&] { return owner.watched == nullptr || owner.watched->getX() > 0; }));
    ASSERT_TRUE(runUntil([&] { return ! owner.cancelled.isEmpty(); }));
    EXPECT_GE(owner.reportTime - dismissed, 550.0 - timerSlackMs);
    runPendingMessages();
    EXPECT_EQ(owner.cancelled.size(), 1);
    EXPECT_TRUE(owner.applied.isEmpty());
    EXPECT_EQ(owner.watched.getComponent(), nullptr);
}

TEST(SxSlideInComponent, DismissedWhileWaitingToSlideInLeavesAtOnce)
{
    SlideInFixture f("panel");
    auto& owner = f.owner;
    auto* panel = f.panel;
    panel->showSlideIn("Title", nullptr, "Apply", false);
    panel->dismiss();
    // It never comes in: it only moves off to the right until it goes.
    int leftmost = panel->getX();
    ASSERT_TRUE(runUntil([&] {
        if (owner.watched != nullptr)
            leftmost = juce::jmin(leftmost, owner.watched->getX());
        return owner.watched == nullptr;
    }));
    EXPECT_EQ(leftmost, 256);
    EXPECT_EQ(owner.cancelled.size(), 1);
    EXPECT_EQ(owner.watched.getComponent(), nullptr);
}

TEST(SxSlideInComponent, DocumentActiveVariantLetsOnlyTheDocumentThrough)
{
    MainArea area;
    SlideOwner owner;
    auto* plain = new SxSlideInComponent("plain", &owner);
    auto* active = new SxSlideInComponentDocumentActive("active", &owner);
    juce::Component stranger;
    EXPECT_FALSE(plain->canModalEventBeSentToComponent(&area.document));
    EXPECT_TRUE(active->canModalEventBeSentToComponent(&area.document));
    EXPECT_FALSE(active->canModalEventBeSentToComponent(&area.column));
    EXPECT_FALSE(active->canModalEventBeSentToComponent(&stranger));
    EXPECT_FALSE(active->canModalEventBeSentToComponent(nullptr));
    delete plain;
    delete active;
}

TEST(SxSlideInComponent, DocumentReceivesClicksWhileThePanelIsModal)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    struct CountingDocument : juce::Component
    {
        int presses = 0;
        void mouseDown(const juce::MouseEvent&) override { ++presses; }
    };
    uitest::TestWindow window(1024, 660);
    CountingDocument document;
    CountingDocument other;
    window.addAndMakeVisible(document);
    window.addAndMakeVisible(other);
    document.setBounds(0, 40, 700, 600);
    other.setBounds(700, 40, 68, 600);
    auto* column = new juce::Component("effectControlComponent");
    column->setComponentID("effectControlComponent");
    window.addAndMakeVisible(column);
    column->setBounds(768, 33, 256, 627);

    struct Services : SxMainComponentServices
    {
        juce::Component* main;
        juce::Component* document;
        juce::Component* getMainComponent() override { return main; }
        juce::Component* getDocumentView() override { return document; }
    } services;
    services.main = &window;
    services.document = &document;
    SxMainComponentServices::setInstance(&services);

    SlideOwner owner;
    auto* panel = new SxSlideInComponentDocumentActive("active", &owner);
    panel->showSlideIn("Paint", nullptr, "Apply", false);
    ASSERT_TRUE(runUntil([&] { return ! panel->animator.isAnimating(panel); }));
    uitest::PeerMouse mouse(window);
    mouse.press({ 100, 100 });
    mouse.release({ 100, 100 });
    mouse.press({ 720, 100 });
    mouse.release({ 720, 100 });
    testsupport::runPendingMessages();
    EXPECT_EQ(document.presses, 1);
    EXPECT_EQ(other.presses, 0);
    delete panel;
    SxMainComponentServices::setInstance(nullptr);
}
