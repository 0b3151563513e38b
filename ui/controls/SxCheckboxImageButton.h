#pragma once

#include "ui/controls/SxImageButton.h"

// The small check-box image button: the image is fitted against the left edge
// and drawn at 65 % of its box, centred on it.
class SxCheckboxImageButton : public SxImageButton
{
public:
    explicit SxCheckboxImageButton(const juce::String& name = {}) : SxImageButton(name) {}

    // The box the current image is drawn into.
    juce::Rectangle<int> getImageBox() const;

public:
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};
