/*
 * The base of the layers: it keeps a tree of sub-layers, decides when a layer must render again
 * and holds the images that rendering reuses. A change goes up through the parents to the layer
 * manager and marks layers on its way; getRenderedImage later calls render and hands out the
 * output image. Sub-layers at position 0 are applied to a cached copy of the source, those at
 * position 1 by renderSubLayersAbove. Changes and renders may come from different threads, so the
 * render marks are changed under renderStateLock.
 */
#include "layers/Layer.h"

#include "core/Helpers.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerAttachment.h"
#include "layers/LayerCallback.h"
#include "layers/CompositeModeLayerItem.h"
#include "layers/LayerItem.h"
#include "layers/LayerManager.h"
#include "layers/LayerModelServices.h"
#include "layers/SubLayer.h"
#include "ui/SxComponent.h"
#include "ui/SxToolServices.h"

#include <typeinfo>
#include <utility>

namespace
{
// Takes the pointer by reference and clears it, so releasing twice does no harm.
void releaseImage(SxImageRgbaBytes*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}

bool sameSize(const SxImageRgbaBytes* a, const SxImageRgbaBytes* b)
{
    return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height;
}

// Makes image an owned, zero-filled buffer of the input's size unless it already is one.
void ensureImageLike(SxImageRgbaBytes*& image, const SxImageRgbaBytes* input)
{
    if (input == nullptr)
        return;
    // A buffer that already fits keeps its old pixels, so a render cannot count on starting from a
    // blank image.
    if (sameSize(image, input) && image->data != nullptr)
        return;
    releaseImage(image);
    image = new SxImageRgbaBytes(input->width, input->height);
}
}

Layer::Layer() : controlHost(new SxComponent(juce::String()))
{
    LayerModelServices::install();
}

Layer::~Layer()
{
    releaseCachedInput();
    // The layer owns the sub-layers and attachments still in its lists. Take one out of its list
    // first if it is to live on.
    for (auto* sub : subLayers)
        delete sub;
    subLayers.clear();
    releaseImage(outputImage);
    releaseImage(flattenImage);
    releaseImage(workImage);
    for (auto* attachment : attachments)
        delete attachment;
    attachments.clear();
    clearTools();
    // A host that still sits in a parent component is not deleted here; only the pointer is
    // cleared.
    if (controlHost != nullptr && controlHost->getParentComponent() == nullptr)
        delete controlHost;
    controlHost = nullptr;
    releaseRenderCache();
}

void Layer::releaseCachedInput()
{
    releaseImage(cachedInput);
    cachedInputSource = nullptr;
}

void Layer::releaseRenderCache()
{
    delete renderCache;
    renderCache = nullptr;
}

void Layer::imageListItemChosen(GenericImageList*, int) {}

Layer* Layer::newInstance()
{
    return new Layer();
}

LayerItem* Layer::createLayerItem()
{
    // The composite mode row writes straight into this layer's compositeMode, so the row must not
    // be used once the layer is gone.
    LayerItem* item = showsCompositeMode() ? new CompositeModeLayerItem(this, &compositeMode) : new LayerItem(this);
    if (rendersWhenHidden())
        item->hideVisibilityToggle();
    return item;
}

bool Layer::showsCompositeMode() const { return false; }
void Layer::willShowControls() {}
void Layer::resetParameters() {}
void Layer::resetShapes() {}
void Layer::randomizeParameters() {}

void Layer::randomizeFromManager()
{
    randomizeParameters();
}

juce::String Layer::getStyleName() const { return "Layer"; }

juce::String Layer::getStyleLongName() const
{
    return getStyleName();
}

juce::String Layer::getLayerName() const
{
    return layerName.isEmpty() ? getStyleName() : layerName;
}

SxTool* Layer::getCurrentTool() const { return currentTool; }
bool Layer::hasTools() const { return !tools.isEmpty(); }
void Layer::mainTabChanged(SxMainTabComponent*) {}
bool Layer::allowToolChange(SxTool*) { return true; }
void Layer::toolEvent(juce::Component*) {}

void Layer::addAttachment(LayerAttachment* attachment)
{
    attachments.add(attachment);
}

void Layer::removeAttachment(LayerAttachment* attachment)
{
    // Only takes it off the list. The destructor no longer deletes it, so the caller has to.
    attachments.removeFirstMatchingValue(attachment);
}

