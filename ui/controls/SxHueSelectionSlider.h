/*
 * Declares a hue slider that owns its skin and forwards button clicks to whoever sets the
 * callback.
 */
#pragma once

#include "ui/controls/SxHueSelectSliderLookAndFeel.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxSlider.h"

#include <memory>

class SxHueSelectSliderLookAndFeel;

// A caption over a rainbow hue bar (value 0 to 1 is the hue).
class SxHueSelectionSlider : public SxSlider, public juce::Button::Listener, public SxControlChangedCallback
{
public:
    SxHueSelectionSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText);
    ~SxHueSelectionSlider() override;

    void buttonClicked(juce::Button* button) override;
    // Empty on purpose: the caption and the slider are children and paint themselves.
    void paint(juce::Graphics&) override {}

    // Not owned; may stay null, and clicks are then dropped.
    SxControlChangedCallback* controlCallback = nullptr;

private:
    std::unique_ptr<SxHueSelectSliderLookAndFeel> hueSkin;
};
