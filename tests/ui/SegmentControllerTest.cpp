/*
 * Checks three kinds of segment row: a plain one, one with a title that is bound to an int, and
 * one that scrolls. In each, segments are added first and then turned into buttons by a build
 * call, which needs the row's size to be set already. Selecting from code changes the row
 * silently, while a click travels through the message queue and ends in a callback. The tests
 * therefore run pending messages after triggerClick and before they look at the spies.
 */
#include "ui/BuiltInArtwork.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxLabel.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxLabelSegmentController.h"
#include "ui/lists/SxScroller.h"
#include "ui/lists/SxScrollingSegmentController.h"
#include "ui/lists/SxSegmentButton.h"
#include "ui/lists/SxSegmentCenterButton.h"
#include "ui/lists/SxSegmentLeftButton.h"
#include "ui/lists/SxSegmentRightButton.h"

#include "ListTestHelpers.h"
#include "UiTestHelpers.h"

#include <gtest/gtest.h>

using uitest::snapshot;

namespace
{
// Keeps the source next to the index, so a test can check which row a report claims to come from.
struct SegmentSpy : SegmentControllerCallback
{
    std::vector<std::pair<int, SegmentController*>> reports;
    void segmentChanged(int index, SegmentController* source) override { reports.emplace_back(index, source); }
};

struct ChangeSpy : SxControlChangedCallback
{
    juce::Array<juce::Component*> changes;
    void controlChanged(juce::Component* control) override { changes.add(control); }
};

// Returns a row that is ready to use. The size is set before the build because the build divides
// the width among the segments. No callback is set yet.
std::unique_ptr<SegmentController> makeRow(bool fullWidth, int width, int height, int count, const juce::String& name = {})
{
    auto row = std::make_unique<SegmentController>(fullWidth);
    row->setSize(width, height);
    row->addSegments(name, count);
    row->buildSegmentButtons();
    return row;
}

// Returns the first segment marked as selected, or -1 if there is none. A second marked segment
// further right goes unnoticed, so tests that care check that button directly.
int selectedIndex(const SegmentController& row)
{
    for (int i = 0; i < row.getNumSegments(); ++i)
        if (row.getSegmentButton(i)->selected)
            return i;
    return -1;
}
}

TEST(SegmentController, WidthsShapesAndNames)
{
    struct Case
    {
        bool fullWidth;
        int count;
        std::vector<int> x, w;
    };
    // Without full width, 10 pixels are held back: 90 / 3 = 30 each, and the last segment runs on
    // to the edge with 40. With full width, 100 / 3 = 33 and the last takes the remainder, 34. A
    // single segment without full width stays at 90 and isn't stretched.
    const Case cases[] = {
        { false, 3, { 0, 30, 60 }, { 30, 30, 40 } },
        { true, 3, { 0, 33, 66 }, { 33, 33, 34 } },
        { false, 1, { 0 }, { 90 } },
        { true, 1, { 0 }, { 100 } },
    };
    for (const auto& c : cases)
    {
        auto row = makeRow(c.fullWidth, 100, 27, c.count);
        ASSERT_EQ(row->getNumSegments(), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            auto* button = row->getSegmentButton(i);
            EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(c.x[(size_t) i], 0, c.w[(size_t) i], 27))
                << "full " << c.fullWidth << " n " << c.count << " i " << i;
            EXPECT_EQ(button->getName(), juce::String(i));
            EXPECT_EQ(button->owner, row.get());
        }
        // A single segment is both first and last, and takes the left shape.
        EXPECT_NE(dynamic_cast<SxSegmentLeftButton*>(row->getSegmentButton(0)), nullptr);
        if (c.count > 1)
        {
            EXPECT_NE(dynamic_cast<SxSegmentCenterButton*>(row->getSegmentButton(1)), nullptr);
            EXPECT_NE(dynamic_cast<SxSegmentRightButton*>(row->getSegmentButton(c.count - 1)), nullptr);
        }
    }

    // Labels: "1".."7", then "8"; each centred, (w - 5) x 23.
    auto row = std::make_unique<SegmentController>(false);
    row->setSize(200, 27);
    row->addSegments({}, 7);
    // A later call carries on the numbering from the segments already present, so this one becomes
    // "8". The blank name after it is kept as given and not replaced by a number.
    row->addSegments({}, 1);
    row->addSegments(" ", 1);
    EXPECT_EQ(row->getSegmentNames().joinIntoString(","), "1,2,3,4,5,6,7,8, ");
    row->buildSegmentButtons();
    // Nine segments share 200 - 10 = 190 pixels, which makes each 21 wide.
    auto* label = dynamic_cast<juce::Label*>(row->getSegmentButton(2)->getChildComponent(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getName(), "SxSegmentButtonsLabel");
    EXPECT_EQ(label->getText(), "3");
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(2, 2, 16, 23)); // w = 21: 16 x 23 centred at (10, 13)
    // Both start as true, so a false afterwards must come from the label. The label covers most of
    // its button and has to let clicks through to it.
    bool clicks = true, childClicks = true;
    label->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);

    // Clearing keeps the tooltip; the next build shows it on every segment.
    row->sharedTooltip = "Pick one";
    row->clearSegments();
    EXPECT_EQ(row->getNumSegments(), 0);
    // Clearing removes the buttons, so the row must not go on pointing to the one that was
    // selected.
    EXPECT_EQ(row->getSelectedButton(), nullptr);
    row->addSegments("Normal", 1);
    row->addSegments("Inverse", 1);
    row->buildSegmentButtons();
    EXPECT_EQ(row->getSegmentButton(1)->getTooltip(), "Pick one");
}

