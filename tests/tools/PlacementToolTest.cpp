/*
 * Sends mouse, key and paint calls to the placement tool and checks how it changes placements and
 * what it reports. The fixture joins a fake document, a fake app, an owner that holds the
 * placements and the tool. A press picks a drag mode from the selection and the distance to its
 * handles; drags then change the placements or the box around a group, and the release ends the
 * gesture. Along the way the tool reports to the owner, asks the app for renders and the document
 * for repaints, and the tests read these records.
 */
#include "ToolTestSupport.h"

#include "core/SxTransform.h"
#include "tools/SxPlacementTool.h"
#include "tools/SxPlacementToolCallback.h"
#include "tools/SxPlacementToolListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

using namespace tooltest;

namespace
{
// Records the reports; placements in `hidden` have left the list.
struct PlacementOwner : PlacementList
{
    std::vector<SxPlacement*> hidden;
    struct Move
    {
        // The pointer tells which placement was meant. The other two are copies, because the
        // placement goes on changing after the report.
        SxPlacement* placement;
        SxPlacement previous, now;
        bool final;
    };
    std::vector<Move> moves;
    std::vector<SxPlacement*> selectionReports;
    bool renderWhileDragging = true;
    int deleteKeys = 0, overlayPaints = 0;

    void placementMoved(SxPlacementTool*, SxPlacement* p, const SxPlacement& previous, bool final) override
    {
        moves.push_back({ p, previous, *p, final });
    }
    // Filters anew on each call, so a test can take a placement out of the list in the middle of a
    // sequence while its own references stay valid.
    std::vector<SxPlacement*> getPlacements(SxPlacementTool* tool) override
    {
        std::vector<SxPlacement*> list;
        for (auto* p : PlacementList::getPlacements(tool))
            if (std::find(hidden.begin(), hidden.end(), p) == hidden.end())
                list.push_back(p);
        return list;
    }
    void placementSelectionChanged(SxPlacementTool*, SxPlacement* p) override { selectionReports.push_back(p); }
    bool shouldRenderWhileDragging(SxPlacementTool*) override { return renderWhileDragging; }
    void paintPlacementOverlay(SxPlacementTool*, juce::Graphics&, SxDocumentViewServices*) override
    {
        ++overlayPaints;
    }
    void deleteSelectedPlacements(SxPlacementTool*) override { ++deleteKeys; }
    // One list for all three buttons: 0 is delete, 1 edit and 2 duplicate, so a test sees which
    // request came and for which placement.
    std::vector<std::pair<int, SxPlacement*>> buttonRequests;
    void deletePlacementRequested(SxPlacementTool*, SxPlacement* p) override { buttonRequests.push_back({ 0, p }); }
    void editPlacementRequested(SxPlacementTool*, SxPlacement* p) override { buttonRequests.push_back({ 1, p }); }
    void duplicatePlacementRequested(SxPlacementTool*, SxPlacement* p) override
    {
        buttonRequests.push_back({ 2, p });
    }
};

struct Translations : SxPlacementToolListener
{
    int single = 0, group = 0;
    // The comma counts the call and then gives the return value: true here, false for a group.
    bool placementTranslated(SxPlacement*, const SxPlacement&) override { return ++single, true; }
    bool placementsTransformed(const std::vector<SxPlacement*>&, const std::vector<SxPlacement>&, SxPlacement*,
                               const SxPlacement&) override
    {
        return ++group, false;
    }
};

// Members are built in the order written. The app takes the document, and the pointer takes the
// document and the tool, so those two must come first.
struct PlacementFixture
{
    FakeDocument document;
    FakeApp app { &document };
    PlacementOwner owner;
    SxPlacementTool tool { "placementTool", {}, {}, {} };
    Pointer pointer { document, tool };

    PlacementFixture() { tool.callback = &owner; }
};

const juce::ModifierKeys command(juce::ModifierKeys::commandModifier);
const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);

// Left, top, right and bottom, the last two inclusive: a 100 x 60 placement at (200, 200) gives
// 150, 170, 249 and 229.
std::array<float, 4> bounds(const SxPlacement& p)
{
    return transformBounds(p);
}
}

