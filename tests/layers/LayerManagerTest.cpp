/*
 * Checks how the layer manager renders a stack, marks layers stale, keeps the selection and
 * changes its list of layers. The usual path is to build a base layer with invert effects above
 * it, render the stack flattened, change something, and then compare render counts, stale marks
 * and buffers. Later tests act in the middle of a render: one kind of layer waits inside onRender
 * while the stack is changed from outside, others raise a cancel flag there. Two inversions cancel
 * out, which gives a simple check on the final pixels.
 */
#include "TestLayers.h"
#include "common/Waits.h"
#include "core/RowBands.h"
#include "layers/ScopedRenderCancellation.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// A stack of the base layer and count invert layers over a w x h photograph.
struct Stack
{
    // The manager takes over the layers it is given. The pointers kept here are for looking at
    // them and become invalid once the manager deletes a layer.
    explicit Stack(int count, int w = 6, int h = 4)
    {
        manager.callback = &callback;
        base = new TestBaseLayer(makeTestImage(w, h));
        manager.appendLayer(base);
        for (int i = 0; i < count; ++i)
        {
            auto* layer = new InvertEffect();
            effects.add(layer);
            manager.appendLayer(layer);
        }
    }

    // Counts run from the bottom effect to the top one and leave out the base layer, so { 2, 3 }
    // means two renders of layer 1 and three of layer 2.
    juce::Array<int> renderCounts() const
    {
        juce::Array<int> counts;
        for (auto* e : effects)
            counts.add(e->renders);
        return counts;
    }

    // Declared before the manager, which points to it, so that it is destroyed after the manager.
    RecordingManagerCallback callback;
    LayerManager manager;
    TestBaseLayer* base;
    juce::Array<InvertEffect*> effects;
};
}

TEST(LayerManager, RendersOnlyWhatChanged)
{
    Stack stack(2);
    SxImageRgbaBytes* first = stack.manager.renderLayersFlattened(nullptr, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stack.renderCounts(), juce::Array<int>({ 1, 1 }));
    // Two inversions give the photograph back; the result belongs to the top layer.
    EXPECT_EQ(first, stack.effects[1]->outputImage);
    EXPECT_EQ(first->getPixel(3, 2), stack.base->source->getPixel(3, 2));
    // Without a region the rectangle covers the whole 6 by 4 photograph. Its corners are
    // inclusive, hence 6 - 1 = 5 and 4 - 1 = 3.
    EXPECT_EQ(stack.effects[0]->renderContext.dirtyRect[2], 5.0f);
    EXPECT_EQ(stack.effects[0]->renderContext.dirtyRect[3], 3.0f);
    // The input moves up the stack from output to output, while the source image stays the
    // photograph for upper layers too.
    EXPECT_EQ(stack.effects[1]->renderContext.inputImage, stack.effects[0]->outputImage);
    EXPECT_EQ(stack.effects[1]->renderContext.sourceImage, stack.base->source);

    // A second render with nothing changed renders nothing.
    EXPECT_EQ(stack.manager.renderLayersFlattened(nullptr, false, false), first);
    EXPECT_EQ(stack.renderCounts(), juce::Array<int>({ 1, 1 }));

    // Changing layer 1 re-renders layers 1 and 2 only.
    stack.effects[0]->strength = 0.5f;
    // Reaches the manager, which marks the layers and asks the callback to start a render. The
    // layers themselves are not rendered until the next renderLayersFlattened, so the counts move
    // there.
    stack.effects[0]->parametersChanged(nullptr);
    EXPECT_EQ(stack.callback.starts, 1);
    stack.manager.renderLayersFlattened(nullptr, false, false);
    EXPECT_EQ(stack.renderCounts(), juce::Array<int>({ 2, 2 }));

    // Changing the top layer leaves the one below alone.
    stack.manager.layerChanged(stack.effects[1], false);
    // With false as the second argument layerChanged sets the marks but starts no render, so the
    // count stays at 1.
    EXPECT_EQ(stack.callback.starts, 1);
    stack.manager.renderLayersFlattened(nullptr, false, false);
    EXPECT_EQ(stack.renderCounts(), juce::Array<int>({ 2, 3 }));
}

