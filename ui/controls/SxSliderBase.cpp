#include "ui/controls/SxSliderBase.h"

#include "ui/controls/SxSliderLookAndFeel.h"

#include <cmath>

SxSliderBase::SxSliderBase(const juce::String& name) : juce::Slider(name)
{
    lookAndFeel = getSharedSliderLookAndFeel();
    setSliderStyle(juce::Slider::LinearHorizontal);
    setLookAndFeel(lookAndFeel);
    valuePointer = nullptr;
    bytePointer = nullptr;
    setScrollWheelEnabled(false);
}

SxSliderBase::~SxSliderBase()
{
    setLookAndFeel(nullptr);
}

void SxSliderBase::valueChanged()
{
    if (valuePointer != nullptr)
        *valuePointer = (float) getValue();
    if (bytePointer != nullptr)
        *bytePointer = (juce::uint8) ((int) getValue() & 0xff);
    juce::Slider::valueChanged();
}

juce::String SxSliderBase::getTextFromValue(double value)
{
    const bool percent = getMaximum() - getMinimum() < 3.0;
    // Halfway values go to the even integer.
    const int number = (int) std::nearbyint(percent ? value * 100.0 : value);
    return juce::String(number) + getTextValueSuffix();
}

double SxSliderBase::getValueFromText(const juce::String& text)
{
    juce::String t = text.trimStart();
    const juce::String suffix = getTextValueSuffix();
    if (suffix.isNotEmpty() && t.endsWith(suffix))
        t = t.dropLastCharacters(suffix.length());
    while (t.startsWithChar('+'))
        t = t.substring(1).trimStart();
    double number = t.initialSectionContainingOnly("0123456789.,-").getDoubleValue();
    if (getMaximum() - getMinimum() < 3.0)
        number /= 100.0;
    return number;
}

void SxSliderBase::setSliderEnabled(bool enabled)
{
    setLookAndFeel(lookAndFeel);
    setEnabled(enabled);
}

void SxSliderBase::refreshFromBoundValue()
{
    // A bound value outside the range (a damaged stored setting) is clamped
    // into it, and a non-finite one keeps the slider's own value; either is
    // written back, so renders see what the slider shows. A slider never holds
    // NaN: the framework would see a change on every update for ever.
    const auto inRange = [this](double v) { return std::isfinite(v) ? juce::jlimit(getMinimum(), getMaximum(), v) : getValue(); };
    if (valuePointer != nullptr)
    {
        const double v = inRange(*valuePointer);
        if ((double) *valuePointer != v)
            *valuePointer = (float) v;
        setValue(v, juce::dontSendNotification);
    }
    if (bytePointer != nullptr)
    {
        const double v = inRange(*bytePointer);
        if ((double) *bytePointer != v)
            *bytePointer = (juce::uint8) v;
        setValue(v, juce::dontSendNotification);
    }
}
