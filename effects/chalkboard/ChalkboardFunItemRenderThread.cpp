/*
 * Composites the effect's chalk items one after another on a worker thread, using its own copies
 * of the band and render context; the effect is held by reference and must outlive the thread.
 */
#include "effects/chalkboard/ChalkboardFunItemRenderThread.h"

#include "core/RowBands.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"

ChalkboardFunItemRenderThread::ChalkboardFunItemRenderThread(ChalkboardEffect& owner, const float* rect,
                                                             const LayerRenderContext& renderContext)
    : juce::Thread("ChalkboardFunItemRenderThread"), effect(owner), context(renderContext)
{
    for (int k = 0; k < 4; ++k)
        band[k] = rect[k];
}

void ChalkboardFunItemRenderThread::run()
{
    if (effect.outputImage == nullptr)
        return;
    // The band's row loops stop with the render; the rendering thread sees the flag.
    const RowBands::CancelScope cancellable(context.cancel);
    try
    {
        // Entries that are not chalk items fail the cast and are passed over.
        for (auto* item : effect.getFunItems(nullptr))
            if (auto* chalk = dynamic_cast<SxChalkboardFunItem*>(item))
                effect.compositeChalkItem(*effect.outputImage, chalk, &context, band);
    }
    catch (const RowBands::Cancelled&)
    {
    }
}
