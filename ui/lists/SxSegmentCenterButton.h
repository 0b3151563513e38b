#pragma once

#include "ui/lists/SxSegmentButton.h"

// A segment between the two ends.
class SxSegmentCenterButton : public SxSegmentButton
{
public:
    explicit SxSegmentCenterButton(const juce::String& name) : SxSegmentButton(name) {}

public:
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};
