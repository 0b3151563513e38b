#pragma once

#include "ui/SxComponent.h"

// The selection frame: a white line outside a turquoise one, one pixel each.
class WhiteTurquoiseBorderComponent : public SxComponent
{
public:
    WhiteTurquoiseBorderComponent() : SxComponent(juce::String()) {}
    ~WhiteTurquoiseBorderComponent() override { deleteAllChildren(); }

    void paint(juce::Graphics& g) override;
};
