#pragma once

#include "ui/SxComponent.h"

// Fills itself with one packed colour (alpha in the lowest byte, then red,
// green, blue); 0x343434FF is opaque grey 52.
class SxColorComponent : public SxComponent
{
public:
    SxColorComponent();
    ~SxColorComponent() override;

    void paint(juce::Graphics& g) override;
    virtual void setFillColour(juce::uint32 value);

public:
    juce::uint32 colour = 0xffffffffu;
};
