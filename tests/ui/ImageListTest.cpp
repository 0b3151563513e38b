/*
 * Exercises GenericImageList both as an inline grid and as a collapsed toggle whose grid slides in
 * on a panel. The helpers set source, columns and size before calling rebuild, because the
 * thumbnail sizes and positions are worked out from them. Selections made by code must stay
 * silent, while clicks reach the ChoiceSpy later, through the message loop or after the delayed
 * report timer when the panel closes on a choice. The tests with a panel therefore wait until the
 * slide has ended before they click, and pump messages before they read the spy.
 */
#include "ui/controls/SxCheckbox.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxScroller.h"

#include "ImageListTestSupport.h"
#include "ListTestHelpers.h"

#include <gtest/gtest.h>

using listtest::ChoiceSpy;
using listtest::ListMainServices;
using listtest::paperGroup;

namespace
{
// The width given here decides the thumbnail size, so setSize has to come before rebuild. The
// public columns field is set directly for the same reason, as rebuild reads it.
std::unique_ptr<GenericImageList> inlineList(int width, int columns, bool inset = false)
{
    auto list = std::make_unique<GenericImageList>(false, false, "0, 0, left + parent.width, top + parent.height", false);
    list->columns = columns;
    list->insetThumbnails = inset;
    list->setSource(paperGroup, {});
    list->setSize(width, 300);
    list->rebuild();
    return list;
}

// The list itself is 50 x 50, the size of its toggle. The grid takes its measure from the panel's
// scroller instead, so the 65 set here gives way to a computed size in rebuild, for instance 67 in
// the 256-pixel panel.
std::unique_ptr<GenericImageList> collapsedList(bool fullWindow, ChoiceSpy* spy)
{
    auto list = std::make_unique<GenericImageList>(fullWindow, false, "0, 0, left + parent.width, top + parent.height", false);
    list->listener = spy;
    list->columns = 3;
    list->thumbnailSize = 65;
    list->collapsed = true;
    list->title = "Paper";
    list->setSource(paperGroup, {});
    list->setSize(50, 50);
    list->rebuild();
    return list;
}

// A collapsed list in the control column of a stand-in main component, with
// the auto-close setting given (and set back on afterwards).
struct CollapsedListFixture
{
    // The order of the members matters: they are destroyed from the bottom up, so the list goes
    // first, while the spy it points to and the registered services still exist.
    ListMainServices services;
    ChoiceSpy spy;
    std::unique_ptr<GenericImageList> list;

    CollapsedListFixture(bool fullWindow, bool autoClose)
    {
        // Written before the list is built, so the list finds this value whether it reads the
        // setting on construction or on opening.
        listtest::setAutoClose(autoClose);
        list = collapsedList(fullWindow, &spy);
        services.controls->addAndMakeVisible(list.get());
    }
    // The setting is shared and saved, so it would leak into later tests. A destructor puts it
    // back even when a failed ASSERT leaves the test early.
    ~CollapsedListFixture() { listtest::setAutoClose(true); }
};
}

