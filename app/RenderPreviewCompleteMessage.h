#pragma once

#include <juce_events/juce_events.h>

class RenderThread;

// Posted by a preview render thread when it has rendered: on the message
// thread it completes the render (GenericAppComponent::completePreviewRender).
// A render completed before the message arrives clears the thread, and the
// message then does nothing.
class RenderPreviewCompleteMessage : public juce::CallbackMessage
{
public:
    explicit RenderPreviewCompleteMessage(RenderThread* renderThread) : thread(renderThread) {}

    void messageCallback() override;

    // The render this message completes; null once it was completed otherwise.
    RenderThread* thread;
};
