#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The button that opens the preset group list: a down chevron and the current
// group's name.
class PresetGroupButton : public juce::Button
{
public:
    PresetGroupButton(const juce::String& name, juce::Colour textColour);

    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    juce::Colour textColour;
};