TEST(SegmentController, SelectionAndClicks)
{
    auto row = makeRow(false, 100, 27, 3);
    SegmentSpy spy;
    row->callback = &spy;
    // The build selects the first segment by itself.
    EXPECT_EQ(selectedIndex(*row), 0);

    for (int index : { 99, -1 })
    {
        // Going back to 0 first makes each index prove a real move. Otherwise -1 would pass on the
        // selection left by 99. Both indices are out of range and end on the last segment.
        row->setSelectedSegment(0);
        row->setSelectedSegment(index);
        EXPECT_EQ(selectedIndex(*row), 2) << index;
    }
    EXPECT_TRUE(spy.reports.empty());

    // A click on the chosen segment reports nothing; another reports once.
    row->getSegmentButton(2)->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_TRUE(spy.reports.empty());
    row->getSegmentButton(1)->triggerClick();
    testsupport::runPendingMessages();
    ASSERT_EQ(spy.reports.size(), 1u);
    EXPECT_EQ(spy.reports[0].first, 1);
    EXPECT_EQ(spy.reports[0].second, row.get());
    EXPECT_EQ(selectedIndex(*row), 1);
    // Checked separately because selectedIndex stops at the first match, segment 1, and would miss
    // this one.
    EXPECT_FALSE(row->getSegmentButton(2)->selected);

    // Switched off, clicks are ignored but the row keeps its own enablement.
    sxSetEnabled(*row, false);
    EXPECT_TRUE(row->isEnabled());
    // Segment 0 isn't the chosen one, so this click would be reported if the row were still
    // switched on.
    row->getSegmentButton(0)->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_EQ(spy.reports.size(), 1u);
    EXPECT_EQ(selectedIndex(*row), 1);
}

