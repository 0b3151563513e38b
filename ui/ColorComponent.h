#pragma once

#include "ui/SxComponent.h"

// Fills itself with the colour its owner assigns.
class ColorComponent : public SxComponent
{
public:
    ColorComponent() : SxComponent(juce::String()) {}
    ~ColorComponent() override { deleteAllChildren(); }

    void paint(juce::Graphics& g) override { g.fillAll(colour); }

    juce::Colour colour { juce::Colours::transparentBlack };
};
