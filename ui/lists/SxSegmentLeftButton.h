#pragma once

#include "ui/lists/SxSegmentButton.h"

// The left end of a row, also a row of one segment.
class SxSegmentLeftButton : public SxSegmentButton
{
public:
    explicit SxSegmentLeftButton(const juce::String& name) : SxSegmentButton(name) {}

public:
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};