TEST(GenericImageList, GridGeometry)
{
    // (254 - 16) / 3 - 12 = 67 pixels, spacing (254 - 201) / 4 = 13.
    auto list = inlineList(254, 3);
    ASSERT_EQ(list->getEntryCount(), 12);
    EXPECT_EQ(list->thumbnailSize, 67);
    const auto& buttons = list->getThumbnailButtons();
    ASSERT_EQ(buttons.size(), 12u);
    // Positions advance by thumbnail plus spacing, 67 + 13 = 80: x is 13, 93 and 173, and index 3
    // wraps to the second row at 5 + 80 = 85.
    EXPECT_EQ(buttons[0]->getBounds(), juce::Rectangle<int>(13, 5, 67, 67));
    EXPECT_EQ(buttons[1]->getBounds(), juce::Rectangle<int>(93, 5, 67, 67));
    EXPECT_EQ(buttons[2]->getBounds(), juce::Rectangle<int>(173, 5, 67, 67));
    EXPECT_EQ(buttons[3]->getBounds(), juce::Rectangle<int>(13, 85, 67, 67));
    // The name is the zero-based index, whereas the number drawn on a thumbnail counts from one,
    // as "5" on index 4 shows below.
    EXPECT_EQ(buttons[11]->getName(), "11");
    // Grid: the last row's top (245) plus a spacing and a thumbnail.
    auto* grid = list->getScroller()->getViewedComponent();
    EXPECT_EQ(grid->getName(), "insideComponent");
    // Twelve entries in three columns make four rows, with tops at 5, 85, 165 and 245, and a total
    // height of 325.
    EXPECT_EQ(grid->getHeight(), 245 + 13 + 67);
    EXPECT_EQ(list->getScroller()->getName(), "ImageListScroller");
    EXPECT_EQ(list->getScroller()->getComponentID(), "scrollerComponent");
    // Badge and number: 20 x 20 and 24 x 20 centred on the thumbnail.
    ASSERT_EQ(buttons[4]->getNumChildComponents(), 2);
    // Both are centred in integer steps: (67 - 20) / 2 is 23 and (67 - 24) / 2 is 21.
    EXPECT_EQ(buttons[4]->getChildComponent(0)->getBounds(), juce::Rectangle<int>(23, 23, 20, 20));
    auto* number = dynamic_cast<juce::Label*>(buttons[4]->getChildComponent(1));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getText(), "5");
    EXPECT_EQ(number->getBounds(), juce::Rectangle<int>(21, 23, 24, 20));
    // The ring sits 3 pixels around the first thumbnail.
    EXPECT_EQ(list->getSelectionHighlight()->getBounds(), juce::Rectangle<int>(10, 2, 73, 73));
    // An inline grid does not count as open; that state belongs to the sliding panel.
    EXPECT_FALSE(list->isOpen());

    // Inset: rows start 4 pixels further left, the thumbnail 4 pixels inside its tile.
    auto inset = inlineList(254, 3, true);
    // Button bounds are relative to the grid, not to the tile. The tile is 67 + 2 * 4 = 75 wide,
    // and the second row's thumbnail lies at 85 + 4 = 89.
    EXPECT_EQ(inset->getThumbnailButtons()[3]->getBounds(), juce::Rectangle<int>(13, 89, 67, 67));
    auto* tile = inset->getScroller()->getViewedComponent()->getChildComponent(0);
    EXPECT_EQ(tile->getBounds(), juce::Rectangle<int>(9, 5, 75, 75));

    // No such group: no entries, an empty grid; setColumns rebuilds.
    GenericImageList empty(false, false, {}, false);
    empty.setSource("NoSuchGroup", {});
    empty.setSize(200, 200);
    empty.rebuild();
    EXPECT_EQ(empty.getEntryCount(), 0);
    EXPECT_TRUE(empty.getThumbnailButtons().empty());
    EXPECT_EQ(empty.columns, 1);
    list->setColumns(2);
    // Two columns give 119 - 12 = 107 pixels, and the number of thumbnails stays the same.
    EXPECT_EQ(list->thumbnailSize, (254 - 16) / 2 - 12);
    EXPECT_EQ(list->getThumbnailButtons().size(), 12u);
}

