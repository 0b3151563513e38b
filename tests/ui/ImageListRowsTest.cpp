/*
 * Checks the rows and composites that put image lists beside a caption or one or two sliders. Each
 * test registers a ListMainServices first, hands heap-allocated controls to an OwningPanel and
 * compares the bounds they take in a parent of known width. It then drives the selection and the
 * slider values by name, by index or through bound pointers. Where a ChoiceSpy is attached,
 * pending messages are run before it is read, because a list reports through the message loop.
 */
#include "ui/SxLabel.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelImageListTwoSliders.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelDualImageList.h"
#include "ui/lists/SxLabelImageList.h"

#include "ImageListTestSupport.h"
#include "ListTestHelpers.h"

#include <gtest/gtest.h>

using listtest::ChoiceSpy;
using listtest::ListMainServices;
using listtest::paperGroup;

namespace
{
// Looks at the direct children of parent only. The && chain reaches nth-- just for labels whose
// name matches, so nth counts matching labels, not children: with nth 1 the first match lowers it
// to 0 and the second is returned. Null means there were too few matches.
juce::Label* childLabel(juce::Component& parent, const juce::String& name, int nth = 0)
{
    for (auto* child : parent.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            if (label->getName() == name && nth-- == 0)
                return label;
    return nullptr;
}
}

TEST(SxLabelImageList, RowLayoutAndForwarding)
{
    // Declared before the panel so that it is destroyed after it: the services stay registered
    // while the panel deletes its children.
    ListMainServices services;
    listtest::OwningPanel panel;
    panel.setSize(256, 200);
    auto* row = new SxLabelImageList("paperImageList", "Paper", paperGroup, "Paper", false, false,
                                     "0, 0, left + parent.width, top + parent.height", true, true);
    panel.addAndMakeVisible(row);
    // The width follows the panel, but the height is the row's own 60, not the 200 that the
    // expression passed above would give.
    EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(0, 0, 256, 60));
    auto* list = row->imageList;
    EXPECT_EQ(list->getName(), "paperImageList");
    EXPECT_EQ(list->getBounds(), juce::Rectangle<int>(201, 10, 50, 50));
    EXPECT_TRUE(list->collapsed);
    EXPECT_EQ(list->columns, 3);
    // In integer division (254 - 16) / 3 is 79, and 79 - 12 is 67.
    EXPECT_EQ(list->thumbnailSize, 67); // rebuilt for the 254-pixel panel scroller
    EXPECT_EQ(list->getEntryCount(), 12);
    auto* caption = childLabel(*row, "SxLabelSliderLabel");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getBounds(), juce::Rectangle<int>(36, 25, 150, 23));
    EXPECT_EQ(caption->getJustificationType(), juce::Justification::right);

    ChoiceSpy spy;
    // Attached before the setters run, so that a report caused by one of them would be recorded.
    list->listener = &spy;
    // Folder, extension and case do not count in the match, so this finds "paper 03" at index 2.
    row->setSelectedName("Textures/Paper 03.png");
    EXPECT_EQ(list->getSelectedIndex(), 2);
    row->setSelectedIndex(5);
    EXPECT_EQ(list->getSelectedIndex(), 5);
    // A report would arrive through the message loop, so the empty check proves something only
    // once the queue has run.
    testsupport::runPendingMessages();
    EXPECT_TRUE(spy.indexes.isEmpty());
    listtest::savePng(uitest::snapshot(*row), "label-image-list");
}