void Layer::controlsShown() {}
bool Layer::usesScrollingTabPages() const { return false; }
int Layer::getMainTabCount() const { return 0; }

void Layer::buttonClicked(juce::Button* button)
{
    // Wait first, so that controlChanged does not alter parameters in the middle of a preview
    // render. The slider and combo box handlers keep the same order.
    LayerAppServices::get().waitForPreviewRender();
    controlChanged(button);
}

void Layer::timerCallback(int timerId)
{
    // By default a timer fires once; an override that wants repeated calls must not pass on to
    // this one.
    stopTimer(timerId);
}

void Layer::segmentChanged(int, SegmentController*) {}

void Layer::sliderValueChanged(juce::Slider* slider)
{
    LayerAppServices::get().waitForPreviewRender();
    controlChanged(slider);
}

void Layer::comboBoxItemChosen(juce::Component* comboBox)
{
    LayerAppServices::get().waitForPreviewRender();
    controlChanged(comboBox);
}

void Layer::notifyOwnerComponent()
{
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
}

juce::Array<juce::Component*> Layer::getMainTabs() const
{
    return mainTabs;
}

SxTool* Layer::getDefaultTool()
{
    return SxToolServices::get().getPanTool();
}

void Layer::installFactoryPresets() {}

SxImageRgbaBytes* Layer::prepareSourceImage(SxImageRgbaBytes* image)
{
    return image;
}

bool Layer::isLockedBackground() const { return false; }
bool Layer::isSelected() const { return selected; }
void Layer::setSelected(bool shouldBeSelected) { selected = shouldBeSelected; }

int Layer::getCurrentTabIndex() const
{
    // -1 means that no tab has been chosen yet.
    return currentTabIndex == -1 ? getDefaultTabIndex() : currentTabIndex;
}

int Layer::getDefaultTabIndex() const { return 0; }
bool Layer::isVisible() const { return visible; }
void Layer::setVisible(bool shouldBeVisible) { visible = shouldBeVisible; }
bool Layer::needsRender() const { return needsRenderFlag.load(); }
bool Layer::rendersWhenHidden() const { return false; }
bool Layer::needsFlattenPass() const { return false; }

SxImageRgbaBytes* Layer::renderFlattenPass(LayerRenderContext*)
{
    return nullptr;
}

void Layer::releaseFlattenImage()
{
    releaseImage(flattenImage);
}

bool Layer::handleKeyPress(const juce::KeyPress&) { return false; }
bool Layer::handleKeyStateChange(bool) { return false; }

LayerRenderContext* Layer::getRenderContext()
{
    return &renderContext;
}

bool Layer::acceptsSubLayersBelow() const { return false; }
bool Layer::acceptsSubLayersAbove() const { return false; }
int Layer::getSubLayerPosition() const { return 0; }
bool Layer::showsSubLayerGroupLabel() const { return true; }
bool Layer::showsOpacityControl() const { return false; }
bool Layer::showsSourceButton() const { return false; }
bool Layer::supportsSubLayers() const { return true; }
bool Layer::allowsSubLayerDrop(Layer*) { return true; }

SxImageRgbaBytes* Layer::getSourceImage(LayerRenderContext* context)
{
    return context != nullptr ? context->sourceImage : nullptr;
}

juce::String Layer::getClassName() const
{
    // typeid of *this names the most derived class, so subclasses need no override. GCC and Clang
    // put the length before a plain class name: "5Layer" becomes "Layer". FactoryPresets::install
    // builds its table key from this name.
    return stripLengthDigits(typeid(*this).name());
}

// Sets the manager for the whole subtree, so that a sub-layer at any depth knows it.
void setLayerManagerRecursive(Layer* layer, LayerManager* manager)
{
    if (layer == nullptr)
        return;
    layer->layerManager = manager;
    for (auto* sub : layer->subLayers)
        setLayerManagerRecursive(sub, manager);
}

void setOwnerComponentRecursive(Layer* layer, LayerCallback* callback)
{
    if (layer == nullptr)
        return;
    layer->ownerCallback = callback;
    for (auto* sub : layer->subLayers)
        setOwnerComponentRecursive(sub, callback);
}

// ---------------------------------------------------------------------------
// Rendering

