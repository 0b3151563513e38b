/*
 * Draws the chevron and the group name by hand, both dimmed by one opacity taken from the button's
 * state.
 */
#include "presets/PresetGroupButton.h"

#include "ui/BuiltInArtwork.h"

PresetGroupButton::PresetGroupButton(const juce::String& name, juce::Colour colour)
    : juce::Button(name), textColour(colour)
{
}

void PresetGroupButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    float opacity = 1.0f;
    if (! isEnabled())
        opacity = 0.4f;
    else if (isButtonDown)
        opacity = 0.5f;
    else if (isMouseOver)
        opacity = 0.75f;

    const auto chevron = BuiltInArtwork::getImage("presetArrowDownDark");
    g.setOpacity(opacity);
    g.drawImageWithin(chevron, 0, 0, 41, getHeight(), juce::RectanglePlacement::centred);

    // setColour replaces the opacity set for the chevron, so the text colour has to carry it
    // itself.
    g.setColour(textColour.withMultipliedAlpha(opacity));
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    // Leaves 4 pixels free at the right.
    g.drawFittedText(getButtonText(), 38, 0, juce::jmax(0, getWidth() - 42), getHeight(),
                     juce::Justification::centredLeft, 1, 0.8f);
}
