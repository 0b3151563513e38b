// The selective mask and a speech bubble in a real window over photographs,
// with a screenshot of both.

#include "ToolTestHost.h"

#include "core/ImageBridges.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/SelectMaskData.h"
#include "tools/SelectiveMaskDelegate.h"
#include "tools/SelectiveMaskWizard.h"
#include "tools/SelectiveMaskWizardUI.h"
#include "ui/controls/SxBrushSizeLabelSlider.h"
#include "tools/SxBubbleItem.h"
#include "tools/SxBrushLineTool.h"
#include "tools/SxFunStuffPlacementTool.h"
#include "tools/SxFunStuffPlacementToolCallback.h"
#include "ui/SxSlideInComponent.h"
#include "ui/UiTestHelpers.h"
#include "ui/controls/SxPanelComponent.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// Takes the wizard's reports without any effect; the tests read the wizard's own mask and pictures
// instead.
struct QuietOwner : SelectiveMaskDelegate
{
    void selectiveMaskApplied(const SelectMaskData&) override {}
    void selectiveMaskOptionsApplied(const SelectiveMaskOptions&) override {}
    void selectiveMaskClosed() override {}
    void selectiveMaskControlChanged(juce::Component*) override {}
};

// A speech bubble picture: a white oval with a tail and a dark outline on a
// transparent ground.
SxImageRgbaBytes* drawBubblePicture(int width, int height)
{
    juce::Image picture(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(picture);
        juce::Path bubble;
        bubble.addEllipse(20.0f, 20.0f, (float) width - 40.0f, (float) height * 0.72f);
        juce::Path tail;
        tail.addTriangle((float) width * 0.3f, (float) height * 0.6f, (float) width * 0.45f, (float) height * 0.65f,
                         (float) width * 0.18f, (float) height - 20.0f);
        bubble.addPath(tail);
        // The tail overlaps the oval within one path. Even-odd filling would turn the overlap into
        // a hole; non-zero winding fills it.
        bubble.setUsingNonZeroWinding(true);
        g.setColour(juce::Colours::white);
        g.fillPath(bubble);
        g.setColour(juce::Colour(30, 30, 30));
        g.strokePath(bubble, juce::PathStrokeType(12.0f));
    }
    // The caller owns the result; the test passes it straight to the bubble's image with own().
    return new SxImageRgbaBytes(picture);
}

// Hands the tool its item list by reference and holds plain pointers. Clearing the vector deletes
// no item and deleteFunItem() does nothing, so the test has to delete its bubble itself.
struct BubbleOwner : SxFunStuffPlacementToolCallback
{
    std::vector<SxFunItem*> items;
    void funItemChanged(SxFunStuffPlacementTool*, SxFunItem*, const SxPlacement&, const float*, bool) override {}
    std::vector<SxFunItem*>& getFunItems(SxFunStuffPlacementTool*) override { return items; }
    void deleteFunItem(SxFunItem*) override {}
    void funItemAdded(SxFunStuffPlacementTool*, SxFunItem*) override {}
    void resetFunItem(SxFunItem*) override {}
    bool canEditFunItems() override { return true; }
    void paintFunItemOverlay(SxFunStuffPlacementTool*, juce::Graphics&, SxDocumentViewServices*) override {}
};
}

