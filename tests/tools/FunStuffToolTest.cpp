/*
 * Drives the placement tool with simulated presses, drags, releases and hovers, and checks what it
 * does to the items and whom it tells. A press picks a button, a corner, an item or empty image;
 * drags then change the placement and report unfinished changes, and the release reports a
 * finished change, a click or a button's action. An item must be selected before a press can move
 * it, so many tests add it already selected. The owner holds the list that the tool works on and
 * records its reports, while the fake app and document record renders and repaints.
 */
#include "ToolTestSupport.h"

#include "core/SxImageRgbaBytes.h"
#include "tools/SxFunItem.h"
#include "tools/SxFunStuffPlacementTool.h"
#include "tools/SxFunStuffPlacementToolCallback.h"
#include "ui/controls/SxPanelComponent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tooltest;

namespace
{
// Creates its own kind, so a duplicate made by the tool is a TestItem too and can be checked with
// a cast. The two counters show whether a click or the edit button reached the item.
struct TestItem : SxFunItem
{
    int clicks = 0;
    int editMenus = 0;
    SxFunItem* createInstance() override { return new TestItem(); }
    void itemClicked(const juce::MouseEvent&) override { ++clicks; }
    void openEditMenu() override { ++editMenus; }
};

// Owns the items and logs the tool's reports in order. Logged item pointers are not cleared when
// an item is deleted, so after that they serve for comparing addresses only.
struct FunOwner : SxFunStuffPlacementToolCallback
{
    std::vector<SxFunItem*> items;
    struct Change
    {
        SxFunItem* item;
        // Held by value, so later changes to the item cannot alter what was reported.
        SxPlacement start;
        std::array<float, 4> dirty;
        bool finished;
    };
    std::vector<Change> changes;
    // A null entry in the added list means that the selection was cleared.
    std::vector<SxFunItem*> added, deleted, resets;
    // When false, a drag causes repaints but no renders until the release.
    bool canEdit = true;
    int overlayPaints = 0;

    ~FunOwner()
    {
        for (auto* item : items)
        {
            // Duplicates get an edit panel when they are copied, and the item leaves it to its
            // owner.
            delete item->editPanel;
            delete item;
        }
    }

    TestItem* add(float cx, float cy, float w, float h, bool selected = false, bool locked = false,
                  double angle = 0.0)
    {
        auto* item = new TestItem();
        item->image.own(new SxImageRgbaBytes(8, 8));
        item->center = SxStrokePoint(cx, cy);
        item->scale = SxStrokePoint(w, h);
        item->orientation = angle;
        item->isSelected = selected;
        item->isCurrentlyLocked = locked;
        // Corners are derived from centre, scale and orientation, so this has to follow those
        // assignments.
        item->updateCorners();
        // Later items lie above earlier ones, so the order of the calls in a test sets the
        // stacking.
        items.push_back(item);
        return item;
    }

    void funItemChanged(SxFunStuffPlacementTool*, SxFunItem* item, const SxPlacement& start, const float* dirty,
                        bool finished) override
    {
        // The rectangle arrives as a bare pointer, so its four floats are copied here for checks
        // made after the call.
        changes.push_back({ item, start, { dirty[0], dirty[1], dirty[2], dirty[3] }, finished });
    }
    std::vector<SxFunItem*>& getFunItems(SxFunStuffPlacementTool*) override { return items; }
    void deleteFunItem(SxFunItem* item) override
    {
        deleted.push_back(item);
        // The item must be in the list, since erasing at the end iterator is undefined.
        items.erase(std::find(items.begin(), items.end(), item));
        delete item;
    }
    void funItemAdded(SxFunStuffPlacementTool*, SxFunItem* item) override { added.push_back(item); }
    void resetFunItem(SxFunItem* item) override { resets.push_back(item); }
    bool canEditFunItems() override { return canEdit; }
    void paintFunItemOverlay(SxFunStuffPlacementTool*, juce::Graphics&, SxDocumentViewServices*) override
    {
        ++overlayPaints;
    }
};

// A tool over a 400 x 300 image at zoom 1, so view and image points agree.
struct FunFixture
{
    // The declaration order matters: the app and the pointer are built from the document, and the
    // pointer also from the tool, so those must exist first.
    FakeDocument document;
    FakeApp app { &document };
    FunOwner owner;
    SxFunStuffPlacementTool tool { "placementTool", {}, {}, {} };
    Pointer pointer { document, tool };

