/*
 * Drives the selective mask wizard through its panel and brush tools, then checks the mask, the
 * preview and what its owner receives. WizardFixture opens the wizard over a small photograph,
 * with fake document, app and tips services registered as shared instances, so a test drives one
 * fixture at a time. Strokes and the random button leave work for the render timer; the tests call
 * timerCallback by hand instead of waiting for it. Invert and reset take effect at once.
 * slideInApplied then hands strokes, curves and options to MaskOwner, where they are compared with
 * the wizard's own fields.
 */
#include "ToolTestSupport.h"

#include "common/TestSupport.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/SelectMaskData.h"
#include "tools/SelectiveMaskDelegate.h"
#include "tools/SelectiveMaskMaps.h"
#include "tools/SelectiveMaskWizard.h"
#include "tools/SelectiveMaskWizardUI.h"
#include "tools/SxBrushLineTool.h"
#include "ui/SxInfoWizardServices.h"
#include "ui/SxSlideInComponent.h"
#include "ui/UiTestHelpers.h"
#include "ui/controls/SxBrushSizeLabelSlider.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxScroller.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tooltest;

namespace
{
// Stores a copy of each mask and option set it is handed, so a test can tell a plain close (closed
// is 1, applied is empty) from a close that delivers a changed selection.
struct MaskOwner : SelectiveMaskDelegate
{
    std::vector<SelectMaskData> applied;
    std::vector<SelectiveMaskOptions> options;
    int closed = 0;
    void selectiveMaskApplied(const SelectMaskData& data) override { applied.push_back(data); }
    void selectiveMaskOptionsApplied(const SelectiveMaskOptions& o) override { options.push_back(o); }
    void selectiveMaskClosed() override { ++closed; }
    void selectiveMaskControlChanged(juce::Component*) override {}
};

// Takes the place of the shared tips service for its own lifetime. The destructor clears the
// instance, so later calls cannot reach a dead recorder. Two arguments of openInfoWizard are
// dropped because no test looks at them.
struct TipsRecorder : SxInfoWizardServices
{
    struct Call
    {
        juce::Array<juce::Image> pages;
        juce::String key;
        bool forceOpen;
        juce::Point<float> size;
    };
    std::vector<Call> calls;
    TipsRecorder() { SxInfoWizardServices::setInstance(this); }
    ~TipsRecorder() override { SxInfoWizardServices::setInstance(nullptr); }
    void openInfoWizard(const juce::Array<juce::Image>& pages, const juce::String& key, bool forceOpen,
                        const juce::String&, juce::Point<float> size, bool) override
    {
        calls.push_back({ pages, key, forceOpen, size });
    }
};

// A 120 x 80 photograph, red on the left half and blue on the right.
SxImageRgbaBytes* twoColourPhoto(int width = 120, int height = 80)
{
    // The caller owns the returned photograph; WizardFixture puts it in a unique_ptr. The split
    // uses integer division, so a width of 1 gives 1 / 2 = 0 and the single column is blue.
    auto* photo = new SxImageRgbaBytes(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo->setPixel(x < width / 2 ? SxImageRgbaBytes::packPixel(255, 220, 40, 30)
                                          : SxImageRgbaBytes::packPixel(255, 30, 50, 210),
                            x, y);
    return photo;
}

// A closed positive rectangle curve.
SxBezierCurve rectangleCurve(float x0, float y0, float x1, float y1)
{
    SxBezierCurve curve;
    curve.closed = true;
    // All three positions of a curve point are the same, so the handles have no length and the
    // sides are straight. The corners run from top left to top right, bottom right and bottom
    // left.
    for (const auto& p : { SxStrokePoint(x0, y0), SxStrokePoint(x1, y0), SxStrokePoint(x1, y1), SxStrokePoint(x0, y1) })
        curve.points.push_back({ p, p, p });
    return curve;
}

// The wizard opened over the photograph at zoom 1; the slide-in panel that
// owns it is deleted at the end.
struct WizardFixture
{
    FakeDocument document;
    // Declared after document because it takes its address, and therefore destroyed before it.
    FakeApp app { &document };
    MaskOwner owner;
    TipsRecorder tips;
    std::unique_ptr<SxImageRgbaBytes> photo;
    // Created with a plain new because the slide-in panel becomes its owner once open has run. The
    // safe pointer beside it turns null when the wizard is deleted, whoever deletes it.
    SelectiveMaskWizard* wizard = new SelectiveMaskWizard(&owner);
    juce::Component::SafePointer<SelectiveMaskWizard> alive { wizard };
    juce::Component host;
    juce::Component::SafePointer<SxSlideInComponent> panel;

    explicit WizardFixture(SxImageRgbaBytes* photograph = twoColourPhoto(), const SelectMaskData& data = {})
        : photo(photograph)
    {
        // The document must be registered and given the photograph's size before open, since the
        // wizard is handed no document and hooks itself up as paint callback while opening.
        SxDocumentViewServices::setInstance(&document);
        document.imageSize = SxStrokePoint((float) photo->width, (float) photo->height);
        host.setSize(260, 500);
        wizard->open(&host, photo.get(), data, SelectiveMaskOptions());
        panel = wizard->findParentComponentOfClass<SxSlideInComponent>();
    }
    ~WizardFixture()
    {
        // The panel deletes the wizard with it, unless Escape took it out.
        delete panel.getComponent();
        // When the panel has already deleted the wizard, this pointer is null and the delete does
        // nothing. Both deletes run before the members go, so the photograph and the fakes outlive
        // the wizard that refers to them.
        delete alive.getComponent();
        SxDocumentViewServices::setInstance(nullptr);
    }

    // Paints with the given tool from (x0, y0) to (x1, y1), view = image.
    void stroke(SxBrushLineTool* tool, int x0, int y0, int x1, int y1)
    {
        // Activation goes through the app, as a click on the tool would, so the document's current
        // tool and the painting tool agree.
        app.setActiveTool(tool);
        Pointer pointer(document, *tool);
        pointer.press(x0, y0);
        // Eight drags with integer steps: from y 10 to 70 they land on 17, 25, 32, 40, 47, 55, 62
        // and 70. The last one is already at the end point, so the release adds no distance.
        for (int i = 1; i <= 8; ++i)
            pointer.drag(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
        pointer.release(x1, y1);
    }
    void setBrushSize(float size)
    {
        // The slider itself is not moved. The wizard's value is set first, and controlChanged,
        // called as if the slider had reported, passes it on to the tools.
        wizard->brushSize = size;
        wizard->controlChanged(wizard->panel->brushSizeSlider->slider);
    }
    void press(const char* button)
    {
        auto* control = wizard->panel->scrollerInsideComponent->findChildWithID(button);
        // A failed ASSERT returns from this helper only; the calling test carries on after it. The
        // button's ID is printed to show which one was not found.
        ASSERT_NE(control, nullptr) << button;
        wizard->controlChanged(control);
    }
    // The share of selected (255) pixels in the columns [x0, x1).
    double selectedShare(int x0, int x1) const
    {
        // Each comparison adds 0 or 1, so a pixel with any value other than 255 counts as
        // unselected. x0 must be below x1, or the division has no pixels to divide by.
        int on = 0, all = 0;
        for (int y = 0; y < wizard->mask->height; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                on += wizard->mask->getPixel(x, y) == 255;
        return (double) on / all;
    }
};

bool sameMask(const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    // The sizes are compared first, which keeps memcmp within both buffers.
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}
}

TEST(SelectiveMaskWizard, OpensWithItsPanelToolsAndPaintSlot)
{
    WizardFixture f;
    auto* panel = f.wizard->findParentComponentOfClass<SxSlideInComponent>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getName(), "maskSlideinComponent");
    EXPECT_EQ(f.document.paintCallback, f.wizard);
    ASSERT_NE(f.wizard->brushOnTool, nullptr);
    EXPECT_EQ(f.app.current, f.wizard->brushOnTool);
    EXPECT_EQ(f.wizard->brushOnTool->getName(), "brushOnTool");
    // Mode 1 marks the remove brush; its strokes come out with strokeStyle 1 when the mask is
    // applied.
    EXPECT_EQ(f.wizard->brushOffTool->mode, 1);
    EXPECT_EQ(f.wizard->brushOnTool->getParentComponent(), f.wizard->panel->scrollerInsideComponent);
    EXPECT_EQ(f.wizard->brushOffTool->getBounds(), juce::Rectangle<int>(106, 10, 50, 27));
    EXPECT_EQ(f.wizard->panel->brushSizeSlider->slider->getValue(), 30.0);
    EXPECT_EQ(f.wizard->panel->brushSizeSlider->slider->getMinimum(), 10.0);
    EXPECT_EQ(f.wizard->panel->randomizeButton->getTooltip(), "Randomize Mask");
    EXPECT_EQ(f.wizard->panel->getHeight(), f.wizard->getHeight());
    EXPECT_EQ(f.wizard->panel->scroller->getViewedComponent()->getHeight(), 268);
    // Nothing selected yet: the plain photograph.
    ASSERT_NE(f.wizard->mask.get(), nullptr);
    EXPECT_EQ(f.selectedShare(0, 120), 0.0);
    // With nothing selected there is no tint, so the preview must match the photograph byte for
    // byte.
    EXPECT_EQ(std::memcmp(f.wizard->displayImage->data, f.photo->data, f.photo->byteCount()), 0);

    // The tips open once, half a second after opening (fired by hand here).
    f.wizard->timerCallback(SelectiveMaskWizard::tipsTimerId);
    f.wizard->controlChanged(f.wizard->panel->infoButton);
    ASSERT_EQ(f.tips.calls.size(), 2u);
    EXPECT_EQ(f.tips.calls[0].key, "SelectiveMaskTips");
    EXPECT_FALSE(f.tips.calls[0].forceOpen);
    EXPECT_TRUE(f.tips.calls[1].forceOpen);
    ASSERT_EQ(f.tips.calls[0].pages.size(), 3);
    EXPECT_EQ(f.tips.calls[0].pages[2].getWidth(), 680);
    EXPECT_EQ(f.tips.calls[0].size, juce::Point<float>(680.0f, 477.0f));

    // Untouched: Apply only reports the close.
    f.wizard->slideInApplied();
    EXPECT_EQ(f.owner.closed, 1);
    EXPECT_TRUE(f.owner.applied.empty());
    // Closing also lets go of the shared services: no tool stays current and the document no
    // longer calls the wizard to paint.
    EXPECT_EQ(f.app.current, nullptr);
    EXPECT_EQ(f.document.paintCallback, nullptr);
}

TEST(SelectiveMaskWizard, KeepAndRemoveStrokesSelectOneColour)
{
    WizardFixture f;
    f.setBrushSize(12.0f);
    EXPECT_EQ(f.wizard->brushOnTool->brushSize, 12.0f);
    f.stroke(f.wizard->brushOnTool, 30, 10, 30, 70);
    // The stroke shows green over the photograph before any render.
    const juce::Colour mark = f.wizard->overlayJuceImage.getPixelAt(30, 40);
    EXPECT_GT(mark.getGreen(), 100);
    EXPECT_EQ(mark.getRed(), 0);
    EXPECT_TRUE(f.wizard->isTimerRunning(SelectiveMaskWizard::renderTimerId));
    f.stroke(f.wizard->brushOffTool, 90, 10, 90, 70);
    EXPECT_GT(f.wizard->overlayJuceImage.getPixelAt(90, 40).getRed(), 100);
    // Both strokes are down before this single render, so the cut has keep marks on the red half
    // and remove marks on the blue half to learn from.
    f.wizard->timerCallback(SelectiveMaskWizard::renderTimerId);

    // The colours meet at x = 60. Four columns on either side of it, and four at each outer edge,
    // are left out, so a slightly shifted or rounded outline does not fail the test.
    EXPECT_GT(f.selectedShare(4, 56), 0.95);
    EXPECT_LT(f.selectedShare(64, 116), 0.05);
    // The stroke mask has three levels: 255 for keep, 128 for remove and 0 where nothing was
    // painted and the cut decides.
    EXPECT_EQ(f.wizard->strokeMask->getPixel(30, 40), 255);
    EXPECT_EQ(f.wizard->strokeMask->getPixel(90, 40), 128);
    EXPECT_EQ(f.wizard->strokeMask->getPixel(60, 40), 0);
    // The preview tints the selection blue with weight 165: the photograph's
    // share is 255 x (255 - 165) / 255 = 90.
    const uint32_t tinted = f.wizard->displayImage->getPixel(20, 40);
    EXPECT_EQ(tinted & 0xff, 255u);
    // The lowest byte is alpha, the next red and the highest blue. Red becomes 220 x 90 / 255 = 77
    // and blue (255 x 165 + 30 x 90) / 255 = 175, both rounded down.
    EXPECT_EQ((tinted >> 8) & 0xff, (uint32_t) (220 * 90 / 255));
    EXPECT_EQ((tinted >> 24) & 0xff, (uint32_t) ((255 * 165 + 30 * 90) / 255));
    EXPECT_EQ(f.wizard->displayImage->getPixel(100, 40), f.photo->getPixel(100, 40));

    f.wizard->slideInApplied();
    ASSERT_EQ(f.owner.applied.size(), 1u);
    const auto& data = f.owner.applied[0];
    ASSERT_EQ(data.strokes.size(), 2u);
    // Strokes keep the order in which they were painted, and strokeStyle tells keep (0) from
    // remove (1). The colour stays white for either kind, so it cannot be used to tell them apart.
    EXPECT_EQ(data.strokes[0].strokeStyle, 0);
    EXPECT_EQ(data.strokes[1].strokeStyle, 1);
    EXPECT_EQ(data.strokes[0].mDiameter, 12.0f);
    EXPECT_EQ(data.strokes[0].mColor, 0xffffffffu);
    EXPECT_FALSE(data.curves.empty());
    // Outlines traced from a painted selection are handed over with closed unset, unlike the
    // closed rectangles other tests pass in.
    for (const auto& curve : data.curves)
        EXPECT_FALSE(curve.closed);
    ASSERT_EQ(f.owner.options.size(), 1u);
    EXPECT_EQ(f.owner.options[0].mode, 0);
    EXPECT_EQ(f.owner.options[0].valueA, 130);
}

TEST(SelectiveMaskWizard, ALoneRemoveStrokeLeavesTheSelectionEmpty)
{
    WizardFixture f;
    f.setBrushSize(12.0f);
    f.stroke(f.wizard->brushOffTool, 90, 10, 90, 70);
    // Capturing starts after the stroke, so the text can only come from the render.
    testing::internal::CaptureStdout();
    f.wizard->timerCallback(SelectiveMaskWizard::renderTimerId);
    const std::string printed = testing::internal::GetCapturedStdout();
    // rfind with position 0 matches at the start of the text only, which makes this a test for the
    // prefix. Without a keep mark the cut fails; the wizard prints the exception, and the
    // selection stays empty.
    EXPECT_EQ(printed.rfind("exception caught: ", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_EQ(f.selectedShare(0, 120), 0.0);
}

TEST(SelectiveMaskWizard, AStrokeAppliedAtOnceIsRenderedFirst)
{
    WizardFixture f;
    f.setBrushSize(12.0f);
    f.stroke(f.wizard->brushOnTool, 30, 10, 30, 70);
    f.stroke(f.wizard->brushOffTool, 90, 10, 90, 70);
    // No timerCallback comes before this, so the render is still pending. Curves in the applied
    // data prove that Apply ran it first, and the stopped timer that it will not run a second
    // time.
    f.wizard->slideInApplied();
    EXPECT_FALSE(f.wizard->isTimerRunning(SelectiveMaskWizard::renderTimerId));
    ASSERT_EQ(f.owner.applied.size(), 1u);
    EXPECT_FALSE(f.owner.applied[0].curves.empty());
}

TEST(SelectiveMaskWizard, InvertTwiceRestoresTheSelection)
{
    SelectMaskData data;
    // Three sides lie outside the 120 x 80 photograph, so the only visible border of the selection
    // is the line at x = 60.
    data.curves.push_back(rectangleCurve(-1.0f, -1.0f, 60.0f, 81.0f));
    WizardFixture f(twoColourPhoto(), data);
    // A real copy of the pixels, needed because the wizard's mask changes with each invert.
    const SxImageAlphaByte first(*f.wizard->mask);
    EXPECT_GT(f.selectedShare(2, 58), 0.99);
    EXPECT_EQ(f.selectedShare(62, 120), 0.0);

    f.press("invertButton");
    ASSERT_EQ(f.wizard->maskData.curves.size(), 2u);
    // Inverting puts a closed frame in front of the existing curve. It reaches past the
    // photograph, to x 240 against a width of 120 and y 80.8 against a height of 80, so the whole
    // picture lies inside it and the old rectangle becomes a hole.
    const auto& frame = f.wizard->maskData.curves[0];
    EXPECT_TRUE(frame.closed);
    EXPECT_EQ(frame.points[1].mAnchor.x, 240.0f);
    EXPECT_FLOAT_EQ(frame.points[2].mAnchor.y, 80.8f);
    EXPECT_EQ(f.selectedShare(2, 58), 0.0);
    EXPECT_GT(f.selectedShare(62, 120), 0.99);

    f.press("invertButton");
    EXPECT_EQ(f.wizard->maskData.curves.size(), 2u); // the frame is flipped, not added again
    EXPECT_TRUE(sameMask(*f.wizard->mask, first));

    f.wizard->slideInApplied();
    ASSERT_EQ(f.owner.applied.size(), 1u);
    EXPECT_TRUE(f.owner.applied[0].strokes.empty());
    EXPECT_EQ(f.owner.applied[0].curves.size(), 2u);
}

TEST(SelectiveMaskWizard, InvertOnAnEmptySelectionSelectsEverything)
{
    WizardFixture f;
    f.press("invertButton");
    // With no curves to cut holes, the frame alone covers the picture, so the share is exactly 1.
    EXPECT_EQ(f.selectedShare(0, 120), 1.0);
}

TEST(SelectiveMaskWizard, RandomHandsOverItsRecipe)
{
    juce::Image photo = juce::ImageFileFormat::loadFrom(testsupport::testDataFolder().getChildFile("coffee.png"));
    ASSERT_TRUE(photo.isValid());
    // A real photograph is used because the flat two-colour one gives an edge map without edges.
    // The smaller size keeps the maps and the tracing quick.
    photo = photo.rescaled(200, 150);
    WizardFixture f(new SxImageRgbaBytes(photo));
    f.press("randomizeButton");
    // The button only sets the flag and starts the timer; the map is chosen and drawn in the
    // render that follows.
    EXPECT_TRUE(f.wizard->randomPending);
    EXPECT_TRUE(f.wizard->isTimerRunning(SelectiveMaskWizard::renderTimerId));
    f.wizard->timerCallback(SelectiveMaskWizard::renderTimerId);
    EXPECT_FALSE(f.wizard->randomPending);
    EXPECT_EQ(f.wizard->options.mode, 1);
    // The signature ties the recipe to this photograph. It is computed again here from the same
    // pixels and must agree.
    EXPECT_EQ(f.wizard->options.imageSignature, computeImageSignature(f.photo.get()));
    EXPECT_NE(f.wizard->options.imageSignature, 0);

    // The selection is the chosen map, traced and filled again.
    SxImageAlphaByte map(f.photo->width, f.photo->height);
    // The test does not fix which map is picked, so it reads the choice from the options and
    // builds the same map itself.
    if (f.wizard->options.useEdgeMap)
        makeEdgeMap(f.photo.get(), &map);
    else
        makeDetailMap(f.photo.get(), &map);
    int agree = 0;
    for (size_t i = 0; i < map.byteCount(); ++i)
    {
        // Inversion swaps the wanted state: a map value of 0 with inverted set gives false !=
        // true, so that pixel should be selected.
        const bool wanted = (map.data[i] == 255) != f.wizard->options.inverted;
        agree += wanted == (f.wizard->mask->data[i] == 255);
    }
    // Agreement is not exact because the map went through curves and was filled again, which
    // smooths small details.
    EXPECT_GT((double) agree / (double) map.byteCount(), 0.9);

    // Saved before the press, which flips the flag. Mode 1 survives the invert, so the result can
    // still be described as a recipe rather than as painted strokes.
    const bool inverted = f.wizard->options.inverted;
    f.press("invertButton");
    EXPECT_EQ(f.wizard->options.inverted, ! inverted);
    EXPECT_EQ(f.wizard->options.mode, 1);
    f.wizard->slideInApplied();
    ASSERT_EQ(f.owner.options.size(), 1u);
    EXPECT_EQ(f.owner.options[0].mode, 1);
    EXPECT_EQ(f.owner.options[0].inverted, ! inverted);
    EXPECT_EQ(f.owner.options[0].imageSignature, computeImageSignature(f.photo.get()));
}

TEST(SelectiveMaskWizard, ResetClearsEverythingWithoutARender)
{
    SelectMaskData data;
    data.curves.push_back(rectangleCurve(10.0f, -1.0f, 50.0f, 81.0f));
    WizardFixture f(twoColourPhoto(), data);
    EXPECT_GT(f.selectedShare(12, 48), 0.99);
    // No timerCallback follows, so the empty mask and the plain preview must be there as soon as
    // the press returns.
    f.press("resetButton");
    EXPECT_EQ(f.selectedShare(0, 120), 0.0);
    EXPECT_EQ(std::memcmp(f.wizard->displayImage->data, f.photo->data, f.photo->byteCount()), 0);
    f.wizard->slideInApplied();
    // An empty result is still delivered, because the wizard was opened with a curve and that
    // selection is now gone. An untouched wizard would report nothing but the close.
    ASSERT_EQ(f.owner.applied.size(), 1u);
    EXPECT_TRUE(f.owner.applied[0].strokes.empty());
    EXPECT_TRUE(f.owner.applied[0].curves.empty());
}

TEST(SelectiveMaskWizard, HandedInKeepStrokesAndMarkersOpenAsARefinement)
{
    SelectMaskData data;
    SxStroke keep({ SxStrokePoint(30.0f, 20.0f), SxStrokePoint(30.0f, 60.0f) }, 0xffffffffu, 1.0f);
    keep.mDiameter = 14.0f;
    SxStroke remove({ SxStrokePoint(90.0f, 20.0f), SxStrokePoint(90.0f, 60.0f) }, 0xffffffffu, 1.0f);
    remove.mDiameter = 14.0f;
    remove.strokeStyle = 1;
    data.strokes = { keep, remove };
    WizardFixture f(twoColourPhoto(), data);
    // Opening renders stored strokes by itself, with no timer call. The two pixels are the first
    // point of the keep stroke and the last point of the remove stroke, so both ends are covered.
    EXPECT_EQ(f.wizard->strokeMask->getPixel(30, 20), 255);
    EXPECT_EQ(f.wizard->strokeMask->getPixel(90, 60), 128);
    EXPECT_GT(f.selectedShare(4, 56), 0.95);
    EXPECT_LT(f.selectedShare(64, 116), 0.05);
    EXPECT_GT(f.wizard->overlayJuceImage.getPixelAt(30, 20).getGreen(), 100);

    // A marker stroke (-3: the edge map, inverted) fills the marks from the map.
    // The two flat colours are too close for an edge, so every pixel is a sure
    // keep mark: the graph cut finds no background, and the labels stand.
    SelectMaskData marked;
    SxStroke marker;
    marker.mDiameter = -3.0f;
    marked.strokes = { marker };
    // Capturing has to begin before the fixture is built, since its constructor opens the wizard
    // and the failing cut runs in there.
    testing::internal::CaptureStdout();
    WizardFixture g(twoColourPhoto(), marked);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("exception caught: ", 0), 0u);
    SxImageAlphaByte edges(120, 80);
    makeEdgeMap(g.photo.get(), &edges);
    // Inverted means 255 minus the map, so an edge value of 0 becomes a keep mark of 255. ASSERT
    // stops at the first mismatch instead of reporting up to 9600 pixels.
    for (size_t i = 0; i < edges.byteCount(); ++i)
        ASSERT_EQ(g.wizard->strokeMask->data[i], 255 - edges.data[i]);
    EXPECT_TRUE(g.wizard->cutModelReady);
    EXPECT_EQ(g.selectedShare(0, 120), 1.0);
}

// A stored keep stroke with an absurd diameter marks the whole photograph
// instead of asking for a dab of a billion pixels a side.
TEST(SelectiveMaskWizard, AHugeStoredDiameterMarksThePhotographWithoutAGiantBrush)
{
    SelectMaskData data;
    SxStroke keep({ SxStrokePoint(60.0f, 40.0f) }, 0xffffffffu, 1.0f);
    keep.mDiameter = 1.0e12f;
    data.strokes = { keep };
    testing::internal::CaptureStdout();
    WizardFixture f(twoColourPhoto(), data);
    // The output is caught only to keep it off the console; what it says does not matter here.
    testing::internal::GetCapturedStdout();
    // The stroke is a single dab at the centre, so marks in all four corners show that it covers
    // the whole picture.
    for (int y : { 0, 79 })
        for (int x : { 0, 119 })
            EXPECT_EQ(f.wizard->strokeMask->getPixel(x, y), 255) << x << ", " << y;
    EXPECT_EQ(f.selectedShare(0, 120), 1.0);
}

TEST(SelectiveMaskWizard, ATinyPhotographKeepsItsSelection)
{
    SelectMaskData data;
    data.curves.push_back(rectangleCurve(-1.0f, -1.0f, 3.0f, 5.0f));
    WizardFixture f(twoColourPhoto(1, 3), data);
    const SxImageAlphaByte before(*f.wizard->mask);
    EXPECT_EQ(before.getPixel(0, 1), 255);
    // The tool callbacks are called directly, as a finished stroke of no length at the middle
    // pixel, without a pointer or a view position.
    f.wizard->drawStrokeSegment(f.wizard->brushOnTool, SxStrokePoint(0.0f, 1.0f), SxStrokePoint(0.0f, 1.0f), nullptr,
                                false);
    f.wizard->strokeCompleted(f.wizard->brushOnTool, { SxStrokePoint(0.0f, 1.0f) });
    testing::internal::CaptureStdout();
    f.wizard->timerCallback(SelectiveMaskWizard::renderTimerId);
    // Unlike the lone remove stroke, this render must not even print an exception, and the old
    // selection stays as it was.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(sameMask(*f.wizard->mask, before));
}

TEST(SelectiveMaskWizard, ARenderOffTheMessageThreadLeavesTheShownPicturesAlone)
{
    SelectMaskData data;
    data.curves.push_back(rectangleCurve(10.0f, 10.0f, 50.0f, 50.0f));
    WizardFixture f(twoColourPhoto(), data);
    SxImageAlphaByte* shownMask = f.wizard->mask.get();
    const SxImageAlphaByte before(*shownMask);
    // Copying a juce::Image shares its pixel data, so comparing the pixel data pointers later
    // reveals whether the preview was swapped for another image.
    const juce::Image shown = f.wizard->displayJuceImage;
    // The curve is changed behind the wizard's back, so a render that did publish its result would
    // give a visibly different mask.
    f.wizard->maskData.curves[0] = rectangleCurve(60.0f, -1.0f, 110.0f, 81.0f);
    std::thread worker([&f] { f.wizard->renderSelectiveMask(); });
    // The join comes before any check, so the worker has finished and the fields are read without
    // a race.
    worker.join();
    EXPECT_EQ(f.wizard->mask.get(), shownMask);
    EXPECT_TRUE(sameMask(*f.wizard->mask, before));
    EXPECT_EQ(f.wizard->displayJuceImage.getPixelData(), shown.getPixelData());

    // Run where it belongs, the new selection takes over.
    f.wizard->renderSelectiveMask();
    EXPECT_GT(f.selectedShare(62, 108), 0.9);
}

TEST(SelectiveMaskWizard, EscapeTakesTheWizardOutButApplyStillReachesIt)
{
    WizardFixture f;
    auto* inside = f.wizard->getParentComponent();
    ASSERT_NE(inside, nullptr);
    EXPECT_FALSE(f.wizard->keyPressed(juce::KeyPress('a')));
    // Only Escape without modifiers is taken; other keys are reported as unused and can travel on.
    EXPECT_FALSE(f.wizard->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(f.wizard->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(f.wizard->getParentComponent(), nullptr);
    EXPECT_EQ(inside->getNumChildComponents(), 0);

    // The panel still calls the wizard after Escape, so the wizard must stay alive until this call
    // has reported the close. That is why it leaves its parent first and is deleted later.
    f.wizard->slideInCancelled();
    EXPECT_EQ(f.owner.closed, 1);
    // Out of its panel, the wizard deletes itself on a later turn of the loop.
    for (int turn = 0; turn < 100 && f.alive != nullptr; ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_EQ(f.alive, nullptr);
}
