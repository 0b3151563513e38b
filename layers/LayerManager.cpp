/*
 * Keeps the stack of top-level layers, bottom first with the base image layer at index 0, and
 * renders it into one image. Edits mark the changed layer, and those above that depend on what
 * lies below, as needing a render; the callback is then asked to start one. A render works on a
 * copy of the list taken under listLock and counts itself in activeRenders. A layer disposed of
 * during that time is parked in the retired list and deleted later by an asynchronous update.
 * Sub-layers are not in the list: they are reached through their parent, and changes to them count
 * for their top-level layer.
 */
#include "layers/LayerManager.h"

#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerManagerCallback.h"
#include "layers/ScopedRenderCancellation.h"

#include <juce_events/juce_events.h>

#include <functional>

// Layers removed while a render ran; deleted on the message thread once no
// render runs any more.
class LayerManager::RetiredLayers : public juce::AsyncUpdater
{
public:
    explicit RetiredLayers(LayerManager& m) : manager(m) {}

    ~RetiredLayers() override
    {
        // A pending update must not reach a destroyed object, so it is cancelled before the parked
        // layers are deleted.
        cancelPendingUpdate();
        deleteAll(layers);
    }

    void handleAsyncUpdate() override
    {
        juce::Array<Layer*> toDelete;
        {
            std::lock_guard<std::mutex> lock(manager.listLock);
            // When another render has begun since the trigger, the layers stay parked; the end of
            // the last running render triggers the update again because the list is not empty.
            if (manager.activeRenders > 0)
                return;
            // Only the swap needs the lock. The layers are deleted after it is released, so their
            // destructors do not run while listLock is held.
            toDelete.swapWith(layers);
        }
        deleteAll(toDelete);
    }

    static void deleteAll(juce::Array<Layer*>& list)
    {
        for (auto* layer : list)
            delete layer;
        list.clear();
    }

    LayerManager& manager;
    juce::Array<Layer*> layers;
};

namespace
{
// Climbs the parent links to the layer that has no parent; null stays null.
Layer* topLevelOf(Layer* layer)
{
    while (layer != nullptr && layer->parent != nullptr)
        layer = layer->parent;
    return layer;
}

// Depth first, a sub-layer before its own sub-layers. The layer passed in is not visited itself,
// so callers that want it visit it separately.
void forEachSubLayer(Layer* layer, const std::function<void(Layer*)>& visit)
{
    for (auto* sub : layer->subLayers)
    {
        visit(sub);
        forEachSubLayer(sub, visit);
    }
}
}

LayerManager::LayerManager() : retired(std::make_unique<RetiredLayers>(*this)) {}

LayerManager::~LayerManager()
{
    for (auto* layer : layers)
        delete layer;
    layers.clear();
    delete pendingContext;
    pendingContext = nullptr;
    // Goes last and deletes whatever layers were still parked when the manager ends.
    retired.reset();
}

// Takes listLock itself, and the mutex is not recursive, so it must not be called with the lock
// held; the same goes for insertIntoList. The layer is not deleted.
void LayerManager::removeFromList(Layer* layer)
{
    std::lock_guard<std::mutex> lock(listLock);
    layers.removeFirstMatchingValue(layer);
}

void LayerManager::insertIntoList(int index, Layer* layer)
{
    std::lock_guard<std::mutex> lock(listLock);
    layers.insert(index, layer);
}

// Deletes the layer at once when no render runs, otherwise parks it, because a running render may
// still hold it in its copy of the list. The layer has to be out of the list first; a render that
// starts after the check then cannot pick it up.
void LayerManager::disposeLayer(Layer* layer)
{
    if (layer == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(listLock);
        if (activeRenders > 0)
        {
            retired->layers.add(layer);
            return;
        }
    }
    delete layer;
}

bool LayerManager::isRendering() const
{
    std::lock_guard<std::mutex> lock(listLock);
    return activeRenders > 0;
}

void LayerManager::resetAllLayers()
{
    for (auto* layer : layers)
        layer->resetParameters();
}

void LayerManager::randomizeAllLayers()
{
    for (auto* layer : layers)
        layer->randomizeParameters();
}

