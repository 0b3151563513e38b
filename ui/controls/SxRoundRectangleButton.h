#pragma once

#include "ui/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A text button drawn as a rounded rectangle in four packed colours (alpha in
// the lowest byte, then red, green, blue): outline and fill, normal and pressed.
class SxRoundRectangleButton : public juce::Button, public SxUpdateComponent
{
public:
    SxRoundRectangleButton(const juce::String& name, const juce::String& text, const juce::String& tooltip,
                           int cornerSize, juce::uint32 outlineColour, juce::uint32 downOutlineColour,
                           juce::uint32 fillColour, juce::uint32 downFillColour);
    ~SxRoundRectangleButton() override;

    juce::Label* getLabel() const { return label; }

public:
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    juce::Label* label = nullptr;
    juce::String text;
    int cornerSize;
    juce::uint32 outlineColour, downOutlineColour, fillColour, downFillColour;
};