void Layer::setNeedsRender(bool flag)
{
    // Marks this layer, its ancestors and its position 0 sub-layers. Ancestors are marked only for
    // true, because their images contain this layer's result, while a finished layer says nothing
    // about its parents. They get markRenderState instead of setNeedsRender, which would come back
    // down into this layer and never end.
    markRenderState(flag);
    if (flag)
        for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
            ancestor->markRenderState(true);
    for (auto* sub : subLayers)
        if (sub->getSubLayerPosition() == 0)
            sub->setNeedsRender(flag);
}

void Layer::markRenderState(bool flag)
{
    // The lock is not reentrant; releaseCachedInput can be called under it because it takes no
    // lock itself.
    const juce::SpinLock::ScopedLockType lock(renderStateLock);
    needsRenderFlag = flag;
    if (!flag)
        return;
    // A render on another thread may be reading the cached input: it keeps it,
    // renders again afterwards and rebuilds the input then.
    if (renderingThread != nullptr && renderingThread != juce::Thread::getCurrentThreadId())
    {
        // getRenderedImage turns the first flag into a new render request when the running render
        // ends; getInputWithSubLayers uses up the second and rebuilds its copy.
        markedDuringRender = true;
        cachedInputStale = true;
    }
    else
    {
        // No other thread is rendering this layer, so the cached input can go at once.
        releaseCachedInput();
    }
}

// Passes the change up until a layer has no parent; the manager therefore hears of the topmost
// layer, not of the sub-layer that changed. A null region means the whole image and marks the
// layers on the way. With a region the manager is told of the change and asked to render just that
// part.
void Layer::parametersChanged(const float* region)
{
    if (parent != nullptr)
    {
        if (region == nullptr)
            setNeedsRender(true);
        parent->parametersChanged(region);
    }
    else if (layerManager != nullptr)
    {
        if (region == nullptr)
        {
            layerManager->layerChanged(this, true);
        }
        else
        {
            layerManager->layerChanged(this, false);
            layerManager->requestRender(region);
        }
    }
    else
    {
        setNeedsRender(true);
    }
}

bool Layer::isBeingRendered() const
{
    const juce::SpinLock::ScopedLockType lock(renderStateLock);
    return renderingThread != nullptr;
}

// Returns the finished image if nothing changed and its size still fits the input, and renders
// otherwise. Without a context or input image there is no size to compare, so it renders each
// time. The image stays the layer's property; callers must not release it.
SxImageRgbaBytes* Layer::getRenderedImage(LayerRenderContext* context)
{
    const SxImageRgbaBytes* input = context != nullptr ? context->inputImage : nullptr;
    if (!needsRender() && sameSize(outputImage, input))
        return outputImage;
    {
        // From here on, markRenderState on another thread leaves the cached input alone. Clearing
        // markedDuringRender now means that a mark found at the end came during this render.
        const juce::SpinLock::ScopedLockType lock(renderStateLock);
        renderingThread = juce::Thread::getCurrentThreadId();
        markedDuringRender = false;
    }
    try
    {
        render(context);
    }
    catch (...)
    {
        // The layer renders again next time.
        const juce::SpinLock::ScopedLockType lock(renderStateLock);
        // needsRenderFlag goes back to true and the thread id is cleared before the exception
        // travels on. With a stale id, later marks would keep treating the layer as being
        // rendered.
        needsRenderFlag = true;
        markedDuringRender = false;
        renderingThread = nullptr;
        throw;
    }
    {
        // A cancelled render may have stopped half way.
        const juce::SpinLock::ScopedLockType lock(renderStateLock);
        // If a slider moves on another thread during the render, markedDuringRender is set and the
        // flag stays true, so the next call renders again. A mark made by the rendering thread
        // itself is not recorded and is overwritten here.
        needsRenderFlag = markedDuringRender || (context != nullptr && context->isCancelled());
        markedDuringRender = false;
        renderingThread = nullptr;
    }
    return outputImage;
}

void Layer::render(LayerRenderContext* context)
{
    // Dropped at the start, so the first getInputWithSubLayers of a render builds the input afresh
    // and later calls in that render can share it.
    releaseCachedInput();
    for (auto* attachment : attachments)
        attachment->render(context);
    ensureOutputImage(context);
}

