// The brush strip of the brush families and its re-composite, driven through
// the HDR style (its family object) and, for the strips of the other
// families, through a bare family object.

#include "common/Waits.h"
#include "BrushTestServices.h"
#include "StyleTestSupport.h"

#include "core/Helpers.h"
#include "effects/hdr/SingleHDR.h"
#include "effects/rain/RainScreen.h"
#include "effects/rain/VintageRain.h"
#include "effects/snow/Snow.h"
#include "effects/shared/EffectBrushComposite.h"
#include "effects/shared/EffectBrushPanel.h"
#include "tools/SxBrushTool.h"
#include "ui/SxComponentOperations.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxSlider.h"
#include "ui/controls/SxSliderBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace styletest;

namespace
{
using Family = EffectBrushState::Family;

juce::Component* childNamed(juce::Component& strip, const juce::String& name)
{
    // Looks at direct children only and returns the first one with the name, or null when there is
    // none. Callers test the result before using it.
    for (auto* child : strip.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

// A family object of any family: a layer that paints through the strip.
struct FamilyLayer : Layer, SxBrushToolCallback
{
    // One object plays both parts that build() asks for, the layer and the callback of the brush
    // tools, which is why the tests pass it twice.
    explicit FamilyLayer(Family family) : panel(family) {}
    EffectBrushPanel panel;
};

// The family state back at its start, with a mask of the size.
void resetFamily(Family family, int width = 0, int height = 0)
{
    // The state belongs to the family and not to a panel, so it outlives the strip and the style.
    // Without this reset a test would start with whatever brush the one before it had left.
    auto& state = EffectBrushState::of(family);
    // With the default size of 0 by 0 the family has no mask to work on, which
    // RestoreWithoutMaskDoesNothing relies on.
    state.replaceMask(width, height);
    state.brushSize = 40.0f;
    state.brushStrength = 0.5f;
    // Marks the brush-on tool as the one used last, so the next strip that is built makes it the
    // current tool.
    state.brushOnWasActive = true;
    state.brushOffWasActive = false;
}

struct StripCase
{
    // What differs from family to family. Texts, places and limits shared by the four strips are
    // written out in the loop instead.
    Family family;
    int width;
    const char* sizeSlider;
    double sizeMaximum;
    int sizeWidth;
    const char* sizeTooltip;
    const char* opacityLabelBounds;
    juce::Rectangle<int> opacityBounds;
};

TEST(EffectBrushPanel, EachFamilysStrip)
{
    // The soft glow strip has a size slider of 100 instead of 200 pixels. It ends at 219 + 100 =
    // 319 rather than 419, and the opacity label and slider move left by 120, from 444 to 324 and
    // from 494 to 374.
    const StripCase cases[] = {
        { Family::hdr, 700, "testStrengthSlider", 160.0, 200, "Changes the diameter of the brush.",
          "444, 3, left + 190, top + 23", { 494, 5, 200, 21 } },
        { Family::rain, 700, "brushSizeSlider", 160.0, 200, "Changes the diameter of the brush curser.",
          "444, 3, left + 190, top + 23", { 494, 5, 200, 21 } },
        { Family::snow, 700, "testStrengthSlider", 160.0, 200, "Changes the diameter of the brush curser.",
          "444, 3, left + 190, top + 23", { 494, 5, 200, 21 } },
        { Family::softGlow, 600, "brushSizeSlider", 250.0, 100, "Changes the diameter of the brush cursor.",
          "324, 3, left + 190, top + 23", { 374, 5, 100, 21 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE((int) c.family);
        // The services come first because building a strip makes a tool current through them. The
        // strip is declared last and so destroyed first, before the layer that its tools call
        // back.
        BrushTestServices app;
        resetFamily(c.family);
        FamilyLayer layer(c.family);
        std::unique_ptr<juce::Component> strip(layer.panel.build(layer, layer));
        EXPECT_EQ(strip->getName(), "");
        EXPECT_EQ(strip->getWidth(), c.width);
        EXPECT_EQ(strip->getHeight(), 28);

        auto* on = dynamic_cast<SxBrushTool*>(childNamed(*strip, "brushOnTool"));
        auto* off = dynamic_cast<SxBrushTool*>(childNamed(*strip, "brushOffTool"));
        auto* restore = dynamic_cast<SxImageButton*>(childNamed(*strip, "brushRestoreButton"));
        auto* size = dynamic_cast<SxSlider*>(childNamed(*strip, c.sizeSlider));
        auto* opacity = dynamic_cast<SxSlider*>(childNamed(*strip, "brushOpacitySlider"));
        auto* sizeLabel = dynamic_cast<juce::Label*>(childNamed(*strip, "brushSize"));
        auto* opacityLabel = dynamic_cast<juce::Label*>(childNamed(*strip, "brushOpacityLabel"));
        ASSERT_TRUE(on && off && restore && size && opacity && sizeLabel && opacityLabel);

        EXPECT_EQ(on->mode, 0);
        EXPECT_EQ(off->mode, 1);
        EXPECT_EQ(on->callback, &layer);
        EXPECT_EQ(sxGetBoundsExpression(*on), "0, 0, left + 50, top + 27");
        EXPECT_EQ(sxGetBoundsExpression(*off), "48, 0, left + 50, top + 27");
        EXPECT_EQ(sxGetBoundsExpression(*restore), "96, 0, left + 50, top + 27");
        EXPECT_EQ(on->getTooltip(), "Remove the effect on specific parts of the image.");
        EXPECT_EQ(off->getTooltip(), "Add back the effect that was removed.");
        EXPECT_EQ(restore->getTooltip(), "Resets the image to before. Removes all brushing.");
        // Twice the tool's 50 by 27 pixels, so the picture stays sharp when it is drawn at double
        // scale.
        EXPECT_EQ(on->normalImage.getWidth(), 100);
        EXPECT_EQ(on->normalImage.getHeight(), 54);

        EXPECT_EQ(sizeLabel->getText(), "Brush Size:");
        EXPECT_EQ(opacityLabel->getText(), "Opacity:");
        EXPECT_EQ(sxGetBoundsExpression(*sizeLabel), "154, 3, left + 190, top + 23");
        EXPECT_EQ(sxGetBoundsExpression(*opacityLabel), c.opacityLabelBounds);

        EXPECT_EQ(size->slider->getMinimum(), 5.0);
        EXPECT_EQ(size->slider->getMaximum(), c.sizeMaximum);
        EXPECT_EQ(size->slider->getInterval(), 1.0);
        // The size slider shows the state's value as it is, while the opacity slider shows a
        // percentage: a strength of 0.5 appears as 50.
        EXPECT_EQ(size->slider->getValue(), 40.0);
        EXPECT_EQ(size->getBounds(), juce::Rectangle<int>(219, 5, c.sizeWidth, 21));
        EXPECT_EQ(size->slider->getTooltip(), c.sizeTooltip);
        EXPECT_EQ(opacity->slider->getMinimum(), 25.0);
        EXPECT_EQ(opacity->slider->getMaximum(), 100.0);
        EXPECT_EQ(opacity->slider->getValue(), 50.0);
        EXPECT_EQ(opacity->getBounds(), c.opacityBounds);
        EXPECT_EQ(opacity->slider->getTooltip(), "Changes the strength of the brush.");

        EXPECT_EQ(on->brushSize, 40.0f);
        EXPECT_EQ(off->strength, 0.5f);

        // Room for the strip at double scale: 1400 by 56 for a strip of 700 by 28. The dark fill
        // lies underneath because the strip may not cover its whole area.
        juce::Image strip2x(juce::Image::ARGB, 2 * c.width, 56, true);
        {
            juce::Graphics g(strip2x);
            g.fillAll(juce::Colour(52, 52, 52));
            g.drawImageAt(strip->createComponentSnapshot(strip->getLocalBounds(), true, 2.0f), 0, 0);
        }
        keepForALook(SxImageRgbaBytes(strip2x), "BrushStrip" + juce::String((int) c.family));
        // Clears the current tool while it still exists. The strip is destroyed at the end of this
        // round, and the services would be left holding a dead pointer.
        app.setActiveTool(nullptr);
    }
}

// The sliders work exactly while a brush tool is current, and the tool
// that was current comes back with the next strip.
TEST(EffectBrushPanel, SlidersFollowTheCurrentToolAndTheToolIsRemembered)
{
    BrushTestServices app;
    resetFamily(Family::hdr);
    SingleHDR style;
    std::unique_ptr<juce::Component> strip(style.buildToolPanel());
    // The panel is a member of the style, so this reference stays good when the strip is taken
    // down and built again. Only the pointers inside it change.
    auto& panel = style.brushPanel;
    // Reads the slider pointers on each call, so after a rebuild it looks at the new sliders and
    // not at those of the old strip.
    const auto slidersOn = [&] {
        return panel.sizeSlider->slider->isEnabled() && panel.opacitySlider->slider->isEnabled();
    };
    EXPECT_EQ(app.current, panel.brushOnTool);
    EXPECT_TRUE(slidersOn());

    panel.brushOffTool->triggerClick();
    // triggerClick() only posts a message, so the tool changes later. The message loop has to run
    // until it does.
    EXPECT_TRUE(testsupport::runUntil([&] { return app.current == panel.brushOffTool; }));
    EXPECT_TRUE(slidersOn());

    // Taken down with the brush-off tool current: it comes back.
    style.releaseControls();
    app.setActiveTool(nullptr);
    // The new strip is built before reset() deletes the old one, so for a moment both exist.
    // Taking down the old one must not disturb the panel, which already points at the new
    // controls.
    strip.reset(style.buildToolPanel());
    EXPECT_EQ(app.current, panel.brushOffTool);

    // A click on the current tool clears it; then no tool comes back.
    panel.brushOffTool->triggerClick();
    EXPECT_TRUE(testsupport::runUntil([&] { return app.current == nullptr; }));
    EXPECT_FALSE(slidersOn());
    style.releaseControls();
    strip.reset(style.buildToolPanel());
    EXPECT_EQ(app.current, nullptr);
    EXPECT_FALSE(slidersOn());
    style.releaseControls();
}

TEST(EffectBrushPanel, BracketKeys)
{
    struct Case
    {
        Family family;
        float size;
        int key;
        bool handled;
        float result;
    };
    // The results fit a step of one tenth of the family's maximum while shift is held: 40 + 16 =
    // 56 for 160, and 100 - 25 = 75 for 250. The sum is then held to the slider's range, so 150 +
    // 16 stops at 160 and 10 - 16 stops at 5. At a limit already, the key is not handled.
    const Case cases[] = {
        { Family::hdr, 150.0f, ']', true, 160.0f },  { Family::hdr, 160.0f, ']', false, 160.0f },
        { Family::hdr, 10.0f, '[', true, 5.0f },     { Family::hdr, 5.0f, '[', false, 5.0f },
        { Family::hdr, 40.0f, ']', true, 56.0f },    { Family::hdr, 40.0f, 'a', false, 40.0f },
        { Family::softGlow, 240.0f, ']', true, 250.0f }, { Family::softGlow, 100.0f, '[', true, 75.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.size) + " " + juce::String::charToString((juce::juce_wchar) c.key));
        BrushTestServices app;
        resetFamily(c.family);
        FamilyLayer layer(c.family);
        // The undo steps counted below reach the services through the layer's owner callback.
        layer.ownerCallback = &app;
        EXPECT_FALSE(layer.panel.handleKey(juce::KeyPress(c.key), layer)) << "no strip yet";
        std::unique_ptr<juce::Component> strip(layer.panel.build(layer, layer));
        // Set straight in the state once the strip exists. The tools and the slider still hold 40,
        // so they can only arrive at the result if the key press passes it on to them.
        layer.panel.state.brushSize = c.size;

        EXPECT_EQ(layer.panel.handleKey(juce::KeyPress(c.key, juce::ModifierKeys::shiftModifier, 0), layer), c.handled);
        EXPECT_EQ(layer.panel.state.brushSize, c.result);
        // A key that changes the size records one undo step. One that changes nothing, at a limit
        // or for another letter, records none.
        EXPECT_EQ(app.undoSteps, c.handled ? 1 : 0);
        if (c.handled)
        {
            EXPECT_EQ(layer.panel.brushOnTool->brushSize, c.result);
            EXPECT_EQ(layer.panel.brushOffTool->brushSize, c.result);
            EXPECT_EQ(layer.panel.sizeSlider->slider->getValue(), (double) c.result);
        }
        app.setActiveTool(nullptr);
    }
}

TEST(EffectBrushPanel, OpacityAndSizeLastIntoTheNextStrip)
{
    BrushTestServices app;
    resetFamily(Family::hdr);
    SingleHDR style;
    std::unique_ptr<juce::Component> strip(style.buildToolPanel());
    // The synchronous notification runs the listeners before setValue() returns, so the state can
    // be read directly afterwards without a message loop.
    style.brushPanel.opacitySlider->slider->setValue(80.0, juce::sendNotificationSync);
    style.brushPanel.sizeSlider->slider->setValue(90.0, juce::sendNotificationSync);
    auto& state = EffectBrushState::of(Family::hdr);
    // The slider's percentage is stored as a fraction, and both tools receive it, not just the
    // current one.
    EXPECT_FLOAT_EQ(state.brushStrength, 0.8f);
    EXPECT_EQ(state.brushSize, 90.0f);
    EXPECT_FLOAT_EQ(style.brushPanel.brushOnTool->strength, 0.8f);
    EXPECT_FLOAT_EQ(style.brushPanel.brushOffTool->strength, 0.8f);
    EXPECT_EQ(style.brushPanel.brushOffTool->brushSize, 90.0f);
    EXPECT_EQ(app.undoSteps, 0) << "brush settings record no undo step";

    style.releaseControls();
    app.setActiveTool(nullptr);
    strip.reset(style.buildToolPanel());
    // 0.8 has no exact form as a float, so the way back to a percentage may miss 80 by a rounding
    // error. The size of 90 is a whole number and is compared exactly.
    EXPECT_NEAR(style.brushPanel.opacitySlider->slider->getValue(), 80.0, 1e-4);
    EXPECT_EQ(style.brushPanel.sizeSlider->slider->getValue(), 90.0);
    EXPECT_FLOAT_EQ(style.brushPanel.brushOnTool->strength, 0.8f);
    style.releaseControls();

    // A new style of the family starts the brush again at 40 and 0.5.
    SingleHDR another;
    // The constructor alone does this, as no strip is built for the new style. The state is the
    // same object as before, so an older style of the family would see the reset too.
    EXPECT_EQ(state.brushSize, 40.0f);
    EXPECT_EQ(state.brushStrength, 0.5f);
}

// The rain and snow families take their tools down themselves: no tool is
// current afterwards and both brush tools are gone from the strip.
TEST(EffectBrushPanel, RainAndSnowReleaseClearsAndDestroysTheTools)
{
    struct Case
    {
        const char* name;
        Family family;
        // A function rather than a finished object, so that each style is constructed after the
        // services and the family reset of its own round.
        std::function<Layer*()> make;
    };
    const Case cases[] = {
        { "RainScreen", Family::rain, [] { return new RainScreen(); } },
        { "VintageRain", Family::rain, [] { return new VintageRain(); } },
        { "Snow", Family::snow, [] { return new Snow(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BrushTestServices app;
        resetFamily(c.family);
        std::unique_ptr<Layer> style(c.make());
        std::unique_ptr<juce::Component> strip(style->buildToolPanel());
        // These pointers turn null by themselves when the component is deleted, so the test can
        // ask whether a tool is gone without touching freed memory.
        juce::Component::SafePointer<juce::Component> on(childNamed(*strip, "brushOnTool"));
        juce::Component::SafePointer<juce::Component> off(childNamed(*strip, "brushOffTool"));
        ASSERT_TRUE(on != nullptr && off != nullptr);
        EXPECT_EQ(app.current, on.getComponent());

        // The strip itself is still alive here. The tools are taken out of it and deleted by the
        // release, not by the destruction of their parent.
        style->releaseControls();
        EXPECT_EQ(app.current, nullptr);
        EXPECT_EQ(on.getComponent(), nullptr);
        EXPECT_EQ(off.getComponent(), nullptr);
        // The current tool was remembered before it went.
        EXPECT_TRUE(EffectBrushState::of(c.family).brushOnWasActive);
    }
}

// A rendered HDR style whose renders are counted, on a small photograph.
struct CountingHDR : SingleHDR
{
    int renders = 0;
    void render(LayerRenderContext* context) override
    {
        // Counts and then renders as usual, so the pictures are real and the count shows whether a
        // call was answered from the cache.
        ++renders;
        SingleHDR::render(context);
    }
};

SxImageRgbaBytes* gradientPhoto(int w, int h)
{
    // One channel grows with x, one with y and one with both, so a pixel taken from the wrong
    // place is likely to show. In a width of 120, x = 60 gives 60 * 255 / 120 = 127. The caller
    // takes over the new image.
    auto* image = new SxImageRgbaBytes(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) (x * 255 / w), (uint32_t) (y * 255 / h),
                                                        (uint32_t) ((x + y) * 127 / (w + h))),
                            x, y);
    return image;
}

LayerRenderContext regionContext(SxImageRgbaBytes& photo, const float* rect)
{
    LayerRenderContext context;
    context.inputImage = &photo;
    context.sourceImage = &photo;
    // The rectangle is given as left, top, right and bottom, and exactly four floats are read. The
    // context only points at the photograph, which has to outlive it.
    std::memcpy(context.dirtyRect, rect, 4 * sizeof(float));
    return context;
}

// Brushing re-composites the touched rectangle from the cached pictures: the
// effect does not render again, pixels outside the rectangle keep their
// values, and restore clears everything with one whole-picture region render.
TEST(EffectBrushPanel, DabsAndRestoreOnlyRecomposite)
{
    BrushTestServices app;
    SxRef<SxImageRgbaBytes> photo(gradientPhoto(120, 80));
    CountingHDR style;
    style.ownerCallback = &app;
    style.vignetteStrength = 0.0f;
    style.textureStrength = 0.0f;
    style.colorStrength = 0.0f;
    // Announces the picture to the style, which gives the family a clean mask of its size. Without
    // this call there would be nothing to paint on.
    style.releaseRenderCaches(photo.get(), false);
    auto& state = EffectBrushState::of(Family::hdr);
    ASSERT_TRUE(state.brushMask != nullptr);
    EXPECT_EQ(state.brushMask->width, 120);

    // The edges are reversed, left far beyond right and top far beyond bottom, so the rectangle
    // encloses nothing. It stands for no region at all, and the picture is rendered whole.
    const float whole[4] = { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    LayerRenderContext full = regionContext(*photo, whole);
    // A copy is kept because later region renders write into the same cached picture. Without it
    // the reference would change along with the result.
    SxRef<SxImageRgbaBytes> effect(style.getRenderedImage(&full)->clone());
    ASSERT_EQ(style.renders, 1);
    // The effect has to be clearly visible. If it matched the photograph, the pixel checks below
    // could not tell brushed from unbrushed.
    ASSERT_GT(largestDifference(*effect, *photo), 20);

    // A dab at the right edge, then its region render reaching past the edge.
    const float dab[4] = { 100.0f, 20.0f, 119.0f, 39.0f };
    state.brushMask->fillRect(dab, 255);
    // The right edge of 130 lies beyond the picture's width of 120, so the region has to be cut
    // off at the border before pixels are touched.
    const float region[4] = { 95.0f, 15.0f, 130.0f, 44.0f };
    LayerRenderContext stroke = regionContext(*photo, region);
    SxImageRgbaBytes* brushed = style.getRenderedImage(&stroke);
    EXPECT_EQ(style.renders, 1);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
        {
            // The rectangle includes its last row and column, so y runs from 20 to 39. No upper
            // limit for x is needed, as the dab ends at 119, the last column.
            const bool inDab = x >= 100 && y >= 20 && y <= 39;
            const uint32_t expected = inDab ? photo->getPixel(x, y) : effect->getPixel(x, y);
            // Stops at the first wrong pixel, since one fault could otherwise report up to 9600 of
            // them.
            ASSERT_EQ(brushed->getPixel(x, y), expected) << x << ", " << y;
        }

    // A dab outside a later region render is not shown by it.
    const float corner[4] = { 0.0f, 0.0f, 9.0f, 9.0f };
    state.brushMask->fillRect(corner, 255);
    style.getRenderedImage(&stroke);
    // The stroke's region starts at (95, 15), so pixel (5, 5) keeps the effect although the mask
    // is already set there. It would change only with a region that covers it.
    EXPECT_EQ(brushed->getPixel(5, 5), effect->getPixel(5, 5));

    std::unique_ptr<juce::Component> strip(style.buildToolPanel());
    // Taken after the strip is built, so that only steps recorded by the restore itself would
    // count.
    const int undo = app.undoSteps;
    // Calls the handler directly in place of a click, so no message loop is needed and the region
    // render has been requested when the call returns.
    style.controlChanged(style.brushPanel.restoreButton);
    ASSERT_EQ(app.regionRenders.size(), 1u);
    EXPECT_EQ(app.regionRenders[0], (std::array<float, 4> { 0.0f, 0.0f, 120.0f, 80.0f }));
    EXPECT_EQ(app.undoSteps, undo);
    EXPECT_FALSE(style.needsRender());
    // The services only record the request, so the test carries it out itself with the recorded
    // rectangle. The result has to equal the untouched effect, with both the edge dab and the
    // corner dab gone.
    LayerRenderContext again = regionContext(*photo, app.regionRenders[0].data());
    EXPECT_TRUE(sameBytes(*style.getRenderedImage(&again), *effect));
    EXPECT_EQ(style.renders, 1);
    app.setActiveTool(nullptr);
    style.releaseControls();
}

TEST(EffectBrushPanel, RestoreWithoutMaskDoesNothing)
{
    BrushTestServices app;
    resetFamily(Family::hdr);
    SingleHDR style;
    // The restore button is there, but after the reset there is no brushing to clear, so pressing
    // it must not ask for a region render.
    std::unique_ptr<juce::Component> strip(style.buildToolPanel());
    style.controlChanged(style.brushPanel.restoreButton);
    EXPECT_TRUE(app.regionRenders.empty());
    app.setActiveTool(nullptr);
    style.releaseControls();
}

// The mask follows the picture: a clean one of the working size for every new
// picture, scaled up for a full-size render and back after it.
TEST(EffectBrushPanel, MaskLife)
{
    SxRef<SxImageRgbaBytes> working(new SxImageRgbaBytes(100, 60));
    SxRef<SxImageRgbaBytes> fullSize(new SxImageRgbaBytes(400, 240));
    SingleHDR style;
    style.releaseRenderCaches(working.get(), false);
    auto& state = EffectBrushState::of(Family::hdr);
    // Paints the left half, columns 0 to 49 of 100, so that each later check can compare a brushed
    // place with a clean one.
    const float left[4] = { 0.0f, 0.0f, 49.0f, 59.0f };
    state.brushMask->fillRect(left, 255);

    // The mask grows by 400 / 100 = 4 in both directions and keeps its content: x = 20 comes from
    // column 5 in the painted half, x = 380 from column 95 in the clean one.
    style.beginFullResolution(working.get(), fullSize.get());
    ASSERT_EQ(state.brushMask->width, 400);
    ASSERT_EQ(state.brushMask->height, 240);
    EXPECT_EQ(state.brushMask->getPixel(20, 100), 255);
    EXPECT_EQ(state.brushMask->getPixel(380, 100), 0);
    style.endFullResolution(working.get(), fullSize.get());
    EXPECT_EQ(state.brushMask->width, 100);
    // The dab has survived both changes of size, so a full-size render does not cost the user the
    // brushing.
    EXPECT_EQ(state.brushMask->getPixel(10, 30), 255);

    // The other styles of the family see the same brushing until a new picture.
    SingleHDR other;
    // A style that is merely constructed resets the brush size and strength but leaves the
    // family's mask alone.
    EXPECT_EQ(other.getBrushMask(), state.brushMask.get());
    other.releaseRenderCaches(working.get(), false);
    // The clean mask applies to the whole family, whichever of its styles is told about the new
    // picture.
    EXPECT_EQ(state.brushMask->getPixel(10, 30), 0);
}

// The picture without the effect is laid through the mask only when the two
// have one size, and never into a preset thumbnail.
TEST(EffectBrushPanel, WithoutPictureNeedsTheMasksSizeAndNoThumbnail)
{
    SxRef<SxImageRgbaBytes> with(gradientPhoto(40, 30));
    SxImageRgbaBytes without(40, 30);
    without.fill(SxImageRgbaBytes::packPixel(255, 10, 200, 30));
    SxImageAlphaByte mask(40, 30), smaller(20, 30);
    // A full mask selects the picture without the effect at each pixel, so the output must be
    // exactly that picture. The smaller mask is filled in the same way, which leaves its size as
    // the only difference.
    std::memset(mask.data, 255, mask.byteCount());
    std::memset(smaller.data, 255, smaller.byteCount());

    LayerRenderContext context;
    SxImageRgbaBytes output(40, 30);
    EffectBrushComposite::recomposite(output, &context, with.get(), &without, &mask);
    EXPECT_TRUE(sameBytes(output, without));

    EffectBrushComposite::recomposite(output, &context, with.get(), &without, &smaller);
    EXPECT_TRUE(sameBytes(output, *with)) << "a mask of another size is not used";

    context.presetPreview = true;
    EffectBrushComposite::recomposite(output, &context, with.get(), &without, &mask);
    // The same mask and pictures as in the first call, where the mask was used. Only the preview
    // flag has changed, and it alone switches the brushing off.
    EXPECT_TRUE(sameBytes(output, *with));
}

// Renders on another thread read the mask while the message thread replaces
// and rescales it (a new picture, a full-size render): each render takes its
// copy under the mask's lock, so none reads a freed mask.
TEST(EffectBrushPanel, RendersReadTheirOwnCopyOfTheMask)
{
    SxRef<SxImageRgbaBytes> photo(gradientPhoto(64, 48));
    SxRef<SxImageRgbaBytes> large(new SxImageRgbaBytes(256, 192));
    auto& state = EffectBrushState::of(Family::hdr);
    state.replaceMask(64, 48);
    std::atomic<bool> stop { false };
    // Stands in for the render thread. It takes copies of the mask as fast as it can while the
    // loop below keeps replacing the original.
    std::thread renderer([&] {
        LayerRenderContext context;
        context.inputImage = photo.get();
        while (! stop)
        {
            SxRef<SxImageAlphaByte> copy(state.copyForRender(&context));
            // There may be no copy to work with, in which case this round does nothing and the
            // thread tries again.
            if (copy)
            {
                // The output takes its size from the copy, because the mask may be 64 by 48 or 256
                // by 192 at the moment it is taken. Asking the shared state for the size again
                // could give another answer.
                SxImageRgbaBytes output(copy->width, copy->height);
                EffectBrushComposite::recomposite(output, &context, nullptr, photo.get(), copy.get());
            }
        }
    });
    // Each of the 300 rounds resizes the mask up and back, and every tenth one also replaces it.
    // Each round ends at 64 by 48, which the last check relies on.
    for (int i = 0; i < 300; ++i)
    {
        state.resizeMask(256, 192);
        state.resizeMask(64, 48);
        if (i % 10 == 0)
            state.replaceMask(64, 48);
    }
    // The flag has to be set before join(), or the thread would never leave its loop. After the
    // join the mask can be read here without a lock, and the objects the thread uses by reference
    // can be destroyed.
    stop = true;
    renderer.join();
    EXPECT_EQ(state.brushMask->width, 64);
}
}
