/*
 * Drives the crop panel and its frame editor by calling their handlers directly with made-up mouse
 * and key events. The fixture ties together a one-coloured photograph, an owner that logs reports
 * and a panel built over both. A test then sets a choice, a fraction rectangle or a frame, drags
 * if needed, and reads back the frame, the fractions or painted pixels. Two coordinate systems
 * meet here: editor pixels, where right and bottom name the last pixel, and fractions of the
 * photograph from 0 to 1. The expected pixel numbers rest on the 400-pixel panel, so a layout
 * change shifts them.
 */
#include "core/SxImageRgbaBytes.h"
#include "presets/crop/CropController.h"
#include "presets/crop/CropInsideComponent.h"
#include "ui/lists/SxScrollingSegmentController.h"

#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using Rect = CropInsideComponent::Rect;

struct OwnerSpy : SxControlChangedCallback
{
    juce::Array<juce::Component*> controls;
    juce::StringArray names;
    void controlChanged(juce::Component* control) override
    {
        controls.add(control);
        // The name is copied during the call because a control can be reported under another one:
        // Escape sends the same applyButton as "cropCancel", which the pointer alone would not
        // show.
        names.add(control->getName());
    }
};

// A crop panel of the given size over a photograph, built as the application builds it.
struct Panel
{
    Panel(int photoWidth, int photoHeight, int side = 400) : photo(photoWidth, photoHeight)
    {
        photo.fill(packedFromRgb(200, 100, 50));
        panel.owner = &owner;
        panel.sourceImage = &photo;
        panel.setBounds(0, 0, side, side);
        panel.buildUI();
    }
    // Alpha sits in the lowest byte and blue in the highest, so (200, 100, 50) packs to
    // 0x3264C8FF. The casts come before the shifts so that a blue of 128 or more does not run into
    // the sign bit of an int.
    static juce::uint32 packedFromRgb(int r, int g, int b) { return 0xffu | (juce::uint32) r << 8 | (juce::uint32) g << 16 | (juce::uint32) b << 24; }

    CropInsideComponent& editor() { return *panel.frameEditor; }

    juce::MouseEvent at(float x, float y) { return uitest::mouseEvent(panel.frameEditor, { (int) x, (int) y }, 0, { (int) x, (int) y }); }
    // A press at from and a drag to to, in the editor's pixels.
    void drag(juce::Point<float> from, juce::Point<float> to)
    {
        // No mouseUp follows, so the gesture is still open on return and a test can carry on with
        // another mouseDrag, as the one at the right edge does.
        editor().mouseDown(at(from.x, from.y));
        editor().mouseDrag(uitest::mouseEvent(panel.frameEditor, to.toInt(), 20, from.toInt()));
    }

    // The panel keeps pointers to the photograph and the owner. Members are destroyed in reverse
    // order, so it must stay declared after both.
    SxImageRgbaBytes photo;
    OwnerSpy owner;
    CropController panel;
};

int heightOf(const Rect& r)
{
    // Both edges belong to the rectangle, hence the + 1: a frame from 29.67 to 262.33 spans
    // 232.67, gives 233.67 and is cut to 233.
    return (int) (r[3] - r[1] + 1.0f);
}
}

