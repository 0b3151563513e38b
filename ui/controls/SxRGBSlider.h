#pragma once

#include "ui/controls/SxSlider.h"

// Red, green and blue strength sliders with captions "Red"/"Green"/"Blue" or,
// compact, "R"/"G"/"B". The inner slider is red, secondSlider blue and
// thirdSlider green; every bubble opens in the main component.
class SxRGBSlider : public SxSlider
{
public:
    SxRGBSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText, bool compact);
    ~SxRGBSlider() override;

    // Red, then blue, then green.
    void updateFromModel() override;

    void setSecondValuePointer(float* value);
    void setThirdValuePointer(float* value);
    // Registers the layer on all three sliders.
    void addLayerListener(Layer* layer);

    SxSliderBase* secondSlider = nullptr;
    SxSliderBase* thirdSlider = nullptr;
};
