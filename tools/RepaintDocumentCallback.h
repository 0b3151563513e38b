#pragma once

#include <juce_events/juce_events.h>

// Repaints the main document view when the message loop delivers it.
class RepaintDocumentCallback : public juce::CallbackMessage
{
public:
    void messageCallback() override;
};
