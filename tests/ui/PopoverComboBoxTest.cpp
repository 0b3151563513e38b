/*
 * Builds pop-over lists, shows them against an anchor component, and checks their layout, their
 * choices and how they close. Each test registers main services first, fills a box, sets its
 * callback and then calls showPopover, after which the scroller, rows and call-out can be
 * inspected. Clicks and closing go through the message queue, so a test has to run pending
 * messages before it reads what the callback received.
 */
#include "ui/SxPopoverComboBoxCallback.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxNoDisableButton.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxPopoverComboBox.h"
#include "ui/lists/SxScroller.h"

#include "ImageListTestSupport.h"
#include "ListTestHelpers.h"

#include <gtest/gtest.h>

using listtest::ListMainServices;

namespace
{
// Keeps reports in order of arrival together with the box that sent them, so one spy can serve
// several boxes. The boxes hold a plain pointer to it, so tests declare the spy before the boxes
// and it is destroyed after them.
struct PopoverSpy : SxPopoverComboBoxCallback
{
    std::vector<std::pair<SxPopoverComboBox*, int>> chosen;
    std::vector<std::pair<SxPopoverComboBox*, juce::Component*>> closed;
    void popoverItemChosen(SxPopoverComboBox* box, int index) override { chosen.emplace_back(box, index); }
    void popoverControlChanged(SxPopoverComboBox* box, juce::Component* control) override
    {
        closed.emplace_back(box, control);
    }
};

const juce::Colour light(250, 250, 250);

// Texts count from 1 but rows from 0, so row 3 reads "Layer 4". The list is 125 wide and at most
// 500 high.
std::unique_ptr<SxPopoverComboBox> filledBox(int count, PopoverSpy* spy)
{
    auto box = std::make_unique<SxPopoverComboBox>("addLayerButtonComboBox", 125, 500, true);
    box->callback = spy;
    for (int i = 0; i < count; ++i)
        box->addItem("Layer " + juce::String(i + 1), 14.0f, light);
    return box;
}

juce::Component* anchorIn(ListMainServices& services)
{
    auto* anchor = new juce::Component("anchor");
    services.main.addAndMakeVisible(anchor);
    anchor->setBounds(400, 60, 40, 24);
    return anchor;
}
}

TEST(SxPopoverComboBox, ListHeightAndRowLayout)
{
    ListMainServices services;
    auto* anchor = anchorIn(services);
    PopoverSpy spy;
    // Rows take 35 pixels each: 20 rows need 700 and are cut to the limit of 500, while 5 rows
    // need 175 and fit.
    for (const auto& [count, height] : { std::pair<int, int> { 20, 500 }, { 5, 175 } })
    {
        auto box = filledBox(count, &spy);
        box->showPopover(anchor);
        auto* scroller = box->getScroller();
        ASSERT_NE(scroller, nullptr);
        EXPECT_EQ(scroller->getName(), "SxPopoverComponentScroller");
        EXPECT_EQ(scroller->getHeight(), height) << count;
        EXPECT_EQ(scroller->getWidth(), 125);
        // The inner area keeps its full height, 700 for 20 rows, even when the scroller shows only
        // 500 of it.
        EXPECT_EQ(box->getListArea()->getHeight(), 35 * count);
        EXPECT_EQ(box->getListArea()->getName(), "SxLayoutComponentScrollerInsideComponent");
        EXPECT_EQ(box->getRow(3)->getBounds(), juce::Rectangle<int>(0, 105, 125, 32));
        ASSERT_NE(box->getCallOut(), nullptr);
        EXPECT_EQ(&box->getCallOut()->getContent(), scroller);
        EXPECT_TRUE(services.presented.contains(box->getCallOut()));
        // Each row is followed by a one-pixel etched line in the middle of a 3-pixel gap.
        int separators = 0;
        // Row 3 covers y 105 to 136, so its gap is 137 to 139 and the line sits at 138. It is
        // inset by 3 on both sides: 125 - 6 = 119. Counting the matches also catches a line added
        // twice.
        for (auto* child : box->getListArea()->getChildren())
            if (child->getBounds() == juce::Rectangle<int>(3, 3 * 35 + 33, 119, 1))
                ++separators;
        EXPECT_EQ(separators, 1);
        auto* label = dynamic_cast<juce::Label*>(box->getRow(3)->getChildComponent(0));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getName(), "popovercomboBoxLabel3");
        EXPECT_EQ(label->getText(), "Layer 4");
        EXPECT_EQ(label->getBounds(), box->getRow(3)->getLocalBounds());
        if (count == 5)
            listtest::savePng(box->getCallOut()->createComponentSnapshot(box->getCallOut()->getLocalBounds()),
                              "popover");
    }
    EXPECT_TRUE(spy.chosen.empty());
}

