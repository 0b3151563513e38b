#pragma once

#include "ui/controls/SxSliderLookAndFeel.h"

// The hue-bar skin: a rainbow bar with two triangular markers at the thumb
// position. Each hue slider makes its own.
class SxHueSelectSliderLookAndFeel : public SxSliderLookAndFeel
{
public:
    void drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider) override;
    void drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;
    int getSliderThumbRadius(juce::Slider& slider) override;

    // The bar's gradient for a slider of that size: stops every 0.02 of hue.
    static juce::ColourGradient makeHueGradient(int width, int height);
};
