/*
 * Exercises the image pickers: hover previews over thumbnails, the list shown in a call-out, the
 * list in a sliding panel with a colour picker, and the composite with slider, swatch and list.
 * Mouse, key and timer handlers are mostly called directly, while button clicks and slides finish
 * through the message loop and are awaited with runUntil. Spies count the reports, because a
 * choice must arrive exactly once and a dismissal must follow the rules of its presentation.
 * Colours belong to the test and are handed over by address, so a change shows up in the test's
 * own variable.
 */
#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelColorPicker.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/ImageListButton.h"
#include "ui/lists/ImageListButtonHoverOverComponent.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxColorPickerImageList.h"
#include "ui/lists/SxLabelImageListWithColorPickerInImageList.h"
#include "ui/lists/SxScroller.h"

#include "ImageListTestSupport.h"
#include "ListTestHelpers.h"

#include <gtest/gtest.h>

using listtest::ChoiceSpy;
using listtest::ListMainServices;
using listtest::paperGroup;

namespace
{
// Counts direct children only and skips hidden boxes, so a box that is closed but still attached
// does not count.
int callOutsIn(juce::Component& parent)
{
    int count = 0;
    for (auto* child : parent.getChildren())
        if (dynamic_cast<SxCallOutBox*>(child) != nullptr && child->isVisible())
            ++count;
    return count;
}

// Builds an event to pass straight to a handler; no real pointer is moved and the handler runs at
// once.
juce::MouseEvent eventOn(juce::Component& c)
{
    return uitest::mouseEvent(&c, { 5, 5 }, juce::Time::currentTimeMillis(), { 5, 5 }, false);
}
}

TEST(ImageListButton, OnePreviewAtATime)
{
    ListMainServices services;
    auto* list = new GenericImageList(false, false, {}, false);
    list->useHoverButtons = true;
    list->columns = 3;
    list->setSource(paperGroup, {});
    services.main.addAndMakeVisible(list);
    list->setBounds(10, 40, 254, 300);
    list->rebuild();
    auto* a = dynamic_cast<ImageListButton*>(list->getThumbnailButtons()[0]);
    auto* b = dynamic_cast<ImageListButton*>(list->getThumbnailButtons()[1]);
    // Assertions, because the casts give nullptr if the list built another kind of button, and
    // both pointers are dereferenced below.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    a->mouseEnter(eventOn(*a));
    // The current call-out is static, shared by all buttons. That is how entering one thumbnail
    // can close the preview of another.
    auto* first = ImageListButton::getCurrentHoverCallOut();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(a->getHoverComponent(), nullptr);
    EXPECT_EQ(a->getHoverComponent()->getName(), "hoverOverComponent");
    EXPECT_EQ(a->getHoverComponent()->getBounds().getWidth(), 300);
    // Compares addresses: the box shows the button's own hover component and not a copy.
    EXPECT_EQ(&first->getContent(), a->getHoverComponent());
    EXPECT_EQ(callOutsIn(services.main), 1);
    listtest::savePng(first->createComponentSnapshot(first->getLocalBounds()), "hover-preview");

    // Straight onto the next thumbnail: the preview is replaced, never doubled.
    b->mouseEnter(eventOn(*b));
    EXPECT_NE(ImageListButton::getCurrentHoverCallOut(), nullptr);
    EXPECT_EQ(&ImageListButton::getCurrentHoverCallOut()->getContent(), b->getHoverComponent());
    EXPECT_EQ(callOutsIn(services.main), 1);
    b->mouseExit(eventOn(*b));
    EXPECT_EQ(ImageListButton::getCurrentHoverCallOut(), nullptr);
    EXPECT_EQ(callOutsIn(services.main), 0);

    // The ten-second timer and a release both close it.
    a->mouseEnter(eventOn(*a));
    // Calling the callback by hand with the timer's ID stands in for the wait.
    a->timerCallback(ImageListButton::previewTimer);
    EXPECT_EQ(ImageListButton::getCurrentHoverCallOut(), nullptr);
    a->mouseEnter(eventOn(*a));
    a->mouseUp(eventOn(*a));
    EXPECT_EQ(ImageListButton::getCurrentHoverCallOut(), nullptr);

    // Destroying the list while a preview shows leaves nothing behind.
    b->mouseEnter(eventOn(*b));
    delete list;
    // As the pointer is static it outlives the list, so it has to be cleared or the next hover
    // would meet a deleted box.
    EXPECT_EQ(ImageListButton::getCurrentHoverCallOut(), nullptr);
    EXPECT_EQ(callOutsIn(services.main), 0);
}

