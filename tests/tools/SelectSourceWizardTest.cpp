/*
 * Drives the custom source wizard through a fake document and a fake app, and checks how an image
 * is fitted, drawn, replaced and dropped. Each test builds a fixture that opens the wizard in a
 * slide-in panel; most then hand it a flat-coloured image and read back its placement. The app's
 * current tool and the document's paint callback are the shared state to watch: opening sets both,
 * and applying or cancelling takes the tool away again, while Escape alone leaves both in place.
 */
#include "ToolTestSupport.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/SelectSourceDelegate.h"
#include "tools/SelectSourceWizard.h"
#include "tools/SxPlacementTool.h"
#include "ui/SxLabel.h"
#include "ui/SxSlideInComponent.h"
#include "ui/lists/SxCustomImageComponent.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
struct SourceOwner : SelectSourceDelegate
{
    // Counts the reports, so a test can tell one report per loaded image from none at all.
    int loads = 0;
    void customSourceImageLoaded() override { ++loads; }
};

// The wizard opened over a working image of the given size; the panel that owns
// it is deleted at the end.
struct SourceFixture
{
    FakeDocument document;
    FakeApp app { &document };
    SourceOwner owner;
    SxImageRgbaBytes working;
    SelectSourceWizard* wizard = new SelectSourceWizard(&owner);
    // Turns null when the wizard is deleted, whoever deletes it, whereas the raw pointer above
    // would dangle.
    juce::Component::SafePointer<SelectSourceWizard> alive { wizard };
    juce::Component::SafePointer<SxSlideInComponent> panel;
    juce::Component container;

    // The fake document is installed before open(), because opening registers the wizard as its
    // paint callback. The document and the working image get the same size, so they cannot
    // disagree about the area to fill.
    SourceFixture(int width, int height) : working(width, height)
    {
        SxDocumentViewServices::setInstance(&document);
        document.imageSize = SxStrokePoint((float) width, (float) height);
        app.workingImage = &working;
        container.setSize(260, 500);
        wizard->open(&container, nullptr);
        panel = wizard->findParentComponentOfClass<SxSlideInComponent>();
    }
    // The panel goes first and takes a wizard it still owns with it; alive is then null and the
    // second delete does nothing. A wizard that has left the panel, as after Escape, is deleted by
    // the second line unless it is already gone.
    ~SourceFixture()
    {
        delete panel.getComponent();
        delete alive.getComponent();
        SxDocumentViewServices::setInstance(nullptr);
    }

    void load(int width, int height)
    {
        // This image dies when load() returns, yet tests read customImage afterwards, so they rely
        // on the wizard holding its own copy.
        SxImageRgbaBytes image(width, height);
        image.fill(SxImageRgbaBytes::packPixel(255, 200, 40, 20));
        wizard->customImageChanged(&image, "/photos/source.png");
    }
};
}