TEST(CropPanel, BuildsTitleApplyButtonAspectRowAndEditor)
{
    Panel p(3000, 2000);
    juce::Label* titleLabel = nullptr;
    for (auto* child : p.panel.getChildren())
        if (child->getName() == "presetEffectTitleLabel")
            titleLabel = dynamic_cast<juce::Label*>(child);
    ASSERT_NE(titleLabel, nullptr);
    EXPECT_EQ(titleLabel->getText(), "Crop");
    // Centred in the 400-pixel panel: 105 + 190 / 2 = 200. The apply button below meets the same
    // middle with 154 + 92 / 2.
    EXPECT_EQ(titleLabel->getBounds(), juce::Rectangle<int>(105, 3, 190, 23));

    auto* apply = p.panel.applyButton;
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->getName(), "applyButton");
    EXPECT_EQ(apply->getBounds(), juce::Rectangle<int>(154, 360, 92, 31));
    auto* caption = dynamic_cast<juce::Label*>(apply->getChildComponent(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getName(), "cancelImageListLabel");
    EXPECT_EQ(caption->getText(), "Apply");
    // Both start as true, so the expectation can hold only if the caption has really turned its
    // clicks off. Otherwise the label would take the clicks meant for the button it covers.
    bool clicks = true, childClicks = true;
    caption->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);

    auto* row = p.panel.aspectRow;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(0, 324, 400, 27));
    EXPECT_EQ(row->segmentNames, juce::StringArray({ "Custom", "Square" }));
    EXPECT_EQ(row->getSelectedButton(), row->getSegmentButton(0));
    // The editor leaves 4 pixels on either side (4 + 392 = 396) and ends at 27 + 294 = 321, three
    // pixels above the aspect row.
    EXPECT_EQ(p.editor().getBounds(), juce::Rectangle<int>(4, 27, 392, 294));
    EXPECT_EQ(p.editor().controller, &p.panel);
    EXPECT_EQ(p.editor().getAspectChoice(), 0);

    // The apply button reports to the owner.
    p.panel.buttonClicked(apply);
    EXPECT_EQ(p.owner.controls, juce::Array<juce::Component*>({ apply }));
}

TEST(CropPanel, LaysThePhotographOutWithMarginsAndTheFrameOnAllOfIt)
{
    // 3000 x 2000 in 392 x 294: s = 392 / 3000, margins 10 and 10 / 1.5.
    // Fitted box 391 x 260, inset to 372 x 247 whole pixels, centred at
    // (392 - 372) / 2 + 10 = 20 and (294 - 247) / 2 + 10 / 1.5.
    Panel p(3000, 2000);
    const float my = 10.0f / 1.5f;
    // The - 1 turns a width into the last pixel, and the margin is taken off twice because the
    // left edge has already moved in by it. Right is 371 and bottom 262.33.
    const Rect expected { 20.0f, 23.0f + my, 20.0f + 372.0f - 1.0f - 20.0f, 23.0f + my + 247.0f - 1.0f - 2.0f * my };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(p.editor().imageRect[(size_t) i], expected[(size_t) i]) << i;
        EXPECT_FLOAT_EQ(p.editor().frameRect[(size_t) i], expected[(size_t) i]) << i;
    }
    // The picture is kept at one and a half times the shown size: 371 - 20 + 1 = 352 pixels give
    // 528, and 233 give 349 after the cut.
    EXPECT_EQ(p.editor().displayImage.getWidth(), (int) (352 * 1.5f));
    EXPECT_EQ(p.editor().displayImage.getHeight(), (int) (233 * 1.5f));
    EXPECT_EQ(p.editor().getCropRect(), (Rect { 0.0f, 0.0f, 1.0f, 1.0f }));

    // Laid out once: the photograph stays put after a resize.
    p.editor().setSize(200, 200);
    p.editor().layoutImage();
    EXPECT_FLOAT_EQ(p.editor().imageRect[0], 20.0f);
}

TEST(CropPanel, FractionsRoundTripThroughTheFrame)
{
    Panel p(3000, 2000);
    for (const Rect r : { Rect { 0.1f, 0.2f, 0.7f, 0.9f }, Rect { 0.0f, 0.5f, 0.33f, 0.51f }, Rect { 0.25f, 0.0f, 1.0f, 0.75f } })
    {
        p.editor().setCropRect(r);
        // Left and top from the photograph's origin, right and bottom from its
        // far edges, in steps of (size - 1).
        EXPECT_NEAR(p.editor().frameRect[0], 20.0f + r[0] * 351.0f, 1e-3f);
        // The shown height spans 232.67 while the steps count 232, so the bottom has to be
        // measured from the far edge. A fraction of 1 then lands exactly on 262.33; measured from
        // the top it would stop at 261.67.
        EXPECT_NEAR(p.editor().frameRect[3], p.editor().imageRect[3] - (1.0f - r[3]) * 232.0f, 1e-3f);
        const auto back = p.editor().getCropRect();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(back[(size_t) i], r[(size_t) i], 1e-5f) << i;
    }
}