void LayerManager::randomizeAllLayersFromManager()
{
    for (auto* layer : layers)
        layer->randomizeFromManager();
}

void LayerManager::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    for (auto* layer : layers)
    {
        // Both calls are made for one layer before the next layer gets its turn.
        layer->beginFullResolution(image, settings);
        layer->enterFullResolutionMode(image, settings);
    }
}

void LayerManager::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    for (auto* layer : layers)
    {
        layer->endFullResolution(image, settings);
        layer->leaveFullResolutionMode(image, settings);
    }
}

void LayerManager::addLayer(Layer* layer)
{
    if (layer == nullptr)
        return;
    setLayerManagerRecursive(layer, this);
    // The new layer goes directly above the top-level layer that holds the selection: with four
    // layers and a sub-layer of index 1 selected, it lands at index 2. Without a selection it goes
    // on top, at index 4.
    Layer* anchor = topLevelOf(getSelectedLayer());
    const int index = anchor != nullptr ? layers.indexOf(anchor) : -1;
    insertIntoList(index >= 0 ? index + 1 : layers.size(), layer);
}

juce::Array<Layer*> LayerManager::getLayers() const
{
    std::lock_guard<std::mutex> lock(listLock);
    return layers;
}

// Null gives 0, the same as the base layer, and a layer that is not in the list gives the list
// size, one past the last valid index.
int LayerManager::findLayer(const Layer* layer) const
{
    if (layer == nullptr)
        return 0;
    const int index = layers.indexOf(const_cast<Layer*>(layer));
    return index >= 0 ? index : layers.size();
}

// Exclusive selection visits all layers and sub-layers and deselects all but the given one, so
// null clears the whole selection. Otherwise the layer is added to what is already selected. The
// callback is told even when nothing changed.
void LayerManager::selectLayer(Layer* layer, bool exclusive)
{
    const auto visit = [layer, exclusive](Layer* candidate) {
        if (exclusive)
            candidate->setSelected(candidate == layer);
        else if (candidate == layer)
            candidate->setSelected(true);
    };
    for (auto* top : layers)
    {
        visit(top);
        forEachSubLayer(top, visit);
    }
    if (callback != nullptr)
        callback->layerSelectionChanged();
}

// With othersOnly, just the top-level layers other than the given one are deselected and
// sub-layers keep their state; otherwise the given layer alone is. Unlike selectLayer, this does
// not tell the callback.
void LayerManager::deselectLayers(Layer* layer, bool othersOnly)
{
    if (!othersOnly)
    {
        if (layer != nullptr)
            layer->setSelected(false);
        return;
    }
    for (auto* top : layers)
        if (top != layer)
            top->setSelected(false);
}

