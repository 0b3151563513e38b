#pragma once

#include "ui/controls/SxSliderLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxSliderLookAndFeel;

// A slider bound to a float (and, when one is bound, a byte) owned elsewhere:
// each announced change writes the bound value before the listeners hear of
// it. Small ranges (under 3) show and read values as percentages.
class SxSliderBase : public juce::Slider
{
public:
    explicit SxSliderBase(const juce::String& name);
    ~SxSliderBase() override;

    void valueChanged() override;
    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;

    virtual void setSliderEnabled(bool enabled);

    // Shows the bound values without announcing a change.
    void refreshFromBoundValue();

    void setValuePointer(float* value) { valuePointer = value; }
    void setBytePointer(juce::uint8* value) { bytePointer = value; }

    SxSliderLookAndFeel* lookAndFeel = nullptr;
    float* valuePointer = nullptr;
    juce::uint8* bytePointer = nullptr;
};