TEST(CropPanel, SquareChoiceCentresAFrameOfEightyPercentOfTheShorterSide)
{
    Panel p(3000, 2000);
    p.panel.segmentChanged(1);
    // These are references, so they follow later changes of the frame. The copy taken further down
    // is what keeps the square for comparison.
    const auto& f = p.editor().frameRect;
    const auto& img = p.editor().imageRect;
    EXPECT_EQ(p.editor().getAspectChoice(), 1);
    // 0.8 * 232 = 185.6, and the tolerance of one pixel leaves room for rounding.
    EXPECT_NEAR(f[3] - f[1], 0.8f * (heightOf(img) - 1), 1.0f);
    EXPECT_NEAR(f[2] - f[0], f[3] - f[1], 1.0f);
    EXPECT_NEAR((f[0] + f[2]) / 2.0f, (img[0] + img[2]) / 2.0f, 0.01f);
    EXPECT_NEAR((f[1] + f[3]) / 2.0f, (img[1] + img[3]) / 2.0f, 0.01f);

    // "Custom" keeps the frame and frees the proportions.
    const Rect square = f;
    p.panel.segmentChanged(0);
    EXPECT_EQ(p.editor().frameRect, square);
    float w = 200.0f, h = 120.0f;
    p.editor().constrainSizeToAspect(w, h);
    // With the square choice still in force the width would have been cut to the height, 120.
    EXPECT_EQ(w, 200.0f);

    // Reopening restores a stored choice and rectangle.
    p.panel.selectAspect({ 0.25f, 0.25f, 0.5f, 0.75f }, 1);
    EXPECT_EQ(p.panel.aspectRow->getSelectedButton(), p.panel.aspectRow->getSegmentButton(1));
    // Starts at a value that is no choice, so a call that leaves it unwritten is noticed.
    int aspect = -1;
    const auto rect = p.panel.getCropRect(aspect);
    EXPECT_EQ(aspect, 1);
    EXPECT_NEAR(rect[0], 0.25f, 1e-5f);
    EXPECT_NEAR(rect[3], 0.75f, 1e-5f);
}

TEST(CropPanel, CornerAndMoveDragsFollowTheirLimits)
{
    // The shown photograph is x 20..371, y 29.67..262.33 (see above).
    struct Case
    {
        const char* what;
        int aspect;
        Rect start;
        juce::Point<float> from, to;
        // The third row presses 5 pixels off the corner, at (95, 105), yet the corner ends on the
        // pointer at (150, 120): the grab offset is not kept. In the second row the moved corner
        // stops at 200 - 20 = 180 on both axes.
        Rect expected;
    } cases[] = {
        { "square bottom-right to 200 x 120", 1, { 40, 40, 100, 100 }, { 100, 100 }, { 240, 160 }, { 40, 40, 160, 160 } },
        { "top-left past bottom-right stops 20 short", 0, { 40, 40, 200, 200 }, { 40, 40 }, { 300, 250 }, { 180, 180, 200, 200 } },
        { "free bottom-right", 0, { 40, 40, 100, 100 }, { 95, 105 }, { 150, 120 }, { 40, 40, 150, 120 } },
        { "move against the right edge", 0, { 100, 100, 200, 200 }, { 150, 150 }, { 700, 150 }, { 271, 100, 371, 200 } },
        { "move against the top edge", 0, { 100, 100, 200, 200 }, { 150, 150 }, { 150, -80 }, { 100, 29.666666f, 200, 129.666666f } },
        { "press outside the frame", 0, { 100, 100, 200, 200 }, { 300, 240 }, { 340, 250 }, { 100, 100, 200, 200 } },
    };
    for (const auto& c : cases)
    {
        Panel p(3000, 2000);
        // Set directly rather than through segmentChanged, which would replace the start frame
        // with its own centred square.
        p.editor().aspectChoice = c.aspect;
        p.editor().frameRect = c.start;
        p.drag(c.from, c.to);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(p.editor().frameRect[(size_t) i], c.expected[(size_t) i], 1e-3f) << c.what << " " << i;
    }

    // Moving back works from the clamped pointer at the edge.
    Panel p(3000, 2000);
    p.editor().frameRect = { 100, 100, 200, 200 };
    p.drag({ 150, 150 }, { 700, 150 });
    // The point is static, shared by every editor, so it is read before any other drag can
    // overwrite it.
    EXPECT_EQ(CropInsideComponent::lastCropDragPoint, juce::Point<float>(371, 150));
    p.editor().mouseDrag(uitest::mouseEvent(p.panel.frameEditor, { 300, 150 }, 40, { 150, 150 }));
    // The step back is counted from the clamped 371, not from 700: 300 - 371 = -71, and 271 - 71 =
    // 200. Counting from 700 would throw the frame 400 pixels to the left.
    EXPECT_FLOAT_EQ(p.editor().frameRect[0], 200.0f);
    EXPECT_FLOAT_EQ(p.editor().frameRect[2], 300.0f);
}

