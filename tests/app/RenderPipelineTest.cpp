#include "PipelineTestSupport.h"

#include "app/PreviewRenderScheduler.h"
#include "app/StaticImageLayer.h"
#include "common/Waits.h"
#include "core/SxImageAlphaByte.h"
#include "effects/portrait/OilRealism.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using apptest::FreshHome;
using pipelinetest::MarkingEffect;
using pipelinetest::PipelineComponent;
using pipelinetest::gradientPhotograph;
using pipelinetest::redOf;

TEST(RenderPipeline, RenderScaleFollowsTheImageOfTheBottomLayer)
{
    FreshHome home("render-scale");
    PipelineComponent component;
    EXPECT_EQ(component.getImageScaleFactor(), 1.0f); // nothing open

    ASSERT_TRUE(component.openAndRender(gradientPhotograph(4000, 3000)));
    EXPECT_EQ(component.getImageScaleFactor(), 1.3916015625f); // 1425 / 1024
    EXPECT_EQ(component.styleA->lastScale.load(), 1.3916015625f);
    EXPECT_FALSE(component.styleA->lastFullResolution.load());

    // The full-size render sees the source; the preview is rendered again after it.
    component.styleA->level = 77;
    component.styleA->setNeedsRender(true);
    float fullSizeScale = 0.0f;
    component.styleA->onRender = [&](LayerRenderContext& context) {
        if (context.fullResolution)
            fullSizeScale = context.scale;
    };
    SxRef<SxImageRgbaBytes> result(component.renderFullSize(0));
    component.styleA->onRender = nullptr;
    ASSERT_NE(result.get(), nullptr);
    EXPECT_EQ(fullSizeScale, 3.90625f);
    EXPECT_EQ(result->width, 4000);
    EXPECT_EQ(result->height, 3000);
    EXPECT_EQ(redOf(result->getPixel(3999, 2999)), 77);
    EXPECT_EQ(component.getImageScaleFactor(), 1.3916015625f);
    EXPECT_FALSE(component.isRendering());
    EXPECT_FALSE(component.getDocumentView()->suspendToolPaint);
    EXPECT_EQ(component.getDocumentView()->displayedImage.get(), component.previewImage.get());
    EXPECT_EQ(redOf(component.previewImage->getPixel(0, 0)), 77);
}

TEST(RenderPipeline, RequestDuringARenderSupersedesItOnTheRenderThread)
{
    FreshHome home("render-supersede");
    PipelineComponent component;
    auto& effect = *component.styleA;
    std::atomic<int> rendersOnMessageThread { 0 };
    effect.onRender = [&](LayerRenderContext&) {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++rendersOnMessageThread;
    };
    effect.holdRenders = true;
    component.setUpPhotograph(gradientPhotograph(64, 48));
    effect.entered.wait(-1);

    RenderThread* running = component.getCurrentPreviewRender();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getThreadName(), "Rendering...");
    EXPECT_TRUE(component.isRendering());

    // A change while the thread renders supersedes that render; a region
    // render of a tool meanwhile does nothing.
    effect.level = 200;
    component.getLayerManager()->layerChanged(&effect, true);
    const float region[4] = { 0, 0, 10, 10 };
    component.renderPreviewRegion(region, false);
    EXPECT_EQ(component.getCurrentPreviewRender(), running);
    EXPECT_EQ(effect.renders.load(), 1);

    // The superseded render is dropped and the same thread renders the change;
    // the completion has nothing left to render and shows it.
    effect.holdRenders = false;
    effect.release.signal();
    ASSERT_TRUE(component.deliverCompletion());
    EXPECT_EQ(effect.renders.load(), 2);
    EXPECT_EQ(rendersOnMessageThread.load(), 0);
    EXPECT_FALSE(component.isRendering());
    EXPECT_EQ(component.activityIndicator, nullptr);
    auto* document = component.getDocumentView();
    EXPECT_EQ(document->displayedImage.get(), component.previewImage.get());
    EXPECT_EQ(redOf(document->displayedImage->getPixel(5, 5)), 200);
    effect.onRender = nullptr;
}

TEST(RenderPipeline, RequestAfterTheLastRenderEndedIsShownByTheCatchUp)
{
    FreshHome home("render-catch-up");
    PipelineComponent component;
    auto& effect = *component.styleA;
    component.setUpPhotograph(gradientPhotograph(64, 48));
    RenderThread* running = component.getCurrentPreviewRender();
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !running->isThreadRunning(); }));

    // The thread has rendered its last request: a change now is dropped, and
    // the completion's catch-up on the message thread renders it.
    effect.level = 90;
    component.getLayerManager()->layerChanged(&effect, true);
    EXPECT_EQ(component.getCurrentPreviewRender(), running);
    EXPECT_EQ(effect.renders.load(), 1);
    ASSERT_TRUE(component.deliverCompletion());
    EXPECT_EQ(effect.renders.load(), 2);
    EXPECT_EQ(redOf(component.getDocumentView()->displayedImage->getPixel(5, 5)), 90);

    // Nothing changed: the catch-up returns the cached output.
    component.finishPreviewRender();
    EXPECT_EQ(effect.renders.load(), 2);
}