TEST(LayerManager, LayerChangedMarksTheLayerAndTheDependentLayersAbove)
{
    Stack stack(4);
    stack.manager.renderLayersFlattened(nullptr, false, false);
    // Cut off from what lies below, the top layer must stay clean although the layers under it
    // become stale.
    stack.effects[3]->dependsOnLayersBelow = false;
    stack.manager.layerChanged(stack.effects[1], false);
    EXPECT_FALSE(stack.effects[0]->needsRender());
    EXPECT_TRUE(stack.effects[1]->needsRender());
    EXPECT_TRUE(stack.effects[2]->needsRender());
    EXPECT_FALSE(stack.effects[3]->needsRender());

    // Marking the layers above does not mark the layer itself.
    stack.manager.renderLayersFlattened(nullptr, false, false);
    // The result is true here, where effects[2] gets marked, and false further down, where the one
    // layer above does not depend on those below.
    EXPECT_TRUE(stack.manager.layersAboveChanged(stack.effects[1], false));
    EXPECT_FALSE(stack.effects[1]->needsRender());
    EXPECT_TRUE(stack.effects[2]->needsRender());
    stack.manager.renderLayersFlattened(nullptr, false, false);
    EXPECT_FALSE(stack.manager.layersAboveChanged(stack.effects[2], true));
    // The calls with false started nothing. The last one passed true and started a render even
    // though it marked no layer.
    EXPECT_EQ(stack.callback.starts, 1);
}

TEST(LayerManager, HiddenLayersAreSkippedAndResultsCanBeTaken)
{
    Stack stack(2);
    stack.effects[1]->visible = false;
    SxImageRgbaBytes* result = stack.manager.renderLayersFlattened(nullptr, false, false);
    // The result is the output of the highest visible layer, not of the top of the stack.
    EXPECT_EQ(result, stack.effects[0]->outputImage);
    EXPECT_EQ(stack.effects[1]->renders, 0);

    // Taking the result hands the last rendered layer's buffer over.
    SxImageRgbaBytes* taken = stack.manager.renderLayersFlattened(nullptr, false, true);
    // Nothing was stale, so the buffer of the previous call is handed out without another render.
    EXPECT_EQ(taken, result);
    // The layer has let go of the buffer, so the caller must release it, and the layer has to
    // render again before it can supply an image.
    EXPECT_EQ(stack.effects[0]->outputImage, nullptr);
    taken->release();

    // With only the base layer a copy of the photograph comes back.
    Stack single(0);
    SxImageRgbaBytes* copy = single.manager.renderLayersFlattened(nullptr, false, true);
    ASSERT_NE(copy, nullptr);
    // Handing over the photograph itself would let the caller release the base layer's own image,
    // so a taken result is a copy here.
    EXPECT_NE(copy, single.base->source);
    EXPECT_EQ(copy->getPixel(5, 3), single.base->source->getPixel(5, 3));
    copy->release();
    // When the result is not taken no copy is made: this is the base layer's own image and must
    // not be released.
    EXPECT_EQ(single.manager.renderLayersFlattened(nullptr, false, false), single.base->source);

    LayerManager empty;
    EXPECT_EQ(empty.renderLayersFlattened(nullptr, false, true), nullptr);
}

