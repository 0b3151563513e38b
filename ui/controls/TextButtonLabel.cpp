/*
 * Builds the caption, adds it to the button and returns the raw pointer, so that the caller can
 * delete it.
 */
#include "ui/controls/TextButtonLabel.h"

#include "ui/SxComponentOperations.h"

juce::Label* makeTextButtonLabel(juce::Component& button, const juce::String& name, const juce::String& text)
{
    auto* label = new juce::Label(name + "label", text);
    label->setFont(juce::Font(12.0f, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(juce::Justification::centred);
    label->setInterceptsMouseClicks(false, false);
    button.addAndMakeVisible(label);
    // Set after adding, because the expression needs the parent's size.
    sxSetBounds(*label, "0, 0, left + parent.width, top + parent.height");
    return label;
}
