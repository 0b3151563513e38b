// Clicks, drags, long presses and delete mode of the thumbnail list, through
// real mouse input on a window (timers are fired by hand).

#include "common/TestSupport.h"
#include "presets/PresetImageList.h"
#include "presets/PresetImageListButton.h"
#include "ui/PresetImageListCallback.h"
#include "presets/PresetImageButtonHoverOverComponent.h"
#include "ui/WhiteTurquoiseBorderComponent.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxScroller.h"

#include "../ui/UiTestHelpers.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using presettest::Services;

namespace
{
// Records what the list reports. The list announces a deleted preset through previewsNeeded, so
// those files are collected as deleted.
struct ListSpy : PresetImageListCallback
{
    juce::Array<juce::File> chosen, deleted;
    void presetChosen(const juce::File& file) override { chosen.add(file); }
    void previewsNeeded(const juce::File& file) override { deleted.add(file); }
};

// Five presets A..E (more than the 600-pixel strip shows), each with a ".jpg",
// in a list on a window.
struct GestureFixture
{
    // Members are destroyed in reverse order, so services outlives the window and the list that
    // work with it, and the window outlives the mouse that refers to it.
    Services services { "gestures" };
    uitest::TestWindow window { 600, 180 };
    PresetImageList list { "Gestures", false };
    ListSpy spy;
    uitest::PeerMouse mouse { window };

    explicit GestureFixture(std::initializer_list<const char*> names = { "A", "B", "C", "D", "E" })
    {
        const auto folder = services.effectPresets().getChildFile("Gestures");
        for (const auto* name : names)
        {
            // The embedded picture is red and the ".jpg" beside it blue. The second file is there
            // so that deleting a preset can be seen to remove both.
            presettest::writeVer3Preset(folder.getChildFile(juce::String(name) + ".pre"),
                                        presettest::jpegOf(16, 16, presettest::red));
            presettest::writeFile(folder.getChildFile(juce::String(name) + ".jpg"), presettest::jpegOf(16, 16, presettest::blue));
        }
        // The bounds come before rebuild because the thumbnail size follows from the height of
        // 180.
        list.setBounds(0, 0, 600, 180);
        window.addAndMakeVisible(list);
        list.callback = &spy;
        list.rebuild();
    }
    ~GestureFixture()
    {
        // Detaches the list while both it and the window still exist.
        window.removeChildComponent(&list);
        // The hover test points mainComponent at the window, which is destroyed before services,
        // so the original component is put back first.
        services.mainComponent = &services.main;
    }

    // Looks the button up by preset name on each call, so tests get the current one after a
    // rebuild. Returns null once the preset is gone.
    PresetImageListButton* thumbnail(const juce::String& name)
    {
        for (auto* button : list.thumbnailButtons)
            if (button->presetFile.getFileNameWithoutExtension() == name)
                return button;
        return nullptr;
    }
    // A point of a component inside the list, in window coordinates.
    juce::Point<int> at(juce::Component* c, juce::Point<int> offset)
    {
        // The conversion includes the current scroll offset, so a point taken before scrolling no
        // longer lies on the same thumbnail afterwards.
        return window.getLocalPoint(c, offset);
    }
    juce::Point<int> centreOf(juce::Component* c) { return at(c, c->getLocalBounds().getCentre()); }
    // Finds the badge through the name it shares with its thumbnail, and returns null if there is
    // no such thumbnail or badge.
    juce::Component* badgeOf(const juce::Array<juce::ImageButton*>& badges, const juce::String& name)
    {
        auto* button = thumbnail(name);
        for (auto* badge : badges)
            if (button != nullptr && badge->getName() == button->getName())
                return badge;
        return nullptr;
    }
    void click(juce::Point<int> p)
    {
        mouse.press(p);
        mouse.release(p);
    }
    // Fires the timer between press and release instead of waiting, and completes the fades before
    // the release. That release belongs to the long press and must not count as a click.
    void longPress(juce::Point<int> p)
    {
        mouse.press(p);
        list.timerCallback(PresetImageList::longPressTimer);
        list.animator.cancelAllAnimations(true);
        mouse.release(p);
    }
    // Passing true moves animated components to their final position and alpha instead of leaving
    // them part of the way.
    void finishFades() { list.animator.cancelAllAnimations(true); }
};
}

TEST(PresetListOnScreen, AClickChoosesThePresetAndMovesTheBorder)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    GestureFixture f;
    auto* c = f.thumbnail("C");
    f.click(f.centreOf(c));
    ASSERT_EQ(f.spy.chosen.size(), 1);
    EXPECT_EQ(f.spy.chosen[0].getFileName(), "C.pre");
    EXPECT_EQ(f.list.chosenPreset.getFileName(), "C.pre");
    // The border is checked only after the animations are completed, so the comparison sees its
    // final place.
    f.finishFades();
    EXPECT_TRUE(f.list.selectionBorder->isVisible());
    EXPECT_EQ(f.list.selectionBorder->getPosition(), c->getPosition());
    EXPECT_FALSE(f.list.isDeleteModeActive());
}

