#pragma once

#include "ui/controls/SxSlider.h"

// A caption, an optional right-hand caption, one slider over -1 to 1 that
// starts at 0, and a centre tick behind the slider.
class SxNegativeToOneLabelSlider : public SxSlider
{
public:
    SxNegativeToOneLabelSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                               const juce::String& rightText);
    ~SxNegativeToOneLabelSlider() override;
};
