/*
 * Renders the stack at full size, ends full resolution and, when rerenderPreview is set, renders
 * the preview, all on the activity window's thread. Both renders go through
 * RenderThread::renderGuarded, so an exception in either ends up in failed instead of leaving
 * run().
 */
#include "app/RenderHiResActivityThread.h"

#include "app/GenericAppComponent.h"
#include "app/RenderThread.h"
#include "app/StaticImageLayer.h"
#include "core/SxSmartPtr.h"
#include "layers/LayerManager.h"

RenderHiResActivityThread::RenderHiResActivityThread(const juce::String& message, int stopTimeoutMs,
                                                     GenericAppComponent* renderOwner, LayerManager* stack)
    : ThreadedActivityWindow(message, stopTimeoutMs), owner(renderOwner), layerManager(stack)
{
}

void RenderHiResActivityThread::run()
{
    failed = !RenderThread::renderGuarded(
        [this] { owner->fullSizeResult.reset(layerManager->renderLayersFlattened(nullptr, false, true)); });
    auto* bottom = owner->getStaticImageLayer();
    // Runs after a failed render too, so the stack does not stay at full resolution.
    layerManager->endFullResolution(owner->getWorkingImage(), bottom != nullptr ? bottom->image : nullptr);
    if (rerenderPreview)
    {
        layerManager->fullSizeRender = false;
        // The bottom layer gets the working image back before the preview is rendered from the
        // stack.
        if (bottom != nullptr)
            bottom->image = owner->getWorkingImage();
        if (!RenderThread::renderGuarded(
                [this] {
                    owner->previewImage =
                        shareRef(layerManager->renderLayersFlattened(nullptr, false, false));
                }))
        {
            owner->previewImage.reset();
            failed = true;
        }
    }
}
