#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxHorizontalCallOutBox.h"

#include "PopupTestServices.h"
#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using popuptest::Reports;

namespace
{
// Content 100 x 50 in a parent 1000 x 600: the box is 140 x 90 (border 20,
// arrow 16, so the arrow tip lies 4 pixels inside the box edge).
struct PlacementCase
{
    const char* what;
    juce::Rectangle<int> target;
    bool horizontal;
    bool verticalOnly;
    juce::Rectangle<int> box;
    juce::Point<float> tip;
};
}

TEST(SxCallOutBox, PlacementCandidatesAndScores)
{
    const PlacementCase cases[] = {
        // Room everywhere: below the target, centred on it.
        { "middle", { 400, 200, 50, 20 }, false, false, { 355, 216, 140, 90 }, { 425, 220 } },
        // No room below: the bottom, right and left lines miss the allowed area
        // (+1000 each); the top candidate scores 41.
        { "bottom edge", { 400, 560, 50, 20 }, false, false, { 355, 474, 140, 90 }, { 425, 560 } },
        // At the far left the right side wins (score 66) ...
        { "far left", { 0, 200, 20, 20 }, false, false, { 16, 165, 140, 90 }, { 20, 210 } },
        // ... but a vertical-only box stays below (1072.7 ties with the top; the earlier wins).
        { "far left, vertical only", { 0, 200, 20, 20 }, false, true, { 0, 216, 140, 90 }, { 10, 220 } },
        // Equal room on both sides: right and left both score 66, right wins.
        { "horizontal, centred", { 475, 200, 50, 20 }, true, false, { 521, 165, 140, 90 }, { 525, 210 } },
        // Horizontal at the right edge: the right line misses, the left one fits.
        { "horizontal, right edge", { 950, 200, 50, 20 }, true, false, { 814, 165, 140, 90 }, { 950, 210 } },
        // verticalOnly plays no part in the horizontal box.
        { "horizontal, vertical flag", { 475, 200, 50, 20 }, true, true, { 521, 165, 140, 90 }, { 525, 210 } },
    };
    for (const auto& c : cases)
    {
        juce::Component parent;
        parent.setBounds(0, 0, 1000, 600);
        juce::Component content;
        content.setSize(100, 50);
        std::unique_ptr<SxCallOutBox> box;
        if (c.horizontal)
            box = std::make_unique<SxHorizontalCallOutBox>(content, c.target, &parent, c.verticalOnly);
        else
            box = std::make_unique<SxCallOutBox>(content, c.target, &parent, c.verticalOnly);
        EXPECT_EQ(box->getBounds(), c.box) << c.what;
        EXPECT_EQ(box->getTargetPoint(), c.tip) << c.what;
        EXPECT_EQ(content.getPosition(), juce::Point<int>(20, 20)) << c.what;
        EXPECT_EQ(box->getParentComponent(), &parent);
        EXPECT_TRUE(box->isVisible());
    }
}

TEST(SxCallOutBox, ArrowSizeZeroAndContentGrowthReplace)
{
    juce::Component parent;
    parent.setBounds(0, 0, 1000, 600);
    juce::Component content;
    content.setSize(150, 150);
    SxHorizontalCallOutBox box(content, { 100, 100, 200, 44 }, &parent, false);
    box.setArrowSize(0.0f);
    box.refreshPosition();
    // Without an arrow the content's edge touches the middle of the target's right edge.
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(280, 27, 190, 190));
    EXPECT_EQ(box.getTargetPoint(), juce::Point<float>(300, 122));
    content.setSize(150, 200);
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(280, 2, 190, 240));
}