TEST(SxPlacementTool, PressOnASelectedPlacementChoosesByPriority)
{
    struct Case
    {
        float w, h;
        juce::Point<int> press;
        uint8_t edgeHandles;
        int mode;
    };
    // Modes 0 to 3 are the corners: top left, bottom left, top right, bottom right. 5 is the
    // centre or inside, 20, 22 and 23 are the top, right and left edge midpoints, and 10 is no
    // drag. In the second case corner 0 wins although corner 2 is closer: the order decides, not
    // the distance.
    const Case cases[] = {
        { 20, 20, { 203, 203 }, 1, 5 },   // centre within 15 beats corner 3 (9.9 away)
        { 24, 60, { 202, 168 }, 1, 0 },   // corners 0 (14.1) and 2 (10.2) near: 0 comes first
        { 24, 60, { 211, 231 }, 1, 3 },
        { 100, 60, { 248, 205 }, 1, 22 }, // the right edge midpoint
        { 100, 60, { 248, 205 }, 0, 5 },  // without edge handles: inside
        { 100, 60, { 200, 168 }, 1, 20 },
        { 100, 60, { 152, 200 }, 1, 23 },
        { 100, 60, { 400, 400 }, 1, 10 },
    };
    for (const auto& c : cases)
    {
        PlacementFixture f;
        f.tool.showEdgeHandles = c.edgeHandles;
        f.owner.add(200, 200, c.w, c.h, true);
        f.pointer.press(c.press.x, c.press.y);
        EXPECT_EQ(f.tool.dragMode, c.mode) << c.w << " x " << c.h << " at " << c.press.x << ", " << c.press.y;
        f.pointer.release(c.press.x, c.press.y);
        EXPECT_EQ(f.tool.dragMode, 10);
    }
}

// The press only changes the selection. The drag that follows has no mode to act on, so the
// placement stays where it is, and neither a move report nor a render follows.
TEST(SxPlacementTool, APressOnAnUnselectedPlacementSelectsItWithoutDragging)
{
    PlacementFixture f;
    SxPlacement& a = f.owner.add(100, 100, 60, 60, true);
    SxPlacement& b = f.owner.add(300, 100, 60, 60, false);
    f.pointer.press(300, 110);
    EXPECT_FALSE(a.isSelected);
    EXPECT_TRUE(b.isSelected);
    EXPECT_EQ(f.owner.selectionReports, std::vector<SxPlacement*> { &b });
    EXPECT_EQ(f.tool.selectedIndex, 1);
    f.pointer.drag(340, 150);
    f.pointer.release(340, 150);
    EXPECT_EQ(b.center, SxStrokePoint(300.0f, 100.0f));
    EXPECT_TRUE(f.owner.moves.empty());
    EXPECT_TRUE(f.app.renders.empty());
}

TEST(SxPlacementTool, CommandClicksToggleMembership)
{
    PlacementFixture f;
    SxPlacement& a = f.owner.add(100, 100, 60, 60, true);
    SxPlacement& b = f.owner.add(300, 100, 60, 60, false);
    // With Command the press changes only the placement under it; the other one keeps its state,
    // unlike after the plain press tested above.
    f.pointer.click(300, 100, command);
    EXPECT_TRUE(a.isSelected);
    EXPECT_TRUE(b.isSelected);
    f.pointer.click(100, 100, command);
    EXPECT_FALSE(a.isSelected);
    EXPECT_TRUE(b.isSelected);
}

TEST(SxPlacementTool, EmptyClicksToggleTheSelectionWhenAsked)
{
    PlacementFixture f;
    f.owner.add(100, 100, 60, 60, false);
    SxPlacement& b = f.owner.add(300, 100, 60, 60, false);
    f.pointer.click(300, 100);
    ASSERT_EQ(f.tool.selectedIndex, 1);

    // Without the option an empty click keeps the selection.
    f.pointer.click(600, 600);
    EXPECT_TRUE(b.isSelected);

    // With the option on, an empty click first clears the selection and sets the index to -1. The
    // tool remembers the old index separately, so the next empty click can bring the same
    // placement back.
    f.tool.toggleSelectionOnEmptyClick = 1;
    f.pointer.click(600, 600);
    EXPECT_FALSE(b.isSelected);
    EXPECT_EQ(f.tool.selectedIndex, -1);
    f.pointer.click(600, 600);
    EXPECT_TRUE(b.isSelected);
    EXPECT_EQ(f.tool.selectedIndex, 1);

    // The remembered index is no longer in the list: the first one is taken.
    f.pointer.click(600, 600);
    f.owner.hidden.push_back(&b);
    f.pointer.click(600, 600);
    EXPECT_TRUE(f.owner.items[0].isSelected);
    EXPECT_EQ(f.tool.selectedIndex, 0);
}

