#pragma once

#include "app/RenderPreviewCompleteMessage.h"

#include <juce_core/juce_core.h>

class GenericAppComponent;

// The background preview render ("Rendering..."): renders the owner's layer
// stack over its rectangle, then posts its completion message. The flattened
// image is taken on the message thread.
class RenderThread : public juce::Thread
{
public:
    // rect: {x0, y0, x1, y1} in working-image pixels, already clipped.
    RenderThread(GenericAppComponent* owner, const float* rect);
    ~RenderThread() override;

    void run() override;

    GenericAppComponent* owner;
    juce::ReferenceCountedObjectPtr<RenderPreviewCompleteMessage> completionMessage;
    float renderRect[4];
};
