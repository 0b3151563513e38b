#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Listener of a document tool.
class SxToolCallback
{
public:
    // A control of the tool's option panel changed.
    virtual void toolControlChanged(juce::Component* control) {}
    // The tool was switched on or off.
    virtual void toolActivationChanged(juce::Component* tool, bool active) {}

protected:
    ~SxToolCallback() = default;
};
