#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The slider skin of the whole application: a thin two-colour track (filled
// left of the thumb, light right of it) and a round thumb picture. One shared
// instance, made on first use and never deleted.
class SxSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxSliderLookAndFeel();

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    void drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider) override;
    void drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    int getSliderPopupPlacement(juce::Slider& slider) override;

    // The process-wide instance (the same one the main component hands out).
    static SxSliderLookAndFeel* getShared();

private:
    juce::Image thumbImage;
};

// The shared slider skin, created on the first call.
SxSliderLookAndFeel* getSharedSliderLookAndFeel();
