/*
 * Paints a tab whose shade follows the mouse and whose chevron follows showMore.
 */
#include "presets/SxExpandTabButton.h"

SxExpandTabButton::SxExpandTabButton(const juce::String& name) : juce::Button(name) {}

void SxExpandTabButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Path tab;
    // Runs 6 pixels past the bottom edge, where the component clips it.
    tab.addRoundedRectangle(0.0f, 0.0f, w, h + 6.0f, 6.0f, 6.0f, true, true, false, false);
    juce::Colour fill(0xffe8e8e8);
    if (isButtonDown)
        fill = fill.darker(0.15f);
    else if (isMouseOver)
        fill = fill.darker(0.07f);
    g.setColour(fill);
    g.fillPath(tab);

    // y grows downwards, so s = -3 puts the ends 3 below cy and the tip 3 above it, pointing up.
    const float cx = w / 2.0f, cy = h / 2.0f + 1.0f, s = showMore ? -3.0f : 3.0f;
    juce::Path chevron;
    chevron.startNewSubPath(cx - 6.0f, cy - s);
    chevron.lineTo(cx, cy + s);
    chevron.lineTo(cx + 6.0f, cy - s);
    g.setColour(isEnabled() ? juce::Colour(0xff4a4a4a) : juce::Colour(0xffa0a0a0));
    g.strokePath(chevron, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
