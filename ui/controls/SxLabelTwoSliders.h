#pragma once

#include "ui/controls/SxSlider.h"

// A caption, a second caption at the middle and two sliders side by side.
class SxLabelTwoSliders : public SxSlider
{
public:
    SxLabelTwoSliders(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                      const juce::String& secondaryText);
    ~SxLabelTwoSliders() override;

    void updateFromModel() override;
    void setSliderEnabled(bool enabled) override;

    void setSecondValuePointer(float* value);
    // Registers the layer on both sliders.
    void addLayerListener(Layer* layer);

    SxSliderBase* secondSlider = nullptr;
    juce::Label* label = nullptr;
    juce::Label* secondaryLabel = nullptr;
};
