/*
 * Checks a row of picture tabs: how wide they are and where they lie, which one is selected, and
 * when the callback is told. makeRow sets the bounds and the width mode, adds the tabs and calls
 * layoutTabs last; the finished row has tab 0 selected. Simulated clicks arrive as messages, so
 * the tests run the pending messages before they look at the result, or call buttonClicked
 * directly.
 */
#include "presets/PresetSegmentController.h"
#include "presets/PresetSegmentControllerCallback.h"

#include "common/Waits.h"

#include <gtest/gtest.h>

namespace
{
struct RowSpy : PresetSegmentControllerCallback
{
    std::vector<int> taps;
    void segmentSelected(int index, PresetSegmentController*, juce::Button*) override { taps.push_back(index); }
};

// A tab picture of 214 x 56 pixels (drawn 107 x 28) in one colour.
juce::Image tabImage(juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, 214, 56, true);
    image.clear(image.getBounds(), colour);
    return image;
}

juce::Label* labelOf(juce::Component* tab)
{
    // A tab without such a child, or with one that is no label, gives nullptr.
    return dynamic_cast<juce::Label*>(tab->findChildWithID("SxTiledButtonsLabel"));
}

std::unique_ptr<PresetSegmentController> makeRow(const juce::StringArray& labels, bool variable, int width = 600)
{
    auto row = std::make_unique<PresetSegmentController>(true);
    row->setBounds(0, 0, width, 28);
    row->variableWidths = variable;
    for (const auto& label : labels)
        row->addTab(tabImage(juce::Colours::grey), tabImage(juce::Colours::grey), tabImage(juce::Colours::cyan), label);
    row->layoutTabs();
    return row;
}
}

TEST(PresetSegmentController, WidthsNamesAndTheFirstSelection)
{
    const juce::String longLabel = "A rather long style name";
    auto row = makeRow({ "A", longLabel, "B" }, true);
    RowSpy spy;
    row->callback = &spy;
    // Half of the 214 x 56 picture, which holds two pixels for each drawn one.
    EXPECT_EQ(row->baseTabWidth, 107);
    EXPECT_EQ(row->tabHeight, 28);
    // The text width at size 14 plus 32. It is measured here because fonts differ between
    // machines, and the assertion below makes sure that the label really outgrows 107, or the
    // variable width would go unproved.
    const int wide = juce::Font(14.0f).getStringWidth(longLabel) + 32;
    ASSERT_GT(wide, 107);
    EXPECT_EQ(row->getTabWidth(0), 107);
    EXPECT_EQ(row->getTabWidth(1), wide);
    EXPECT_EQ(row->getTabWidth(7), 107); // outside the stored widths
    EXPECT_EQ(row->getTabX(0), 0);
    // The x of a tab is the sum of the widths before it: 107 for "A" plus the wide one.
    EXPECT_EQ(row->getTabX(2), 107 + wide);
    EXPECT_EQ(row->getTotalTabWidth(), 214 + wide);
    EXPECT_EQ(row->getWidestTabWidth(), wide);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(row->tabs[i]->getName(), juce::String(i));
        EXPECT_EQ(row->tabs[i]->getBounds(), juce::Rectangle<int>(row->getTabX(i), 0, row->getTabWidth(i), 28));
        auto* label = labelOf(row->tabs[i]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getWidth(), row->getTabWidth(i));
        EXPECT_EQ(label->getBounds().getCentre().x, row->getTabWidth(i) / 2);
    }
    // Centred in the row, tab 0 selected without a report.
    EXPECT_EQ(row->innerStrip->getX(), (600 - row->getTotalTabWidth()) / 2);
    EXPECT_EQ(row->selectedTab, row->tabs[0]);
    EXPECT_EQ(labelOf(row->tabs[0])->findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ(labelOf(row->tabs[1])->findColour(juce::Label::textColourId), juce::Colours::black);
    EXPECT_TRUE(spy.taps.empty());

    // Fixed widths keep the base width.
    auto fixed = makeRow({ "A", longLabel }, false);
    EXPECT_EQ(fixed->getTabWidth(1), 107);
}

TEST(PresetSegmentController, ClicksSelectReportAndRespectTheState)
{
    auto row = makeRow({ "A", "B", "C" }, false);
    RowSpy spy;
    row->callback = &spy;
    // JUCE images compare by their shared pixel data and not by content, so this copy identifies
    // the selected picture after the click.
    const auto selectedPicture = row->tabs[0]->getNormalImage();

    row->tabs[2]->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_EQ(spy.taps, std::vector<int>({ 2 }));
    EXPECT_EQ(row->selectedTab, row->tabs[2]);
    EXPECT_EQ(labelOf(row->tabs[2])->findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ(labelOf(row->tabs[0])->findColour(juce::Label::textColourId), juce::Colours::black);
    // The old tab gets its own pictures back.
    EXPECT_NE(row->tabs[0]->getNormalImage(), selectedPicture);

    // The selected tab does nothing.
    row->tabs[2]->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_EQ(spy.taps.size(), 1u);

    // A disabled row ignores clicks but keeps showing its selection.
    row->setEnabled(false);
    // Called directly, as a click on a tab of a disabled row would not get this far; the row has
    // to refuse by itself.
    row->buttonClicked(row->tabs[1]);
    EXPECT_EQ(spy.taps.size(), 1u);
    EXPECT_EQ(row->selectedTab, row->tabs[2]);

    // selectTab tells nobody.
    row->setEnabled(true);
    row->selectTab(1);
    // Index 9 is beyond the three tabs and is ignored, so tab 1 stays selected.
    row->selectTab(9);
    EXPECT_EQ(row->selectedTab, row->tabs[1]);
    EXPECT_EQ(spy.taps.size(), 1u);
}

TEST(PresetSegmentController, TabsOfAnOverflowingRowNeverOverlap)
{
    const juce::StringArray names { "Heavenly Photo", "Heavenly Detail", "Romantic Colors", "Dreamy Photo",
                                    "Romantic Scene",  "Morning Light",   "Captured Moments", "Golden Memories",
                                    "Warm Glow",       "Day Dream",       "Vivid Memory Lane Extended" };
    // Fixed tabs keep 107, so a long name has to stay within that; variable tabs grow, so a tab's
    // start has to follow the real widths before it.
    for (const bool variable : { false, true })
    {
        SCOPED_TRACE(variable ? "variable widths" : "fixed widths");
        auto row = makeRow(names, variable, 500);
        // Eleven fixed tabs are 1177 wide in a row of 500. Without an overflow the checks below
        // would miss their case.
        ASSERT_GT(row->getTotalTabWidth(), row->getWidth());
        for (int i = 0; i < names.size(); ++i)
        {
            auto* tab = row->tabs[i];
            // Touching is allowed: getRight is the first x after a tab, equal to the next tab's
            // start when there is no gap.
            if (i > 0)
                EXPECT_LE(row->tabs[i - 1]->getRight(), tab->getX()) << names[i];
            auto* label = labelOf(tab);
            ASSERT_NE(label, nullptr);
            // The label, and so its text, stays inside its own tab.
            EXPECT_TRUE(tab->getLocalBounds().contains(label->getBounds())) << names[i];
        }
    }
}