TEST(GenericImageList, CallOutPresentation)
{
    ListMainServices services;
    ChoiceSpy spy;
    auto* list = new GenericImageList(false, true, "0, 0, left + 256, top + 400", false);
    list->listener = &spy;
    list->collapsed = true;
    list->columns = 3;
    list->title = "Borders";
    list->setSource(paperGroup, {});
    list->setSize(50, 50);
    services.controls->addAndMakeVisible(list);
    list->setTopLeftPosition(190, 100);
    list->rebuild();
    ASSERT_NE(list->getCallOutPanel(), nullptr);
    EXPECT_EQ(list->getSlideComponent(), nullptr);
    EXPECT_EQ(list->getCancelButton(), nullptr);
    // Integer arithmetic: 256 - 16 = 240, divided among 3 columns is 80, less 12 leaves 68.
    EXPECT_EQ(list->thumbnailSize, (256 - 16) / 3 - 12);

    list->toggle();
    auto* box = list->getCallOutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->verticalOnly);
    EXPECT_TRUE(services.presented.contains(box));
    listtest::savePng(box->createComponentSnapshot(box->getLocalBounds()), "image-list-call-out");

    list->getThumbnailButtons()[6]->triggerClick();
    // triggerClick only posts a message, so the choice arrives later. The size check that follows
    // makes sure it came once.
    ASSERT_TRUE(testsupport::runUntil([&] { return ! spy.indexes.isEmpty(); }));
    ASSERT_EQ(spy.indexes.size(), 1);
    EXPECT_EQ(spy.indexes[0], 6);
    EXPECT_FALSE(list->isOpen());
    EXPECT_FALSE(box->isVisible());

    // Escape closes the call-out without a choice: nothing reported, no longer open.
    list->toggle();
    // Fetched again after reopening instead of relying on the pointer from the first round.
    box = list->getCallOutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(list->isOpen());
    EXPECT_TRUE(box->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(testsupport::runUntil([&] { return ! list->isOpen() && ! box->isVisible(); }));
    EXPECT_EQ(spy.indexes.size(), 1);
    delete list;
}