TEST(GenericImageList, SelectionWithoutReports)
{
    ChoiceSpy spy;
    // Two columns in 160 pixels: 60-pixel thumbnails, spacing 13, rows at 5, 78, 151.
    auto list = inlineList(160, 2);
    list->listener = &spy;
    ASSERT_EQ(list->thumbnailSize, 60);
    struct Case
    {
        int index;
        juce::Point<int> restore;
    };
    // Index 2 is in the row at 78 and needs no scrolling. Index 4 is in the row at 151, and a view
    // position of 61 shows it 90 pixels below the top. Going back to index 0 must bring the
    // position back to 0 rather than keep the 61.
    for (const Case c : { Case { 2, { 0, 0 } }, Case { 4, { 0, 61 } }, Case { 0, { 0, 0 } } })
    {
        list->setSelectedIndex(c.index);
        EXPECT_EQ(list->getSavedViewPosition(), c.restore) << c.index;
        const auto* button = list->getThumbnailButtons()[(size_t) c.index];
        EXPECT_EQ(list->getSelectionHighlight()->getPosition(), button->getPosition() - juce::Point<int>(3, 3));
    }

    struct NameCase
    {
        const char* name;
        int index;
    };
    // Folder, case and extension, whichever it is, are ignored for an archive group. A name that
    // matches nothing falls back to the first entry.
    for (const NameCase c : { NameCase { "Folder/PAPER 02.PNG", 1 }, NameCase { "paper 12", 11 },
                              NameCase { "Paper 07.jpg", 6 }, NameCase { "no such paper", 0 } })
    {
        // Index 5 is not the expected result of any case, so a setSelectedName that did nothing
        // would fail in each of them.
        list->setSelectedIndex(5);
        list->setSelectedName(c.name);
        EXPECT_EQ(list->getSelectedIndex(), c.index) << c.name;
    }
    testsupport::runPendingMessages();
    EXPECT_TRUE(spy.indexes.isEmpty());
}

TEST(GenericImageList, TextureStoreSource)
{
    const juce::String file = "image-list-test.db";
    // A failed ASSERT skips the deletion at the end of the test, so a file left by such a run is
    // removed here first.
    juce::File(storeDatabasePath(file)).deleteFile();
    listtest::writeStore(file, "Papers", { "Rough.png", "Smooth.png", "rough.png" });
    GenericImageList list(false, false, {}, false);
    list.columns = 3;
    list.setSource("Papers", file);
    list.setSize(254, 200);
    list.rebuild();
    ASSERT_EQ(list.getEntryCount(), 3);
    EXPECT_TRUE(list.getEntryImage(1).isValid());
    // writeStore colours the picture by its position in the list, with red at 60 * i, so index 1
    // has red 60. PNG is lossless, which allows an exact comparison.
    EXPECT_EQ(list.getEntryImage(1).getPixelAt(5, 5), juce::Colour(60, 120, 200));

    // Store keys match whole, ignoring case; the last match wins.
    list.setSelectedName("ROUGH.PNG");
    // indexOf is case-sensitive by default, so it finds the lower-case key and not "Rough.png",
    // which matches "ROUGH.PNG" just as well but comes earlier.
    EXPECT_EQ(list.getSelectedIndex(), list.getEntryNames().indexOf("rough.png"));
    list.setSelectedName("Rough"); // no folder or extension stripping for stores
    // Unlike an archive group, a store leaves nothing selected when the name is not found, and the
    // ring is parked outside the grid.
    EXPECT_EQ(list.getSelectedIndex(), -1);
    EXPECT_EQ(list.getSelectionHighlight()->getPosition(), juce::Point<int>(-200, -200));
    juce::File(storeDatabasePath(file)).deleteFile();
}

TEST(GenericImageList, InlineChoiceIsReportedAsynchronously)
{
    ChoiceSpy spy;
    auto list = inlineList(254, 3);
    list->listener = &spy;
    // The click handler itself does not report.
    list->buttonClicked(list->getThumbnailButtons()[8]);
    EXPECT_TRUE(spy.indexes.isEmpty());
    // The report needs the message loop, which runUntil keeps running until the spy has heard
    // something. The size check after it rules out a second report.
    ASSERT_TRUE(testsupport::runUntil([&] { return ! spy.indexes.isEmpty(); }));
    ASSERT_EQ(spy.indexes.size(), 1);
    EXPECT_EQ(spy.indexes[0], 8);
    EXPECT_EQ(list->getSelectedIndex(), 8);
}