TEST(SxLabelDualImageList, FirstListFollowsItsCaption)
{
    ListMainServices services;
    listtest::OwningPanel panel;
    panel.setSize(256, 200);
    // Two caption widths show that the first list moves with the text, while the second stays at x
    // 205.
    for (const juce::String caption : { "Strokes", "A much longer stroke caption" })
    {
        auto* row = new SxLabelDualImageList("dual", caption, paperGroup, "Strokes", "Edge", paperGroup, "Edges",
                                             false, false, "0, 0, left + parent.width, top + parent.height");
        panel.addAndMakeVisible(row);
        EXPECT_EQ(row->getName(), "dual");
        // The cast turns a missing label and a label of another type alike into null, which the
        // assertion below catches.
        auto* first = dynamic_cast<SxLabel*>(childLabel(*row, "SxLabelSliderLabel", 0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(row->imageList->getX(), first->getTextWidth() + 20) << caption;
        EXPECT_EQ(row->secondImageList->getBounds(), juce::Rectangle<int>(205, 10, 50, 50));
        row->setFirstSelectedName("paper 04");
        row->setSecondSelectedName("PAPER 09.png");
        EXPECT_EQ(row->imageList->getSelectedIndex(), 3);
        EXPECT_EQ(row->secondImageList->getSelectedIndex(), 8);
        // A deleted component leaves its parent, so the panel does not delete it again and the
        // next pass finds the panel empty.
        delete row;
    }
}

TEST(SxLabelImageListSlider, CompactLayoutAndModelRefresh)
{
    ListMainServices services;
    listtest::OwningPanel panel;
    panel.setSize(300, 200);
    auto* composite = new SxLabelImageListSlider("grainImageListSlider", nullptr, "Grain Strength", paperGroup,
                                                 "Grain", false, false, "0, 0, left + parent.width, top + parent.height",
                                                 true, true, true);
    panel.addAndMakeVisible(composite);
    EXPECT_EQ(composite->getBounds(), juce::Rectangle<int>(0, 3, 300, 50));
    // The compact row is 50 high, just as high as its list. From the left, the label ends at 95,
    // the slider runs from 100 to 240 and the list starts at 249.
    EXPECT_EQ(composite->imageList->getBounds(), juce::Rectangle<int>(249, 0, 50, 50));
    EXPECT_EQ(composite->slider->getX(), 100);
    EXPECT_EQ(composite->slider->getRight(), 240);
    EXPECT_EQ(composite->label->getBounds(), juce::Rectangle<int>(0, 10, 95, 23));

    // The bound name differs in case and carries an extension: still found, not reported.
    ChoiceSpy spy;
    composite->imageList->listener = &spy;
    float strength = 0.3f;
    const juce::String chosen = "PAPER 06.png";
    composite->setValuePointer(&strength);
    // The name is bound by assigning a field, so the selection can change only when
    // updateFromModel reads through the pointer.
    composite->selectedNamePointer = &chosen;
    composite->updateFromModel();
    EXPECT_EQ(composite->imageList->getSelectedIndex(), 5);
    // The tolerance covers the step from float to double: 0.3f is about 1.2e-8 above 0.3.
    EXPECT_NEAR(composite->slider->getValue(), 0.3, 1e-6);
    testsupport::runPendingMessages();
    EXPECT_TRUE(spy.indexes.isEmpty());

    // The regular layout.
    auto* regular = new SxLabelImageListSlider("snow", nullptr, "Snow Strength", paperGroup, "Snow", false, false,
                                               "0, 0, left + parent.width, top + parent.height", true, true, false);
    panel.addAndMakeVisible(regular);
    EXPECT_EQ(regular->getBounds(), juce::Rectangle<int>(0, 0, 300, 60));
    EXPECT_EQ(regular->imageList->getBounds(), juce::Rectangle<int>(249, 10, 50, 50));
    EXPECT_EQ(regular->slider->getBounds(), juce::Rectangle<int>(5, 18, 240, 34));

    // Without a caption only the slider is there.
    SxLabelImageListSlider bare("bare", nullptr, {}, paperGroup, "x", false, false, {}, true, true, false);
    EXPECT_EQ(bare.imageList, nullptr);
    EXPECT_EQ(bare.getNumChildComponents(), 1);
    // With no list to select in, both calls must simply return. The composite lives on the stack,
    // so it must not be added to the panel, which would delete it.
    bare.selectImageByName("paper 01");
    bare.updateFromModel();
    listtest::savePng(uitest::snapshot(*composite), "image-list-slider");
}

TEST(SxLabelImageListTwoSliders, LayoutAndBothSliders)
{
    ListMainServices services;
    listtest::OwningPanel panel;
    panel.setSize(305, 200);
    auto* composite = new SxLabelImageListTwoSliders("washStrengthSlider", nullptr, "Wash Strength", "Color Shift",
                                                     paperGroup, "Washes", false);
    panel.addAndMakeVisible(composite);
    EXPECT_EQ(composite->getBounds(), juce::Rectangle<int>(0, 0, 300, 60));
    EXPECT_EQ(composite->imageList->getBounds(), juce::Rectangle<int>(249, 7, 50, 50));
    // The parts meet without overlapping: the first slider ends at 5 + 119 = 124, where the second
    // starts, and that one ends at 248, just before the list at 249.
    EXPECT_EQ(composite->slider->getBounds(), juce::Rectangle<int>(5, 22, 119, 30));
    EXPECT_EQ(composite->secondSlider->getBounds(), juce::Rectangle<int>(124, 22, 124, 30));
    auto* secondary = childLabel(*composite, "SxLabelImageListTwoSlidersLabelSecondary");
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(secondary->getPosition(), juce::Point<int>(115, 5));

    float a = 0.2f, b = 0.7f;
    composite->setValuePointer(&a);
    composite->setSecondValuePointer(&b);
    // No name is bound here, so updateFromModel refreshes the two sliders and must leave this
    // selection alone.
    composite->imageList->setSelectedIndex(4);
    composite->updateFromModel();
    EXPECT_NEAR(composite->slider->getValue(), 0.2, 1e-6);
    EXPECT_NEAR(composite->secondSlider->getValue(), 0.7, 1e-6);
    EXPECT_EQ(composite->imageList->getSelectedIndex(), 4);
    composite->setSliderEnabled(false);
    EXPECT_FALSE(composite->secondSlider->isEnabled());
}