TEST(PresetListOnScreen, ADragScrollsWithoutChoosingAndALongPressEntersDeleteMode)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    GestureFixture f;
    const auto p = f.centreOf(f.thumbnail("B"));
    f.mouse.press(p);
    f.mouse.drag(p - juce::Point<int>(9, 0));
    f.mouse.release(p - juce::Point<int>(9, 0));
    // Five thumbnails take 5 * 133 + 5 = 670 pixels in a list of 600, which leaves 70 to scroll.
    // Dragging to the left raises the view position.
    EXPECT_GT(f.list.scroller->getViewPositionX(), 0);
    EXPECT_TRUE(f.spy.chosen.isEmpty());
    // The long-press timer of that press finds it over.
    f.list.timerCallback(PresetImageList::longPressTimer);
    EXPECT_FALSE(f.list.isDeleteModeActive());

    // A press of 8 pixels is still a click.
    const auto q = f.centreOf(f.thumbnail("C"));
    f.mouse.press(q);
    // With the drag of 9 above this pins down the limit: 8 pixels still choose, 9 scroll.
    f.mouse.drag(q + juce::Point<int>(0, 8));
    f.mouse.release(q);
    EXPECT_EQ(f.spy.chosen.size(), 1);

    // A press held for a second: delete mode, the list modal, nothing opened.
    f.spy.chosen.clear();
    f.longPress(f.centreOf(f.thumbnail("D")));
    EXPECT_TRUE(f.spy.chosen.isEmpty());
    EXPECT_TRUE(f.list.isDeleteModeActive());
    // With false the question is whether the list is modal at all, not whether it is the foremost
    // modal component.
    EXPECT_TRUE(f.list.isCurrentlyModal(false));
    EXPECT_TRUE(f.services.presented.contains(&f.list));
    for (auto* star : f.list.starBadges)
        EXPECT_EQ(star->getAlpha(), 1.0f);

    // Without a photograph a long press does nothing.
    f.list.dismiss();
    f.finishFades();
    f.services.closePhotograph();
    f.longPress(f.centreOf(f.thumbnail("D")));
    EXPECT_FALSE(f.list.isDeleteModeActive());
}

TEST(PresetListOnScreen, DeletingKeepsDeleteModeAndTakesTheJpgAlong)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    GestureFixture f({ "A", "B", "C" });
    const auto folder = f.services.effectPresets().getChildFile("Gestures");
    // Marks B as a favourite so that its removal from the favourites can be checked along with its
    // files.
    f.list.favourites = { "B" };
    f.longPress(f.centreOf(f.thumbnail("A")));
    ASSERT_TRUE(f.list.isDeleteModeActive());

    // One click removes the preset, its ".jpg" and its favourite entry, reports the file once and
    // rebuilds the list, all without leaving delete mode.
    f.click(f.centreOf(f.badgeOf(f.list.deleteBadges, "B")));
    EXPECT_FALSE(folder.getChildFile("B.pre").exists());
    EXPECT_FALSE(folder.getChildFile("B.jpg").exists());
    EXPECT_TRUE(folder.getChildFile("A.jpg").exists());
    ASSERT_EQ(f.spy.deleted.size(), 1);
    EXPECT_EQ(f.spy.deleted[0].getFileName(), "B.pre");
    EXPECT_FALSE(f.list.favourites.contains("B"));
    EXPECT_EQ(f.list.thumbnailButtons.size(), 2);
    EXPECT_TRUE(f.list.isDeleteModeActive());
    EXPECT_TRUE(f.list.isCurrentlyModal(false));
    // The click on the badge must not reach the thumbnail beneath it and choose the preset.
    EXPECT_TRUE(f.spy.chosen.isEmpty());

    // The badges shown after the rebuild delete the next preset too.
    f.click(f.centreOf(f.badgeOf(f.list.deleteBadges, "C")));
    EXPECT_FALSE(folder.getChildFile("C.pre").exists());
    EXPECT_TRUE(f.spy.chosen.isEmpty());

    // The last one ends the modal state with an empty list.
    f.click(f.centreOf(f.badgeOf(f.list.deleteBadges, "A")));
    EXPECT_TRUE(f.list.thumbnailButtons.isEmpty());
    EXPECT_FALSE(f.list.isCurrentlyModal(false));
    EXPECT_TRUE(f.services.dismissed.contains(&f.list));
}