TEST(SegmentController, DrawingStrengthAndImageSets)
{
    // Chosen middle segment: filled turquoise; the others show only outlines.
    juce::Component parent;
    parent.setSize(120, 27);
    auto row = makeRow(false, 100, 27, 3);
    parent.addAndMakeVisible(row.get());
    row->setSelectedSegment(1);
    auto image = snapshot(*row);
    listtest::savePng(image, "segment-row");
    // x = 35 lies in the middle segment (30 to 59) and x = 8 in the first (0 to 29). y = 13 is
    // half the height, away from the outlines.
    const auto inside = image.getPixelAt(35, 13);
    EXPECT_NEAR(inside.getRed(), 81, 3);
    EXPECT_NEAR(inside.getGreen(), 196, 3);
    EXPECT_NEAR(inside.getBlue(), 212, 3);
    EXPECT_EQ(inside.getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(8, 13).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(8, 0).getAlpha(), 200); // top outline
    EXPECT_GT(image.getPixelAt(29, 13).getAlpha(), 200); // divider at the first segment's right edge
    for (const char* slice : { "segmentTallMiddle", "segmentShortFilled", "segmentTallRightEndFilled" })
    {
        const auto source = BuiltInArtwork::getImage(slice);
        EXPECT_EQ(source.getPixelAt(6, source.getHeight() - 1).getAlpha(), 0) << slice; // lowest row transparent
    }

    // setEnabled(false) only stops clicks: still full strength.
    sxSetEnabled(*row, false);
    EXPECT_EQ(snapshot(*row).getPixelAt(35, 13).getAlpha(), 255);

    // In a disabled parent: 0.4, except a chosen right end.
    parent.setEnabled(false);
    image = snapshot(*row);
    // 0.4 x 255 = 102.
    EXPECT_NEAR(image.getPixelAt(35, 13).getAlpha(), 102, 2);
    // Selecting from code still works while the row is switched off, since that only stops clicks.
    // x = 70 lies in the last segment, 60 to 99.
    row->setSelectedSegment(2);
    image = snapshot(*row);
    EXPECT_EQ(image.getPixelAt(70, 13).getAlpha(), 255);
    EXPECT_NEAR(image.getPixelAt(8, 0).getAlpha(), 102, 3);
    // The row belongs to the unique_ptr and not to the parent, so it is only detached here.
    parent.removeChildComponent(row.get());
}

TEST(SxLabelSegmentController, BindsAnIntAndReportsItself)
{
    // The composite writes through this pointer, so the int is declared first and outlives it.
    int value = 2;
    SxLabelSegmentController composite("paperTextureSegmentController", "Paper Style", &value, 0, false);
    ChangeSpy spy;
    composite.callback = &spy;
    sxSetSize(composite, 256, 53);
    composite.setSegmentsTooltip({});
    composite.addSegments({}, 7);
    composite.buildSegments();
    auto* row = composite.getSegmentController();
    EXPECT_EQ(row->getName(), "presetSegmentController");
    // The row sits below the 20 pixel title and is indented by 8, which leaves 256 - 8 = 248 for
    // the segments.
    EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(8, 20, 248, 27));
    EXPECT_EQ(composite.getTitleLabel()->getName(), "SxLabelSegmentControllerLabel");
    EXPECT_EQ(composite.getTitleLabel()->getBounds(), juce::Rectangle<int>(0, 0, 190, 20));
    EXPECT_EQ(row->getSegmentButton(6)->getRight(), 248); // full width: 35 x 6 + 38

    // Copies the bound value into the row. This is the direction from model to view, so it must
    // not be reported as a change.
    composite.updateFromModel();
    EXPECT_EQ(selectedIndex(*row), 2);
    EXPECT_TRUE(spy.changes.isEmpty());

    // The click reaches the composite through its inner row. The composite stores the index in the
    // int and then names itself as the changed control, not the row.
    row->getSegmentButton(5)->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_EQ(value, 5);
    EXPECT_EQ(composite.getCurrentValue(), 5);
    ASSERT_EQ(spy.changes.size(), 1);
    EXPECT_EQ(spy.changes[0], &composite);

    // Unbound: refresh selects nothing, choices are still reported.
    composite.setValuePointer(nullptr);
    composite.updateFromModel();
    EXPECT_EQ(composite.getCurrentValue(), 0);
    // Without a pointer the current value reads as 0, but the row keeps showing the segment chosen
    // last.
    EXPECT_EQ(selectedIndex(*row), 5);
    row->getSegmentButton(1)->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_EQ(value, 5);
    EXPECT_EQ(spy.changes.size(), 2);

    // Inline title and compact height.
    SxLabelSegmentController inlined("inline", "Align", &value, 1, true);
    sxSetSize(inlined, 256, 40);
    // The title's width depends on the font, so it is measured. The row starts 5 pixels after the
    // text and takes what is left of 256.
    const int t = inlined.getTitleLabel()->getTextWidth();
    EXPECT_EQ(inlined.getTitleLabel()->getPosition(), juce::Point<int>(0, 3));
    EXPECT_EQ(inlined.getSegmentController()->getBounds(), juce::Rectangle<int>(t + 5, 0, 256 - t - 5, 22));
}

