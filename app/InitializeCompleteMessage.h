#pragma once

#include <juce_events/juce_events.h>

// Posted once at the end of the application's start: runs the main
// component's application-started step and then lets OpenGL paint the window.
class InitializeCompleteMessage : public juce::CallbackMessage
{
public:
    void messageCallback() override;
};