TEST(SxPlacementTool, InASmallGroupTheCentreBeatsANearCorner)
{
    PlacementFixture f;
    f.owner.add(100, 100, 10, 10, true);
    f.owner.add(112, 100, 10, 10, true);
    // Both placements were added as selected without a click, so activating the tool is what
    // builds the box around them.
    f.tool.setActive(true);
    // Box (95, 95) to (116, 104): 22 x 10 around (105.5, 99.5), diagonal 24.
    EXPECT_EQ(f.tool.selectionBox.scale, SxStrokePoint(22.0f, 10.0f));
    EXPECT_EQ(f.tool.selectionBox.center, SxStrokePoint(105.5f, 99.5f));
    // Corner 3 is 11.1 away, the centre 1.6.
    f.pointer.press(106, 101);
    EXPECT_EQ(f.tool.dragMode, 5);
    f.pointer.release(106, 101);

    // Spread out, the box's corner wins.
    PlacementFixture g;
    g.owner.add(100, 100, 40, 40, true);
    g.owner.add(200, 100, 40, 40, true);
    g.tool.setActive(true);
    // Corner 3 is at (219.5, 119.5), 7.8 from the press, while the centre (149.5, 99.5) is 66
    // away.
    g.pointer.press(214, 114);
    EXPECT_EQ(g.tool.dragMode, 3);
}

TEST(SxPlacementTool, DragsReportEachStepAndTheReleaseRendersTheFinalBounds)
{
    PlacementFixture f;
    SxPlacement& p = f.owner.add(200, 200, 100, 60, true);
    // The pointer works in view pixels: at zoom 2 the press at (400, 400) hits the placement's
    // centre at (200, 200).
    f.document.zoom = 2.0f;
    // A press and release without movement: no report, a final render.
    f.pointer.click(400, 400);
    EXPECT_TRUE(f.owner.moves.empty());
    ASSERT_EQ(f.app.renders.size(), 1u);
    EXPECT_EQ(f.app.renders[0].rect, bounds(p));
    EXPECT_FALSE(f.app.renders[0].interactive);

    f.app.renders.clear();
    f.pointer.press(400, 400);
    f.pointer.drag(420, 410);
    f.pointer.drag(460, 440);
    EXPECT_EQ(p.center, SxStrokePoint(230.0f, 220.0f));
    ASSERT_EQ(f.owner.moves.size(), 2u);
    EXPECT_FALSE(f.owner.moves[1].final);
    // While dragging, each report starts from the step before, here (420, 410) / 2 = (210, 205).
    // The final report below goes back to the state at the press, so the owner gets the whole move
    // in one piece.
    EXPECT_EQ(f.owner.moves[1].previous.center, SxStrokePoint(210.0f, 205.0f));
    // The region: old and new bounds grown by 50 / zoom, rendered live and repainted.
    ASSERT_EQ(f.app.renders.size(), 2u);
    // Bounds (160, 175, 259, 234) and (180, 190, 279, 249) join to (160, 175, 279, 249). Growing
    // that by 50 / 2 = 25 on each side gives the region.
    EXPECT_EQ(f.app.renders[1].rect, (std::array<float, 4> { 135, 150, 304, 274 }));
    EXPECT_TRUE(f.app.renders[1].interactive);
    // The same region in view pixels. Its right and bottom are inclusive, so the width is 304 x 2
    // - 270 + 1 = 339 and the height 274 x 2 - 300 + 1 = 249.
    EXPECT_EQ(f.document.repaintedAreas.back(), juce::Rectangle<int>(270, 300, 339, 249));

    f.pointer.release(460, 440);
    ASSERT_EQ(f.owner.moves.size(), 3u);
    EXPECT_TRUE(f.owner.moves[2].final);
    EXPECT_EQ(f.owner.moves[2].previous.center, SxStrokePoint(200.0f, 200.0f));
    EXPECT_EQ(f.app.renders.back().rect, bounds(p));
    EXPECT_FALSE(f.app.renders.back().interactive);

    // Vetoed live rendering still repaints.
    f.owner.renderWhileDragging = false;
    f.app.renders.clear();
    const size_t repaints = f.document.repaintedAreas.size();
    f.pointer.press(460, 440);
    f.pointer.drag(470, 440);
    EXPECT_TRUE(f.app.renders.empty());
    EXPECT_EQ(f.document.repaintedAreas.size(), repaints + 1);
}

