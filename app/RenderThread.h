#pragma once

#include "app/RenderPreviewCompleteMessage.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

class GenericAppComponent;

// The background preview render ("Rendering..."): renders the owner's layer
// stack over its rectangle, then posts its completion message. The flattened
// image is taken on the message thread. The message is posted also when the
// render failed.
class RenderThread : public juce::Thread
{
public:
    // rect: {x0, y0, x1, y1} in working-image pixels, already clipped.
    RenderThread(GenericAppComponent* owner, const float* rect);
    ~RenderThread() override;

    void run() override;

    // Runs a render of the stack; false when it threw (memory refused, or any
    // other failure), which is caught here: a failed render still ends.
    static bool renderGuarded(const std::function<void()>& render);

    GenericAppComponent* owner;
    juce::ReferenceCountedObjectPtr<RenderPreviewCompleteMessage> completionMessage;
    float renderRect[4];
    // Set before the completion message is posted when the render failed.
    std::atomic<bool> failed { false };
};
