#include "ToolTestSupport.h"

#include "core/SxImageAlphaByte.h"
#include "imaging/Brushes.h"
#include "imaging/SxBrush.h"
#include "tools/SxBrushTool.h"
#include "ui/SxBrushToolCallback.h"
#include "ui/controls/SxSlider.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tooltest;

namespace
{
struct MaskOwner : SxBrushToolCallback
{
    SxImageAlphaByte mask { 200, 200 };
    bool hasMask = true;
    int strokesFinished = 0;

    SxImageAlphaByte* getBrushMask() override { return hasMask ? &mask : nullptr; }
    void brushStrokeFinished(SxBrushTool*) override { ++strokesFinished; }
};

// A 40-pixel brush of strength 0.5 and softness 1 (the defaults) over a
// document at the given zoom.
struct BrushFixture
{
    FakeDocument document;
    FakeApp app { &document };
    MaskOwner owner;
    SxBrushTool tool;
    Pointer pointer { document, tool };

    explicit BrushFixture(uint8_t mode = 0, float zoom = 1.0f)
        : tool("brushOnTool", toolImage(juce::Colours::grey), toolImage(juce::Colours::grey),
               toolImage(juce::Colours::white), mode)
    {
        tool.callback = &owner;
        document.zoom = zoom;
    }
};

std::array<float, 4> rect(float x1, float y1, float x2, float y2)
{
    return { x1, y1, x2, y2 };
}
}

TEST(SxBrushTool, ClickStampsTwoDabsWorkedByHand)
{
    // The dab's centre value is trunc(255 x smoothstep(1) x 0.5) = 127. Paint:
    // level trunc(0.5 x 255 x pressure); a = trunc(127 / 255 x level), then
    // m + a (255 - m) / 255. Erase: m - 127 x 0.5 x 0.35 x pressure, truncated.
    struct Case
    {
        uint8_t mode;
        float pressure;
        uint8_t start, afterPress, afterRelease;
    };
    const Case cases[] = {
        { 0, 0.0f, 0, 63, 110 },    // no pressure counts as 1: 63, then 63 + 63 x 192 / 255
        { 0, 0.5f, 0, 31, 58 },     // level 63: 31, then 31 + 31 x 224 / 255
        { 1, 0.0f, 200, 177, 154 }, // 200 - 22.225, then 177 - 22.225
        { 1, 0.5f, 200, 188, 176 }, // 200 - 11.1125, then 188 - 11.1125
    };
    for (const auto& c : cases)
    {
        BrushFixture f(c.mode);
        std::memset(f.owner.mask.data, c.start, f.owner.mask.byteCount());
        f.pointer.press(100, 100, {}, c.pressure);
        EXPECT_EQ(f.owner.mask.getPixel(100, 100), c.afterPress) << (int) c.mode << " " << c.pressure;
        f.pointer.release(100, 100, 1, c.pressure);
        EXPECT_EQ(f.owner.mask.getPixel(100, 100), c.afterRelease) << (int) c.mode << " " << c.pressure;
        // Each dab renders its square: half the width plus one around the point.
        ASSERT_EQ(f.app.renders.size(), 2u);
        EXPECT_EQ(f.app.renders[1].rect, rect(79, 79, 121, 121));
        EXPECT_FALSE(f.app.renders[1].interactive);
        EXPECT_EQ(f.owner.strokesFinished, 1);
    }
}

TEST(SxBrushTool, DragSpacesDabsAndMeasuresTheNextDragFromThePointer)
{
    // At zoom 2, 25 view pixels are 12.5 mask pixels; the spacing is 40 x 0.125.
    BrushFixture f(0, 2.0f);
    f.pointer.press(200, 200);
    f.app.renders.clear();
    f.pointer.drag(225, 200);
    // Dabs at 105 and 110; the region joins their squares with the pointer's.
    ASSERT_EQ(f.app.renders.size(), 1u);
    EXPECT_EQ(f.app.renders[0].rect, rect(84, 79, 133.5f, 121));
    // The mask holds the press's dab at 100 and the dabs at 105 and 110.
    SxImageAlphaByte expected(200, 200);
    SxBrush brush(40.0f, 1.0f, 0.5f);
    for (float x : { 100.0f, 105.0f, 110.0f })
        stampBrushDab(expected, nullptr, SxStrokePoint(x, 100.0f), 127, brush, 1.0f);
    EXPECT_EQ(std::memcmp(expected.data, f.owner.mask.data, expected.byteCount()), 0);

    // Shorter than the spacing from the pointer (112.5): nothing.
    f.pointer.drag(229, 200);
    EXPECT_EQ(f.app.renders.size(), 1u);
    // 5.5 from 112.5 (8 from the last dab): one dab at 117.5.
    f.pointer.drag(236, 200);
    ASSERT_EQ(f.app.renders.size(), 2u);
    EXPECT_EQ(f.app.renders[1].rect, rect(96.5f, 79, 139, 121));

    // A stroke that moved stamps nothing more at the release.
    const uint8_t before = f.owner.mask.getPixel(118, 100);
    f.pointer.release(236, 200);
    EXPECT_EQ(f.owner.mask.getPixel(118, 100), before);
    EXPECT_EQ(f.app.renders.size(), 2u);
    EXPECT_EQ(f.owner.strokesFinished, 1);
}