TEST(PresetListOnScreen, AStarSavesAtOnceButReordersWhenDeleteModeEnds)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    GestureFixture f({ "A", "B", "C" });
    f.longPress(f.centreOf(f.thumbnail("A")));
    auto* c = f.thumbnail("C");
    // Kept as a plain number, so the later comparison does not depend on the old button.
    const int cx = c->getX();
    f.click(f.centreOf(f.badgeOf(f.list.starBadges, "C")));
    // The setting is written with the click itself, while the thumbnail stays in place until
    // delete mode ends.
    EXPECT_EQ(f.services.storedSetting("presetFavString"), "C;");
    EXPECT_EQ(f.thumbnail("C")->getX(), cx);
    EXPECT_TRUE(f.list.isDeleteModeActive()); // the star's release is swallowed
    EXPECT_TRUE(f.spy.chosen.isEmpty());

    // A click on the background ends delete mode; 350 ms later the list rebuilds.
    f.click({ 590, 170 });
    f.finishFades();
    EXPECT_FALSE(f.list.isDeleteModeActive());
    EXPECT_FALSE(f.list.isCurrentlyModal(false));
    EXPECT_TRUE(f.list.isTimerRunning(PresetImageList::favouritesRebuildTimer));
    f.list.timerCallback(PresetImageList::favouritesRebuildTimer);
    // As the only favourite, C moves from the third place at 5 + 2 * 133 = 271 to the first at 5.
    EXPECT_EQ(f.thumbnail("C")->getX(), 5);
    // The favourite's star stays; the others faded.
    f.finishFades();
    // C now comes first, so index 0 is its star.
    EXPECT_EQ(f.list.starBadges[0]->getAlpha(), 1.0f);
    EXPECT_EQ(f.list.starBadges[1]->getAlpha(), 0.0f);
}

TEST(PresetListOnScreen, AThumbnailClickInDeleteModeLeavesItAndChooses)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    GestureFixture f;
    // The panel's remove button: delete badges only.
    f.list.deleteOnlyMode = true;
    f.list.toggleDeleteMode();
    f.finishFades();
    EXPECT_TRUE(f.list.isDeleteModeActive());
    for (auto* star : f.list.starBadges)
        EXPECT_EQ(star->getAlpha(), 0.0f);

    // Unlike a click on a badge, this one click both ends delete mode and opens the preset.
    f.click(f.centreOf(f.thumbnail("B")));
    f.finishFades();
    EXPECT_FALSE(f.list.isDeleteModeActive());
    // Leaving delete mode clears the flag, so it has to be set again before the next delete-only
    // session.
    EXPECT_FALSE(f.list.deleteOnlyMode);
    ASSERT_EQ(f.spy.chosen.size(), 1);
    EXPECT_EQ(f.spy.chosen[0].getFileName(), "B.pre");
}

TEST(PresetListOnScreen, OneHoverLabelShowsAtATimeAndClosesAfterTenSeconds)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    GestureFixture f;
    // Makes the window the parent of the call-outs, so that countBoxes finds them among its
    // children.
    f.services.mainComponent = &f.window;
    // Counts visible boxes only, so a hidden one that is still a child does not matter.
    const auto countBoxes = [&f] {
        int boxes = 0;
        for (auto* child : f.window.getChildren())
            boxes += dynamic_cast<SxCallOutBox*>(child) != nullptr && child->isVisible() ? 1 : 0;
        return boxes;
    };
    auto* a = f.thumbnail("A");
    auto* b = f.thumbnail("B");
    f.mouse.move(f.centreOf(a));
    // The pointer is static and shared by the thumbnails, which is how opening one call-out can
    // close another thumbnail's.
    ASSERT_NE(PresetImageListButton::hoverCallOutBox, nullptr);
    ASSERT_NE(a->hoverLabel, nullptr);
    EXPECT_EQ(a->hoverLabel->getName(), "hoverOverComponent");
    EXPECT_EQ(a->hoverLabel->getBounds().getWidth(), 300);
    EXPECT_EQ(a->hoverLabel->getBounds().getHeight(), 300);
    juce::Label* label = nullptr;
    for (auto* child : a->hoverLabel->getChildren())
        if (child->getName() == "presetHoverOverLabel")
            label = dynamic_cast<juce::Label*>(child);
    // The label is searched for by name and stays null if it is missing or of another type, so the
    // test stops before using it.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "A");
    EXPECT_TRUE(a->isTimerRunning(PresetImageListButton::hoverTimer));

    // Straight onto the next thumbnail (two moves: the first may land on the
    // call-out): the first call-out closes before the next opens.
    f.mouse.move(f.centreOf(b));
    f.mouse.move(f.centreOf(b) + juce::Point<int>(1, 1));
    EXPECT_EQ(countBoxes(), 1);
    // Closing the call-out also clears the first thumbnail's pointer, so it does not refer to a
    // label that is no longer shown.
    EXPECT_EQ(a->hoverLabel, nullptr);
    ASSERT_NE(b->hoverLabel, nullptr);
    EXPECT_EQ(&PresetImageListButton::hoverCallOutBox->getContent(), b->hoverLabel);

    // Fired by hand in place of the ten-second wait.
    b->timerCallback(PresetImageListButton::hoverTimer);
    EXPECT_EQ(PresetImageListButton::hoverCallOutBox, nullptr);
    EXPECT_EQ(countBoxes(), 0);

    // The pointer then enters two thumbnails in turn, and neither may open a call-out while the
    // flag is off.
    f.list.hoverLabelsEnabled = false;
    f.mouse.move(f.centreOf(a));
    f.mouse.move(f.centreOf(f.thumbnail("C")));
    EXPECT_EQ(PresetImageListButton::hoverCallOutBox, nullptr);
    EXPECT_EQ(countBoxes(), 0);
}
