// Tools in a real window over a photograph: input through the window's peer,
// painting through the framework, and a screenshot of the overlays.

#include "ToolTestSupport.h"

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
juce::Image loadPhoto(const char* name)
{
    return juce::ImageFileFormat::loadFrom(testsupport::testDataFolder().getChildFile(name))
        .convertedToFormat(juce::Image::ARGB);
}

// A document view component: the photograph at the view's zoom and offset,
// the current tool's overlay over it, and mouse events routed to the tool the
// way the application's view routes them.
struct ToolHost : juce::Component, SxDocumentViewServices
{
    juce::Image shown;

    explicit ToolHost(const juce::Image& photo) : shown(photo.createCopy()) {}

    int getViewWidth() const override { return juce::Component::getWidth(); }
    int getViewHeight() const override { return juce::Component::getHeight(); }
    SxStrokePoint getImageSize() const override
    {
        return SxStrokePoint((float) shown.getWidth(), (float) shown.getHeight());
    }
    void repaint() override { juce::Component::repaint(); }
    void repaint(int x, int y, int w, int h) override { juce::Component::repaint(x, y, w, h); }
    void setNormalCursor() override { setMouseCursor(juce::MouseCursor::NormalCursor); }
    void setImageCursor(const juce::Image& image, int x, int y, float scale) override
    {
        setMouseCursor(juce::MouseCursor(image, x, y, scale));
    }

    std::array<float, 4> imageRect() const
    {
        const float whole[4] = { 0.0f, 0.0f, (float) shown.getWidth() - 1.0f, (float) shown.getHeight() - 1.0f };
        return imageRectToView(whole);
    }
    bool toolIsOn() const { return currentTool != nullptr && currentTool->isActive(); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(60, 60, 60));
        const auto r = imageRect();
        g.drawImage(shown, juce::Rectangle<float>(r[0], r[1], r[2] - r[0] + 1.0f, r[3] - r[1] + 1.0f));
        if (toolIsOn())
            currentTool->paintOverlay(g, r.data());
    }
    void mouseDown(const juce::MouseEvent& e) override
    {
        holdPointer(e);
        if (toolIsOn())
            currentTool->documentMouseDown(e);
    }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        moveHeldPointer(e);
        if (toolIsOn())
            currentTool->documentMouseDrag(e);
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        releaseHeldPointer(e);
        if (toolIsOn())
            currentTool->documentMouseUp(e);
    }
    void mouseMove(const juce::MouseEvent& e) override
    {
        if (toolIsOn())
            currentTool->documentMouseMove(e);
    }
};

// An effect over the photograph: red painted through the brush mask, rendered
// region by region into the host's picture.
struct MaskLayer : FakeApp, SxBrushToolCallback
{
    ToolHost& host;
    juce::Image photo;
    SxImageAlphaByte mask;

    MaskLayer(ToolHost& view, const juce::Image& source)
        : FakeApp(&view), host(view), photo(source), mask(source.getWidth(), source.getHeight())
    {
    }

    SxImageAlphaByte* getBrushMask() override { return &mask; }
    void renderPreviewRegion(const float* r, bool interactive) override
    {
        FakeApp::renderPreviewRegion(r, interactive);
        const int x0 = std::max(0, (int) r[0]), y0 = std::max(0, (int) r[1]);
        const int x1 = std::min(photo.getWidth() - 1, (int) r[2]), y1 = std::min(photo.getHeight() - 1, (int) r[3]);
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
    host->zoom = 0.5f;
    host->offsetX = 50.0f;
    host->offsetY = 40.0f;
    MaskLayer layer(*host, photo);
    SxBrushTool brush("brushOnTool", {}, {}, {}, 0);
    brush.callback = &layer;
    layer.setActiveTool(&brush);
    ASSERT_TRUE(brush.isActive());
    uitest::runFor(30);

    // View (250, 190) is image (400, 300): two dabs at the centre of a 40-pixel
    // brush of strength 0.5 give 63, then 110.
    uitest::PeerMouse mouse(window);
    mouse.move({ 250, 190 });
    mouse.press({ 250, 190 });
    mouse.release({ 250, 190 });
    uitest::runFor(30);
    EXPECT_EQ(layer.mask.getPixel(400, 300), 110);
    EXPECT_EQ(layer.mask.getPixel(430, 300), 0);
    EXPECT_TRUE(host->activePointers.empty());
    const juce::Colour painted = host->shown.getPixelAt(400, 300);
    const juce::Colour before = photo.getPixelAt(400, 300);
    EXPECT_GT(painted.getRed() - painted.getGreen(), before.getRed() - before.getGreen());
    window.removeChildComponent(host);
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
    EXPECT_EQ(placementTool.hoveredPlacement, &placements.items[1]);
    uitest::runFor(60);

    // Handles: the selected ellipse's centre and the placement's centre are
    // white discs over the photograph.
    const juce::Image picture = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(picture.getPixelAt(164, 140), juce::Colours::white);
    EXPECT_EQ(picture.getPixelAt(480 + 184, 160), juce::Colours::white);
    // The photograph shows between the overlays.
    EXPECT_EQ(picture.getPixelAt(14 + 60, 20 + 260), photo.getPixelAt(60, 260));

    const juce::File folder = testsupport::makeScratchFolder("tool-overlays");
    const juce::File shot = folder.getChildFile("tool-overlays.png");
    juce::ChildProcess import;
    if (import.start(juce::StringArray { "/usr/bin/import", "-window", "root", shot.getFullPathName() }))
    {
        import.waitForProcessToFinish(20000);
        std::cout << "screenshot: " << shot.getFullPathName() << std::endl;
        EXPECT_TRUE(shot.existsAsFile());
    }
    leftApp.setActiveTool(nullptr);
    window.removeChildComponent(left);
    window.removeChildComponent(right);
    delete left;
    delete right;
}