TEST(LayerManager, RegionsFlagsAndPendingContextReachTheLayers)
{
    Stack stack(1);
    stack.callback.scale = 2.5f;
    stack.manager.fullSizeRender = true;
    const float region[4] = { 1, 1, 2, 2 };
    stack.manager.renderLayersFlattened(region, true, false);
    const auto& seen = stack.effects[0]->renderContext;
    // Without a pending context the scale comes from the callback and fullResolution follows
    // fullSizeRender. The second argument of the render call arrives as requestFlag.
    EXPECT_EQ(seen.scale, 2.5f);
    EXPECT_TRUE(seen.fullResolution);
    EXPECT_TRUE(seen.requestFlag);
    EXPECT_FALSE(seen.presetPreview);
    EXPECT_EQ(seen.dirtyRect[0], 1.0f);
    EXPECT_EQ(seen.dirtyRect[3], 2.0f);

    LayerRenderContext pending;
    pending.presetPreview = true;
    pending.scale = 0.5f;
    stack.manager.setPendingRenderContext(pending);
    stack.manager.renderLayersFlattened(nullptr, false, false);
    EXPECT_TRUE(stack.effects[0]->renderContext.presetPreview);
    // The pending scale of 0.5 wins over the callback's 2.5.
    EXPECT_EQ(stack.effects[0]->renderContext.scale, 0.5f);
    // A pending context serves a single render: the manager drops it, and the next render has
    // presetPreview off again.
    EXPECT_EQ(stack.manager.pendingContext, nullptr);
    stack.manager.renderLayersFlattened(nullptr, false, false);
    EXPECT_FALSE(stack.effects[0]->renderContext.presetPreview);
}

TEST(LayerManager, FullSizeRendersOfTallStacksFreeIntermediateBuffers)
{
    Stack stack(3);
    stack.manager.fullSizeRender = true;
    SxImageRgbaBytes* result = stack.manager.renderLayersFlattened(nullptr, false, false);
    // In a full-size render the lower buffers are gone once the layers above have used them, so
    // code that runs afterwards cannot count on outputImage of any layer but the last.
    EXPECT_EQ(stack.effects[0]->outputImage, nullptr);
    EXPECT_EQ(stack.effects[1]->outputImage, nullptr);
    EXPECT_EQ(stack.effects[2]->outputImage, result);

    // A preview render keeps every buffer.
    Stack preview(3);
    preview.manager.renderLayersFlattened(nullptr, false, false);
    for (auto* e : preview.effects)
        EXPECT_NE(e->outputImage, nullptr);
}

TEST(LayerManager, SelectionAcrossLayersAndSubLayers)
{
    Stack stack(3);
    auto* sub = new TestSubLayer(0);
    stack.effects[1]->addSubLayer(sub);
    EXPECT_EQ(stack.manager.getSelectedLayer(), nullptr);
    // Index 0 also belongs to the base layer, so the null from getSelectedLayer is what tells that
    // nothing is selected.
    EXPECT_EQ(stack.manager.getSelectedLayerIndex(), 0);

    // True as the second argument replaces the selection and false adds to it.
    stack.manager.selectLayer(stack.effects[0], true);
    stack.manager.selectLayer(stack.effects[2], false);
    EXPECT_EQ(stack.manager.getSelectedLayers(), juce::Array<Layer*>({ stack.effects[0], stack.effects[2] }));
    // With two layers selected the call refuses and changes neither, so strength keeps its 1.
    EXPECT_FALSE(stack.manager.randomizeSelectedLayer());
    EXPECT_EQ(stack.effects[0]->strength, 1.0f);

    stack.manager.selectLayer(sub, true);
    EXPECT_EQ(stack.manager.getSelectedLayer(), sub);
    // A sub-layer reports the index of the layer it sits in: effects[1] is at 2 because the base
    // layer takes 0.
    EXPECT_EQ(stack.manager.getSelectedLayerIndex(), 2);
    // The list holds layers of the stack itself, so it is empty while the selection is a
    // sub-layer.
    EXPECT_TRUE(stack.manager.getSelectedLayers().isEmpty());
    EXPECT_EQ(stack.callback.selectionChanges, 3);

    stack.manager.selectLayer(stack.effects[0], true);
    EXPECT_FALSE(sub->isSelected());
    EXPECT_TRUE(stack.manager.randomizeSelectedLayer());
    EXPECT_EQ(stack.effects[0]->strength, 0.25f);
    EXPECT_EQ(stack.callback.starts, 1);

    // New layers go directly above the selection.
    auto* added = new InvertEffect();
    stack.manager.addLayer(added);
    // The selected effects[0] is at index 1, so the new layer takes 2 and those above it move up.
    EXPECT_EQ(stack.manager.findLayer(added), 2);
    EXPECT_EQ(added->layerManager, &stack.manager);
    stack.manager.deselectLayers(stack.effects[0], false);
    auto* appended = new InvertEffect();
    stack.manager.addLayer(appended);
    EXPECT_EQ(stack.manager.findLayer(appended), stack.manager.layers.size() - 1);
    // Null gives 0, a valid index, while a layer that is not in the stack gives size(), one past
    // the end. Check the result against size() before indexing with it.
    EXPECT_EQ(stack.manager.findLayer(nullptr), 0);
    InvertEffect outside;
    EXPECT_EQ(stack.manager.findLayer(&outside), stack.manager.layers.size());
}