TEST(SelectSourceWizard, OpensWithItsRowAndPlacementTool)
{
    SourceFixture f(1000, 500);
    ASSERT_NE(f.panel, nullptr);
    EXPECT_EQ(f.panel->getName(), "maskSlideinComponent");
    EXPECT_EQ(f.document.paintCallback, f.wizard);
    ASSERT_NE(f.wizard->placementTool.get(), nullptr);
    EXPECT_EQ(f.app.current, f.wizard->placementTool.get());
    EXPECT_EQ(f.wizard->placementTool->getName(), "placementTool");
    EXPECT_EQ(f.wizard->placementTool->getTooltip(), "Use this to move around your source image.");
    EXPECT_EQ(f.wizard->placementTool->toggleSelectionOnEmptyClick, 1);
    ASSERT_NE(f.wizard->customImageComponent, nullptr);
    EXPECT_EQ(f.wizard->customImageComponent->getName(), "customImageComponent");
    auto* label = dynamic_cast<SxLabel*>(f.wizard->customImageComponent->getParentComponent()->findChildWithID("imageLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "Load Custom Image");
    EXPECT_EQ(f.wizard->getMinimumPlacementSize(), SxStrokePoint(50.0f, 50.0f));

    // Apply without an image: no tool, no drawing, nothing reported.
    f.wizard->slideInApplied();
    EXPECT_EQ(f.app.current, nullptr);
    EXPECT_EQ(f.document.paintCallback, nullptr);
    EXPECT_EQ(f.owner.loads, 0);
}

TEST(SelectSourceWizard, ImagesAreFittedInWholePixels)
{
    // The fit works on size minus one, in integers. In the first row the height is filled: the
    // width is 499 x 399 / 399 = 499, giving a size of 500, an offset of (999 - 499) / 2 = 250 and
    // a centre of 250 + 250 = 500. An image one pixel wide or high is not scaled and sits in the
    // top left corner, so its centre is half its size.
    const struct
    {
        int W, H, w, h;
        SxStrokePoint size, centre;
    } cases[] = {
        { 1000, 500, 400, 400, { 500, 500 }, { 500, 250 } },    // taller than the photograph's aspect
        // Wider: the width is filled; 999 x 999 / 2999 = 332, offset (499 - 332) / 2 = 83.
        { 1000, 500, 3000, 1000, { 1000, 333 }, { 500, 249.5f } },
        // A wide image on a tall photograph: 399 x 99 / 299 = 132, offset 383.
        { 400, 900, 300, 100, { 400, 133 }, { 200, 449.5f } },
        { 1000, 500, 1, 300, { 1, 300 }, { 0.5f, 150 } },       // one pixel wide: its own size
        { 1000, 500, 700, 1, { 700, 1 }, { 350, 0.5f } },
    };
    for (const auto& c : cases)
    {
        SourceFixture f(c.W, c.H);
        f.load(c.w, c.h);
        const SxPlacement& p = f.wizard->placement;
        EXPECT_EQ(p.scale, c.size) << c.W << "x" << c.H << " " << c.w << "x" << c.h;
        EXPECT_EQ(p.center, c.centre) << c.W << "x" << c.H << " " << c.w << "x" << c.h;
        EXPECT_EQ(p.orientation, 0.0);
        EXPECT_TRUE(p.isSelected);
        EXPECT_EQ(f.owner.loads, 1);
    }
}

TEST(SelectSourceWizard, ASecondImageReplacesTheFirstAndItsPlacement)
{
    SourceFixture f(1000, 500);
    f.load(400, 400);
    // Turn and move the placement first, so that the checks fail if the second load keeps any of
    // it.
    f.wizard->placement.orientation = 0.7;
    f.wizard->placement.center = SxStrokePoint(10.0f, 10.0f);
    f.load(200, 100);
    EXPECT_EQ(f.wizard->customImage->width, 200);
    // 999 x 99 / 199 = 496 in integers.
    EXPECT_EQ(f.wizard->placement.scale, SxStrokePoint(1000.0f, 497.0f));
    // The offset is (499 - 496) / 2 = 1 after truncation, and half of 497 is 248.5, which makes
    // 249.5.
    EXPECT_EQ(f.wizard->placement.center, SxStrokePoint(500.0f, 249.5f));
    EXPECT_EQ(f.wizard->placement.orientation, 0.0);
    EXPECT_EQ(f.owner.loads, 2);

    // A cancelled chooser drops the image and keeps the placement; so does the
    // close button's report of no image.
    f.wizard->customImageChooserCancelled();
    EXPECT_EQ(f.wizard->customImage.get(), nullptr);
    EXPECT_FALSE(f.wizard->customImageForDrawing.isValid());
    EXPECT_EQ(f.wizard->placement.center, SxStrokePoint(500.0f, 249.5f));
    // Loaded again so that the second way of dropping has an image to drop.
    f.load(200, 100);
    f.wizard->customImageChanged(nullptr, {});
    EXPECT_EQ(f.wizard->customImage.get(), nullptr);
}

TEST(SelectSourceWizard, DrawsTheImageAtThreeQuartersOpacity)
{
    SourceFixture f(400, 200);
    f.load(400, 200);
    juce::Image canvas(juce::Image::ARGB, 400, 200, true);
    {
        // The inner scope ends the drawing before the pixels are read.
        juce::Graphics g(canvas);
        f.wizard->paintOverDocument(nullptr, g);
    }
    // Three quarters of 255 is 191.25. The colour is read back without its alpha multiplied in, so
    // red stays near 200 instead of falling to 150; the tolerance absorbs 8-bit rounding.
    const juce::Colour seen = canvas.getPixelAt(200, 100);
    EXPECT_NEAR(seen.getAlpha(), 191, 1);
    EXPECT_NEAR(seen.getRed(), 200, 2);
    f.wizard->discardCustomImage();
    // The image covered the document from its origin, so pixel (20, 20) would show it if anything
    // were still drawn.
    juce::Image blank(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(blank);
    f.wizard->paintOverDocument(nullptr, g);
    EXPECT_EQ(blank.getPixelAt(20, 20).getAlpha(), 0);
}

TEST(SelectSourceWizard, EdgeDragsStopAtFiftyPixels)
{
    SourceFixture f(1000, 500);
    f.load(400, 400);
    // The placement spans (250, 0) - (750, 500); drag its right edge far left.
    Pointer pointer(f.document, *f.wizard->placementTool);
    pointer.press(750, 250);
    pointer.drag(600, 250);
    // This goes past the left edge at 250, yet the width stops at the 50 of
    // getMinimumPlacementSize(), and the height is not touched.
    pointer.drag(100, 250);
    pointer.release(100, 250);
    EXPECT_EQ(f.wizard->placement.scale.x, 50.0f);
    EXPECT_EQ(f.wizard->placement.scale.y, 500.0f);
}

TEST(SelectSourceWizard, EscapeLeavesTheToolAndTheDrawing)
{
    SourceFixture f(400, 200);
    f.load(400, 200);
    EXPECT_TRUE(f.wizard->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(f.wizard->getParentComponent(), nullptr);
    EXPECT_EQ(f.app.current, f.wizard->placementTool.get());
    EXPECT_EQ(f.document.paintCallback, f.wizard);
    EXPECT_FALSE(f.wizard->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));

    f.wizard->slideInCancelled();
    EXPECT_EQ(f.app.current, nullptr);
    // The deletion comes through the message loop, so it is pumped in turns of 5 ms, 100 at most,
    // until alive turns null. After this f.wizard must not be used.
    for (int turn = 0; turn < 100 && f.alive != nullptr; ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_EQ(f.alive, nullptr);
}