TEST(GenericImageList, PanelSlidesInAndAutoClosesWithADelayedReport)
{
    CollapsedListFixture f(false, true);
    auto& services = f.services;
    auto& spy = f.spy;
    auto& list = f.list;
    list->setTopLeftPosition(190, 100);

    auto* slide = list->getSlideComponent();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->getParentComponent(), nullptr); // attached only while open
    EXPECT_EQ(list->thumbnailSize, 67); // the panel's scroller is 254 wide
    auto* toggle = list->getToggleButton();
    EXPECT_EQ(toggle->getName(), "ImageButtonClosed");
    EXPECT_EQ(toggle->getBounds(), juce::Rectangle<int>(2, 2, 46, 46));

    list->toggle();
    EXPECT_EQ(slide->getParentComponent(), &services.main);
    EXPECT_EQ(toggle->getName(), "ImageButtonOpened");
    EXPECT_TRUE(list->isOpen());
    EXPECT_TRUE(services.presented.contains(slide));
    list->toggle(); // still sliding: ignored
    EXPECT_TRUE(list->isOpen());
    ASSERT_TRUE(listtest::waitUntilPanelInPlace(*list));
    // The panel is 306 wide but starts 256 from the right edge, so 50 pixels of it lie beyond the
    // main component. Its height is 660 - 33 = 627.
    EXPECT_EQ(slide->getBounds(), juce::Rectangle<int>(1024 - 256, 33, 306, 627));
    EXPECT_EQ(list->getScroller()->getWidth(), 254);
    EXPECT_TRUE(list->getAutoCloseCheckbox()->isChecked());
    // Close and the check box under the grid of the 306 x 627 panel.
    EXPECT_EQ(list->getCancelButton()->getBounds(), juce::Rectangle<int>(153 - 46 - 25, 627 - 61 + 1, 92, 31));
    ASSERT_EQ(list->getCancelButton()->getChildComponent(0)->getName(), "cancelImageListLabel");
    EXPECT_EQ(list->getCancelButton()->getChildComponent(0)->getBounds(),
              juce::Rectangle<int>(-49, 4, 190, 23));
    EXPECT_EQ(list->getAutoCloseCheckbox()->getBounds(), juce::Rectangle<int>(153 - 80 + 4, 627 - 31 + 7, 160, 14));
    listtest::savePng(services.main.createComponentSnapshot({ 740, 0, 284, 330 }), "image-list-panel");

    // Anchored to the right edge once in place.
    services.main.setSize(1100, 660);
    // The panel's bounds are an expression based on parent.width, so widening the main component
    // moves it to 844 with no further call.
    EXPECT_EQ(slide->getX(), 1100 - 256);
    services.main.setSize(1024, 660);

    // A choice slides the panel out; the listener hears it 350 ms later.
    list->getThumbnailButtons()[4]->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_TRUE(spy.indexes.isEmpty());
    EXPECT_TRUE(list->isTimerRunning(GenericImageList::delayedReportTimer));
    EXPECT_EQ(list->getTimerInterval(GenericImageList::delayedReportTimer), 350);
    EXPECT_FALSE(list->isOpen());
    EXPECT_EQ(toggle->getName(), "ImageButtonClosed");
    // The list counts as closed at once, yet the panel stays attached until its slide ends. The
    // report and the removal are independent, so both are awaited.
    ASSERT_TRUE(testsupport::runUntil([&] { return spy.indexes.size() == 1 && slide->getParentComponent() == nullptr; }));
    EXPECT_EQ(spy.indexes[0], 4);
    EXPECT_TRUE(services.dismissed.contains(slide));
    // The toggle shows the chosen paper.
    const auto shown = uitest::snapshot(*list).getPixelAt(25, 25);
    const auto paper = list->getEntryImage(4).getPixelAt(65, 65);
    // The toggle shows a scaled picture, hence the wide tolerance. The lower bound on red below
    // keeps two equally dark pixels from passing.
    EXPECT_NEAR(shown.getRed(), paper.getRed(), 30);
    EXPECT_GT(shown.getRed(), 150);
    listtest::savePng(uitest::snapshot(*list), "image-list-toggle");
}