TEST(LayerManager, DeletingReplacingAndClearingLayers)
{
    Stack stack(1);
    auto* replacement = new InvertEffect();
    auto* old = stack.effects[0];
    stack.manager.replaceEffectLayer(replacement, false);
    EXPECT_EQ(stack.manager.layers, juce::Array<Layer*>({ stack.base, replacement }));
    EXPECT_TRUE(replacement->needsRender());
    delete old; // handed back to the caller

    // The counter is static and keeps counting across tests, so differences are compared and not
    // totals.
    const int destroyedBefore = InvertEffect::destroyed;
    stack.manager.replaceEffectLayer(new InvertEffect(), true);
    EXPECT_EQ(InvertEffect::destroyed, destroyedBefore + 1);
    EXPECT_EQ(stack.manager.layers.size(), 2);
    EXPECT_EQ(stack.manager.getFirstEffectLayer(), stack.manager.layers[1]);

    // Deleting a layer marks the dependent layers that were above it.
    auto* top = new InvertEffect();
    stack.manager.appendLayer(top);
    stack.manager.renderLayersFlattened(nullptr, false, false);
    // Once layer 1 is gone, top takes the photograph as its input in place of that layer's output,
    // so its old image no longer fits.
    stack.manager.deleteLayer(stack.manager.layers[1]);
    EXPECT_EQ(stack.manager.layers, juce::Array<Layer*>({ stack.base, top }));
    EXPECT_TRUE(top->needsRender());

    auto* locked = new InvertEffect();
    // Despite the variable names, locked is an ordinary effect, and background is the layer that
    // reports itself as the locked background.
    struct LockedLayer : InvertEffect
    {
        bool isLockedBackground() const override { return true; }
    };
    auto* background = new LockedLayer();
    stack.manager.appendLayer(locked);
    stack.manager.appendLayer(background);
    EXPECT_EQ(stack.manager.getLockedBackgroundLayer(), background);
    // The bottom means index 1, because the base layer keeps its place at 0.
    stack.manager.moveLockedBackgroundToBottom();
    EXPECT_EQ(stack.manager.layers[1], background);
    EXPECT_TRUE(stack.manager.hasVisibleLayerAbove(background));
    // Hidden layers do not count. With both layers above the background hidden, the answer turns
    // false.
    locked->visible = false;
    top->visible = false;
    EXPECT_FALSE(stack.manager.hasVisibleLayerAbove(background));

    // False keeps the base layer; the second call passes true and empties the stack.
    stack.manager.clearLayers(false, true);
    EXPECT_EQ(stack.manager.layers, juce::Array<Layer*>({ stack.base }));
    stack.manager.clearLayers(true, true);
    EXPECT_TRUE(stack.manager.layers.isEmpty());
}

// A layer whose render waits until the test lets it go, so that the stack can
// be changed while a render thread is inside it.
class BlockingEffect : public InvertEffect
{
public:
    // Runs on the render thread. It reports its arrival and then waits, which frees the mutex so
    // that release() can take it. The ten-second limit keeps a failing test from hanging.
    void onRender() override
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
    }
    // The entered flag covers the case where the render thread gets there first and its
    // notification finds no one waiting.
    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return entered; });
    }
    void release()
    {
        // Setting the flag under the lock keeps it from slipping in between the waiter's check and
        // its sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex. Neither flag is set back to false, so a second render passes through
    // onRender without waiting, which a later test relies on.
    bool entered = false, released = false;
};

