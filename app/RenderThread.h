#pragma once

#include "app/RenderPreviewCompleteMessage.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>

class GenericAppComponent;

// The background preview render ("Rendering..."): renders the owner's layer
// stack over its rectangle, then posts its completion message. The flattened
// image is taken on the message thread. The message is posted also when the
// render failed; failed tells of the last render only.
//
// A newer request supersedes the render that runs: the render stops at its
// next step (between layers, or around the bands of a two-band effect), its
// incomplete result is dropped and the thread renders again over the union of
// the rectangles, until a render ends that no request has superseded.
class RenderThread : public juce::Thread
{
public:
    // rect: {x0, y0, x1, y1} in working-image pixels, already clipped.
    RenderThread(GenericAppComponent* owner, const float* rect);
    ~RenderThread() override; // a render still running stops at its next step; joins

    void run() override;

    // Message thread: asks for a render of rect (clipped) after the one that
    // runs, which is told to stop. False once the thread has rendered its last
    // request (the completion's catch-up render then shows the change).
    bool supersede(const float* rect);

    // Runs a render of the stack; false when it threw (memory refused, or any
    // other failure), which is caught here: a failed render still ends.
    static bool renderGuarded(const std::function<void()>& render);

    GenericAppComponent* owner;
    juce::ReferenceCountedObjectPtr<RenderPreviewCompleteMessage> completionMessage;
    float renderRect[4];
    // Set before the completion message is posted when the render failed.
    std::atomic<bool> failed { false };
    // Renders that a newer request stopped, and the longest time one of them
    // took from the request to its stop, in milliseconds.
    std::atomic<int> supersededRenders { 0 };
    std::atomic<double> longestStopMs { 0.0 };

private:
    // Takes the next request into renderRect; false when none is waiting
    // (the thread has then rendered its last one).
    bool takeNextRequest(bool renderWasCancelled);

    std::atomic<bool> cancelled { false };
    std::mutex requestLock;
    bool requestWaiting = false;
    bool finished = false;
    float nextRect[4];
    double cancelRequestedMs = 0.0;
};
