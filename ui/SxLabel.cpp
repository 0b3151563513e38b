/*
 * Sets up a label without notifying listeners and measures its text.
 */
#include "ui/SxLabel.h"

SxLabel::SxLabel(const juce::String& componentName, const juce::String& text)
{
    setName(componentName);
    setText(text, juce::dontSendNotification);
}

int SxLabel::getTextWidth()
{
    // The cast comes before the addition: a text width of 57.8 and a left border of 5 give 62.
    return (int) getFont().getStringWidthFloat(getText()) + getBorderSize().getLeft();
}
