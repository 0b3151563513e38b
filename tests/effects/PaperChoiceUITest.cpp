// The background choice panel of the ink-wash styles: its children and their
// places, what each mode shows, and the changes that reach the owner.

#include "StyleTestSupport.h"

#include "effects/inkwash/PaperChoiceUI.h"

#include "ui/SxLabel.h"
#include "ui/SxUIComponentCallback.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <gtest/gtest.h>

namespace
{
// Records what the panel reports. Changes are kept as control names in order of arrival, so a test
// can check both who reported and how often; pickedIndex starts at -1 so that a choice of item 0
// would still be noticed.
struct Owner : SxUIComponentCallback
{
    void controlChanged(juce::Component* control) override { changes.add(control != nullptr ? control->getName() : "null"); }
    void imageListItemChosen(GenericImageList* list, int index) override
    {
        pickedList = list;
        pickedIndex = index;
    }
    juce::StringArray changes;
    GenericImageList* pickedList = nullptr;
    int pickedIndex = -1;
};

// Reads the label through the segment control, where the panel writes the text for the current
// mode.
juce::String titleOf(PaperChoiceUI& panel)
{
    return panel.styleSegment->getTitleLabel()->getText();
}
}

TEST(PaperChoiceUI, ChildrenAndTheirPlaces)
{
    // JUCE components need its GUI set up first. Declared before the panel, this object is also
    // destroyed after it, so the panel never outlives the message manager.
    juce::ScopedJuceInitialiser_GUI gui;
    PaperChoiceUI panel;
    EXPECT_EQ(panel.getWidth(), 256);
    EXPECT_EQ(panel.getHeight(), 110);
    EXPECT_TRUE(panel.getName().isEmpty());
    // The size checked above comes from the constructor; this direct call places the children
    // without needing a window.
    panel.resized();
    struct Case
    {
        juce::Component* child;
        const char* name;
        juce::Rectangle<int> place;
    };
    // Places are relative to the parent, which for the controls is mainTab. The paper list and the
    // colour picker share the rectangle 197, 32, 30, 30, which works because the modes 0 and 1
    // show one of them at a time. The tint picker is centred below them: 200 + 12 and 197 + 15
    // both give 212.
    for (const Case& c : { Case { panel.mainTab, "mainTab", { 6, 4, 256, 110 } },
                           Case { panel.styleSegment, "imageStyleSegmentController", { 3, 14, 186, 51 } },
                           Case { panel.paperList, "backgroundPaperImageList", { 197, 32, 30, 30 } },
                           Case { panel.tintSlider, "imageBackgroundColorSlider", { 5, 63, 184, 40 } },
                           Case { panel.colorPicker, "tileBackgroundColorPicker2", { 197, 32, 30, 30 } },
                           Case { panel.tintColorPicker, "paperTintColorPicker", { 200, 68, 24, 24 } } })
    {
        ASSERT_NE(c.child, nullptr) << c.name;
        EXPECT_EQ(c.child->getName(), c.name);
        EXPECT_EQ(c.child->getBounds(), c.place) << c.name;
        // mainTab holds the other children, so it cannot be its own parent and is left out.
        if (c.child != panel.mainTab)
            EXPECT_EQ(c.child->getParentComponent(), panel.mainTab) << c.name;
    }
    EXPECT_EQ(panel.paperList->getGroupName(), "Thumbnail_Sumiko_Backgrounds");
    EXPECT_EQ(panel.paperList->title, "Background");
    // The order of the names fixes the mode numbers: 0 is Color and 1 is Paper.
    EXPECT_EQ(panel.styleSegment->getSegmentController()->getSegmentNames(), juce::StringArray({ "Color", "Paper" }));
    EXPECT_DOUBLE_EQ(panel.tintSlider->slider->getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ(panel.tintSlider->slider->getInterval(), 0.01);
    EXPECT_EQ(panel.tintSlider->slider->getTooltip(),
              "Tint the paper by moving to the right or leave default coloring by moving to the left.");
    EXPECT_EQ(panel.colorPicker->getSwatchColour(), juce::Colours::white);
}

TEST(PaperChoiceUI, ModeDecidesWhatShowsAndTheLabel)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PaperChoiceUI panel;
    // Without a mode a refresh leaves every control shown and the label.
    panel.updateFromModel();
    // The casts give the list a single element type, which the loop needs to deduce it from
    // pointers to different classes.
    for (auto* child : { (juce::Component*) panel.paperList, (juce::Component*) panel.tintSlider,
                         (juce::Component*) panel.colorPicker, (juce::Component*) panel.tintColorPicker })
        EXPECT_TRUE(child->isVisible()) << child->getName();
    EXPECT_EQ(titleOf(panel), "Choose a Background Style");

    int mode = 1;
    // The segment and the panel share one int: the segment writes the mode through its pointer and
    // the panel reads it through modePointer.
    panel.styleSegment->setValuePointer(&mode);
    panel.modePointer = &mode;
    struct Case
    {
        int mode;
        bool paper, colour;
        const char* label;
    };
    // Mode 7 matches neither segment, so both groups of controls are hidden, while the label falls
    // back to the Color text.
    for (const Case& c : { Case { 1, true, false, "Background Style : Paper" },
                           Case { 0, false, true, "Background Style : Color" },
                           Case { 7, false, false, "Background Style : Color" } })
    {
        mode = c.mode;
        // Writing to the int notifies nobody, so the panel has to be refreshed by hand before its
        // state is read.
        panel.updateFromModel();
        EXPECT_EQ(panel.paperList->isVisible(), c.paper) << c.mode;
        EXPECT_EQ(panel.tintSlider->isVisible(), c.paper) << c.mode;
        EXPECT_EQ(panel.tintColorPicker->isVisible(), c.paper) << c.mode;
        EXPECT_EQ(panel.colorPicker->isVisible(), c.colour) << c.mode;
        EXPECT_EQ(titleOf(panel), c.label) << c.mode;
        if (c.mode == 1)
            EXPECT_TRUE(styletest::saveSnapshot(panel, 110, "paper-choice-paper.png"));
    }
}