TEST(SxScrollingSegmentController, CentringArrowsAndClicks)
{
    struct Case
    {
        bool centred;
        int rowWidth, segments, segmentWidth;
        juce::Range<int> afterBuild, afterResize;
        bool rightArrow;
    };
    // After a build, a row that isn't centred leaves 40 pixels on both sides. A later resize
    // leaves 30 and centres a strip that fits: 200 fits into 300 - 60 = 240, so it starts at (300
    // - 200) / 2 = 50. A strip of 300 doesn't fit into 200 - 60 = 140, so the scroller fills 30 to
    // 170 and the right arrow appears.
    const Case cases[] = {
        { true, 300, 2, 100, { 50, 250 }, { 50, 250 }, false },
        { false, 300, 2, 100, { 40, 260 }, { 50, 250 }, false },
        { false, 200, 6, 50, { 40, 160 }, { 30, 170 }, true },
    };
    for (const auto& c : cases)
    {
        SxScrollingSegmentController row(c.centred);
        row.segmentWidth = c.segmentWidth;
        row.setSize(c.rowWidth, 27);
        for (int i = 0; i < c.segments; ++i)
            row.addSegment("Choice " + juce::String(i));
        row.buildSegmentButtons();
        EXPECT_EQ(row.getStrip()->getWidth(), c.segments * c.segmentWidth);
        auto* scroller = row.getScroller();
        EXPECT_EQ(scroller->getName(), "SxScrollingSegementControllerScroller");
        EXPECT_EQ(scroller->getComponentID(), "PresetScrollerComponent");
        EXPECT_EQ(juce::Range<int>(scroller->getX(), scroller->getRight()), c.afterBuild);
        EXPECT_FALSE(row.getLeftArrow()->isVisible());
        // JUCE calls resized() only when the size really changes, so the height goes to 28 and
        // back to force a new layout.
        row.setSize(c.rowWidth, 28);
        row.setSize(c.rowWidth, 27);
        EXPECT_EQ(juce::Range<int>(scroller->getX(), scroller->getRight()), c.afterResize);
        EXPECT_EQ(row.getRightArrow()->isVisible(), c.rightArrow);
        EXPECT_FALSE(row.getLeftArrow()->isVisible());
        EXPECT_EQ(row.getSegmentButton(c.segments - 1)->getWidth(), c.segmentWidth);

        if (c.rightArrow)
        {
            // Scrolled away from the start, there is something to the left. The arrow is checked
            // after another change of height, which runs the layout again.
            scroller->setViewPosition(60, 0);
            row.setSize(c.rowWidth, 28);
            EXPECT_TRUE(row.getLeftArrow()->isVisible());
        }
    }

    SxScrollingSegmentController row(false);
    row.segmentWidth = 100;
    row.setSize(300, 27);
    row.addSegment("Custom");
    row.addSegment("Square");
    row.addSegment("Wide");
    row.buildSegmentButtons();
    SegmentSpy spy;
    row.callback = &spy;
    sxSetEnabled(row, true);
    EXPECT_TRUE(row.getSegmentButton(0)->selected);
    // Unlike the plain row, which moves to its last segment, this one ignores an index out of
    // range. With three segments, 3 is the first index past the end.
    for (int index : { -1, 3 })
    {
        row.setSelectedSegment(index);
        EXPECT_TRUE(row.getSegmentButton(0)->selected);
    }
    // The chosen segment reports again; arrows report nothing.
    row.getSegmentButton(0)->triggerClick();
    row.getSegmentButton(2)->triggerClick();
    row.getLeftArrow()->triggerClick();
    testsupport::runPendingMessages();
    ASSERT_EQ(spy.reports.size(), 2u);
    EXPECT_EQ(spy.reports[0].first, 0);
    EXPECT_EQ(spy.reports[1].first, 2);
    // Reports carry a SegmentController pointer, and asSource() gives the one that stands for this
    // row.
    EXPECT_EQ(spy.reports[1].second, row.asSource());
    EXPECT_TRUE(row.getSegmentButton(2)->selected);
    EXPECT_FALSE(row.getSegmentButton(0)->selected);

    sxSetEnabled(row, false);
    // Segment 1 isn't the selected one, and even so the click adds no third report.
    row.getSegmentButton(1)->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_EQ(spy.reports.size(), 2u);

    listtest::savePng(snapshot(row), "scrolling-segment-row");
}
