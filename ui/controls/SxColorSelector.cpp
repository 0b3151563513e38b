#include "ui/controls/SxColorSelector.h"

namespace
{
int selectorOptions(bool showAlpha)
{
    return juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
           | juce::ColourSelector::showColourspace | (showAlpha ? juce::ColourSelector::showAlphaChannel : 0);
}
}

SxColorSelector::SxColorSelector(bool showAlpha) : juce::ColourSelector(selectorOptions(showAlpha), 4, 7)
{
    // Drawn on the dark pop-up: no background of its own, light slider names.
    setColour(backgroundColourId, juce::Colours::transparentBlack);
    setColour(labelTextColourId, juce::Colour(250, 250, 250));
    static const char* const names[] = { "Red", "Green", "Blue", "Alpha" };
    for (int i = 0; i < 4; ++i)
        if (auto* slider = getChannelSlider(i))
        {
            slider->setTextBoxStyle(juce::Slider::TextBoxLeft, false, 40, 20);
            slider->setTextBoxIsEditable(true);
            slider->setName(names[i]);
        }
}

SxColorSelector::~SxColorSelector() = default;

bool SxColorSelector::showsAlphaChannel() const
{
    const auto* alphaSlider = getChannelSlider(3);
    return alphaSlider != nullptr && alphaSlider->isVisible();
}

juce::Slider* SxColorSelector::getChannelSlider(int index) const
{
    // The framework adds its four channel sliders in this order and no other slider.
    int found = 0;
    for (auto* child : getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*>(child))
            if (found++ == index)
                return slider;
    return nullptr;
}
