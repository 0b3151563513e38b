/*
 * Builds the caption as a child label of the button.
 */
#include "ui/ButtonCaption.h"

juce::Label* addButtonCaption(juce::Component& button, const juce::String& name, const juce::String& text,
                              float centreY)
{
    auto* label = new juce::Label(name, text);
    label->setFont(juce::Font(12.0f, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setSize(190, 23);
    button.addAndMakeVisible(label);
    // This works from the parent's current size, so the label is added and sized first: in a 200 x
    // 100 button, centreY 0.45 puts its centre at (100, 45).
    label->setCentreRelative(0.5f, centreY);
    label->setJustificationType(juce::Justification::centred);
    label->setInterceptsMouseClicks(false, false);
    return label;
}
