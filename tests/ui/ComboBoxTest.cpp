#include "ui/lists/SxComboBox.h"

#include "ListTestHelpers.h"
#include "UiTestHelpers.h"

#include <gtest/gtest.h>

using uitest::snapshot;

namespace
{
struct ComboSpy : juce::ComboBox::Listener
{
    juce::Array<int> ids;
    void comboBoxChanged(juce::ComboBox* box) override { ids.add(box->getSelectedId()); }
};

// The one pop-up menu window that is open, if any.
juce::Component* openMenuWindow()
{
    return juce::Component::getCurrentlyModalComponent(0);
}
}

TEST(SxComboBox, FontChooserShowsTheChosenFamilyAndReportsOnce)
{
    SxComboBox box("textFontComboBox", 250, true);
    box.setSize(150, 24);
    const auto families = juce::Font::findAllTypefaceNames();
    ASSERT_GE(families.size(), 2);
    for (int i = 0; i < families.size(); ++i)
        box.addItem(families[i], i + 1);
    ComboSpy spy;
    box.addListener(&spy);

    box.setSelectedId(1, juce::dontSendNotification);
    box.setSelectedId(2);
    ASSERT_TRUE(testsupport::runUntil([&] { return ! spy.ids.isEmpty(); }));
    ASSERT_EQ(spy.ids.size(), 1);
    EXPECT_EQ(spy.ids[0], 2);
    auto* label = box.getTextLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), families[1]);
    EXPECT_EQ(label->getFont().getTypefaceName(), families[1]);
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 17.0f);

    // The shown id again: nothing. After the label changed: rewritten and reported.
    box.setSelectedId(2);
    testsupport::runPendingMessages();
    EXPECT_EQ(spy.ids.size(), 1);
    label->setText("edited", juce::dontSendNotification);
    box.setSelectedId(2);
    EXPECT_TRUE(testsupport::runUntil([&] { return spy.ids.size() >= 2; }));
    EXPECT_EQ(label->getText(), families[1]);
    EXPECT_EQ(spy.ids.size(), 2);

    // A box without a selection reports nothing for its first choice.
    SxComboBox empty("plain", 120, false);
    empty.addItem("One", 1);
    empty.addItem("Two", 2);
    ComboSpy emptySpy;
    empty.addListener(&emptySpy);
    empty.setSelectedId(2);
    testsupport::runPendingMessages();
    EXPECT_TRUE(emptySpy.ids.isEmpty());
    EXPECT_EQ(empty.getSelectedId(), 2);
    box.removeListener(&spy);
    empty.removeListener(&emptySpy);
}

TEST(SxComboBox, SkinArrowsOnlyWhenEnabled)
{
    SxComboBox box("plain", 120, false);
    box.setSize(100, 20);
    box.addItem("Normal", 1);
    box.setSelectedId(1, juce::dontSendNotification);
    auto image = snapshot(box);
    listtest::savePng(image, "combo-box");
    // The body is flat (65, 65, 65); the arrows sit in the 20-pixel button area at the right.
    EXPECT_EQ(image.getPixelAt(60, 2), juce::Colour(65, 65, 65));
    const juce::Colour arrow = image.getPixelAt(90, 8);
    EXPECT_EQ(arrow, juce::Colour(180, 180, 180));
    EXPECT_EQ(image.getPixelAt(90, 10), juce::Colour(65, 65, 65)); // gap between the triangles
    box.setEnabled(false);
    image = snapshot(box);
    EXPECT_EQ(image.getPixelAt(90, 8), juce::Colour(65, 65, 65));
}

TEST(SxComboBox, ListTallerThanTheLimitScrollsInsideIt)
{
    uitest::TestWindow window(400, 600);
    auto* box = new SxComboBox("paintComboBox", 120, false);
    window.addAndMakeVisible(box);
    box->setBounds(20, 100, 120, 17);
    for (int i = 1; i <= 30; ++i)
        box->addItem("Item " + juce::String(i), i);
    box->setSelectedId(1, juce::dontSendNotification);
    ComboSpy spy;
    box->addListener(&spy);

    // Without keyboard focus under a bare X server the menu closes itself on
    // its first timer tick, so everything is checked before messages run.
    box->showPopup();
    auto* menu = openMenuWindow();
    ASSERT_NE(menu, nullptr);
    EXPECT_LE(menu->getHeight(), 120);
    EXPECT_GE(menu->getHeight(), 100);
    EXPECT_GE(menu->getScreenY(), box->getScreenBounds().getBottom() - 1);
    listtest::savePng(menu->createComponentSnapshot(menu->getLocalBounds()), "combo-menu");

    // Down and Return choose the second item through the box's own selection.
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(testsupport::runUntil([&] { return openMenuWindow() == nullptr && ! spy.ids.isEmpty(); }));
    ASSERT_EQ(spy.ids.size(), 1);
    EXPECT_EQ(spy.ids[0], 2);
    EXPECT_FLOAT_EQ(box->getTextLabel()->getFont().getHeight(), 17.0f);
    box->removeListener(&spy);
}