TEST(SxCallOutBox, PaintsGreyBodyAndBlackOutline)
{
    juce::Component parent;
    parent.setBounds(0, 0, 600, 400);
    juce::Component content;
    content.setSize(100, 50);
    SxCallOutBox box(content, { 250, 100, 50, 20 }, &parent, false);
    auto image = uitest::snapshot(box);
    juce::PNGImageFormat png;
    auto file = testsupport::makeScratchFolder("calloutbox").getChildFile("callout.png");
    juce::FileOutputStream out(file);
    png.writeImageToStream(image, out);

    // Inside the body (between the outline and the transparent content): grey 0.23.
    const juce::Colour body = image.getPixelAt(70, 18);
    EXPECT_NEAR(body.getRed(), 59, 1);
    EXPECT_EQ(body.getRed(), body.getBlue());
    EXPECT_EQ(body.getAlpha(), 255);
    // The outline around the body (x 15.5) is black at alpha 0.8, 2 pixels wide.
    const juce::Colour edge = image.getPixelAt(15, 45);
    EXPECT_LT(edge.getRed(), 30);
    EXPECT_GT(edge.getAlpha(), 150);
    // Outside the bubble nothing is drawn; the arrow reaches up to the tip at y 4.
    EXPECT_EQ(image.getPixelAt(2, 45).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(70, 8).getAlpha(), 100);
    EXPECT_EQ(image.getPixelAt(40, 8).getAlpha(), 0);

    box.fillAlpha = 0.5f;
    EXPECT_NEAR(uitest::snapshot(box).getPixelAt(70, 18).getAlpha(), 128, 2);
}

namespace
{
// A modal box of 100 x 50 content pointing at (250, 100, 50, 20) in a plain
// 600 x 400 parent, reporting to its owner.
struct ModalBoxInParent
{
    juce::Component parent;
    popuptest::MainServices services { &parent, nullptr };
    juce::Component content;
    Reports owner;
    std::unique_ptr<SxCallOutBox> box;

    ModalBoxInParent()
    {
        parent.setBounds(0, 0, 600, 400);
        content.setSize(100, 50);
        box = std::make_unique<SxCallOutBox>(content, juce::Rectangle<int>(250, 100, 50, 20), &parent, false);
        box->callback = &owner;
        services.presentModalOverlay(box.get(), false);
    }
};

// A desktop window of 800 x 500 whose left 500 pixels are the document view,
// for boxes that must really show and take clicks (it needs a display).
struct BoxInWindow
{
    BoxInWindow()
    {
        window = std::make_unique<uitest::TestWindow>(800, 500);
        document = new popuptest::RecordingComponent("document");
        window->addAndMakeVisible(document);
        document->setBounds(0, 0, 500, 500);
        services = std::make_unique<popuptest::MainServices>(window.get(), document);
        content.setSize(100, 60);
    }

    // Opens a modal box pointing at (600, 50, 40, 20) and lets it show.
    SxCallOutBox& openBox(bool passThrough)
    {
        box = std::make_unique<SxCallOutBox>(content, juce::Rectangle<int>(600, 50, 40, 20), window.get(), false);
        box->callback = &owner;
        box->passThrough = passThrough;
        services->presentModalOverlay(box.get(), false);
        testsupport::runPendingMessages();
        return *box;
    }

    void click(juce::Point<int> where)
    {
        uitest::PeerMouse mouse(*window);
        mouse.press(where);
        mouse.release(where);
        testsupport::runPendingMessages();
    }

    std::unique_ptr<uitest::TestWindow> window;
    popuptest::RecordingComponent* document = nullptr;
    std::unique_ptr<popuptest::MainServices> services;
    juce::Component content;
    Reports owner;
    std::unique_ptr<SxCallOutBox> box;
};
}

TEST(SxCallOutBox, EscapeAndDismissReportOnceAndKeepTheContent)
{
    ModalBoxInParent f;
    auto& box = f.box;
    EXPECT_TRUE(box->isCurrentlyModal(false));

    EXPECT_FALSE(box->keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(f.owner.reports.isEmpty());
    EXPECT_TRUE(box->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_EQ(f.owner.reports.size(), 1);
    EXPECT_EQ(f.owner.reports[0], box.get());
    EXPECT_TRUE(box->dismissed);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->isCurrentlyModal(false));
    EXPECT_EQ(f.services.dismissedOverlays, 1);

    box->dismiss();
    box->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(f.owner.reports.size(), 1);

    box.reset();
    EXPECT_EQ(f.content.getParentComponent(), nullptr);
    EXPECT_EQ(f.content.getWidth(), 100);
}

TEST(SxCallOutBox, FrameworkDismissalEndsTheBoxThroughTheWatcher)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    BoxInWindow f;
    SxCallOutBox& box = f.openBox(false);
    ASSERT_TRUE(box.isShowing());

    // The framework's own closing only hides the box; the visibility watcher
    // turns that into one dismissal and one report.
    juce::CallOutBox& framework = box;
    framework.dismiss();
    EXPECT_TRUE(testsupport::runUntil([&] { return ! box.isVisible() && box.dismissed; }));
    ASSERT_EQ(f.owner.reports.size(), 1);
    EXPECT_EQ(f.owner.reports[0], &box);
    EXPECT_EQ(f.services->dismissedOverlays, 1);
}