TEST(RenderPipeline, ChangesWaitForARunningRender)
{
    FreshHome home("render-wait");
    PipelineComponent component;
    auto& effect = *component.styleA;
    effect.holdRenders = true;
    component.setUpPhotograph(gradientPhotograph(64, 48));
    effect.entered.wait(-1);
    effect.holdRenders = false;
    effect.release.signal();

    // A control change first completes the render.
    juce::Slider slider;
    effect.sliderValueChanged(&slider);
    EXPECT_FALSE(effect.renderRunningAtControlChange);
    EXPECT_EQ(component.getCurrentPreviewRender(), nullptr);
    EXPECT_FALSE(component.isRendering());

    // A style switch too, and it keeps the prototypes with their settings.
    effect.release.reset();
    effect.holdRenders = true;
    effect.level = 31;
    effect.setNeedsRender(true);
    component.renderPreviewNow();
    effect.entered.wait(-1);
    effect.holdRenders = false;
    effect.release.signal();
    component.selectEffect(1, false);
    EXPECT_EQ(component.getCurrentPreviewRender(), nullptr);
    EXPECT_EQ(component.getLayerManager()->getFirstEffectLayer(), component.styleB);
    component.selectEffect(0, false);
    EXPECT_EQ(component.getLayerManager()->getFirstEffectLayer(), component.styleA);
    EXPECT_EQ(component.styleA->level.load(), 31);
}

TEST(RenderPipeline, PreviewRequestDuringAFullSizeRenderWaits)
{
    FreshHome home("render-full-size");
    PipelineComponent component;
    ASSERT_TRUE(component.openAndRender(gradientPhotograph(300, 200)));

    // While the full-size render runs, the message thread asks for a preview.
    auto* document = component.getDocumentView();
    bool startedDuring = true, suspendedDuring = false, privateCopyShown = false;
    juce::WaitableEvent asked;
    component.styleA->setNeedsRender(true);
    component.styleA->onRender = [&](LayerRenderContext& context) {
        if (!context.fullResolution)
            return;
        juce::MessageManager::callAsync([&] {
            component.renderPreviewNow();
            startedDuring = GenericAppComponent::getInstance()->getCurrentPreviewRender() != nullptr;
            suspendedDuring = document->suspendToolPaint;
            privateCopyShown = document->displayedImage.get() != component.previewImage.get();
            asked.signal();
        });
        asked.wait(-1);
    };
    SxRef<SxImageRgbaBytes> result(component.renderFullSize(0));
    component.styleA->onRender = nullptr;
    ASSERT_NE(result.get(), nullptr);
    EXPECT_FALSE(startedDuring);
    EXPECT_TRUE(suspendedDuring);
    EXPECT_TRUE(privateCopyShown);

    // The request runs once renderFullSize has returned.
    EXPECT_NE(component.getCurrentPreviewRender(), nullptr);
    EXPECT_TRUE(component.deliverCompletion());
}

TEST(RenderPipeline, RegionRenderRefreshesOnlyItsRectangle)
{
    FreshHome home("render-region");
    PipelineComponent component;
    ASSERT_TRUE(component.openAndRender(gradientPhotograph(64, 48)));
    auto* document = component.getDocumentView();
    const juce::Image& shown = document->displayedJuceImage;
    ASSERT_EQ(shown.getPixelAt(30, 30).getRed(), 0);

    component.styleA->level = 255;
    component.styleA->setNeedsRender(true);
    const float region[4] = { 2, 3, 12, 13 };
    component.renderPreviewRegion(region, false);
    EXPECT_EQ(component.getCurrentPreviewRender(), nullptr); // synchronous
    EXPECT_GE(shown.getPixelAt(5, 5).getRed(), 254);
    EXPECT_EQ(shown.getPixelAt(30, 30).getRed(), 0); // outside the rectangle the view keeps its copy
}

