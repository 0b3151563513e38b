#pragma once

namespace juce
{
class Component;
}
class SxPopoverComboBox;

class SxPopoverComboBoxCallback
{
public:
    virtual void popoverItemChosen(SxPopoverComboBox* box, int index) {}
    // A control inside the pop-over changed.
    virtual void popoverControlChanged(juce::Component* control) {}

protected:
    ~SxPopoverComboBoxCallback() = default;
};
