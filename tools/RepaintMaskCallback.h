#pragma once

#include <juce_events/juce_events.h>

// Repaints the whole main document view when the message loop delivers it.
class RepaintMaskCallback : public juce::CallbackMessage
{
public:
    void messageCallback() override;
};
