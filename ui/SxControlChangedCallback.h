#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A control (or a pop-up, or one of its buttons) changed its value.
class SxControlChangedCallback
{
public:
    virtual void controlChanged(juce::Component* control) {}

protected:
    ~SxControlChangedCallback() = default;
};
