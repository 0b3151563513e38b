#include "effects/chalkboard/ChalkboardFunItemRenderThread.h"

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
    for (auto* item : effect.getFunItems(nullptr))
        if (auto* chalk = dynamic_cast<SxChalkboardFunItem*>(item))
            effect.compositeChalkItem(*effect.outputImage, chalk, &context, band);
}
