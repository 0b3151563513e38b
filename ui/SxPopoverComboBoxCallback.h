#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
class SxPopoverComboBox;

class SxPopoverComboBoxCallback
{
public:
    virtual void popoverItemChosen(SxPopoverComboBox* box, int index) {}
    // The pop-over's call-out box closed without a choice (Escape, a click
    // outside); control is the call-out box.
    virtual void popoverControlChanged(SxPopoverComboBox* box, juce::Component* control) {}

protected:
    ~SxPopoverComboBoxCallback() = default;
};