TEST(ItemsOnScreen, ATintedSelectionAndABubbleOverPhotographs)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    const juce::Image cat = loadPhoto("chelsea.png");
    const juce::Image coffee = loadPhoto("coffee.png");
    ASSERT_TRUE(cat.isValid() && coffee.isValid());
    uitest::TestWindow window(1100, 460);
    auto* left = new ToolHost(cat);
    auto* right = new ToolHost(coffee);
    window.addAndMakeVisible(left);
    window.addAndMakeVisible(right);
    left->setBounds(0, 0, 500, 460);
    right->setBounds(500, 0, 600, 460);
    // These offsets return wherever the test goes from cat pixels to view pixels: image point
    // (200, 150) lies at (200 + 24, 150 + 80) = (224, 230).
    left->offsetX = 24.0f;
    left->offsetY = 80.0f;
    right->zoom = 0.9f;
    right->offsetX = 30.0f;
    right->offsetY = 40.0f;

    // The selection: keep strokes over the cat, remove strokes over the room.
    SxDocumentViewServices::setInstance(left);
    FakeApp app(left);
    QuietOwner owner;
    SxImageRgbaBytes photo(cat);
    auto* wizard = new SelectiveMaskWizard(&owner);
    juce::Component host;
    host.setSize(260, 460);
    wizard->open(&host, &photo, SelectMaskData(), SelectiveMaskOptions());
    // Looked up after open(), which gives the wizard its parents. A SafePointer turns null if the
    // component is deleted earlier, and deleting null at the end is harmless.
    juce::Component::SafePointer<SxSlideInComponent> panel(wizard->findParentComponentOfClass<SxSlideInComponent>());
    wizard->brushSize = 24.0f;
    wizard->controlChanged(wizard->panel->brushSizeSlider);
    // Draws one stroke through a path given in cat pixels. The first point gets the press and a
    // drag without movement, the last one a drag and the release. The path must not be empty,
    // because its first and last elements are read unchecked.
    const auto stroke = [&](SxBrushLineTool* tool, std::initializer_list<juce::Point<int>> path) {
        app.setActiveTool(tool);
        Pointer pointer(*left, *tool);
        const auto first = *path.begin();
        pointer.press(first.x + 24, first.y + 80);
        for (const auto& p : path)
            pointer.drag(p.x + 24, p.y + 80);
        const auto last = *(path.end() - 1);
        pointer.release(last.x + 24, last.y + 80);
    };
    stroke(wizard->brushOnTool, { { 100, 70 }, { 200, 130 }, { 300, 110 }, { 250, 230 }, { 120, 220 } });
    stroke(wizard->brushOnTool, { { 60, 150 }, { 170, 40 }, { 330, 60 } });
    stroke(wizard->brushOnTool, { { 300, 170 }, { 345, 200 }, { 330, 280 } });
    stroke(wizard->brushOffTool, { { 430, 20 }, { 425, 150 }, { 440, 280 } });
    stroke(wizard->brushOffTool, { { 15, 10 }, { 40, 25 } });
    // Calls the timer's handler directly instead of waiting for the timer, so the mask checked
    // next already takes in the strokes above.
    wizard->timerCallback(SelectiveMaskWizard::renderTimerId);
    ASSERT_NE(wizard->mask, nullptr);
    EXPECT_EQ(wizard->mask->getPixel(200, 150), 255); // the cat's face
    EXPECT_EQ(wizard->mask->getPixel(440, 150), 0);   // the room

    // The bubble, selected under the fun-stuff tool.
    BubbleOwner bubbles;
    auto* bubble = new SxBubbleItem();
    bubble->image.own(drawBubblePicture(900, 700));
    const float box[4] = { 150.0f, 90.0f, 749.0f, 449.0f };
    std::copy(std::begin(box), std::end(box), std::begin(bubble->textBox));
    bubble->text = "What a lovely cup of coffee!";
    bubble->alignmentMode = 1;
    bubble->center = SxStrokePoint(380.0f, 150.0f);
    // The same proportions as the 900 x 700 picture: 360 / 900 and 280 / 700 are both 0.4, so the
    // bubble is not distorted.
    bubble->scale = SxStrokePoint(360.0f, 280.0f);
    bubble->orientation = 0.12;
    bubble->isSelected = true;
    bubble->hasDuplicateButton = bubble->hasLockButton = true;
    bubble->updateCorners();
    bubble->renderBubbleText();
    bubbles.items.push_back(bubble);
    SxFunStuffPlacementTool funTool("placementTool", {}, {}, {});
    funTool.callback = &bubbles;
    funTool.outlineAllItems = false;
    funTool.document = right;
    right->currentTool = &funTool;
    // The lambda keeps plain pointers to the view and the bubble, so the view must not paint any
    // more once the bubble is deleted.
    right->paintItems = [right, bubble](juce::Graphics& g) {
        juce::Image picture;
        wrapAsJuceImage(*bubble->getImage(), picture);
        g.drawImageTransformed(picture, right->getPlacementTransform(*bubble, *bubble->getImage()), false);
    };
    funTool.setActive(true);
    right->repaint();
    testsupport::runPendingMessages();

    const juce::Image shown = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    // Tinted blue where selected, untouched where not.
    const juce::Colour face = shown.getPixelAt(200 + 24, 150 + 80);
    const juce::Colour plainFace = cat.getPixelAt(200, 150);
    // Comparing blue minus red with the same pixel of the photograph takes the cat's own colour
    // out of the check, leaving the tint.
    EXPECT_GT(face.getBlue() - face.getRed(), plainFace.getBlue() - plainFace.getRed() + 60);
    EXPECT_EQ(shown.getPixelAt(395 + 24, 230 + 80), cat.getPixelAt(395, 230));
    // The bubble: white with dark text over the coffee's dark crema.
    const auto viewOfBubblePoint = [&](float u, float v) {
        const auto t = right->getPlacementTransform(*bubble, *bubble->getImage());
        float x = u, y = v;
        t.transformPoint(x, y);
        return shown.getPixelAt(500 + (int) x, (int) y);
    };
    EXPECT_GT(viewOfBubblePoint(200.0f, 300.0f).getBrightness(), 0.95f); // inside the bubble, beside the text
    int ink = 0;
    // Samples 75 columns by 78 rows, 5850 points, of which more than 100 must be dark. The grid
    // stays inside the oval's outline and above the tail, so neither of them is counted as ink.
    for (int v = 110; v < 420; v += 4)
        for (int u = 300; u < 600; u += 4)
            ink += viewOfBubblePoint((float) u, (float) v).getBrightness() < 0.4f;
    EXPECT_GT(ink, 100);
    EXPECT_TRUE(testsupport::grabScreen("selection-and-bubble").isValid());

    // The tool is switched off and unhooked from the view while the bubble still exists. The edit
    // panel goes before the bubble, because the pointer to it is read from the bubble.
    funTool.setActive(false);
    right->currentTool = nullptr;
    delete bubble->editPanel;
    delete bubble;
    bubbles.items.clear();
    wizard->slideInApplied();
    delete panel.getComponent();
    // The shared instance still points to the left view, so it is cleared before that view is
    // deleted.
    SxDocumentViewServices::setInstance(nullptr);
    window.removeChildComponent(left);
    window.removeChildComponent(right);
    delete left;
    delete right;
}