TEST(SxBrushTool, WithoutAMaskNothingIsStampedAndTheSpacingIsAFifth)
{
    BrushFixture f;
    f.owner.hasMask = false;
    f.pointer.press(100, 100);
    f.pointer.drag(120, 100);
    f.pointer.release(120, 100);
    ASSERT_EQ(f.app.renders.size(), 2u);
    EXPECT_EQ(f.owner.strokesFinished, 1);

    // Without an owner the dabs lie 8 apart: 108 and 116 with the pointer's 120.
    SxBrushTool lone("brushOffTool", {}, {}, {}, 1);
    Pointer pointer(f.document, lone);
    f.app.renders.clear();
    pointer.press(100, 100);
    pointer.drag(120, 100);
    ASSERT_EQ(f.app.renders.size(), 2u);
    EXPECT_EQ(f.app.renders[1].rect, rect(87, 79, 141, 121));
    pointer.release(120, 100);
}

TEST(SxBrushTool, TwoPointersLeaveTheMaskUntouched)
{
    BrushFixture f;
    const SxHeldPointer first { 0, { 100.0f, 100.0f }, { 100.0f, 100.0f } };
    const SxHeldPointer second { 1, { 160.0f, 100.0f }, { 160.0f, 100.0f } };
    f.document.holdPointers({ first, second });
    f.tool.documentMouseDown(mouseAt(160, 100, 160, 100));
    EXPECT_TRUE(f.tool.pinchInProgress);
    f.tool.documentMouseDrag(mouseAt(150, 120, 100, 100));
    // The second finger is lifted: one pointer left, still pinching.
    f.document.holdPointers({ first });
    f.tool.documentMouseUp(mouseAt(160, 100, 160, 100));
    f.tool.documentMouseDrag(mouseAt(130, 130, 100, 100));
    f.document.holdPointers({});
    f.tool.documentMouseUp(mouseAt(130, 130, 100, 100));

    EXPECT_FALSE(f.tool.pinchInProgress);
    EXPECT_TRUE(f.app.renders.empty());
    EXPECT_EQ(f.owner.strokesFinished, 0);
    for (size_t i = 0; i < f.owner.mask.byteCount(); ++i)
        ASSERT_EQ(f.owner.mask.data[i], 0) << i;
}

TEST(SxBrushTool, RingCursorFollowsSizeSoftnessAndZoomWithinItsLimits)
{
    // side = 2 trunc((1 - min(0.15, 0.15 softness)) x size x zoom), 8 to 2048;
    // hot spot trunc(side / 4 + 2).
    struct Case
    {
        float size, softness, zoom;
        int side, hotSpot;
    };
    const Case cases[] = {
        { 40.0f, 1.0f, 1.0f, 68, 19 },     // 2 x trunc(0.85 x 40)
        { 200.0f, 1.0f, 8.0f, 2048, 514 }, // 2720 clamped
        { 2.0f, 1.0f, 0.125f, 8, 4 },      // 0 raised
        { 40.7f, 0.5f, 4.0f, 300, 77 },    // the ring keeps the fraction: 2 x trunc(150.59)
        { 40.0f, -1.0f, 1.0f, 80, 22 },    // a negative softness leaves the full size
    };
    for (const auto& c : cases)
    {
        BrushFixture f(0, c.zoom);
        f.tool.setBrushSize(c.size);
        f.tool.setSoftness(c.softness);
        EXPECT_TRUE(f.document.imageCursors.empty());
        f.app.setActiveTool(&f.tool);
        ASSERT_FALSE(f.document.imageCursors.empty());
        const auto& cursor = f.document.imageCursors.back();
        EXPECT_EQ(cursor.image.getWidth(), c.side) << c.size << " " << c.zoom;
        EXPECT_EQ(cursor.image.getHeight(), c.side);
        EXPECT_EQ(cursor.hotSpotX, c.hotSpot);
        EXPECT_EQ(cursor.hotSpotY, c.hotSpot);
        EXPECT_EQ(cursor.scale, 0.5f);
        // The brush takes the whole size.
        EXPECT_EQ(f.tool.brush->size, (float) (int) c.size);
    }

    BrushFixture f;
    f.app.setActiveTool(&f.tool);
    const juce::Image ring = f.document.imageCursors.back().image;
    EXPECT_EQ(ring.getPixelAt(34, 34).getAlpha(), 0);
    // The white line runs along the ellipse through (2, 2, 64, 64).
    EXPECT_EQ(ring.getPixelAt(2, 34).getBrightness(), 1.0f);
    EXPECT_GT(ring.getPixelAt(2, 34).getAlpha(), 200);
}

TEST(SxBrushTool, SwitchingRebuildsTheCursorAndEnablesLinkedSliders)
{
    BrushFixture f;
    SxSlider size("brushSizeSlider", nullptr), strength("brushStrengthSlider", nullptr);
    f.tool.linkedControls[0] = &size;
    f.tool.linkedControls[1] = &strength;
    f.app.setActiveTool(&f.tool);
    EXPECT_TRUE(size.slider->isEnabled());
    EXPECT_TRUE(strength.slider->isEnabled());
    const size_t cursors = f.document.imageCursors.size();
    f.tool.setStrength(0.8f);
    EXPECT_EQ(f.document.imageCursors.size(), cursors + 1);
    EXPECT_EQ(f.tool.brush->opacity, 0.8f);

    const int arrows = f.document.normalCursors;
    f.app.setActiveTool(nullptr);
    EXPECT_FALSE(size.slider->isEnabled());
    EXPECT_FALSE(strength.slider->isEnabled());
    EXPECT_GT(f.document.normalCursors, arrows);
    f.tool.setBrushSize(80.0f);
    EXPECT_EQ(f.document.imageCursors.size(), cursors + 1);
}