TEST(SxPlacementTool, CornerShrinkingStopsAtThreeTimesFifteenViewPixels)
{
    // A 100 x 100 placement at (500, 500) grabbed at corner 3; the pointer
    // moves along the diagonal, k view pixels from the centre on each axis. The
    // limit is 3 x trunc(15 / zoom): 45 at zoom 1, 90 at 0.5, 21 at 2.
    struct Case
    {
        float zoom;
        int first, second, last;
        float afterFirst, afterLast;
    };
    // Each step multiplies the size by the new centre distance over the last one. At zoom 1, 25 /
    // 50 turns 100 into 50. The step to 20 asks for 40 and is refused, but 20 is kept as the last
    // distance, so the step to 50 gives 50 x 50 / 20 = 125, not 100.
    const Case cases[] = {
        { 1.0f, 25, 20, 50, 50.0f, 125.0f },                // 40 would be below 45
        { 0.5f, 24, 22, 25, 96.0f, 96.0f * 25.0f / 22.0f }, // 88 would be below 90
        { 2.0f, 25, 20, 100, 25.0f, 125.0f },               // 20 would be below 21
    };
    for (const auto& c : cases)
    {
        PlacementFixture f;
        SxPlacement& p = f.owner.add(500, 500, 100, 100, true);
        f.document.zoom = c.zoom;
        const int centre = (int) (500 * c.zoom);
        const int corner = (int) (550 * c.zoom);
        f.pointer.press(corner, corner);
        ASSERT_EQ(f.tool.dragMode, 3);
        f.pointer.drag(centre + c.first, centre + c.first);
        EXPECT_NEAR(p.scale.x, c.afterFirst, 1e-3) << c.zoom;
        f.pointer.drag(centre + c.second, centre + c.second);
        EXPECT_NEAR(p.scale.x, c.afterFirst, 1e-3) << c.zoom;
        // The centre distance was still taken: growing starts from the kept size.
        f.pointer.drag(centre + c.last, centre + c.last);
        EXPECT_NEAR(p.scale.x, c.afterLast, 1e-3) << c.zoom;
        EXPECT_NEAR(p.scale.y, c.afterLast, 1e-3) << c.zoom;
        // The pointer stayed on the diagonal, so the corner drag, which can also turn the
        // placement, had no angle to apply.
        EXPECT_NEAR(p.orientation, 0.0, 1e-6);
    }
}

TEST(SxPlacementTool, ShiftCornerDragsRotateOnly)
{
    PlacementFixture f;
    SxPlacement& p = f.owner.add(500, 500, 100, 100, true);
    f.pointer.press(550, 550, shift);
    // From 45 degrees below right to straight below, twice as far: a quarter
    // of a half turn clockwise on screen (a negative orientation).
    f.pointer.drag(500, 600);
    // The pointer's distance from the centre grew from 70.7 to 100, yet the size is unchanged.
    // Corner 3 therefore stays 70.711 from the centre and ends straight below it, at 500 + 70.711.
    EXPECT_EQ(p.scale, SxStrokePoint(100.0f, 100.0f));
    EXPECT_NEAR(p.orientation, -juce::MathConstants<double>::pi / 4.0, 1e-6);
    EXPECT_NEAR(p.corners[3].x, 500.0f, 1e-3);
    EXPECT_NEAR(p.corners[3].y, 570.711f, 1e-3);
}