// The first selected layer from the bottom up, a top-level layer before its sub-layers.
Layer* LayerManager::getSelectedLayer() const
{
    for (auto* top : layers)
    {
        if (top->isSelected())
            return top;
        Layer* found = nullptr;
        forEachSubLayer(top, [&found](Layer* sub) {
            // The walk cannot be stopped early, so the check for null keeps the first match.
            if (found == nullptr && sub->isSelected())
                found = sub;
        });
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// A selected sub-layer gives the index of its top-level layer. The result 0 stands both for no
// selection and for the base layer.
int LayerManager::getSelectedLayerIndex() const
{
    Layer* top = topLevelOf(getSelectedLayer());
    if (top == nullptr)
        return 0;
    const int index = layers.indexOf(top);
    return index >= 0 ? index : 0;
}

juce::Array<Layer*> LayerManager::getSelectedLayers() const
{
    juce::Array<Layer*> result;
    for (auto* top : layers)
        if (top->isSelected())
            result.add(top);
    return result;
}

Layer* LayerManager::getLockedBackgroundLayer() const
{
    // Starts above the base layer, which is not considered here.
    for (int i = 1; i < layers.size(); ++i)
        if (layers.getUnchecked(i)->isLockedBackground())
            return layers.getUnchecked(i);
    return nullptr;
}

void LayerManager::moveLockedBackgroundToBottom()
{
    // Index 1 is the lowest place above the base layer. The size test also protects the unchecked
    // access that follows it.
    if (layers.size() < 2 || layers.getUnchecked(1)->isLockedBackground())
        return;
    Layer* locked = getLockedBackgroundLayer();
    if (locked == nullptr)
        return;
    std::lock_guard<std::mutex> lock(listLock);
    // The layers in between move up by one: base, A, B, locked becomes base, locked, A, B.
    layers.move(layers.indexOf(locked), 1);
}

bool LayerManager::hasVisibleLayerAbove(Layer* layer)
{
    if (layer == nullptr)
        return false;
    // The layer is tied to this manager even when the answer turns out to be false.
    setLayerManagerRecursive(layer, this);
    const int index = layers.indexOf(topLevelOf(layer));
    if (index < 0)
        return false;
    for (int i = index + 1; i < layers.size(); ++i)
        if (layers.getUnchecked(i)->isVisible())
            return true;
    return false;
}

void LayerManager::markAllNeedsRender()
{
    for (auto* layer : layers)
        layer->setNeedsRender(true);
}

// Flags the top-level layer of the given one and the layers above it that depend on what lies
// below. With five layers and a change at index 2, indices 4, 3 and 2 are looked at. Null does
// nothing and requests no render.
void LayerManager::layerChanged(Layer* layer, bool startRender)
{
    layer = topLevelOf(layer);
    if (layer == nullptr)
        return;
    int index = layers.indexOf(layer);
    // For a layer outside the list the loop finds nothing to visit, and just the layer itself is
    // flagged below.
    if (index < 0)
        index = layers.size();
    for (int i = layers.size(); --i >= index;)
    {
        Layer* candidate = layers.getUnchecked(i);
        if (candidate == layer || candidate->dependsOnLayersBelow)
            candidate->setNeedsRender(true);
    }
    layer->setNeedsRender(true);
    if (startRender)
        requestRender(nullptr);
}

// Like layerChanged, but a top-level layer itself is not flagged. Returns whether something above
// needs a render, including layers that were flagged earlier. For a sub-layer the top-level layer
// has to be composed again, so this goes through layerChanged and returns true.
bool LayerManager::layersAboveChanged(Layer* layer, bool startRender)
{
    if (layer == nullptr)
        return false;
    if (layer->parent != nullptr)
    {
        layerChanged(topLevelOf(layer), startRender);
        return true;
    }
    const int index = layers.indexOf(layer);
    bool anyNeedsRender = false;
    if (index >= 0)
    {
        for (int i = layers.size(); --i > index;)
        {
            Layer* above = layers.getUnchecked(i);
            if (above->dependsOnLayersBelow)
            {
                above->setNeedsRender(true);
                anyNeedsRender = true;
            }
            else if (above->needsRender())
            {
                anyNeedsRender = true;
            }
        }
    }
    if (startRender)
        requestRender(nullptr);
    return anyNeedsRender;
}

void LayerManager::requestRender(const float* region)
{
    if (callback != nullptr)
        callback->startPreviewRender(true, region);
}

// Stores a copy for the next render, which uses it once; a context that has not been used yet is
// replaced.
void LayerManager::setPendingRenderContext(const LayerRenderContext& context)
{
    std::lock_guard<std::mutex> lock(listLock);
    delete pendingContext;
    pendingContext = new LayerRenderContext(context);
}

// Returns null for an empty list or a cancelled render. With takeResult the returned image is no
// longer held as a layer's output; otherwise it still belongs to the layer that made it.
SxImageRgbaBytes* LayerManager::renderLayersFlattened(const float* region, bool requestFlag, bool takeResult)
{
    LayerRenderContext context;
    context.scale = callback != nullptr ? callback->layerManagerRenderScale() : 1.0f;
    context.fullResolution = fullSizeRender;
    context.requestFlag = requestFlag;

    juce::Array<Layer*> stack;
    {
        std::lock_guard<std::mutex> lock(listLock);
        // Counting and copying under one lock ensures that a layer removed from now on is parked
        // and not deleted while this render uses it.
        ++activeRenders;
        stack = layers;
        if (pendingContext != nullptr)
        {
            // A pending context replaces all the values set above, the scale and flags included.
            // The cancel token is set afterwards and so applies in both cases.
            context = *pendingContext;
            delete pendingContext;
            pendingContext = nullptr;
        }
    }
    // Only a preview render on a cancellable thread stops early, also inside
    // a layer's row-engine loops (which end the render by throwing).
    context.cancel = fullSizeRender ? nullptr : ScopedRenderCancellation::current();
    const RowBands::CancelScope cancellable(context.cancel);

    // The count drops also when a layer's render throws (the caller reports it).
    const auto endRender = [this] {
        std::lock_guard<std::mutex> lock(listLock);
        --activeRenders;
        // Triggering under the lock cannot deadlock, since the update runs later on the message
        // thread.
        if (activeRenders == 0 && !retired->layers.isEmpty())
            retired->triggerAsyncUpdate();
    };
    struct RenderEnd
    {
        const decltype(endRender)& end;
        ~RenderEnd() { end(); }
    } renderEnd { endRender };

    SxImageRgbaBytes* result = nullptr;
    if (!stack.isEmpty())
    try
    {
        Layer* base = stack.getUnchecked(0);
        if (region != nullptr)
        {
            for (int k = 0; k < 4; ++k)
                context.dirtyRect[k] = region[k];
        }
        else if (auto* baseImage = base->getRenderedImage(&context))
        {
            context.dirtyRect[0] = 0.0f;
            context.dirtyRect[1] = 0.0f;
            // The rectangle holds inclusive corners: a base image of 640 by 480 gives 0, 0, 639,
            // 479.
            context.dirtyRect[2] = (float) (baseImage->width - 1);
            context.dirtyRect[3] = (float) (baseImage->height - 1);
        }

        bool flatten = false;
        for (int i = 1; i < stack.size(); ++i)
            if (stack.getUnchecked(i)->needsFlattenPass())
                flatten = true;

        base->renderContext = context;
        SxImageRgbaBytes* baseImage = base->getRenderedImage(&context);
        // inputImage moves on to each rendered layer's result, while sourceImage stays the base
        // image for the whole stack.
        context.inputImage = baseImage;
        context.sourceImage = baseImage;

        // Full-size renders of taller stacks free intermediate buffers at once.
        const bool freeBelow = stack.size() > 2 && fullSizeRender;
        int lastRendered = 0;
        for (int i = 1; i < stack.size(); ++i)
        {
            if (context.isCancelled())
                return nullptr;
            Layer* layer = stack.getUnchecked(i);
            layer->renderContext = context;
            // A layer that is skipped leaves inputImage alone, so the next one builds on the last
            // rendered result.
            const bool rendered = layer->isVisible() || layer->rendersWhenHidden();
            if (rendered)
            {
                context.inputImage = layer->getRenderedImage(&context);
                lastRendered = i;
            }
            if (freeBelow && i >= 2)
            {
                Layer* below = stack.getUnchecked(i - 1);
                // The output below may go only when this layer has made its own; if this layer was
                // skipped, that output is still the input for the next. Starting at index 2 spares
                // the base layer, and a layer with a flatten pass keeps its output for the second
                // walk.
                if (below->outputImage != nullptr && rendered && layer->outputImage != nullptr
                    && !below->needsFlattenPass())
                    below->releaseOutputImage();
            }
        }

        if (context.isCancelled())
            return nullptr;
        if (flatten)
        {
            for (int i = 1; i < stack.size(); ++i)
            {
                Layer* layer = stack.getUnchecked(i);
                if (!(layer->isVisible() || layer->rendersWhenHidden()) || !layer->needsFlattenPass())
                    continue;
                if (context.isCancelled())
                    return nullptr;
                // The second walk begins with the result of the first. A null result leaves the
                // input as it was.
                if (auto* flattened = layer->renderFlattenPass(&context))
                    context.inputImage = flattened;
                if (freeBelow && i >= 2 && layer->flattenImage != nullptr)
                    stack.getUnchecked(i - 1)->releaseFlattenImage();
            }
        }

        result = context.inputImage;
        if (takeResult && result != nullptr)
        {
            Layer* last = stack.getUnchecked(lastRendered);
            // The last layer's output is handed over without a copy by clearing its pointer. A
            // base image or a result of the flatten walk stays with its layer, so the caller gets
            // a clone.
            if (!flatten && lastRendered >= 1 && last->outputImage == result)
                last->outputImage = nullptr;
            else
                result = result->clone();
        }
    }
    catch (const RowBands::Cancelled&)
    {
        // Cancellation inside a layer ends like one between layers. Other exceptions pass on to
        // the caller, with renderEnd still lowering the count.
        return nullptr;
    }
    return result;
}

void LayerManager::appendLayer(Layer* layer)
{
    if (layer == nullptr)
        return;
    setLayerManagerRecursive(layer, this);
    insertIntoList(layers.size(), layer);
}

void LayerManager::insertLayerAfter(Layer* layer, int index)
{
    if (layer == nullptr)
        return;
    setLayerManagerRecursive(layer, this);
    // Any index is accepted: with three layers, -1 inserts at 0 and 7 inserts at 3.
    insertIntoList(juce::jlimit(0, layers.size(), index + 1), layer);
}

void LayerManager::insertLayerBefore(Layer* layer, Layer* other)
{
    const int index = layers.indexOf(other);
    if (layer == nullptr || index < 0)
        return;
    setLayerManagerRecursive(layer, this);
    insertIntoList(index, layer);
}

void LayerManager::deleteLayer(Layer* layer)
{
    const int index = layers.indexOf(layer);
    if (layer == nullptr || index < 0)
        return;
    // Must come before the removal, because it finds the layers above through this layer's index.
    layerChanged(layer, false);
    removeFromList(layer);
    disposeLayer(layer);
    // After the removal, index belongs to the layer that was directly above, so the loop covers
    // all that were above.
    for (int i = index; i < layers.size(); ++i)
        if (layers.getUnchecked(i)->dependsOnLayersBelow)
            layers.getUnchecked(i)->setNeedsRender(true);
}

void LayerManager::detachLayer(Layer* layer)
{
    removeFromList(layer);
}

// Takes out the layer at index 1, if there is one, and puts the new one on top of the list; null
// just removes. Without deleteOld the old layer is left undeleted.
void LayerManager::replaceEffectLayer(Layer* layer, bool deleteOld)
{
    if (layers.size() >= 2)
    {
        Layer* old = layers.getUnchecked(1);
        if (deleteOld)
            deleteLayer(old);
        else
            removeFromList(old);
    }
    if (layer == nullptr)
        return;
    appendLayer(layer);
    layer->setNeedsRender(true);
}

Layer* LayerManager::getFirstEffectLayer() const
{
    return layers.size() >= 2 ? layers.getUnchecked(1) : nullptr;
}

// With all set the base layer goes too; otherwise layers are taken from the top until just the
// base remains. Without deleteAndNotify the layers leave the list but are not deleted.
void LayerManager::clearLayers(bool all, bool deleteAndNotify)
{
    if (all)
    {
        if (!deleteAndNotify)
        {
            std::lock_guard<std::mutex> lock(listLock);
            layers.clear();
            return;
        }
        while (!layers.isEmpty())
        {
            Layer* bottom = layers.getFirst();
            layerChanged(bottom, false);
            removeFromList(bottom);
            disposeLayer(bottom);
            for (auto* remaining : layers)
                if (remaining->dependsOnLayersBelow)
                    remaining->setNeedsRender(true);
        }
        return;
    }

    while (layers.size() > 1)
    {
        Layer* top = layers.getLast();
        removeFromList(top);
        if (deleteAndNotify)
            disposeLayer(top);
    }
}

// Acts only when exactly one layer is selected, sub-layers included; with none or several it
// returns false and changes nothing.
bool LayerManager::randomizeSelectedLayer()
{
    juce::Array<Layer*> selectedOnes;
    const auto visit = [&selectedOnes](Layer* candidate) {
        if (candidate->isSelected())
            selectedOnes.add(candidate);
    };
    for (auto* top : layers)
    {
        visit(top);
        forEachSubLayer(top, visit);
    }
    if (selectedOnes.size() != 1)
        return false;
    Layer* layer = selectedOnes.getFirst();
    layer->randomizeParameters();
    layerChanged(layer, true);
    return true;
}
