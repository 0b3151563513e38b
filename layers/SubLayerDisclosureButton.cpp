/*
 * Paints the fold triangle about the button's centre, taking its direction from the toggle state
 * and darkening it under the mouse.
 */
#include "layers/SubLayerDisclosureButton.h"

void SubLayerDisclosureButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    juce::Colour fill(81, 196, 212);
    if (isMouseOver || isButtonDown)
        fill = fill.darker(0.15f);
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float cx = centre.x, cy = centre.y;
    // Either triangle is 8 along its flat side and 5 deep, so toggling turns it without changing
    // its size.
    juce::Path triangle;
    if (getToggleState())
        triangle.addTriangle(cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    else
        triangle.addTriangle(cx - 2.0f, cy - 4.0f, cx - 2.0f, cy + 4.0f, cx + 3.0f, cy);
    g.setColour(fill);
    g.fillPath(triangle);
}
