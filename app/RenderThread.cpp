#include "app/RenderThread.h"

#include "app/GenericAppComponent.h"
#include "layers/LayerManager.h"

RenderThread::RenderThread(GenericAppComponent* renderOwner, const float* rect)
    : juce::Thread("Rendering..."), owner(renderOwner), completionMessage(new RenderPreviewCompleteMessage(this))
{
    for (int i = 0; i < 4; ++i)
        renderRect[i] = rect[i];
}

RenderThread::~RenderThread()
{
    stopThread(-1);
    completionMessage->thread = nullptr;
}

bool RenderThread::renderGuarded(const std::function<void()>& render)
{
    try
    {
        render();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void RenderThread::run()
{
    if (auto* stack = owner->getLayerManager())
        failed = !renderGuarded([&] { stack->renderLayersFlattened(renderRect, false, false); });
    completionMessage->post();
}