TEST(SxCallOutBox, DismissWhileQuittingLeavesTheModalStateAlone)
{
    ModalBoxInParent f;
    f.services.quitting = true;
    f.box->dismiss();
    EXPECT_TRUE(f.box->dismissed);
    EXPECT_TRUE(f.owner.reports.isEmpty());
    EXPECT_EQ(f.services.dismissedOverlays, 0);
    EXPECT_TRUE(f.box->isCurrentlyModal(false));
    EXPECT_TRUE(f.box->isVisible());
    f.box->exitModalState(0);
}

TEST(SxCallOutBox, OutsideClickClosesOncePassThroughReachesOnlyTheDocument)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    BoxInWindow f;
    auto* other = new popuptest::RecordingComponent("other");
    f.window->addAndMakeVisible(other);
    other->setBounds(600, 400, 100, 50);
    SxCallOutBox& box = f.openBox(true);
    ASSERT_TRUE(box.isShowing());

    EXPECT_FALSE(f.document->isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_TRUE(other->isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_TRUE(f.window->isCurrentlyBlockedByAnotherModalComponent());

    f.click({ 100, 100 });
    EXPECT_EQ(f.document->presses, 1);
    EXPECT_TRUE(f.owner.reports.isEmpty());
    EXPECT_TRUE(box.isCurrentlyModal(false));

    // An outside click ends the modal state and hides the box (the framework
    // then delivers the click); the owner hears of it once.
    f.click({ 650, 420 });
    ASSERT_EQ(f.owner.reports.size(), 1);
    EXPECT_EQ(f.owner.reports[0], &box);
    EXPECT_TRUE(box.dismissed);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.isCurrentlyModal(false));
    EXPECT_EQ(f.services->dismissedOverlays, 1);

    f.click({ 650, 420 });
    box.dismiss();
    EXPECT_EQ(f.owner.reports.size(), 1);
}

TEST(SxCallOutBox, WithoutPassThroughTheDocumentIsBlockedToo)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    BoxInWindow f;
    SxCallOutBox& box = f.openBox(false);
    EXPECT_TRUE(f.document->isCurrentlyBlockedByAnotherModalComponent());
    f.click({ 100, 100 });
    EXPECT_EQ(f.owner.reports.size(), 1);
    EXPECT_FALSE(box.isShowing());
}

TEST(SxCallOutBox, PlacementAgreesWithTheFrameworkCallOut)
{
    // The framework's own call-out box places itself by the same rules with
    // all four candidates: it is the reference for a grid of targets.
    juce::Component parent;
    parent.setBounds(0, 0, 640, 400);
    for (const auto contentSize : { juce::Point<int>(100, 50), juce::Point<int>(300, 300), juce::Point<int>(60, 200) })
        for (int x = -20; x <= 660; x += 37)
            for (int y = -10; y <= 410; y += 29)
            {
                const juce::Rectangle<int> target(x, y, 23, 17);
                juce::Component ours, theirs;
                ours.setSize(contentSize.x, contentSize.y);
                theirs.setSize(contentSize.x, contentSize.y);
                SxCallOutBox box(ours, target, &parent, false);
                juce::CallOutBox reference(theirs, target, &parent);
                ASSERT_EQ(box.getBounds(), reference.getBounds()) << target.toString() << " " << contentSize.toString();
            }
}
