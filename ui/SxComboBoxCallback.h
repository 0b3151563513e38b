#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxComboBoxCallback
{
public:
    virtual ~SxComboBoxCallback() = default;

    // A choice was made in the combo box.
    virtual void comboBoxItemChosen(juce::Component* comboBox) {}
};