TEST(GenericImageList, WithoutAutoCloseTheReportComesAtOnceAndThePanelStays)
{
    CollapsedListFixture f(false, false);
    auto& services = f.services;
    auto& spy = f.spy;
    auto& list = f.list;
    list->toggle();
    auto* slide = list->getSlideComponent();
    ASSERT_TRUE(listtest::waitUntilPanelInPlace(*list));
    EXPECT_FALSE(list->getAutoCloseCheckbox()->isChecked());
    list->getThumbnailButtons()[2]->triggerClick();
    // With auto-close off the click takes the message loop path and does not start the 350 ms
    // timer.
    ASSERT_TRUE(testsupport::runUntil([&] { return ! spy.indexes.isEmpty(); }));
    ASSERT_EQ(spy.indexes.size(), 1);
    EXPECT_EQ(spy.indexes[0], 2);
    EXPECT_TRUE(list->isOpen());
    EXPECT_EQ(list->getSlideComponent()->getParentComponent(), &services.main);
    // The selection ring moved onto the choice.
    EXPECT_EQ(list->getSelectionHighlight()->getPosition(), list->getThumbnailButtons()[2]->getPosition() - juce::Point<int>(3, 3));

    // The check box writes the setting back.
    auto* checkbox = list->getAutoCloseCheckbox();
    checkbox->setChecked(true);
    // setChecked changes the box and this call plays the part of its notification. The fixture
    // stored false, so a true read back below can come only from the list.
    list->controlChanged(checkbox);
    EXPECT_TRUE(SxAppServices::get().getSettings().getBoolValue("shouldCloseImageList", false));

    // Escape closes without a new report.
    list->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), list->getSlideComponent());
    EXPECT_FALSE(list->isOpen());
    EXPECT_TRUE(testsupport::runUntil([&] { return slide->getParentComponent() == nullptr; }));
    testsupport::runPendingMessages();
    // Auto-close is on by now, yet closing by Escape makes no choice: no timer is left running and
    // the count stays at the one earlier click.
    EXPECT_FALSE(list->isTimerRunning(GenericImageList::delayedReportTimer));
    EXPECT_EQ(spy.indexes.size(), 1);
}

TEST(GenericImageList, FullWindowChooserCoversTheMainComponent)
{
    CollapsedListFixture f(true, true);
    auto& services = f.services;
    auto& spy = f.spy;
    auto& list = f.list;
    // The full-window panel is as wide as the main component; its scroller is 2 narrower.
    EXPECT_EQ(list->thumbnailSize, (1022 - 16) / 3 - 12);
    EXPECT_EQ(list->getAutoCloseCheckbox()->getParentComponent(), nullptr);
    EXPECT_EQ(list->getCancelButton()->getParentComponent(), list->getSlideComponent());
    list->toggle();
    auto* slide = list->getSlideComponent();
    // This panel is anchored by an expression that starts with "0, 0". With the default prefix the
    // wait would not succeed.
    ASSERT_TRUE(listtest::waitUntilPanelInPlace(*list, "0, 0"));
    EXPECT_EQ(slide->getBounds(), services.main.getLocalBounds());
    // Covering the whole main component, the chooser is attached without going through
    // presentModalOverlay.
    EXPECT_FALSE(services.presented.contains(list->getSlideComponent()));
    // Close puts it back out of sight.
    list->getCancelButton()->triggerClick();
    EXPECT_TRUE(testsupport::runUntil([&] { return slide->getParentComponent() == nullptr; }));
    EXPECT_TRUE(spy.indexes.isEmpty());
}