TEST(SxPlacementTool, EdgeDragsResizeOneSideDownToTheOwnersMinimum)
{
    struct Case
    {
        juce::ModifierKeys mods;
        int toY;
        float minimum, height, top, bottom;
    };
    // The placement spans 150 to 250, and its top edge is grabbed. Pulled up to 140 it grows by
    // 10, or by 10 at both ends with Shift. Pulled down to 230 it would be 20 high, so the minimum
    // of 50 holds the top at 250 - 50 = 200.
    const Case cases[] = {
        { {}, 140, 50, 110, 140, 250 },    // the bottom stays
        { shift, 140, 50, 120, 140, 260 }, // the bottom moves the other way
        { {}, 230, 50, 50, 200, 250 },     // held at the minimum
        { {}, 230, 40, 40, 210, 250 },     // the owner's minimum
        { {}, 400, 50, 50, 200, 250 },     // past the bottom: still the minimum, not flipped
    };
    for (const auto& c : cases)
    {
        PlacementFixture f;
        // The minimum belongs to the owner, not to the tool, and has to be set before the drag
        // that asks for it.
        f.owner.minimum = SxStrokePoint(c.minimum, c.minimum);
        SxPlacement& p = f.owner.add(200, 200, 100, 100, true);
        f.pointer.press(200, 150, c.mods);
        ASSERT_EQ(f.tool.dragMode, 20);
        f.pointer.drag(200, c.toY);
        EXPECT_NEAR(p.scale.y, c.height, 1e-3) << c.toY;
        EXPECT_NEAR(p.corners[0].y, c.top, 1e-3) << c.toY;
        EXPECT_NEAR(p.corners[1].y, c.bottom, 1e-3) << c.toY;
        EXPECT_EQ(p.scale.x, 100.0f);
        f.pointer.release(200, c.toY);
    }
}

TEST(SxPlacementTool, AGroupEdgeDraggedOutAndBackReturnsTheMembers)
{
    PlacementFixture f;
    SxPlacement& a = f.owner.add(100, 100, 40, 40, true);
    SxPlacement& b = f.owner.add(200, 140, 40, 80, true, 0.3);
    // Copies, because the two references follow the drag. The second placement is turned by 0.3,
    // so the test also covers a member whose sides do not run along the box.
    const SxPlacement aStart = a, bStart = b;
    // The group box has its own switch for edge handles, apart from showEdgeHandles, which the
    // single placement used above.
    f.tool.boxEdgeHandlesEnabled = 1;
    f.tool.setActive(true);
    // At zoom 2 the box's right edge (half a pixel beyond the bounds) lies on a
    // whole view pixel.
    f.document.zoom = 2.0f;
    const SxStrokePoint right = f.document.imageToView(handlePoint(f.tool.selectionBox, 7));
    // The pointer takes whole pixels. With a fraction here the casts below would put the press
    // beside the handle instead of on it.
    ASSERT_EQ(right.x, std::floor(right.x));
    ASSERT_EQ(right.y, std::floor(right.y));
    f.pointer.press((int) right.x, (int) right.y);
    ASSERT_EQ(f.tool.dragMode, 22);
    f.pointer.drag((int) right.x + 60, (int) right.y);
    // Members follow the stretched box: the right one is pulled outwards and widened.
    EXPECT_GT(b.center.x, bStart.center.x + 10.0f);
    EXPECT_NEAR(a.center.y, aStart.center.y, 1e-3);
    EXPECT_GT(a.scale.x, aStart.scale.x);
    // During a group drag the members change without a report to the owner.
    EXPECT_TRUE(f.owner.moves.empty());

    // Back at the place of the press, within the same gesture. The members must return to their
    // start values, so the steps in between may not leave rounding errors behind.
    f.pointer.drag((int) right.x, (int) right.y);
    for (auto [now, start] : { std::pair { &a, &aStart }, std::pair { &b, &bStart } })
    {
        EXPECT_NEAR(now->center.x, start->center.x, 1e-3);
        EXPECT_NEAR(now->center.y, start->center.y, 1e-3);
        EXPECT_NEAR(now->scale.x, start->scale.x, 1e-3);
        EXPECT_NEAR(now->scale.y, start->scale.y, 1e-3);
        EXPECT_NEAR(now->orientation, start->orientation, 1e-5);
    }
    // At the release the owner hears of the box once.
    f.pointer.drag((int) right.x + 20, (int) right.y);
    f.pointer.release((int) right.x + 20, (int) right.y);
    ASSERT_EQ(f.owner.moves.size(), 1u);
    // The report names the tool's own box, not one of the members, so an owner must be ready for a
    // placement that is not in its list.
    EXPECT_EQ(f.owner.moves[0].placement, &f.tool.selectionBox);
    EXPECT_TRUE(f.owner.moves[0].final);
}