TEST(SxPopoverComboBox, ChoicesDisabledRowsAndEscape)
{
    ListMainServices services;
    auto* anchor = anchorIn(services);
    PopoverSpy spy;
    auto box = std::make_unique<SxPopoverComboBox>("open", 100, 150, true);
    box->callback = &spy;
    box->addImageItem("Picture", uitest::solidImage(64, 32, juce::Colours::orange));
    box->addDisabledItem("Recent", 14.0f, light);
    box->addItem("Image...", 14.0f, light);
    box->addItem("Image...", 14.0f, light);
    EXPECT_EQ(box->getItemText(0), "Picture");
    EXPECT_EQ(box->getItemText(1), "Recent");
    EXPECT_EQ(box->getRow(2)->getName(), "2");

    // Both rows that share a text switch together.
    box->setItemEnabled("Image...", false);
    EXPECT_FALSE(box->getRow(2)->isEnabled());
    EXPECT_FALSE(box->getRow(3)->isEnabled());
    box->setItemEnabled("Image...", true);
    EXPECT_TRUE(box->getRow(3)->isEnabled());

    box->showPopover(anchor);
    // The disabled row keeps its text at full strength and cannot be chosen.
    auto* disabledLabel = box->getRow(1)->getChildComponent(0);
    // JUCE normally draws the label of a disabled component at half alpha, so the label needs this
    // look and feel to stay at full strength.
    EXPECT_EQ(&disabledLabel->getLookAndFeel(), &SxNoDisableButton::getSharedInstance());
    const auto disabledShot = uitest::snapshot(*box->getRow(1));
    const auto enabledShot = uitest::snapshot(*box->getRow(2));
    // The two rows hold different texts and can't be compared pixel by pixel. Their highest alpha
    // is compared instead, which would drop if one row were dimmed.
    int brightestDisabled = 0, brightestEnabled = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 100; ++x)
        {
            brightestDisabled = juce::jmax(brightestDisabled, (int) disabledShot.getPixelAt(x, y).getAlpha());
            brightestEnabled = juce::jmax(brightestEnabled, (int) enabledShot.getPixelAt(x, y).getAlpha());
        }
    EXPECT_EQ(brightestDisabled, brightestEnabled);
    // triggerClick only posts a message. Without running the queue, the empty list below would
    // prove nothing.
    box->getRow(1)->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_TRUE(spy.chosen.empty());

    // Escape closes the list and reports the call-out, with no index.
    auto* callOut = box->getCallOut();
    callOut->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    // Closing finishes asynchronously, so wait for the report. The call-out pointer was taken
    // beforehand and is only compared from here on, not dereferenced.
    ASSERT_TRUE(testsupport::runUntil([&] { return ! spy.closed.empty(); }));
    EXPECT_TRUE(spy.chosen.empty());
    ASSERT_EQ(spy.closed.size(), 1u);
    EXPECT_EQ(spy.closed[0].first, box.get());
    EXPECT_EQ(spy.closed[0].second, callOut);

    // A new box for a new showing: the picture row reports index 0, and the
    // call-out goes away without a further report.
    auto second = std::make_unique<SxPopoverComboBox>("open", 100, 150, true);
    second->callback = &spy;
    second->addImageItem("Picture", uitest::solidImage(64, 32, juce::Colours::orange));
    second->addItem("Project...", 14.0f, light);
    second->showPopover(anchor);
    // This is the text row after the picture, so the expected index 1 shows that an image row
    // takes up an index as well.
    second->getRow(1)->triggerClick();
    ASSERT_TRUE(testsupport::runUntil([&] { return ! spy.chosen.empty(); }));
    ASSERT_EQ(spy.chosen.size(), 1u);
    EXPECT_EQ(spy.chosen[0], std::make_pair(second.get(), 1));
    EXPECT_EQ(second->getCallOut(), nullptr);
    // The single entry is still the one from Escape on the first box; making a choice adds no
    // closing report.
    EXPECT_EQ(spy.closed.size(), 1u);
}

TEST(SxPopoverComboBox, OwnerMayDeleteTheBoxInItsReport)
{
    ListMainServices services;
    auto* anchor = anchorIn(services);
    // Deletes the box while the box is still inside its own report. This passes only if the box
    // leaves its members alone once popoverItemChosen has returned.
    struct Deleter : SxPopoverComboBoxCallback
    {
        SxPopoverComboBox* box = nullptr;
        int index = -1;
        void popoverItemChosen(SxPopoverComboBox* chosenBox, int chosen) override
        {
            index = chosen;
            delete chosenBox;
            box = nullptr;
        }
    } deleter;
    // Held by a plain pointer because the callback deletes it; a smart pointer here would delete
    // it a second time.
    auto* box = new SxPopoverComboBox("menu", 150, 70, false);
    deleter.box = box;
    box->callback = &deleter;
    box->addItem("Normal", 14.0f, light);
    box->addItem("Multiply", 14.0f, light);
    box->showPopover(anchor);
    box->getRow(1)->triggerClick();
    // Waits on the deleter's own field, since the box no longer exists once the report has been
    // handled.
    EXPECT_TRUE(testsupport::runUntil([&] { return deleter.index == 1; }));
    EXPECT_EQ(deleter.box, nullptr);
}
