/*
 * Draws the alert's message across the whole component, using whatever text holds at each repaint.
 */
#include "ui/lists/SxAlertPaintComponent.h"

void SxAlertPaintComponent::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    g.setColour(juce::Colour(250, 250, 250));
    g.setFont(juce::Font(17.0f, juce::Font::plain));
    g.drawFittedText(text, 0, 0, getWidth(), getHeight(), juce::Justification::topLeft, 8, 1.0f);
}