void Layer::ensureOutputImage(LayerRenderContext* context)
{
    if (context != nullptr)
        ensureImageLike(outputImage, context->inputImage);
}

void Layer::ensureWorkImage(LayerRenderContext* context)
{
    if (context != nullptr)
        ensureImageLike(workImage, context->inputImage);
}

void Layer::releaseOutputImage()
{
    releaseImage(outputImage);
}

// Frees the caches of this layer, its sub-layers and its attachments. The flatten image is not
// among them; releaseFlattenImage drops that one.
void Layer::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    releaseRenderCache();
    releaseCachedInput();
    for (auto* sub : subLayers)
        sub->releaseRenderCaches(image, flag);
    releaseImage(workImage);
    for (auto* attachment : attachments)
        attachment->releaseRenderCaches(image, flag);
    releaseOutputImage();
}

void Layer::sourceImageChanged()
{
    releaseRenderCache();
    releaseCachedInput();
    // The sub-layers drop their caches as well, but this layer's own attachments are not told
    // here.
    for (auto* sub : subLayers)
        sub->releaseRenderCaches(nullptr, false);
    releaseImage(workImage);
    releaseOutputImage();
}

void Layer::renderRegionNow(const float* rect, bool flag)
{
    if (rect == nullptr)
        return;
    float copy[4] = { rect[0], rect[1], rect[2], rect[3] };
    LayerAppServices::get().renderPreviewRegion(copy, flag);
}

void Layer::renderWholeImageNow(bool flag)
{
    // Before the first render there is no output image, so the size comes from the owner's working
    // image.
    const SxImageRgbaBytes* image = outputImage;
    if (image == nullptr && ownerCallback != nullptr)
        image = ownerCallback->getWorkingImage();
    if (image == nullptr)
        return;
    // The corners are inclusive: an image of 100 by 50 gives 0, 0, 99, 49.
    const float rect[4] = { 0.0f, 0.0f, (float) (image->width - 1), (float) (image->height - 1) };
    renderRegionNow(rect, flag);
}

// ---------------------------------------------------------------------------
// Sub-layers

bool Layer::canAcceptSubLayer(const Layer* layer, const Layer* candidate)
{
    if (layer == nullptr || candidate == nullptr)
        return false;
    // Callers must ask this before inserting; insertSubLayer does not check it.
    return candidate->getSubLayerPosition() == 1 ? layer->acceptsSubLayersAbove() : layer->acceptsSubLayersBelow();
}

void Layer::insertSubLayer(Layer* sub, int position)
{
    if (sub == nullptr || sub == this)
        return;
    // Taking in an ancestor would close a loop in the tree, and the recursive walks would never
    // end.
    for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor == sub)
            return;

    // Detach before counting. If the layer is moved within the same parent, the position refers to
    // the list without it.
    if (sub->parent != nullptr)
        sub->parent->removeSubLayer(sub);

    // The list keeps all position 0 sub-layers before those at position 1; below is where the
    // second group starts. The new layer goes after index position, clamped to its own group. With
    // three below and two above, a below layer at position 4 lands at index 3, and an above layer
    // at position 0 also lands at 3, the start of its group.
    const int n = subLayers.size();
    int below = n;
    for (int i = 0; i < n; ++i)
    {
        if (subLayers.getUnchecked(i)->getSubLayerPosition() == 1)
        {
            below = i;
            break;
        }
    }
    const int index = sub->getSubLayerPosition() == 0 ? juce::jlimit(0, below, position + 1)
                                                      : juce::jlimit(below, n, position + 1);
    subLayers.insert(index, sub);

    sub->parent = this;
    setOwnerComponentRecursive(sub, ownerCallback);
    setLayerManagerRecursive(sub, layerManager);
    setNeedsRender(true);
}

void Layer::addSubLayer(Layer* sub)
{
    // The last index puts the layer at the end of its group.
    insertSubLayer(sub, subLayers.size() - 1);
}

void Layer::removeSubLayer(Layer* sub)
{
    if (sub == nullptr || !subLayers.contains(sub))
        return;
    // The sub-layer is detached but not deleted; from here on the caller owns it.
    subLayers.removeFirstMatchingValue(sub);
    sub->parent = nullptr;
    setOwnerComponentRecursive(sub, nullptr);
    setLayerManagerRecursive(sub, nullptr);
    setNeedsRender(true);
}