TEST(CropPanel, FixedRatiosKeepTallFramesAndStayInsideThePhotograph)
{
    Panel p(3000, 2000);
    // 3 : 2 on a tall size: the height becomes width / 1.5.
    p.editor().aspectChoice = 3;
    float w = 90.0f, h = 120.0f;
    p.editor().constrainSizeToAspect(w, h);
    EXPECT_FLOAT_EQ(w, 90.0f);
    EXPECT_FLOAT_EQ(h, 60.0f);

    // At the right edge a 71 x 60 frame would become 90 wide: it shrinks to
    // the 71 pixels there and keeps 3 : 2.
    p.editor().frameRect = { 300, 180, 340, 220 };
    // 60 * 1.5 = 90 would put the right edge at 390, beyond 371. With 71 as the width the height
    // is 71 / 1.5 = 47.33 and the bottom 227.33.
    p.drag({ 340, 220 }, { 371, 240 });
    const auto& f = p.editor().frameRect;
    EXPECT_FLOAT_EQ(f[0], 300.0f);
    EXPECT_FLOAT_EQ(f[1], 180.0f);
    EXPECT_FLOAT_EQ(f[2], 371.0f);
    EXPECT_NEAR(f[3], 180.0f + 71.0f / 1.5f, 1e-3f);
}

TEST(CropPanel, TinyPhotographsGiveFiniteFractions)
{
    // Fractions are counted in steps of (size - 1), so a shown side of one pixel would mean
    // dividing by zero. isfinite rejects both the infinity and the NaN that could follow.
    for (const auto size : { juce::Point<int>(1, 1), juce::Point<int>(1, 300), juce::Point<int>(2, 1) })
    {
        Panel p(size.x, size.y);
        const auto rect = p.editor().getCropRect();
        for (float v : rect)
            EXPECT_TRUE(std::isfinite(v)) << size.x << " x " << size.y;
        p.panel.selectAspect({ 0.0f, 0.0f, 1.0f, 1.0f }, 1);
        for (float v : p.editor().frameRect)
            EXPECT_TRUE(std::isfinite(v)) << size.x << " x " << size.y;
        // Paints the panel as well, so that drawing also runs with these sizes.
        uitest::snapshot(p.panel);
    }
}

