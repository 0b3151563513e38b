// The crop panel and the layers panel in the running main component on the
// test display, driven by real mouse input where a user would click. The
// screenshots go beside the test binary, in "screenshots/".

#include "AppTestSupport.h"

#include "core/ImageCodec.h"
#include "layers/LayerCenterItem.h"
#include "layers/LayerItem.h"
#include "layers/LayerRenderContext.h"
#include "layers/SubLayer.h"
#include "layers/SubLayerItem.h"
#include "presets/PresetManager.h"
#include "presets/crop/CropController.h"
#include "presets/crop/CropInsideComponent.h"
#include "presets/layers/LayerController.h"

#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using testsupport::runUntil;
using apptest::FreshHome;
using testsupport::grabScreen;

// A layer that takes sub-layers in both groups and passes its input on.
class StackedTestLayer : public Layer
{
public:
    // Creates an independent layer each time, so a short-lived prototype can be handed over and
    // destroyed afterwards.
    Layer* newInstance() override { return new StackedTestLayer(); }
    juce::String getStyleName() const override { return "Stacked"; }
    bool supportsSubLayers() const override { return true; }
    bool acceptsSubLayersBelow() const override { return true; }
    bool acceptsSubLayersAbove() const override { return true; }
    void render(LayerRenderContext* context) override
    {
        // The base class renders first, and the copy then overwrites whatever outputImage it left.
        // With an image absent on either side, or with differing byte counts, the copy is skipped,
        // since memcpy would otherwise run past the smaller buffer.
        Layer::render(context);
        if (context->inputImage != nullptr && outputImage != nullptr
            && outputImage->byteCount() == context->inputImage->byteCount())
            std::memcpy(outputImage->data, context->inputImage->data, outputImage->byteCount());
    }
};

// A sub-layer that changes nothing.
class PassSubLayer : public SubLayer
{
public:
    PassSubLayer(juce::String styleName, int group) : name(std::move(styleName)), position(group) {}
    // Passes on both constructor arguments, so a copy keeps its name and stays in the same group.
    Layer* newInstance() override { return new PassSubLayer(name, position); }
    juce::String getStyleName() const override { return name; }
    int getSubLayerPosition() const override { return position; }
    juce::String name;
    int position;
};

namespace
{
// Makes layers mode a plain switch, so that one test can run with the layers panel and another
// without it.
class LayerStackComponent : public SingleAppComponent
{
public:
    // Called from this destructor, while the overrides here still apply; once the base destructor
    // runs, virtual calls no longer reach this class.
    ~LayerStackComponent() override { stopBackgroundWork(); }
    bool isLayersMode() override { return layersMode; }
    bool layersMode = false;
};

// The main component in a window at the screen's top-left, a photograph
// open and rendered, its controls on.
struct Frame
{
    explicit Frame(bool layersMode, const juce::String& name) : home(name)
    {
        component = new LayerStackComponent();
        // Set before the component goes into the window, so that code run while it is being shown
        // already sees the chosen mode.
        component->layersMode = layersMode;
        apptest::showInWindow(window, component, 1280, 800);
        component->openImageFile(testsupport::testDataFolder().getChildFile("coffee.png"), false);
        rendered();
        // Started: the strip and the effect panel come in (their slides finished by hand).
        component->timerCallback(1000);
        // Passing true moves the animated components to their final places. Clicks are computed
        // from component positions, so a slide still under way would send them to the wrong spot.
        component->presetManager->animator.cancelAllAnimations(true);
        component->presetManager->timerCallback(PresetManager::showTimer);
        component->linkedPanelAnimator.cancelAllAnimations(true);
        component->timerCallback(101);
        component->enableControls();
        // A window's peer can be replaced when its desktop style changes, so it is read only after
        // showInWindow has set the window up.
        mouse.peer = window.getPeer();
    }
    // The destructor body runs before the members are destroyed, so window, mouse and home all
    // still exist while the content is taken down.
    ~Frame() { window.clearContentComponent(); }

    bool rendered() const
    {
        // Idle means that no preview render is current. That also holds before a render has begun,
        // so call this after the step that starts one.
        return runUntil([] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; });
    }
    juce::Point<int> inWindow(juce::Component* c, juce::Point<int> p) const { return window.getLocalPoint(c, p); }
    void click(juce::Component* target)
    {
        const auto p = inWindow(target, target->getLocalBounds().getCentre());
        mouse.move(p);
        mouse.press(p);
        mouse.release(p);
        // Work that the click posted to the message queue is handled here, so callers can check
        // its result at once.
        testsupport::runPendingMessages();
    }
    juce::Colour pixelAt(const juce::Image& screen, juce::Component* c, juce::Point<int> p) const
    {
        // Global coordinates index the screenshot directly, which needs an image that starts at
        // the screen's origin and has one pixel per unit.
        const auto g = c->localPointToGlobal(p);
        return screen.getPixelAt(g.x, g.y);
    }