TEST(RenderPipeline, BottomLayerHandsOverItsImageWithACoverageMask)
{
    StaticImageLayer layer;
    SxRef<SxImageRgbaBytes> small(gradientPhotograph(20, 10)), large(gradientPhotograph(30, 25));
    layer.image = small.get();
    LayerRenderContext context;
    EXPECT_EQ(layer.getRenderedImage(&context), small.get());
    ASSERT_NE(context.mask, nullptr);
    EXPECT_EQ(context.mask->width, 20);
    EXPECT_EQ(context.dirtyRect[2], 19.0f); // the empty rectangle becomes the bounds
    EXPECT_FALSE(layer.needsRender());

    layer.image = large.get();
    LayerRenderContext next;
    next.dirtyRect[0] = -5;
    next.dirtyRect[1] = 2;
    next.dirtyRect[2] = 100;
    next.dirtyRect[3] = 4;
    layer.getRenderedImage(&next);
    EXPECT_EQ(next.mask->width, 30);
    EXPECT_EQ(next.mask->height, 25);
    EXPECT_EQ(next.dirtyRect[0], 0.0f);
    EXPECT_EQ(next.dirtyRect[2], 29.0f);
    EXPECT_EQ(layer.getStyleName(), "Layer");
}

// Whether the "render failed" alert is among the component's children.
static bool renderFailedAlertShown(juce::Component& component)
{
    for (auto* child : component.getChildren())
        if (child->getName() == GenericAppComponent::kRenderFailedAlertName)
            return true;
    return false;
}

TEST(RenderPipeline, AFailedRenderEndsWithItsMessageAndTheNextRenderRuns)
{
    FreshHome home("render-failure");
    PipelineComponent component;
    ASSERT_TRUE(component.openAndRender(gradientPhotograph(64, 48)));
    auto& effect = *component.styleA;
    const auto alertShown = [&component] { return renderFailedAlertShown(component); };
    ASSERT_FALSE(alertShown());

    // A preview render whose allocation is refused still completes, says so,
    // and leaves the next request free to run.
    effect.onRender = [](LayerRenderContext&) { throw std::bad_alloc(); };
    effect.level = 10;
    effect.setNeedsRender(true);
    component.renderPreviewNow();
    ASSERT_TRUE(component.deliverCompletion());
    EXPECT_FALSE(component.isRendering());
    EXPECT_TRUE(alertShown());

    effect.onRender = nullptr;
    effect.level = 20;
    effect.setNeedsRender(true);
    const int rendersBefore = effect.renders;
    component.renderPreviewNow();
    ASSERT_NE(component.getCurrentPreviewRender(), nullptr);
    ASSERT_TRUE(component.deliverCompletion());
    EXPECT_GT(effect.renders, rendersBefore);
    ASSERT_NE(component.previewImage.get(), nullptr);
    EXPECT_EQ(redOf(component.previewImage->getPixel(0, 0)), 20);

    // A full-size render that fails gives no result, and the preview still renders.
    effect.onRender = [](LayerRenderContext& context) {
        if (context.fullResolution)
            throw std::runtime_error("refused");
    };
    effect.setNeedsRender(true);
    SxRef<SxImageRgbaBytes> result(component.renderFullSize(0));
    EXPECT_EQ(result.get(), nullptr);
    EXPECT_FALSE(component.isRendering());
    ASSERT_NE(component.previewImage.get(), nullptr);
    EXPECT_EQ(redOf(component.previewImage->getPixel(0, 0)), 20);
    effect.onRender = nullptr;
}

// A change that arrives while a preview render fails, or after the failed
// render ended but before its completion, is still rendered and shown: the
// failure was of settings the view no longer waits for, and no alert comes.
TEST(RenderPipeline, AChangeDuringOrAfterAFailedRenderIsStillShown)
{
    FreshHome home("render-failure-superseded");
    PipelineComponent component;
    ASSERT_TRUE(component.openAndRender(gradientPhotograph(64, 48)));
    auto& effect = *component.styleA;
    const auto alertShown = [&component] { return renderFailedAlertShown(component); };

    for (const bool whileRendering : { true, false })
    {
        SCOPED_TRACE(whileRendering ? "change while the failing render runs" : "change after it ended");
        const int level = whileRendering ? 60 : 70;
        juce::WaitableEvent entered, release;
        struct Releaser
        {
            juce::WaitableEvent& event;
            ~Releaser() { event.signal(); } // a failed assertion never leaves the render held
        } releaser { release };
        std::atomic<bool> failNext { true };
        effect.onRender = [&](LayerRenderContext&) {
            if (!failNext.exchange(false))
                return;
            entered.signal();
            release.wait(-1);
            throw std::bad_alloc();
        };
        effect.level = 1;
        effect.setNeedsRender(true);
        component.renderPreviewNow();
        RenderThread* running = component.getCurrentPreviewRender();
        ASSERT_NE(running, nullptr);
        ASSERT_TRUE(entered.wait(testsupport::waitDeadlineMs));
        if (whileRendering)
        {
            effect.level = level;
            component.getLayerManager()->layerChanged(&effect, true);
            release.signal();
        }
        else
        {
            release.signal();
            ASSERT_TRUE(testsupport::waitUntil([&] { return !running->isThreadRunning(); }));
            effect.level = level;
            component.getLayerManager()->layerChanged(&effect, true);
        }
        EXPECT_EQ(component.getCurrentPreviewRender(), running); // no second thread
        ASSERT_TRUE(component.deliverCompletion());

        EXPECT_FALSE(component.isRendering());
        EXPECT_FALSE(effect.needsRender());
        EXPECT_FALSE(alertShown());
        ASSERT_NE(component.previewImage.get(), nullptr);
        EXPECT_EQ(redOf(component.previewImage->getPixel(5, 5)), level);
        EXPECT_EQ(component.getDocumentView()->displayedImage.get(), component.previewImage.get());
    }
    effect.onRender = nullptr;
}

