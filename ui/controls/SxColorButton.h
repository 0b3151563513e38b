#pragma once

#include "ui/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A plain colour face used as a coloured toggle: no pop-up. Hover and press
// shift the channels; a frame style colour with alpha 0 turns shading and
// frame off, opaque black gives a single black frame, anything else a black
// inner and a white outer frame.
class SxColorButton : public juce::Button, public SxUpdateComponent
{
public:
    SxColorButton(const juce::String& name, juce::Colour colour, juce::Colour frameStyleColour, int framed);
    ~SxColorButton() override;

    void updateFromModel() override {}
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    // The channel shifts of the two shaded states.
    static int pressedShade(int value);
    static int hoverShade(int value);

    juce::Colour colour;
    juce::Colour frameStyleColour;
    int framed;
};