TEST(SxPlacementTool, AGroupTurnedByACornerStaysTurned)
{
    PlacementFixture f;
    SxPlacement& a = f.owner.add(100, 100, 40, 40, true);
    f.owner.add(200, 100, 40, 40, true);
    Translations listener;
    f.tool.addListener(&listener);
    EXPECT_EQ(listener.tool, &f.tool);
    f.tool.setActive(true);
    // Corner 3 of the box (80, 80)-(219, 119), turned a quarter about (149.5, 99.5).
    const SxStrokePoint corner = f.tool.selectionBox.corners[3];
    f.pointer.press((int) corner.x, (int) corner.y, shift);
    ASSERT_EQ(f.tool.dragMode, 3);
    // The corner (219.5, 119.5) is (70, 20) from the centre. A quarter turn anticlockwise on
    // screen takes this to (20, -70), and the same turn takes the left member from beside the
    // centre to below it. The pointer's whole pixels explain the wide tolerances.
    const float dx = corner.x - 149.5f, dy = corner.y - 99.5f;
    f.pointer.drag((int) std::lround(149.5f + dy), (int) std::lround(99.5f - dx));
    f.pointer.release((int) std::lround(149.5f + dy), (int) std::lround(99.5f - dx));
    EXPECT_EQ(listener.group, 1);
    EXPECT_NEAR(f.tool.selectionBox.orientation, juce::MathConstants<double>::halfPi, 0.02);
    EXPECT_NEAR(a.orientation, juce::MathConstants<double>::halfPi, 0.02);
    EXPECT_NEAR(a.center.x, 149.5f, 0.5f);
    EXPECT_NEAR(a.center.y, 99.5f + 49.5f, 0.5f);
    // A second press starts from the turned box.
    f.pointer.press(1, 1);
    EXPECT_NEAR(f.tool.selectionBoxAtMouseDown.orientation, juce::MathConstants<double>::halfPi, 0.02);
}

TEST(SxPlacementTool, ArrowKeysNudgeInASequenceClosedByTheTimer)
{
    PlacementFixture f;
    SxPlacement& p = f.owner.add(200, 200, 100, 60, true);
    Translations listener;
    f.tool.addListener(&listener);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(f.tool.handleKeyPress(juce::KeyPress(juce::KeyPress::rightKey)));
    // 20 steps of 1, then 5 per key event.
    EXPECT_EQ(p.center.x, 245.0f);
    EXPECT_EQ(listener.single, 25);
    ASSERT_EQ(f.owner.moves.size(), 25u);
    EXPECT_FALSE(f.owner.moves.back().final);
    // Unlike mouse drags, where each report starts from the step before, the reports of a key
    // sequence all start from the state before its first key.
    EXPECT_EQ(f.owner.moves.back().previous.center.x, 200.0f);
    EXPECT_TRUE(f.app.renders.back().interactive);
    // The last step's region, from 240 to 245, grown by 95 / zoom: bounds
    // (190, 170, 289, 229) and (195, 170, 294, 229).
    EXPECT_EQ(f.app.renders.back().rect, (std::array<float, 4> { 95, 75, 389, 324 }));

    // A release schedules the close; a press within the second continues.
    EXPECT_TRUE(f.tool.handleKeyStateChange(false));
    EXPECT_TRUE(f.tool.handleKeyPress(juce::KeyPress(juce::KeyPress::upKey)));
    // One pixel, not five: after the release and with another key the step is small again,
    // although the sequence goes on.
    EXPECT_EQ(p.center.y, 199.0f);
    EXPECT_TRUE(f.tool.handleKeyStateChange(false));
    // Runs the timer's handler directly instead of waiting. It adds the closing report to the 26
    // key steps, which makes 27, and asks for the final render.
    f.tool.timerCallback(SxPlacementTool::nudgeTimerId);
    ASSERT_EQ(f.owner.moves.size(), 27u);
    EXPECT_TRUE(f.owner.moves.back().final);
    EXPECT_EQ(f.owner.moves.back().previous.center, SxStrokePoint(200.0f, 200.0f));
    EXPECT_FALSE(f.app.renders.back().interactive);
    EXPECT_EQ(f.tool.nudgeInProgress, 0);
    EXPECT_FALSE(f.tool.handleKeyStateChange(false));
}

