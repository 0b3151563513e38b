#pragma once

#include "layers/Layer.h"
#include "layers/LayerManagerCallback.h"
#include "layers/LayerRenderContext.h"
#include "layers/LayerSaveOptions.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

class SxImageRgbaBytes;
class SxPropertySet;

// The ordered layer stack of the open document: index 0 is the base image
// layer, every later index an effect layer drawn on the result of the ones
// below. It renders the stack, keeps the selection, spreads the needs-render
// flag after changes, saves and loads the stack, and asks its callback for
// preview renders.
//
// Everything but renderLayersFlattened runs on the message thread. A render
// works on the list as it was when it started; a layer removed while a render
// runs is deleted only after that render has finished (on the message thread).
class LayerManager
{
public:
    LayerManager();
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;

    // Deletes every layer and the pending context.
    virtual ~LayerManager();

    virtual void resetAllLayers();
    virtual void randomizeAllLayers();
    virtual void randomizeAllLayersFromManager();
    virtual void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings);
    virtual void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings);
    // Inserts the layer directly above the top-level layer of the selection, or
    // appends it when nothing is selected.
    virtual void addLayer(Layer* layer);
    virtual juce::Array<Layer*> getLayers() const;
    // Index of the layer; the stack size when absent, 0 for null.
    virtual int findLayer(const Layer* layer) const;
    virtual void selectLayer(Layer* layer, bool exclusive);
    virtual void deselectLayers(Layer* layer, bool othersOnly);
    virtual Layer* getSelectedLayer() const;
    // Index of the selected layer's top-level ancestor; 0 when none.
    virtual int getSelectedLayerIndex() const;
    virtual juce::Array<Layer*> getSelectedLayers() const;
    virtual Layer* getLockedBackgroundLayer() const;
    virtual void moveLockedBackgroundToBottom();
    virtual bool hasVisibleLayerAbove(Layer* layer);
    virtual void markAllNeedsRender();
    // Marks the layer (its top-level ancestor) and the dependent layers above it.
    virtual void layerChanged(Layer* layer, bool startRender);
    // Marks the dependent layers above the layer; whether any above needs a render.
    virtual bool layersAboveChanged(Layer* layer, bool startRender);
    // Asks the callback for a preview render of the region (null = whole image).
    virtual void requestRender(const float* region);
    // The next stack render starts from a copy of this context.
    virtual void setPendingRenderContext(const LayerRenderContext& context);
    // Renders the stack over the region (null = whole image). Without
    // takeResult the returned image still belongs to its layer; with it the
    // caller owns the returned image (one reference). Null for an empty stack,
    // and when a preview render is cancelled (ScopedRenderCancellation): it
    // stops between layers, and the layers it did not finish render next time.
    virtual SxImageRgbaBytes* renderLayersFlattened(const float* region, bool requestFlag, bool takeResult);

    void appendLayer(Layer* layer);
    void insertLayerAfter(Layer* layer, int index);
    // Inserts directly below other; nothing when other is not in the stack.
    void insertLayerBefore(Layer* layer, Layer* other);
    void deleteLayer(Layer* layer);
    // Takes the layer out without deleting it; the caller owns it afterwards.
    void detachLayer(Layer* layer);
    // Puts layer on top in place of layer 1 (deleted with deleteOld, else
    // handed back to the caller).
    void replaceEffectLayer(Layer* layer, bool deleteOld);
    Layer* getFirstEffectLayer() const;
    void clearLayers(bool all, bool deleteAndNotify);
    // Randomizes the one selected layer or sub-layer; false unless exactly one is selected.
    bool randomizeSelectedLayer();

    // The layer-stack form (keys "LayerCount", "SelectedLayer", "SelectedSubLayer",
    // "ClassName"<i>, "EffectDictionary"<i>, "SubLayerCount"<i> ...).
    void saveLayerStack(SxPropertySet& set, const LayerSaveOptions* options) const;
    // Rebuilds the stack from the form, or applies a single-layer undo step. The
    // new layers are built aside and swapped in only when the form is sound
    // (counts within the layer limit) and at least one stored layer was built;
    // otherwise the stack is left as it was and the answer is false.
    bool loadLayerStack(const SxPropertySet& set, LayerCallback* owner, const LayerSaveOptions* options, bool notify);
    // The layer-preset form of the selected layers that go into presets.
    void saveLayerStackPreset(SxPropertySet& set) const;
    // Adds the layers of a preset form on top; false, without changes, when they
    // would pass the layer limit or the form is not sound.
    bool loadLayerStackPreset(const SxPropertySet& set, LayerCallback* owner, bool notify);

    // Whether a stack render is running.
    bool isRendering() const;

    LayerRenderContext* pendingContext = nullptr;
    bool fullSizeRender = false;
    juce::Array<Layer*> layers;
    LayerManagerCallback* callback = nullptr;

private:
    class RetiredLayers;

    // Deletes a layer taken out of the list, or keeps it until the running render ends.
    void disposeLayer(Layer* layer);
    void removeFromList(Layer* layer);
    void insertIntoList(int index, Layer* layer);
    int layerLimitForForms() const;

    mutable std::mutex listLock;
    int activeRenders = 0;
    std::unique_ptr<RetiredLayers> retired;
};