TEST(SxColorPickerImageList, ClosingReportsTheUnchangedIndex)
{
    ListMainServices services;
    listtest::setAutoClose(true);
    // The row gets the address of this variable, so it is declared ahead of the panel and outlives
    // it.
    juce::uint32 colour = 0x204080ffu;
    listtest::OwningPanel panel;
    panel.setSize(256, 100);
    services.controls->addAndMakeVisible(panel);
    auto* row = new SxLabelImageListWithColorPickerInImageList("unused", "Paper", "Tint", &colour, paperGroup, "Paper",
                                                                false, false, "0, 0, left + parent.width, top + parent.height");
    panel.addAndMakeVisible(row);
    auto* list = row->imageList;
    ChoiceSpy spy;
    list->listener = &spy;
    row->setSelectedIndex(3);

    auto* picker = list->getColorPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getName(), "colorPicker");
    EXPECT_EQ(picker->getParentComponent(), list->getSlideComponent());
    row->setAlphaEnabled(true);
    EXPECT_TRUE(picker->picker->alphaEnabled);

    list->toggle();
    auto* slide = list->getSlideComponent();
    // The positions below hold only once the panel has stopped sliding.
    ASSERT_TRUE(listtest::waitUntilPanelInPlace(*list));
    EXPECT_EQ(list->getScroller()->getY(), 70);
    // The picker spans y 35 to 70, exactly where the scroller begins, and is 306 - 25 - 50 = 231
    // wide.
    EXPECT_EQ(picker->getBounds(), juce::Rectangle<int>(10, 35, 306 - 25 - 50, 35));
    listtest::savePng(services.main.createComponentSnapshot({ 740, 0, 284, 330 }), "color-picker-image-list");

    // Only the colour changes; Close reports the old index once.
    colour = 0xff0000ffu;
    list->getCancelButton()->triggerClick();
    // The slide is detached from its parent when closed but not deleted, which is why the pointer
    // taken earlier can still be asked.
    ASSERT_TRUE(testsupport::runUntil([&] { return slide->getParentComponent() == nullptr; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return ! spy.indexes.isEmpty(); }));
    ASSERT_EQ(spy.indexes.size(), 1);
    // The index is the same as before, yet it is reported. A listener that ignored repeated
    // indexes would miss a change of colour.
    EXPECT_EQ(spy.indexes[0], 3);

    // A click outside closes it too, and reports after the slide.
    list->toggle();
    ASSERT_TRUE(listtest::waitUntilPanelInPlace(*list));
    list->dismissChooser();
    testsupport::runPendingMessages();
    EXPECT_EQ(spy.indexes.size(), 1);
    // The report hangs on a timer: running the pending messages has not delivered it, so the count
    // is still 1 until the timer fires.
    EXPECT_TRUE(list->isTimerRunning(GenericImageList::delayedReportTimer));
    EXPECT_TRUE(testsupport::runUntil([&] { return spy.indexes.size() == 2; }));
    EXPECT_FALSE(list->isOpen());
}

TEST(SxColorChipImageListSlider, SwatchChangesReportTheSwatch)
{
    ListMainServices services;
    listtest::OwningPanel panel;
    panel.setSize(300, 100);
    juce::uint32 colour = 0x112233ffu;
    auto* composite = new SxColorChipImageListSlider("canvasTextureImageSlider", nullptr, "Canvas Texture", &colour,
                                                     paperGroup, "Edge", false);
    panel.addAndMakeVisible(composite);
    auto* swatch = composite->colourPicker;
    EXPECT_EQ(swatch->getName(), "canvasTextureImageSliderColor");
    EXPECT_EQ(swatch->getBounds(), juce::Rectangle<int>(195, 25, 44, 23));
    // The swatch does not start from the variable passed in, which would show as (51, 34, 17).
    EXPECT_EQ(swatch->getSwatchColour(), juce::Colour(135, 206, 250));
    EXPECT_EQ(composite->imageList->getBounds(), juce::Rectangle<int>(245, 10, 50, 50));
    EXPECT_EQ(composite->slider->getBounds(), juce::Rectangle<int>(5, 20, 178, 34));

    struct Spy : SxControlChangedCallback
    {
        juce::Array<juce::Component*> changes;
        void controlChanged(juce::Component* c) override { changes.add(c); }
    } spy;
    // Attached after construction, so the spy sees only the change made below.
    composite->controlCallback = &spy;
    composite->colorPickerChanged(swatch, 0x80ff00ffu);
    EXPECT_EQ(colour, 0x80ff00ffu);
    ASSERT_EQ(spy.changes.size(), 1);
    // The report names the swatch itself and not the composite around it, so the receiver can tell
    // which part changed.
    EXPECT_EQ(spy.changes[0], swatch);
    // Read from the high byte down, 0x80ff00ff is blue 128, green 255, red 0 and alpha 255.
    EXPECT_EQ(swatch->getSwatchColour(), juce::Colour(0, 255, 128));

    composite->selectImageByName("Edges/paper 10.png");
    // Indexes count from zero, so the tenth paper has index 9.
    EXPECT_EQ(composite->imageList->getSelectedIndex(), 9);
}
