// Tools in a real window over a photograph: input through the window's peer,
// painting through the framework, and a screenshot of the overlays.

#include "ToolTestHost.h"

#include "common/TestSupport.h"
#include "core/Geometry.h"
#include "core/SxImageAlphaByte.h"
#include "tools/SxBrushTool.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxEllipseToolCallback.h"
#include "tools/SxPlacementTool.h"
#include "tools/SxPlacementToolCallback.h"
#include "ui/SxBrushToolCallback.h"
#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

#include <deque>
#include <iostream>

using namespace tooltest;

namespace
{
// An effect over the photograph: red painted through the brush mask, rendered
// region by region into the host's picture.
struct MaskLayer : FakeApp, SxBrushToolCallback
{
    // The same view that the FakeApp base receives as a pointer; renderPreviewRegion writes its
    // result into this view's shown picture.
    ToolHost& host;
    juce::Image photo;
    // One byte per photo pixel, 0 for no effect and 255 for full red. It has the photo's size, so
    // the same x and y index both.
    SxImageAlphaByte mask;

    MaskLayer(ToolHost& view, const juce::Image& source)
        : FakeApp(&view), host(view), photo(source), mask(source.getWidth(), source.getHeight())
    {
    }

    SxImageAlphaByte* getBrushMask() override { return &mask; }
    void renderPreviewRegion(const float* r, bool interactive) override
    {
        // The base class still gets the call, so whatever it does with a region happens before the
        // pixels are written.
        FakeApp::renderPreviewRegion(r, interactive);
        // r holds left, top, right and bottom in image pixels, and the last column and row are
        // included. Clamping keeps the loops inside the photo: on one 600 wide, a right edge of
        // 650 becomes 599. A region wholly outside leaves x1 < x0 or y1 < y0, and nothing is
        // written.
        const int x0 = std::max(0, (int) r[0]), y0 = std::max(0, (int) r[1]);
        const int x1 = std::min(photo.getWidth() - 1, (int) r[2]), y1 = std::min(photo.getHeight() - 1, (int) r[3]);
        // Each pixel is blended from the untouched photo, not from what is already shown, so
        // rendering a region twice does not deepen the red. A mask value of 110 mixes in 110 /
        // 255, about 43 percent.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                host.shown.setPixelAt(x, y, photo.getPixelAt(x, y).interpolatedWith(juce::Colours::red,
                                                                                    mask.getPixel(x, y) / 255.0f));
        host.juce::Component::repaint();
    }
};

}

TEST(ToolsOnScreen, ARealClickPaintsTheMask)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    const juce::Image photo = loadPhoto("coffee.png");
    ASSERT_TRUE(photo.isValid());
    uitest::TestWindow window(700, 500);
    auto* host = new ToolHost(photo);
    window.addAndMakeVisible(host);
    host->setBounds(0, 0, 700, 500);
    // View position is image position times zoom plus offset, so a click at x 250 lands on (250 -
    // 50) / 0.5 = 400, and y 190 on (190 - 40) / 0.5 = 300.
    host->zoom = 0.5f;
    host->offsetX = 50.0f;
    host->offsetY = 40.0f;
    MaskLayer layer(*host, photo);
    SxBrushTool brush("brushOnTool", {}, {}, {}, 0);
    brush.callback = &layer;
    layer.setActiveTool(&brush);
    ASSERT_TRUE(brush.isActive());
    testsupport::runPendingMessages();

    // View (250, 190) is image (400, 300): two dabs at the centre of a 40-pixel
    // brush of strength 0.5 give 63, then 110.
    uitest::PeerMouse mouse(window);
    mouse.move({ 250, 190 });
    mouse.press({ 250, 190 });
    mouse.release({ 250, 190 });
    testsupport::runPendingMessages();
    EXPECT_EQ(layer.mask.getPixel(400, 300), 110);
    // 30 image pixels from the click, beyond the 20 that a 40-pixel brush reaches from its centre.
    EXPECT_EQ(layer.mask.getPixel(430, 300), 0);
    EXPECT_TRUE(host->activePointers.empty());
    const juce::Colour painted = host->shown.getPixelAt(400, 300);
    const juce::Colour before = photo.getPixelAt(400, 300);
    // Mixing in pure red raises red and lowers green, so their difference grows whatever colour
    // the photo has here.
    EXPECT_GT(painted.getRed() - painted.getGreen(), before.getRed() - before.getGreen());
    window.removeChildComponent(host);
    // The tool is detached while the host still exists; the layer refers to the host, which is
    // deleted next.
    layer.setActiveTool(nullptr);
    delete host;
}

TEST(ToolsOnScreen, EllipseAndPlacementOverlaysOverAPhotograph)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs a display";
    const juce::Image photo = loadPhoto("chelsea.png");
    ASSERT_TRUE(photo.isValid());
    uitest::TestWindow window(960, 340);
    auto* left = new ToolHost(photo);
    auto* right = new ToolHost(photo);
    window.addAndMakeVisible(left);
    window.addAndMakeVisible(right);
    left->setBounds(0, 0, 480, 340);
    right->setBounds(480, 0, 480, 340);
    // At zoom 1, image (x, y) appears at view (x + 14, y + 20) in both halves.
    for (auto* host : { left, right })
    {
        host->zoom = 1.0f;
        host->offsetX = 14.0f;
        host->offsetY = 20.0f;
    }

    EllipseOwner ellipses;
    ellipses.ellipses = { makeEllipse(150, 120, 70, 45, true, 0.4), makeEllipse(330, 200, 50, 70, false, -0.2) };
    SxEllipseTool ellipseTool("spotlightTool", {}, {}, {});
    ellipseTool.callback = &ellipses;
    FakeApp leftApp(left);
    leftApp.setActiveTool(&ellipseTool);

    PlacementList placements;
    placements.add(170, 140, 150, 100, true, 0.35);
    placements.add(350, 220, 80, 60, false);
    SxPlacementTool placementTool("placementTool", {}, {}, {});
    placementTool.callback = &placements;
    placementTool.deleteButtonEnabled = 1;
    placementTool.editButtonEnabled = 1;
    placementTool.duplicateButtonEnabled = 1;
    placementTool.showHoverOutline = 1;
    {
        FakeApp rightApp(right);
        rightApp.setActiveTool(&placementTool);
    }
    // Hover the unselected placement to show its outline.
    placementTool.documentMouseMove(mouseAt(364, 240, 364, 240));
    // Compared by address: the tool must point at the list's own element. View (364, 240) is that
    // placement's centre, 350 + 14 and 220 + 20.
    EXPECT_EQ(placementTool.hoveredPlacement, &placements.items[1]);
    testsupport::runPendingMessages();

    // Handles: the selected ellipse's centre and the placement's centre are
    // white discs over the photograph.
    const juce::Image picture = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    // The ellipse's centre (150, 120) plus the offsets 14 and 20.
    EXPECT_EQ(picture.getPixelAt(164, 140), juce::Colours::white);
    // The right host starts at window x 480, and the placement's centre (170, 140) is at (184,
    // 160) inside it.
    EXPECT_EQ(picture.getPixelAt(480 + 184, 160), juce::Colours::white);
    // The photograph shows between the overlays.
    EXPECT_EQ(picture.getPixelAt(14 + 60, 20 + 260), photo.getPixelAt(60, 260));

    EXPECT_TRUE(testsupport::grabScreen("tool-overlays").isValid());
    leftApp.setActiveTool(nullptr);
    window.removeChildComponent(left);
    window.removeChildComponent(right);
    // The window was only showing the hosts; the test created them and deletes them once they are
    // out of it.
    delete left;
    delete right;
}
