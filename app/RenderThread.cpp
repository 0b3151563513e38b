/*
 * Renders the stack in a loop on a background thread until no request is waiting, then posts one
 * completion message. supersede() merges rectangles into nextRect and raises cancelled;
 * takeNextRequest() moves them into renderRect and lowers it again. Both work under requestLock,
 * which also guards finished, so a request is either picked up by the loop or refused.
 */
#include "app/RenderThread.h"

#include "app/GenericAppComponent.h"
#include "core/Helpers.h"
#include "layers/LayerManager.h"
#include "layers/ScopedRenderCancellation.h"

#include <algorithm>

RenderThread::RenderThread(GenericAppComponent* renderOwner, const float* rect)
    : juce::Thread("Rendering..."), owner(renderOwner), completionMessage(new RenderPreviewCompleteMessage(this))
{
    std::copy(rect, rect + 4, renderRect);
    setEmptyRect(nextRect);
}

RenderThread::~RenderThread()
{
    cancelled = true; // a render still running stops at its next step
    stopThread(-1);
    // The message is reference-counted and can outlive this object, so its pointer is cleared,
    // after the join, when run() can no longer post.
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

bool RenderThread::supersede(const float* rect)
{
    std::lock_guard<std::mutex> lock(requestLock);
    if (finished)
        return false;
    // Only the first waiting request sets the time. With requests at 100 ms and 130 ms and a stop
    // at 150 ms, the measured time is 50 ms.
    if (!requestWaiting)
        cancelRequestedMs = juce::Time::getMillisecondCounterHiRes();
    unionRect(nextRect, rect);
    requestWaiting = true;
    cancelled = true;
    return true;
}

bool RenderThread::takeNextRequest(bool renderWasCancelled)
{
    std::lock_guard<std::mutex> lock(requestLock);
    // Setting finished under the same lock as this test leaves no gap in which supersede() could
    // accept a request that nobody renders.
    if (!requestWaiting || threadShouldExit())
    {
        finished = true;
        return false;
    }
    // A request that arrived after the render had ended, but before this lock, is taken without
    // being counted as a stopped render.
    if (renderWasCancelled)
    {
        ++supersededRenders;
        const double stopMs = juce::Time::getMillisecondCounterHiRes() - cancelRequestedMs;
        longestStopMs = std::max(longestStopMs.load(), stopMs);
    }
    std::copy(nextRect, nextRect + 4, renderRect);
    setEmptyRect(nextRect);
    requestWaiting = false;
    cancelled = false;
    return true;
}

void RenderThread::run()
{
    auto* stack = owner->getLayerManager();
    if (stack != nullptr)
    {
        const ScopedRenderCancellation cancellable(cancelled);
        // A request waiting when a render failed is rendered too: the failure
        // was of settings that nobody waits for any more.
        do
        {
            // Assigned on every pass, so a later successful render clears an earlier failure.
            failed = !renderGuarded([&] { stack->renderLayersFlattened(renderRect, false, false); });
        } while (takeNextRequest(cancelled.load()));
    }
    {
        // Needed when there is no stack: the loop, which otherwise sets finished, has not run.
        std::lock_guard<std::mutex> lock(requestLock);
        finished = true;
    }
    completionMessage->post();
}