namespace
{
// A document view that paints again as soon as it has painted, while asked to.
struct BusyHost : ToolHost
{
    using ToolHost::ToolHost;
    int paints = 0;
    bool keepPainting = true;
    void paint(juce::Graphics& g) override
    {
        // repaint() only marks the view for a later paint, so this gives a series of separate
        // paints, not a recursion, until keepPainting is cleared.
        ToolHost::paint(g);
        ++paints;
        if (keepPainting)
            juce::Component::repaint();
    }
};
}

// The render that opens the wizard runs on its own thread behind the modal
// "Rendering..." box while the view keeps painting the wizard's pictures: the
// render hands its pictures over when it ends and never replaces the ones
// being painted (the race detector's build checks the hand-over).
TEST(ItemsOnScreen, TheViewPaintsTheWizardWhileItsRenderRuns)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    const juce::Image cat = loadPhoto("chelsea.png");
    ASSERT_TRUE(cat.isValid());
    uitest::TestWindow window(500, 460);
    auto* view = new BusyHost(cat);
    window.addAndMakeVisible(view);
    view->setBounds(window.getLocalBounds());
    SxDocumentViewServices::setInstance(view);
    FakeApp app(view);
    QuietOwner owner;
    SxImageRgbaBytes photo(cat);
    // A stored keep stroke over the cat: opening rebuilds the marks and refines
    // the selection from them, the slowest render there is.
    SelectMaskData data;
    SxStroke keep({ SxStrokePoint(150.0f, 100.0f), SxStrokePoint(250.0f, 200.0f) }, 0xffffffffu, 1.0f);
    keep.mDiameter = 30.0f;
    // The list holds a copy, so the local stroke still gives the expected dabs after the wizard
    // has worked on its data.
    data.strokes = { keep };
    // The series of repaints needs a first paint to set it off, so the test waits for one before
    // it opens the wizard.
    ASSERT_TRUE(testsupport::runUntil([&] { return view->paints > 0; }));
    auto* wizard = new SelectiveMaskWizard(&owner);
    juce::Component host;
    host.setSize(260, 460);
    // open() comes back with the render done, so a higher count right after it comes from paints
    // made during the call.
    const int paintsBefore = view->paints;
    wizard->open(&host, &photo, data, SelectiveMaskOptions());
    juce::Component::SafePointer<SxSlideInComponent> panel(wizard->findParentComponentOfClass<SxSlideInComponent>());
    EXPECT_GT(view->paints, paintsBefore) << "the view painted while the render ran";
    view->keepPainting = false;
    ASSERT_NE(wizard->mask, nullptr);
    // The stroke's dabs are marked and selected.
    for (const auto& dab : keep.mLine)
    {
        EXPECT_EQ(wizard->mask->getPixel((int) dab.x, (int) dab.y), 255);
        EXPECT_GT(wizard->overlayJuceImage.getPixelAt((int) dab.x, (int) dab.y).getGreen(), 100);
    }

    wizard->slideInCancelled();
    delete panel.getComponent();
    SxDocumentViewServices::setInstance(nullptr);
    window.removeChildComponent(view);
    delete view;
}
