/*
 * Differs from the one-pixel frame only in the line thickness its paint passes to the shared
 * drawing helper.
 */
#pragma once

#include "ui/SxComponent.h"

// The selection frame with two-pixel lines.
class WhiteTurquoiseThickBorderComponent : public SxComponent
{
public:
    WhiteTurquoiseThickBorderComponent() : SxComponent(juce::String()) {}
    ~WhiteTurquoiseThickBorderComponent() override { deleteAllChildren(); }

    void paint(juce::Graphics& g) override;
};
