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
    if (valuePointer != nullptr)
        setValue(*valuePointer, juce::dontSendNotification);
    if (bytePointer != nullptr)
        setValue(*bytePointer, juce::dontSendNotification);
}
