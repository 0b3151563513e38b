#pragma once

namespace juce
{
class Component;
}

class SxComboBoxCallback
{
public:
    virtual ~SxComboBoxCallback() = default;

    // A choice was made in the combo box.
    virtual void comboBoxItemChosen(juce::Component* comboBox) {}
};