TEST(LayerManager, ALayerIsNotFreedWhileARenderUsesIt)
{
    Stack stack(0);
    auto* blocking = new BlockingEffect();
    stack.manager.appendLayer(blocking);
    stack.manager.appendLayer(new InvertEffect());

    // Written by the render thread and read after join(), which puts the write before the read.
    SxImageRgbaBytes* result = nullptr;
    std::thread renderThread([&] { result = stack.manager.renderLayersFlattened(nullptr, false, true); });
    // Without this wait the stack could be changed before the render had begun, and the test would
    // prove nothing.
    blocking->waitUntilEntered();
    EXPECT_TRUE(stack.manager.isRendering());

    // Replace and clear the stack while the render runs inside the blocking layer.
    const int destroyedBefore = InvertEffect::destroyed;
    stack.manager.replaceEffectLayer(new InvertEffect(), true);
    stack.manager.clearLayers(false, true);
    EXPECT_EQ(stack.manager.layers.size(), 1);
    // Three layers have left the stack by now: the blocking one, the invert layer above it and the
    // replacement. None may be destroyed while the render is running.
    EXPECT_EQ(InvertEffect::destroyed, destroyedBefore);

    blocking->release();
    renderThread.join();
    EXPECT_FALSE(stack.manager.isRendering());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->width, 6);
    result->release();

    // The removed layers go on the message thread after the render.
    EXPECT_TRUE(testsupport::runUntil([&] { return InvertEffect::destroyed >= destroyedBefore + 3; }));
    // runUntil also stops at more than three, so the exact count is checked separately.
    EXPECT_EQ(InvertEffect::destroyed, destroyedBefore + 3);
}

TEST(LayerManager, MarksMadeWhileALayerRendersAreKept)
{
    Stack stack(0);
    auto* blocking = new BlockingEffect();
    stack.manager.appendLayer(blocking);
    std::thread renderThread([&] { stack.manager.renderLayersFlattened(nullptr, false, false); });
    blocking->waitUntilEntered();
    // The render is inside onRender now. If finishing it simply cleared the mark, this change
    // would never reach the screen.
    stack.manager.layerChanged(blocking, false);
    blocking->release();
    renderThread.join();
    // The change came after the render had read the parameters: still stale.
    EXPECT_TRUE(blocking->needsRender());
    stack.manager.renderLayersFlattened(nullptr, false, false);
    EXPECT_FALSE(blocking->needsRender());
}

TEST(LayerManager, FullResolutionSwitchReachesEveryLayer)
{
    Stack stack(2);
    stack.manager.beginFullResolution(nullptr, nullptr);
    for (auto* layer : stack.manager.layers)
        EXPECT_TRUE(layer->fullResolution);
    stack.manager.endFullResolution(nullptr, nullptr);
    for (auto* layer : stack.manager.layers)
        EXPECT_FALSE(layer->fullResolution);

    // Randomising gives an invert effect the fixed strength 0.25 and resetting gives 1, so the
    // results can be compared exactly.
    stack.manager.randomizeAllLayers();
    EXPECT_EQ(stack.effects[1]->strength, 0.25f);
    stack.manager.resetAllLayers();
    EXPECT_EQ(stack.effects[1]->strength, 1.0f);
    stack.manager.randomizeAllLayersFromManager();
    EXPECT_EQ(stack.effects[0]->strength, 0.25f);
}

namespace
{
// Raises the cancel flag of the render it belongs to while it renders.
class CancellingInvertEffect : public InvertEffect
{
public:
    explicit CancellingInvertEffect(std::atomic<bool>& f) : flag(f) {}
    // Stands for a cancellation that arrives while this layer is busy; it is noticed after the
    // layer returns, before the next one starts.
    void onRender() override { flag = true; }
    std::atomic<bool>& flag;
};
}

