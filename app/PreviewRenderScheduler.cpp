/*
 * Routes each preview request to one of four outcomes and owns the single preview thread. A caller
 * asks admit() first and calls start() only on Admission::start. The thread object stays in place
 * after its run ends, until discardFinished(), and a request in that gap only leaves a mark for
 * takeRequestAfterLastRender(). Between beginFullSizeRender() and endFullSizeRender() requests
 * merge into one held rectangle.
 */
#include "app/PreviewRenderScheduler.h"

#include "app/RenderThread.h"
#include "core/Helpers.h"

#include <algorithm>
#include <utility>

PreviewRenderScheduler::PreviewRenderScheduler()
{
    setEmptyRect(heldRect);
}

PreviewRenderScheduler::~PreviewRenderScheduler() = default; // joins a running render

PreviewRenderScheduler::Admission PreviewRenderScheduler::admit(const float* rect, bool showOverlay)
{
    requestTimeMs = juce::Time::getMillisecondCounterHiRes();
    // Tested before previewBlocked, so a request that arrives during a full-size render is held
    // even while previews are blocked.
    if (fullSizeRenderRunning)
    {
        unionRect(heldRect, rect);
        heldRequestShowsOverlay = heldRequestShowsOverlay || showOverlay;
        requestHeld = true;
        return Admission::held;
    }
    if (previewBlocked)
        return Admission::dropped;
    if (thread != nullptr)
    {
        if (thread->supersede(rect))
            return Admission::superseded;
        requestAfterLastRender = true;
        return Admission::dropped;
    }
    return Admission::start;
}

void PreviewRenderScheduler::start(GenericAppComponent& owner, const float* rect)
{
    thread = std::make_unique<RenderThread>(&owner, rect);
    thread->startThread();
}

RenderThread* PreviewRenderScheduler::join()
{
    // A timeout of -1 waits without limit, so the thread has ended when the pointer is returned.
    if (thread != nullptr)
        thread->stopThread(-1);
    return thread.get();
}

void PreviewRenderScheduler::discardFinished()
{
    thread.reset();
    requestAfterLastRender = false;
}

bool PreviewRenderScheduler::takeRequestAfterLastRender()
{
    return std::exchange(requestAfterLastRender, false);
}

void PreviewRenderScheduler::beginFullSizeRender()
{
    rendering = true;
    fullSizeRenderRunning = true;
}

bool PreviewRenderScheduler::endFullSizeRender(float* rect, bool& showOverlay)
{
    rendering = false;
    fullSizeRenderRunning = false;
    // With nothing held, rect and showOverlay keep the caller's values.
    if (!requestHeld)
        return false;
    std::copy(heldRect, heldRect + 4, rect);
    showOverlay = heldRequestShowsOverlay;
    requestHeld = false;
    heldRequestShowsOverlay = false;
    setEmptyRect(heldRect);
    return true;
}