TEST(CropPanel, RepaintsBandsAroundTheMovedEdges)
{
    struct Case
    {
        int mode;
        Rect before, after;
        // The points sit close to the limits. For the first row the right band runs from 200 - 45
        // = 155 to 250 + 45 = 295, so x = 290 is in and x = 120 is out. In the last row the moved
        // frame reaches 310 + 45 = 355, which takes in 354 but not 357.
        juce::Point<int> inside, outside;
    } cases[] = {
        // Right and bottom edges moved: bands 45 pixels around them.
        { 4, { 100, 100, 200, 200 }, { 100, 100, 250, 230 }, { 290, 60 }, { 120, 120 } },
        { 4, { 100, 100, 200, 200 }, { 100, 100, 250, 230 }, { 60, 270 }, { 50, 50 } },
        // A move: both frames grown by 45, without their common inner part.
        { 5, { 100, 100, 300, 300 }, { 110, 100, 310, 300 }, { 120, 120 }, { 200, 200 } },
        { 5, { 100, 100, 300, 300 }, { 110, 100, 310, 300 }, { 354, 344 }, { 357, 200 } },
    };
    for (const auto& c : cases)
    {
        const auto area = CropInsideComponent::dragRepaintArea(c.before, c.after, c.mode);
        EXPECT_TRUE(area.containsPoint(c.inside)) << c.mode << " " << c.inside.toString();
        EXPECT_FALSE(area.containsPoint(c.outside)) << c.mode << " " << c.outside.toString();
    }
}

TEST(CropPanel, DarkensThePhotographOutsideTheFrame)
{
    Panel p(600, 400);
    p.editor().setCropRect({ 0.25f, 0.25f, 0.75f, 0.75f });
    const auto image = uitest::snapshot(p.editor());
    const auto& f = p.editor().frameRect;
    const auto& img = p.editor().imageRect;
    const auto inside = image.getPixelAt((int) ((f[0] + f[2]) / 2), (int) ((f[1] + f[3]) / 2));
    // Three pixels in from the photograph's left edge, far from the frame, which starts a quarter
    // of the way across.
    const auto outside = image.getPixelAt((int) img[0] + 3, (int) ((img[1] + img[3]) / 2));
    EXPECT_NEAR(inside.getRed(), 200, 2);
    EXPECT_NEAR(inside.getGreen(), 100, 2);
    // Outside: (15, 15, 15) at alpha 160 over the photograph.
    EXPECT_NEAR(outside.getRed(), 200 * 95 / 255 + 15 * 160 / 255, 3);
    // The photograph keeps 255 - 160 = 95 parts of 255, so blue comes to 18 + 9 = 27 and red to 74
    // + 9 = 83.
    EXPECT_NEAR(outside.getBlue(), 50 * 95 / 255 + 15 * 160 / 255, 3);
    // The white outline along the frame's top edge.
    const auto outline = image.getPixelAt((int) ((f[0] + f[2]) / 2), (int) f[1]);
    EXPECT_GE(outline.getRed(), 250);
    // Blue is the telling channel here, as the photograph itself has only 50 of it.
    EXPECT_GE(outline.getBlue(), 250);
}

TEST(CropPanel, EscapeDetachesAtOnceAndReportsCropCancelLater)
{
    juce::Component holder;
    auto p = std::make_unique<Panel>(600, 400);
    holder.addAndMakeVisible(p->panel);

    EXPECT_FALSE(p->panel.keyPressed(juce::KeyPress('a')));
    // Only a bare Escape cancels; with a modifier held the key is passed on.
    EXPECT_FALSE(p->panel.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(p->panel.getParentComponent(), &holder);

    EXPECT_TRUE(p->panel.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(p->panel.getParentComponent(), nullptr);
    // The report is posted as a message, so the owner hears nothing until the queue runs, by which
    // time the panel has already left its parent.
    EXPECT_TRUE(p->owner.controls.isEmpty());
    testsupport::runPendingMessages();
    EXPECT_EQ(p->owner.controls, juce::Array<juce::Component*>({ p->panel.applyButton }));
    EXPECT_EQ(p->owner.names, juce::StringArray({ "cropCancel" }));

    // A panel gone before the message arrives is left alone.
    EXPECT_TRUE(p->panel.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    // This destroys the owner spy too, so nothing is left to inspect: the test passes if the
    // queued report runs without reaching for either of them.
    p.reset();
    testsupport::runPendingMessages();
}