    FunFixture() { tool.callback = &owner; }
};

SxStrokePoint midpoint(const SxStrokePoint& a, const SxStrokePoint& b)
{
    return SxStrokePoint((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

// Mouse events take whole pixels, so points on a turned edge are rounded to the nearest one.
juce::Point<int> whole(const SxStrokePoint& p)
{
    return { (int) std::lround(p.x), (int) std::lround(p.y) };
}
}

TEST(FunStuffTool, AnEmptyListIgnoresEverything)
{
    FunFixture f;
    f.pointer.press(100, 100);
    f.pointer.drag(140, 120);
    f.pointer.release(140, 120);
    f.tool.documentMouseMove(mouseAt(50, 50, 50, 50));
    juce::Image canvas(juce::Image::ARGB, 50, 50, true);
    juce::Graphics g(canvas);
    const float area[4] = { 0, 0, 399, 299 };
    f.tool.paintOverlay(g, area);
    EXPECT_TRUE(f.app.renders.empty());
    // With no items, even a press on empty image reports no cleared selection.
    EXPECT_TRUE(f.owner.added.empty());
    EXPECT_TRUE(f.owner.changes.empty());
    EXPECT_EQ(f.owner.overlayPaints, 0);
    EXPECT_EQ(f.document.fullRepaints + (int) f.document.repaintedAreas.size(), 0);
}

TEST(FunStuffTool, AFirstPressSelectsAndOnlyTheNextPressMoves)
{
    FunFixture f;
    auto* item = f.owner.add(100, 100, 80, 60);
    f.pointer.press(100, 100);
    f.pointer.drag(150, 150);
    f.pointer.release(150, 150);
    EXPECT_TRUE(item->isSelected);
    // The drag of 50 pixels belongs to the press that selected the item, so the item stays put.
    EXPECT_EQ(item->center, SxStrokePoint(100.0f, 100.0f));
    ASSERT_EQ(f.owner.added.size(), 1u);
    EXPECT_EQ(f.owner.added[0], item);
    EXPECT_TRUE(f.owner.changes.empty());

    f.pointer.press(110, 100);
    ASSERT_EQ(f.app.renders.size(), 1u); // the whole image, while moving
    EXPECT_EQ(f.app.renders[0].rect, (std::array<float, 4> { 0, 0, 399, 299 }));
    EXPECT_TRUE(f.app.renders[0].interactive);
    // The press was 10 right of the centre and that offset is kept: 140 - 10 = 130. The bounds
    // (60, 70) - (139, 129) and (90, 90) - (169, 149) join to (60, 70) - (169, 149), and growing
    // by 25 gives the rectangle below.
    f.pointer.drag(140, 120);
    EXPECT_EQ(item->center, SxStrokePoint(130.0f, 120.0f));
    ASSERT_EQ(f.owner.changes.size(), 1u);
    EXPECT_FALSE(f.owner.changes[0].finished);
    // The old and new bounds, grown by 25 view pixels.
    EXPECT_EQ(f.owner.changes[0].dirty, (std::array<float, 4> { 35, 45, 194, 174 }));
    f.pointer.release(140, 120);
    ASSERT_EQ(f.owner.changes.size(), 2u);
    EXPECT_TRUE(f.owner.changes[1].finished);
    // The start is the placement at the press, not the one before the last drag step.
    EXPECT_EQ(f.owner.changes[1].start.center, SxStrokePoint(100.0f, 100.0f));
    // The release replaces the quick renders of the drag with a full one.
    EXPECT_FALSE(f.app.renders.back().interactive);

    // A press on empty image deselects.
    f.pointer.press(350, 280);
    f.pointer.release(350, 280);
    EXPECT_FALSE(item->isSelected);
    EXPECT_EQ(f.owner.added.back(), nullptr);
}

TEST(FunStuffTool, UnlockedItemsAreHitBeforeLockedOnes)
{
    FunFixture f;
    auto* lower = f.owner.add(100, 100, 80, 60);
    // The items span x 60 to 140 and 70 to 150, so 105 lies in both and 145 in this one alone. The
    // upper item is locked and must still lose at 105.
    auto* upper = f.owner.add(110, 100, 80, 60, false, true);
    f.pointer.click(105, 100);
    EXPECT_TRUE(lower->isSelected);
    EXPECT_FALSE(upper->isSelected);
    // Only the locked one under the pointer: it is taken.
    f.pointer.click(145, 100);
    EXPECT_TRUE(upper->isSelected);
    EXPECT_FALSE(lower->isSelected);
}

TEST(FunStuffTool, ButtonsSitAlongTheTopEdge)
{
    // 200 x 100 at (200, 150): the top edge runs from (100, 100) to (300, 100).
    const struct
    {
        bool duplicate, lock;
        // Distances from the middle of the top edge, along it. Buttons are 34 apart and centred as
        // a group: two sit at -17 and 17, three at -34, 0 and 34.
        float deleteAt, lockAt, duplicateAt;
    } layouts[] = { { false, false, 0, 0, 0 }, { true, false, -17, 0, 17 }, { false, true, 17, -17, 0 },
                    { true, true, 0, -34, 34 } };
    for (const auto& layout : layouts)
        for (double angle : { 0.0, 0.6 })
        {
            FunFixture f;
            auto* item = f.owner.add(200, 150, 200, 100, true, false, angle);
            item->hasDuplicateButton = layout.duplicate;
            item->hasLockButton = layout.lock;
            // Corners 0 and 2 are the ends of the top edge. Working from them and not from fixed
            // coordinates keeps the positions right for the turned item.
            const SxStrokePoint m = midpoint(item->corners[0], item->corners[2]);
            const float length = std::hypot(item->corners[2].x - item->corners[0].x,
                                            item->corners[2].y - item->corners[0].y);
            // A unit vector along the edge, so a distance multiplied by it is a length in pixels
            // at either angle.
            const SxStrokePoint u((item->corners[2].x - item->corners[0].x) / length,
                                  (item->corners[2].y - item->corners[0].y) / length);
            const auto at = [&](float d) { return whole(SxStrokePoint(m.x + d * u.x, m.y + d * u.y)); };
            const std::string label = std::to_string(layout.duplicate) + std::to_string(layout.lock)
                                      + " angle " + std::to_string(angle);
            // Lock comes first, so where both buttons exist the duplicate and the delete are also
            // tried on a locked item. Delete comes last because it destroys the item.
            if (layout.lock)
            {
                f.pointer.click(at(layout.lockAt).x, at(layout.lockAt).y);
                EXPECT_TRUE(item->isCurrentlyLocked) << label;
            }
            if (layout.duplicate)
            {
                f.pointer.click(at(layout.duplicateAt).x, at(layout.duplicateAt).y);
                EXPECT_EQ(f.owner.items.size(), 2u) << label;
                // The duplicate took over the selection, so it is handed back by hand before the
                // original is deleted.
                f.owner.items[1]->isSelected = false;
                item->isSelected = true;
            }
            f.pointer.click(at(layout.deleteAt).x, at(layout.deleteAt).y);
            ASSERT_EQ(f.owner.deleted.size(), 1u) << label;
            EXPECT_EQ(f.owner.deleted[0], item) << label;
        }
}

TEST(FunStuffTool, AShortTopEdgeKeepsOnlyDeleteAndReset)
{
    FunFixture f;
    // The top edge is 100 view pixels: below 110.
    auto* item = f.owner.add(200, 150, 100, 100, true);
    // On a longer edge, three buttons would stand at -34, 0 and 34 from x = 200, which is where
    // the next two clicks go.
    item->hasDuplicateButton = item->hasLockButton = item->hasResetButton = true;
    f.pointer.click(234, 100); // where the duplicate would be
    f.pointer.click(166, 100); // where the lock would be
    EXPECT_EQ(f.owner.items.size(), 1u);
    EXPECT_FALSE(item->isCurrentlyLocked);
    f.pointer.click(200, 200); // reset, the bottom edge's middle
    ASSERT_EQ(f.owner.resets.size(), 1u);
    // With the other two dropped, delete moves to the middle of the edge.
    f.pointer.click(200, 100); // delete, in the middle
    EXPECT_EQ(f.owner.deleted.size(), 1u);
}

TEST(FunStuffTool, ALockedItemStaysPutButItsButtonsWork)
{
    FunFixture f;
    auto* item = f.owner.add(200, 150, 200, 100, true, true);
    item->hasDuplicateButton = item->hasResetButton = true;
    item->hasEditButton = true;
    // Copies just the placement part of the item, to compare with after the drags.
    const SxPlacement before = *item;
    f.pointer.press(210, 150);
    f.pointer.drag(240, 170);
    f.pointer.release(240, 170);
    f.pointer.press(300, 200); // a corner
    f.pointer.drag(330, 230);
    f.pointer.release(330, 230);
    // Selected again by hand, so the next click does not depend on what the earlier presses did to
    // the selection.
    item->isSelected = true;
    f.pointer.click(200, 200); // reset
    EXPECT_EQ(item->center, before.center);
    EXPECT_EQ(item->scale, before.scale);
    EXPECT_EQ(item->orientation, before.orientation);
    // Reset would change the placement, so the lock blocks it, unlike edit, duplicate and delete.
    EXPECT_TRUE(f.owner.resets.empty());
    EXPECT_TRUE(f.owner.changes.empty());

    item->isSelected = true;
    // Edit takes the leftmost of the three places, 34 before the middle, where the lock button
    // sits in the other layouts.
    f.pointer.click(166, 100); // edit
    EXPECT_EQ(item->editMenus, 1);
    f.pointer.click(234, 100); // duplicate
    ASSERT_EQ(f.owner.items.size(), 2u);
    auto* copy = f.owner.items[1];
    // The lock is copied along with the item.
    EXPECT_TRUE(copy->isCurrentlyLocked);
    copy->isSelected = false;
    item->isSelected = true;
    f.pointer.click(200, 100); // delete
    EXPECT_EQ(f.owner.deleted, std::vector<SxFunItem*> { item });
}

TEST(FunStuffTool, DuplicatesLandThirtyPixelsAwaySelected)
{
    FunFixture f;
    auto* item = f.owner.add(200, 150, 200, 100, true);
    item->hasDuplicateButton = true;
    // Two buttons on this edge, so the duplicate is 17 right of the middle.
    f.pointer.click(217, 100);
    ASSERT_EQ(f.owner.items.size(), 2u);
    auto* copy = dynamic_cast<TestItem*>(f.owner.items[1]);
    // The cast succeeds because the tool asks the original to create the new instance.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->center, SxStrokePoint(230.0f, 180.0f));
    EXPECT_EQ(copy->scale, item->scale);
    EXPECT_TRUE(copy->isSelected);
    EXPECT_FALSE(item->isSelected);
    // The original owns its picture, so the copy has a clone.
    EXPECT_NE(copy->image.get(), item->image.get());
    EXPECT_EQ(f.owner.added.back(), copy);
    ASSERT_EQ(f.owner.changes.size(), 1u);
    EXPECT_EQ(f.owner.changes[0].item, copy);
    EXPECT_TRUE(f.owner.changes[0].finished);
    // The copy's own bounds, without the margin of 25 used for drags: 230 - 100 = 130 to 329
    // across, and 180 - 50 = 130 to 229 down.
    EXPECT_EQ(f.owner.changes[0].dirty, (std::array<float, 4> { 130, 130, 329, 229 }));
    EXPECT_EQ(f.app.stackChanges, 1);
    EXPECT_EQ(f.app.renders.back().rect, f.owner.changes[0].dirty);
    EXPECT_FALSE(f.app.renders.back().interactive);
}

TEST(FunStuffTool, AClickOnAnItemWithoutMovingIsReported)
{
    FunFixture f;
    auto* item = f.owner.add(200, 150, 200, 100, true);
    f.pointer.click(220, 160);
    EXPECT_EQ(item->clicks, 1);
    EXPECT_TRUE(f.owner.changes.empty());
    // Moved and released elsewhere: a change, not a click.
    f.pointer.press(220, 160);
    f.pointer.drag(260, 160);
    f.pointer.release(260, 160);
    EXPECT_EQ(item->clicks, 1);
    // One unfinished change from the drag and one finished change from the release.
    ASSERT_EQ(f.owner.changes.size(), 2u);
    EXPECT_TRUE(f.owner.changes[1].finished);
}

TEST(FunStuffTool, AReleaseAwayFromTheButtonFiresNothing)
{
    FunFixture f;
    auto* item = f.owner.add(200, 150, 200, 100, true);
    item->hasDuplicateButton = true;
    f.pointer.press(217, 100);
    f.pointer.drag(240, 110);
    f.pointer.release(240, 110);
    f.pointer.press(183, 100);
    // No drag comes in between, yet a release 5 pixels below the press is enough to cancel the
    // delete.
    f.pointer.release(183, 105);
    EXPECT_EQ(f.owner.items.size(), 1u);
    EXPECT_TRUE(f.owner.deleted.empty());
}

TEST(FunStuffTool, MovesKeepTheCentreOnTheImage)
{
    FunFixture f;
    auto* item = f.owner.add(50, 50, 40, 40, true);
    f.pointer.press(50, 50);
    // The press was on the centre, so the centre would land at x = -20. The step is refused, not
    // clamped to 0.
    f.pointer.drag(-20, 50);
    EXPECT_EQ(item->center, SxStrokePoint(50.0f, 50.0f));
    // One pixel past the 400-wide image refuses the whole step, so y does not move to 60 either.
    f.pointer.drag(401, 60);
    EXPECT_EQ(item->center, SxStrokePoint(50.0f, 50.0f));
    // The image's width and height themselves still count as inside.
    f.pointer.drag(400, 300);
    EXPECT_EQ(item->center, SxStrokePoint(400.0f, 300.0f));
    f.pointer.release(400, 300);
}

TEST(FunStuffTool, CornersScaleAndTurnAndStopShrinking)
{
    const struct
    {
        float zoom;
        // The least that the item's longer side may shrink to, in image points. It is smaller at
        // zoom 2, where the same item looks larger.
        float limit;
    } zooms[] = { { 1.0f, 45.0f }, { 2.0f, 21.0f } };
    for (const auto& z : zooms)
    {
        FunFixture f;
        f.document.zoom = z.zoom;
        auto* item = f.owner.add(100, 80, 100, 60, true);
        // Corner 3 at image (150, 110), dragged along the diagonal to the centre.
        f.pointer.press((int) (150 * z.zoom), (int) (110 * z.zoom));
        // Each step goes a tenth of the way to the centre. Step 9 aims at (105, 83), which would
        // leave a width of about 10, so the later steps test the stop.
        for (int step = 1; step <= 9; ++step)
        {
            const float t = (float) step / 10.0f;
            f.pointer.drag((int) std::lround((150 - 50 * t) * z.zoom), (int) std::lround((110 - 30 * t) * z.zoom));
            EXPECT_GE(std::max(item->scale.x, item->scale.y), z.limit) << z.zoom << " step " << step;
        }
        EXPECT_LT(item->scale.x, 100.0f);
        // Width and height shrink by the same factor, and the stop must not distort them.
        EXPECT_NEAR(item->scale.x / item->scale.y, 100.0f / 60.0f, 0.01f);
        EXPECT_NEAR(item->orientation, 0.0, 0.05);
        f.pointer.release(0, 0);
        EXPECT_TRUE(f.owner.changes.back().finished);
    }
}

TEST(FunStuffTool, ShiftScalesWithoutTurning)
{
    for (bool shift : { false, true })
    {
        FunFixture f;
        auto* item = f.owner.add(200, 150, 100, 60, true);
        const juce::ModifierKeys mods = shift ? juce::ModifierKeys::shiftModifier : 0;
        f.pointer.press(250, 180, mods);
        // Seen from the centre, the corner goes from (50, 30) to (90, 0). The distance grows from
        // about 58 to 90, so the item gets larger, and the direction turns by about 0.54 radians,
        // which Shift must ignore.
        f.pointer.drag(290, 150);
        if (shift)
            EXPECT_EQ(item->orientation, 0.0);
        else
            EXPECT_GT(std::abs(item->orientation), 0.3);
        EXPECT_GT(item->scale.x, 100.0f);
        f.pointer.release(290, 150);
    }
}

TEST(FunStuffTool, DraggingWithoutLiveRendersOnlyRepaints)
{
    FunFixture f;
    f.owner.canEdit = false;
    f.owner.add(200, 150, 100, 60, true);
    f.pointer.press(210, 150);
    f.pointer.drag(220, 150);
    EXPECT_TRUE(f.app.renders.empty());
    // The item's old and new places must still be redrawn although nothing is rendered.
    ASSERT_FALSE(f.document.repaintedAreas.empty());
    // (150, 120) - (259, 179) grown by 25, one pixel wider and taller.
    EXPECT_EQ(f.document.repaintedAreas.back(), juce::Rectangle<int>(125, 95, 160, 110));
    f.pointer.release(220, 150);
    // The release renders once, even with live renders off.
    EXPECT_EQ(f.app.renders.size(), 1u);
}

TEST(FunStuffTool, SelectionAndOrderTolerateAStaleIndex)
{
    FunFixture f;
    auto* a = f.owner.add(100, 100, 40, 40);
    auto* b = f.owner.add(200, 100, 40, 40);
    f.tool.bringToFrontOnSelect = true;
    f.tool.selectFunItem(a);
    // The front is the end of the list, and the selected index follows the item there.
    EXPECT_EQ(f.owner.items, (std::vector<SxFunItem*> { b, a }));
    EXPECT_EQ(f.tool.selectedIndex, 1);
    EXPECT_EQ(f.owner.added.back(), a);

    // The owner dropped items behind the tool's back.
    f.tool.selectedIndex = 5;
    // Index 5 is past the two items, so both calls must leave the list alone.
    f.tool.bringSelectedToFront();
    f.tool.sendSelectedToBack();
    EXPECT_EQ(f.owner.items, (std::vector<SxFunItem*> { b, a }));

    f.tool.selectedIndex = 1;
    // Back is the start of the list, so b moves to index 0 and the selection follows it.
    f.tool.sendSelectedToBack();
    EXPECT_EQ(f.owner.items, (std::vector<SxFunItem*> { a, b }));
    EXPECT_EQ(f.tool.selectedIndex, 0);

    for (auto* item : f.owner.items)
        item->isSelected = false;
    // With no item flagged as selected, activating the tool selects the one at index 0.
    f.tool.setActive(true);
    EXPECT_TRUE(a->isSelected);
    b->isSelected = true;
    a->isSelected = false;
    f.tool.setActive(true);
    // An existing selection is kept and reported to the owner again.
    EXPECT_EQ(f.owner.added.back(), b);
}

TEST(FunStuffTool, HoverRepaintsTheWholeOutlineAtEveryZoom)
{
    for (float zoom : { 0.25f, 1.0f, 4.0f })
    {
        FunFixture f;
        f.document.zoom = zoom;
        auto* item = f.owner.add(200, 150, 100, 60);
        // The item's centre in view pixels, so the hover hits it at each zoom.
        f.tool.documentMouseMove(mouseAt((int) (200 * zoom), (int) (150 * zoom), 0, 0));
        EXPECT_EQ(f.tool.hoverItem, item);
        ASSERT_EQ(f.document.repaintedAreas.size(), 1u);
        // The outline's view rectangle with its line width.
        const juce::Rectangle<float> outline(150 * zoom, 120 * zoom, 100 * zoom, 60 * zoom);
        // The margin is 2 view pixels at every zoom. At 0.25 the outline is just 25 x 15, and a
        // margin that shrank with the zoom would cut off part of its line.
        EXPECT_TRUE(f.document.repaintedAreas[0].toFloat().contains(outline.expanded(2.0f))) << zoom;
        // A second move over the same item changes nothing and must not repaint.
        f.tool.documentMouseMove(mouseAt((int) (200 * zoom), (int) (150 * zoom), 0, 0));
        EXPECT_EQ(f.document.repaintedAreas.size(), 1u);
    }
}

TEST(FunStuffTool, PaintsButtonsOnlyWhereTheyWork)
{
    // The widths lie on either side of the 110 view pixels that the duplicate button needs.
    for (float width : { 200.0f, 100.0f })
    {
        FunFixture f;
        auto* item = f.owner.add(200, 150, width, 100, true);
        item->hasDuplicateButton = true;
        f.owner.add(100, 250, 40, 40);
        // The canvas starts transparent, so alpha above 0 means that something was painted there.
        juce::Image canvas(juce::Image::ARGB, 400, 300, true);
        {
            juce::Graphics g(canvas);
            const float area[4] = { 0, 0, 399, 299 };
            f.tool.paintOverlay(g, area);
        }
        const bool wide = width >= 110.0f;
        // Delete sits 17 left of the middle beside a duplicate, or in the middle when alone.
        EXPECT_GT(canvas.getPixelAt(wide ? 183 : 200, 100).getAlpha(), 0) << width; // delete
        // The wide item is sampled inside the duplicate button, 8 above its centre. The narrow one
        // is sampled at x = 237, above the edge and clear of the delete button, where nothing may
        // be painted.
        EXPECT_EQ(canvas.getPixelAt(217 + (wide ? 0 : 20), 92).getAlpha(), wide ? 255 : 0) << width;
        EXPECT_EQ(canvas.getPixelAt(200, 150), juce::Colours::white); // the centre disc
        EXPECT_EQ(f.owner.overlayPaints, 1);

        f.tool.paintWhileRendering = false;
        // With painting during renders turned off, the tool must stop before it calls the owner's
        // overlay, so the count stays at 1.
        f.app.rendering = true;
        juce::Image blank(juce::Image::ARGB, 400, 300, true);
        juce::Graphics g(blank);
        const float area[4] = { 0, 0, 399, 299 };
        f.tool.paintOverlay(g, area);
        EXPECT_EQ(f.owner.overlayPaints, 1);
    }
}