    // Members are built in this order and destroyed in reverse: home exists before the window and
    // outlives it, and mouse comes last because it refers to window.
    FreshHome home;
    LayerStackComponent* component = nullptr;
    juce::DocumentWindow window { "Varn Pack", juce::Colours::black, 0 };
    uitest::PeerMouse mouse { window };
};
} // namespace

TEST(CropAndLayersOnScreen, ThePhotographIsCroppedByADragInThePanelAndApply)
{
    // The skip has to come before Frame, whose constructor opens a window.
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    Frame f(false, "crop-on-screen");
    auto& c = *f.component;
    auto* photo = c.getSourceImage();
    ASSERT_NE(photo, nullptr);
    const int width = photo->width, height = photo->height;
    // Applying the crop replaces the source image, so the size and a full copy are taken now. The
    // crop keeps the top-left corner, so the same x and y address the same pixel in both images.
    std::unique_ptr<SxImageRgbaBytes> original(photo->clone());
    f.click(c.cropButton);
    auto* panel = c.cropController.get();
    ASSERT_NE(panel, nullptr);
    auto* editor = panel->frameEditor;
    const auto img = editor->imageRect;
    ASSERT_GT(img[2] - img[0], 100.0f);

    // The bottom-right corner dragged 120 left and 70 up.
    const juce::Point<int> corner((int) editor->frameRect[2], (int) editor->frameRect[3]);
    // Whole-pixel steps: each of the ten drags moves 12 left and 7 up, so step 3 is at (-36, -21)
    // and step 10 exactly on the target.
    const auto target = corner.translated(-120, -70);
    f.mouse.move(f.inWindow(editor, corner));
    f.mouse.press(f.inWindow(editor, corner));
    for (int step = 1; step <= 10; ++step)
        f.mouse.drag(f.inWindow(editor, corner + (target - corner) * step / 10));
    f.mouse.release(f.inWindow(editor, target));
    // Exact equality: the frame's corner must land on the pointer itself, without any fraction
    // that was dropped when corner was cut to whole pixels.
    EXPECT_EQ(editor->frameRect[2], (float) target.x);
    EXPECT_EQ(editor->frameRect[3], (float) target.y);

    // Fractions as the editor defines them, from the shown photograph's box.
    const float w = (float) (int) (img[2] - img[0] + 1) - 1.0f, h = (float) (int) (img[3] - img[1] + 1) - 1.0f;
    // Box edges are inclusive pixels. With a box from 10 to 609, w is 600 - 1 = 599, and a corner
    // at 489 gives 1 - 120 / 599, about 0.7997.
    const float right = 1.0f - (img[2] - (float) target.x) / w, bottom = 1.0f - (img[3] - (float) target.y) / h;
    int aspect = -1;
    const auto rect = panel->getCropRect(aspect);
    EXPECT_FLOAT_EQ(rect[0], 0.0f);
    EXPECT_FLOAT_EQ(rect[1], 0.0f);
    EXPECT_NEAR(rect[2], right, 1e-5);
    EXPECT_NEAR(rect[3], bottom, 1e-5);

    // Inside the frame the photograph shows as it is; outside it is darkened.
    const auto inside = [&](const juce::Image& shot) { return f.pixelAt(shot, editor, target.translated(-30, -30)); };
    // Still on the photograph, 5 pixels in from its corner, but in the strip that the drag cut
    // off. The two samples show different parts of the picture, so the comparison also depends on
    // the test photograph.
    const auto outside = [&](const juce::Image& shot) {
        return f.pixelAt(shot, editor, { (int) img[2] - 5, (int) img[3] - 5 });
    };
    const auto shot = grabScreen("crop-panel", [&](const juce::Image& screen) {
        return inside(screen).getBrightness() > outside(screen).getBrightness();
    });
    ASSERT_TRUE(shot.isValid());
    EXPECT_GT(inside(shot).getBrightness(), outside(shot).getBrightness());

    f.click(panel->applyButton);
    // The panel is gone from here on, so panel and editor must not be used again; rect was read
    // beforehand.
    EXPECT_EQ(c.cropController, nullptr);
    auto* cropped = c.getSourceImage();
    ASSERT_NE(cropped, nullptr);
    // The size is cut down, not rounded: a width of 1000 at 0.7997 gives 799.
    EXPECT_EQ(cropped->width, (int) ((float) width * rect[2]));
    EXPECT_EQ(cropped->height, (int) ((float) height * rect[3]));
    // The kept corner pixels are the photograph's own.
    for (auto p : { juce::Point<int>(0, 0), juce::Point<int>(cropped->width - 1, cropped->height - 1) })
        EXPECT_EQ(cropped->getPixel(p.x, p.y), original->getPixel(p.x, p.y)) << p.toString();
    ASSERT_TRUE(f.rendered());
    grabScreen("crop-applied");
}

