#pragma once

#include "ui/lists/SxCallOutBox.h"

// A call-out box placed only to the right of its target or, when the right
// side scores worse, to its left.
class SxHorizontalCallOutBox : public SxCallOutBox
{
public:
    SxHorizontalCallOutBox(juce::Component& content, juce::Rectangle<int> targetArea, juce::Component* parent,
                           bool verticalOnly = false);
    ~SxHorizontalCallOutBox() override;

    void updatePosition(const juce::Rectangle<int>& newTargetArea, const juce::Rectangle<int>& newAvailableArea) override;
};