TEST(LayerManager, ACancelledPreviewStopsBetweenLayersAndRendersThemNextTime)
{
    Stack stack(0);
    std::atomic<bool> cancel { false };
    auto* first = new CancellingInvertEffect(cancel);
    auto* second = new InvertEffect();
    stack.manager.appendLayer(first);
    stack.manager.appendLayer(second);

    {
        // Ties the flag to the renders made inside this block. A cancelled render returns null, so
        // the caller must be ready for that.
        const ScopedRenderCancellation cancellable(cancel);
        EXPECT_EQ(stack.manager.renderLayersFlattened(nullptr, false, false), nullptr);
    }
    EXPECT_EQ(first->renders, 1);
    EXPECT_EQ(second->renders, 0);
    EXPECT_TRUE(first->needsRender()); // its output may be incomplete
    EXPECT_TRUE(second->needsRender());

    // Outside the scope the flag is not seen: the stack renders whole, and the
    // two inversions give the photograph back.
    SxImageRgbaBytes* result = stack.manager.renderLayersFlattened(nullptr, false, false);
    // The flag is still true from the first attempt, so a complete result shows that it has no
    // effect outside the scope.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(first->renders, 2);
    EXPECT_EQ(second->renders, 1);
    EXPECT_EQ(result->getPixel(3, 2), stack.base->source->getPixel(3, 2));

    // A full-size render is never cancelled.
    stack.manager.markAllNeedsRender();
    stack.manager.fullSizeRender = true;
    // The flag is already raised when this scope begins, so fullSizeRender is what keeps the
    // render going.
    const ScopedRenderCancellation cancellable(cancel);
    EXPECT_NE(stack.manager.renderLayersFlattened(nullptr, false, false), nullptr);
    EXPECT_EQ(second->renders, 2);
}

namespace
{
// Raises the cancel flag of its render, then runs a row-engine loop over its
// output as a style's long loop would.
class CancelledInLoopEffect : public InvertEffect
{
public:
    explicit CancelledInLoopEffect(std::atomic<bool>& f) : flag(f) {}
    void onRender() override
    {
        flag = true;
        // Each band adds its own number of rows, so a complete loop adds 8 however the rows are
        // split. The sum is atomic because bands may run on several threads.
        parallelRows(0, 8, 1, [&](int y0, int y1) { loopRows += y1 - y0; });
        // Reached when the loop has run through; a cancelled loop leaves onRender before this.
        ++finished;
    }
    std::atomic<bool>& flag;
    std::atomic<int> loopRows { 0 };
    int finished = 0;
};
}

TEST(LayerManager, ACancelledPreviewStopsInsideALayersRowLoops)
{
    Stack stack(0);
    std::atomic<bool> cancel { false };
    auto* first = new CancelledInLoopEffect(cancel);
    auto* second = new InvertEffect();
    stack.manager.appendLayer(first);
    stack.manager.appendLayer(second);

    {
        const ScopedRenderCancellation cancellable(cancel);
        EXPECT_EQ(stack.manager.renderLayersFlattened(nullptr, false, false), nullptr);
    }
    // The flag went up before the loop began, so not one band ran.
    EXPECT_EQ(first->loopRows.load(), 0);
    EXPECT_EQ(first->finished, 0); // the loop ended the layer's render
    EXPECT_TRUE(first->needsRender());
    EXPECT_EQ(second->renders, 0);
    // The rendering state has to be reset even when a layer's render is left early, or the manager
    // would appear busy for good.
    EXPECT_FALSE(stack.manager.isRendering());

    // Without the scope, and in a full-size render under it, the loop runs whole.
    cancel = false;
    ASSERT_NE(stack.manager.renderLayersFlattened(nullptr, false, false), nullptr);
    EXPECT_EQ(first->loopRows.load(), 8);
    EXPECT_EQ(second->renders, 1);
    stack.manager.markAllNeedsRender();
    stack.manager.fullSizeRender = true;
    // The previous render raised the flag again, so it is set from the start here, yet the
    // full-size loop adds its 8 rows to reach 16.
    const ScopedRenderCancellation cancellable(cancel);
    EXPECT_NE(stack.manager.renderLayersFlattened(nullptr, false, false), nullptr);
    EXPECT_EQ(first->loopRows.load(), 16);
    EXPECT_EQ(first->finished, 2);
}