// The component's destruction stops a preview render that still runs (at its
// next step) before joining it: no thread renders into a component whose
// destruction has begun, and closing does not wait for a whole render.
TEST(RenderPipeline, DestroyingTheComponentStopsARunningRender)
{
    FreshHome home("render-stop-at-destruction");
    auto component = std::make_unique<PipelineComponent>();
    auto* effect = component->styleA;
    std::atomic<bool> rendering { false }, stopped { false };
    effect->onRender = [&](LayerRenderContext& context) {
        rendering = true;
        stopped = testsupport::waitUntil([&] { return context.isCancelled(); });
    };
    component->setUpPhotograph(gradientPhotograph(64, 48));
    ASSERT_TRUE(testsupport::waitUntil([&] { return rendering.load(); }));
    component.reset();
    effect->onRender = nullptr;
    EXPECT_TRUE(stopped.load());
}

namespace
{
// A software copy of what the view shows now (a copy of its own pixels).
juce::Image snapshot(const juce::Image& shown)
{
    juce::Image copy(juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(copy);
    g.drawImageAt(shown, 0, 0);
    return copy;
}

bool sameJuceImages(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly), db(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp(da.getLinePointer(y), db.getLinePointer(y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}
}

// A slow real style: changes made while its preview renders supersede that
// render; what the view shows is only ever a finished render, and what ends on
// screen is the render of the last settings.
TEST(RenderPipeline, ASupersededPortraitRenderIsNeverShown)
{
    FreshHome home("render-supersede-portrait");
    PipelineComponent component;
    component.openImageFile(testsupport::testDataFolder().getChildFile("astronaut.png"), false);
    ASSERT_TRUE(component.deliverCompletion());
    component.selectCategoryByName("Likenista", 0, true);
    ASSERT_TRUE(component.deliverCompletion());
    auto* style = dynamic_cast<OilRealism*>(component.getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(style, nullptr);
    auto* document = component.getDocumentView();
    std::vector<juce::Image> shown { snapshot(document->displayedJuceImage) };

    const LayerSaveOptions noOptions;
    SxPropertySet settings;
    style->saveParameters(settings, &noOptions);
    const auto applyBrushSize = [&](float size) {
        settings.setFloat("mBrushSize", size);
        style->loadParameters(settings, &noOptions);
        style->parametersChanged(nullptr);
    };
    // Two changes while the style renders the first.
    applyBrushSize(0.1f);
    ASSERT_NE(component.getCurrentPreviewRender(), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return style->isBeingRendered(); }));
    applyBrushSize(0.5f);
    applyBrushSize(0.9f);
    EXPECT_NE(component.getCurrentPreviewRender(), nullptr);

    // Every picture the view shows meanwhile is kept once.
    ASSERT_TRUE(testsupport::runUntil([&] {
        auto now = snapshot(document->displayedJuceImage);
        if (!sameJuceImages(shown.back(), now))
            shown.push_back(now);
        return component.getCurrentPreviewRender() == nullptr;
    }));
    EXPECT_GE(component.renderScheduler->supersededRenders, 1);
    EXPECT_FALSE(component.isRendering());
    EXPECT_EQ(component.activityIndicator, nullptr);
    EXPECT_EQ(shown.size(), 2u); // the earlier render, then the last settings' one

    // The reference: the last settings rendered again from scratch.
    const juce::Image last = snapshot(document->displayedJuceImage);
    style->setNeedsRender(true);
    component.finishPreviewRender();
    EXPECT_TRUE(sameJuceImages(last, snapshot(document->displayedJuceImage)));
}