TEST(CropAndLayersOnScreen, TheLayersPanelShowsThreeLayersWithSubRows)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    Frame f(true, "layers-on-screen");
    auto& c = *f.component;
    auto* panel = c.layerController;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParentComponent(), c.effectControlComponent);
    ASSERT_EQ(panel->rows.size(), 1); // the first effect

    // A second effect through the add-layer list, then a layer with three sub-layers.
    const auto styles = c.getCurrentCategory().styles;
    ASSERT_GT(styles.size(), 1);
    c.showAddLayerMenu(styles[1]->getStyleName());
    // The prototype dies at the end of this statement, so the result has to be a separate layer.
    auto* stacked = c.createLayerFromPrototype(std::make_unique<StackedTestLayer>().get());
    ASSERT_NE(stacked, nullptr);
    stacked->addSubLayer(new PassSubLayer("Grain", 0));
    stacked->addSubLayer(new PassSubLayer("Tint", 0));
    stacked->addSubLayer(new PassSubLayer("Glow", 1));
    // With -1 the new layer goes to the end of the list and becomes rows[2].
    panel->addLayer(stacked, -1);
    ASSERT_TRUE(f.rendered());
    ASSERT_EQ(panel->rows.size(), 3);
    // One layer more than there are rows, so an index into rows cannot be used as an index into
    // the manager's layers.
    EXPECT_EQ(c.getLayerManager()->getLayers().size(), 4);
    // The timer step can start new movement, so animations are finished both before and after it,
    // and then in each row; the exact positions below need this.
    panel->animator.cancelAllAnimations(true);
    panel->timerCallback(150);
    panel->animator.cancelAllAnimations(true);
    for (auto* row : panel->rows)
        row->animator.cancelAllAnimations(true);

    auto* top = panel->rows[2];
    EXPECT_EQ(top->layer, stacked);
    EXPECT_TRUE(stacked->isSelected());
    EXPECT_EQ(top->getY(), 0);
    // Rows are stored bottom to top, so the last one is at y 0. A plain row takes 42 pixels and
    // the stacked one 120; its three sub-rows account for the extra 78, which puts rows[1] at 120
    // and rows[0] at 162.
    EXPECT_EQ(panel->rows[1]->getY(), 41 + 78 + 1);
    EXPECT_EQ(panel->rows[0]->getY(), 41 + 78 + 1 + 42);
    ASSERT_EQ(top->subRows.size(), 3);
    EXPECT_EQ(top->subRows[2]->getY(), 1); // "Glow" on top

    // A click on the middle row's name selects it.
    f.click(panel->rows[1]->centreItem);
    EXPECT_TRUE(panel->rows[1]->layer->isSelected());
    // Selection is exclusive: choosing one row drops the previous one.
    EXPECT_FALSE(stacked->isSelected());

    // The selected row in blue, the others and the sub-rows light.
    const auto shot = grabScreen("layers-panel", [&](const juce::Image& screen) {
        // The tolerance of 12 accepts red from 129 to 153, well clear of the 218 to 242 expected
        // of an unselected row, so the two states cannot be confused.
        const auto row = f.pixelAt(screen, panel->rows[1], { 70, 6 });
        return std::abs(row.getRed() - 141) <= 12 && std::abs(row.getBlue() - 219) <= 12;
    });
    ASSERT_TRUE(shot.isValid());
    const auto selected = f.pixelAt(shot, panel->rows[1], { 70, 6 });
    const auto unselected = f.pixelAt(shot, panel->rows[0], { 70, 6 });
    const auto subRow = f.pixelAt(shot, top->subRows[0], { 70, 13 });
    EXPECT_NEAR(selected.getRed(), 141, 12);
    EXPECT_NEAR(selected.getBlue(), 219, 12);
    EXPECT_NEAR(unselected.getRed(), 230, 12);
    EXPECT_NEAR(subRow.getGreen(), 230, 12);
}
