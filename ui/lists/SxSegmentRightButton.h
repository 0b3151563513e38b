#pragma once

#include "ui/lists/SxSegmentButton.h"

// The right end of a row; chosen, it keeps full strength in a disabled row.
class SxSegmentRightButton : public SxSegmentButton
{
public:
    explicit SxSegmentRightButton(const juce::String& name) : SxSegmentButton(name) {}

public:
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};