TEST(PaperChoiceUI, ChangesReachTheOwner)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PaperChoiceUI panel;
    Owner owner;
    panel.ownerCallback = &owner;
    int mode = 0;
    float tint = 0.0f;
    panel.styleSegment->setValuePointer(&mode);
    panel.tintSlider->setValuePointer(&tint);
    panel.modePointer = &mode;
    // Starts the panel in Color mode, so the visibility checked below can only come from the
    // segment's own refresh.
    panel.updateFromModel();

    // The segment writes the mode, reaches the owner and refreshes the panel.
    panel.styleSegment->segmentChanged(1, nullptr);
    // The test makes no refresh call of its own here: the mode, the owner's entry and the switched
    // controls all follow from the one segment call.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(owner.changes, juce::StringArray({ "imageStyleSegmentController" }));
    EXPECT_TRUE(panel.paperList->isVisible());
    EXPECT_FALSE(panel.colorPicker->isVisible());

    // Another control refreshes the panel without reaching the owner.
    panel.controlChanged(panel.colorPicker);
    // Still just the segment's entry. The next two reports therefore land at positions 1 and 2.
    EXPECT_EQ(owner.changes.size(), 1);

    // The synchronous notification runs the listeners before setValue returns; an asynchronous one
    // would leave no entry to read on the next line.
    panel.tintSlider->slider->setValue(0.4, juce::sendNotificationSync);
    EXPECT_EQ(owner.changes[1], "imageBackgroundColorSlider");
    panel.colorPickerChanged(panel.tintColorPicker, 0xFF0000FFu);
    EXPECT_EQ(owner.changes[2], "paperTintColorPicker");

    // List and index are passed on to the owner unchanged.
    panel.imageListItemChosen(panel.paperList, 3);
    EXPECT_EQ(owner.pickedList, panel.paperList);
    EXPECT_EQ(owner.pickedIndex, 3);
}