TEST(SxPlacementTool, KeysWithoutSelectionDeleteAndSelectAll)
{
    PlacementFixture f;
    // Command+A with nothing to select does nothing.
    EXPECT_FALSE(f.tool.handleKeyPress(juce::KeyPress('A', command, 0)));
    EXPECT_TRUE(f.owner.selectionReports.empty());

    SxPlacement& a = f.owner.add(100, 100, 41, 41, false);
    SxPlacement& b = f.owner.add(200, 150, 41, 41, false);
    // An arrow without a selection is used and moves nothing.
    EXPECT_TRUE(f.tool.handleKeyPress(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(a.center.x, 100.0f);
    EXPECT_TRUE(f.owner.moves.empty());
    // The owner is told of both keys even without a selection, but the tool returns false, so the
    // key can go on to others.
    EXPECT_FALSE(f.tool.handleKeyPress(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_FALSE(f.tool.handleKeyPress(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(f.owner.deleteKeys, 2);

    // Clicked into the selection, the box centres on the bounds.
    f.pointer.click(100, 100);
    f.pointer.click(200, 150, command);
    const SxStrokePoint clicked = f.tool.selectionBox.center;
    f.pointer.click(100, 100, command);
    EXPECT_FALSE(f.tool.handleKeyPress(juce::KeyPress('A', command, 0)));
    EXPECT_TRUE(a.isSelected && b.isSelected);
    EXPECT_EQ(f.tool.hoveredPlacement, &a);
    // A null placement stands for a change that concerns more than one; the marquee reports its
    // selection in the same way.
    EXPECT_EQ(f.owner.selectionReports.back(), nullptr);
    EXPECT_EQ(f.tool.selectionBox.center, SxStrokePoint(clicked.x - 0.5f, clicked.y - 0.5f));
}

TEST(SxPlacementTool, HoverRepaintCoversTheOutlineAtEveryZoom)
{
    for (float zoom : { 0.25f, 1.0f, 4.0f })
    {
        PlacementFixture f;
        f.document.zoom = zoom;
        SxPlacement& p = f.owner.add(200, 200, 100, 60, false);
        // These calls go to the tool directly, without a Pointer, so the document has to be set by
        // hand.
        f.tool.document = &f.document;
        f.tool.documentMouseMove(mouseAt((int) (200 * zoom), (int) (200 * zoom), 0, 0));
        EXPECT_EQ(f.tool.hoveredPlacement, &p);
        ASSERT_EQ(f.document.repaintedAreas.size(), 1u);
        const auto area = f.document.repaintedAreas[0];
        const auto b = bounds(p);
        const auto view = f.document.imageRectToView(b.data());
        // At least 5 view pixels around the placement's view bounds.
        EXPECT_LE((float) area.getX(), view[0] - 5.0f) << zoom;
        EXPECT_LE((float) area.getY(), view[1] - 5.0f) << zoom;
        EXPECT_GE((float) area.getRight(), view[2] + 5.0f) << zoom;
        EXPECT_GE((float) area.getBottom(), view[3] + 5.0f) << zoom;
        // No change, no repaint.
        f.tool.documentMouseMove(mouseAt((int) (210 * zoom), (int) (200 * zoom), 0, 0));
        EXPECT_EQ(f.document.repaintedAreas.size(), 1u);
    }
}

TEST(SxPlacementTool, AStaleSelectedIndexSkipsTheDrag)
{
    PlacementFixture f;
    SxPlacement& p = f.owner.add(200, 200, 100, 60, true);
    f.pointer.press(200, 200);
    ASSERT_EQ(f.tool.dragMode, 5);
    // Set after the press, which writes the index itself. With one placement in the list, 5 is out
    // of range, and the drag must check this before it looks the placement up.
    f.tool.selectedIndex = 5;
    f.pointer.drag(240, 240);
    EXPECT_EQ(p.center, SxStrokePoint(200.0f, 200.0f));
    EXPECT_TRUE(f.owner.moves.empty());
}

TEST(SxPlacementTool, ActionButtonsAnswerAtTheRelease)
{
    // With all three shown: delete at the top edge's middle plus 24 along the
    // edge, edit minus 24, duplicate 24 down into the box.
    struct Case
    {
        juce::Point<int> press;
        int mode, request;
    };
    const Case cases[] = { { { 224, 150 }, 101, 0 }, { { 176, 150 }, 100, 1 }, { { 200, 174 }, 102, 2 } };
    for (const auto& c : cases)
    {
        PlacementFixture f;
        SxPlacement& p = f.owner.add(200, 200, 100, 100, true);
        // All three are switched on because the buttons share the edge, and the positions in the
        // table hold for this arrangement.
        f.tool.deleteButtonEnabled = f.tool.editButtonEnabled = f.tool.duplicateButtonEnabled = 1;
        // The duplicate button lies inside the placement, where a press would otherwise start a
        // move, so the buttons are tested before the inside.
        f.pointer.press(c.press.x, c.press.y);
        EXPECT_EQ(f.tool.dragMode, c.mode) << c.press.x << ", " << c.press.y;
        EXPECT_TRUE(f.owner.buttonRequests.empty());
        f.pointer.release(c.press.x, c.press.y);
        ASSERT_EQ(f.owner.buttonRequests.size(), 1u);
        EXPECT_EQ(f.owner.buttonRequests[0], std::make_pair(c.request, &p));
        EXPECT_TRUE(f.owner.moves.empty());
    }
}

TEST(SxPlacementTool, AMarqueeSelectsWhatItOverlaps)
{
    PlacementFixture f;
    f.tool.marqueeEnabled = 1;
    SxPlacement& a = f.owner.add(100, 100, 40, 40, false);
    SxPlacement& b = f.owner.add(200, 100, 40, 40, false);
    SxPlacement& c = f.owner.add(400, 300, 40, 40, true);
    // The press is on empty ground, so it starts a marquee. The drag spans (60, 40) to (190, 130):
    // it contains the first placement and only touches the second, which starts at 180, and
    // touching is enough.
    f.pointer.press(60, 40);
    ASSERT_EQ(f.tool.dragMode, 50);
    f.pointer.drag(190, 130);
    EXPECT_EQ(f.tool.marqueeCorner, SxStrokePoint(190.0f, 130.0f));
    // The repaint covers the old and new spans grown by 50 / zoom.
    EXPECT_EQ(f.document.repaintedAreas.back(), juce::Rectangle<int>(10, -10, 231, 191));
    f.pointer.release(190, 130);
    EXPECT_TRUE(a.isSelected && b.isSelected);
    EXPECT_FALSE(c.isSelected);
    EXPECT_EQ(f.owner.selectionReports.back(), nullptr);

    // With Command the marquee adds to the selection.
    f.pointer.press(380, 280, command);
    f.pointer.drag(390, 290);
    f.pointer.release(390, 290);
    EXPECT_TRUE(a.isSelected && b.isSelected && c.isSelected);
}

TEST(SxPlacementTool, OverlayIsEmptyWithoutPlacements)
{
    PlacementFixture f;
    f.tool.document = &f.document;
    juce::Image canvas(juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g(canvas);
        // With an empty list the tool stops before it calls the owner's overlay, so the count
        // stays at 0.
        f.tool.paintOverlay(g, nullptr);
    }
    EXPECT_EQ(f.owner.overlayPaints, 0);

    f.owner.add(200, 150, 100, 60, true);
    {
        juce::Graphics g(canvas);
        f.tool.paintOverlay(g, nullptr);
    }
    EXPECT_EQ(f.owner.overlayPaints, 1);
    // Handles at the centre, corner 0 and the top edge midpoint; the outline between.
    EXPECT_EQ(canvas.getPixelAt(200, 150), juce::Colours::white);
    EXPECT_EQ(canvas.getPixelAt(150, 120), juce::Colours::white);
    EXPECT_EQ(canvas.getPixelAt(200, 120), juce::Colours::white);
    // (175, 120) is on the top edge, halfway between corner 0 and the edge's midpoint, so it shows
    // the outline without a handle. (175, 140) is inside and must stay transparent, since the
    // overlay does not fill the placement.
    EXPECT_GT(canvas.getPixelAt(175, 120).getAlpha(), 200);
    EXPECT_EQ(canvas.getPixelAt(175, 140).getAlpha(), 0);
}
