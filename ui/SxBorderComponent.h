#pragma once

#include "ui/SxComponent.h"

// A one-pixel frame in a given colour with a black line inside it.
class SxBorderComponent : public SxComponent
{
public:
    explicit SxBorderComponent(juce::Colour colour) : SxComponent(juce::String()), borderColour(colour) {}
    ~SxBorderComponent() override { deleteAllChildren(); }

    void paint(juce::Graphics& g) override
    {
        g.setColour(juce::Colours::black);
        g.drawRect(1, 1, getWidth() - 2, getHeight() - 2, 1);
        g.setColour(borderColour);
        g.drawRect(0, 0, getWidth(), getHeight(), 1);
    }

    juce::Colour borderColour;
};