// Returns the source with the visible position 0 sub-layers applied, or the source itself when
// there are none. Either way the caller must not release the result.
SxImageRgbaBytes* Layer::getInputWithSubLayers(LayerRenderContext* context)
{
    SxImageRgbaBytes* source = getSourceImage(context);

    bool hasVisibleBelow = false;
    for (auto* sub : subLayers)
        if (sub->isVisible() && sub->getSubLayerPosition() == 0)
            hasVisibleBelow = true;

    bool stale = false;
    {
        const juce::SpinLock::ScopedLockType lock(renderStateLock);
        // Reads and clears the flag in one locked step, so a mark that arrives later is kept for
        // the next call.
        std::swap(stale, cachedInputStale);
    }
    if (hasVisibleBelow && source != nullptr)
    {
        // The source is compared by pointer and size, so new pixels in the same buffer go
        // unnoticed unless the layer is marked.
        if (!stale && cachedInput != nullptr && cachedInputSource == source && sameSize(cachedInput, source))
            return cachedInput;
        releaseCachedInput();
        // Sub-layers draw into this copy, which keeps the source image unchanged.
        cachedInput = new SxImageRgbaBytes(*source);
        cachedInputSource = source;
        renderSubLayersBelow(context, cachedInput);
        return cachedInput;
    }

    releaseCachedInput();
    return source;
}

void Layer::renderSubLayersBelow(LayerRenderContext* context, SxImageRgbaBytes* image)
{
    // They are applied in list order to the same image, so each works on the result of those
    // before it.
    for (auto* sub : subLayers)
    {
        if (!sub->isVisible() || sub->getSubLayerPosition() != 0)
            continue;
        // Each sub-layer gets its own copy of the context, which getRenderContext then returns.
        if (context != nullptr)
            sub->renderContext = *context;
        // A layer that is not a SubLayer is passed over without effect.
        if (auto* subLayer = dynamic_cast<SubLayer*>(sub))
            subLayer->applyAsSubLayerBelow(context, image);
    }
}

void Layer::renderSubLayersAbove(LayerRenderContext* context, SxImageRgbaBytes* image)
{
    for (auto* sub : subLayers)
    {
        if (!sub->isVisible() || sub->getSubLayerPosition() != 1)
            continue;
        if (context != nullptr)
            sub->renderContext = *context;
        if (auto* subLayer = dynamic_cast<SubLayer*>(sub))
            subLayer->applyAsSubLayerAbove(context, image);
    }
}

void Layer::prepareSubLayers(SxImageRgbaBytes* image)
{
    // Unlike the two render loops, this also reaches hidden sub-layers, at either position.
    for (auto* sub : subLayers)
        if (auto* subLayer = dynamic_cast<SubLayer*>(sub))
            subLayer->prepareAsSubLayer(image);
}

// ---------------------------------------------------------------------------
// Full resolution

void Layer::enterFullResolutionMode(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    // The caches go even if the mode is already on, but the walk down the tree happens only once.
    releaseRenderCache();
    releaseCachedInput();
    if (fullResolution)
        return;
    fullResolution = true;
    for (auto* sub : subLayers)
    {
        // beginFullResolution already enters the mode for the sub-layer and then informs its
        // attachments. The direct call after it finds fullResolution set, so it only drops the
        // caches again.
        sub->beginFullResolution(image, settings);
        sub->enterFullResolutionMode(image, settings);
    }
}

void Layer::leaveFullResolutionMode(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    releaseRenderCache();
    releaseCachedInput();
    if (!fullResolution)
        return;
    // Cleared before the walk, so the second call on each sub-layer stops early, as when entering.
    fullResolution = false;
    for (auto* sub : subLayers)
    {
        sub->endFullResolution(image, settings);
        sub->leaveFullResolutionMode(image, settings);
    }
}

void Layer::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    // The sub-layers come first, then this layer's attachments. The attachments are called even
    // when the mode was already on, because only enterFullResolutionMode checks for that.
    enterFullResolutionMode(image, settings);
    for (auto* attachment : attachments)
        attachment->beginFullResolution(image, settings);
}

void Layer::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    leaveFullResolutionMode(image, settings);
    for (auto* attachment : attachments)
        attachment->endFullResolution(image, settings);
}
