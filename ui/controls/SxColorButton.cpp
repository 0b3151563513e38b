/*
 * Paints a flat colour button whose face changes shade under the mouse. Pressed wins over hover,
 * and the chosen shift is applied to red, green and blue separately, while alpha is handled on its
 * own. The frame is drawn after the fill, since the fill covers the whole area.
 */
#include "ui/controls/SxColorButton.h"

SxColorButton::SxColorButton(const juce::String& name, juce::Colour c, juce::Colour frameStyle, int framing)
    : juce::Button(name), colour(c), frameStyleColour(frameStyle), framed(framing)
{
    repaint();
}

SxColorButton::~SxColorButton() = default;

// Maps 0-89 to 90-179, keeps 90-179 and maps 180-255 to 90-165, so the result fits a byte without
// clamping.
int SxColorButton::pressedShade(int v)
{
    if (v < 90)
        return v + 90;
    if (v >= 180)
        return v - 90;
    return v;
}

// Maps 0-40 to 90-130, 41-129 to 91-179 and 130-255 to 90-215, which again needs no clamping.
int SxColorButton::hoverShade(int v)
{
    if (v <= 40)
        return v + 90;
    if (v < 130)
        return v + 50;
    return v - 40;
}

void SxColorButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth();
    const int h = getHeight();
    auto doubleFrame = [&] {
        g.setColour(juce::Colours::black);
        g.drawRect(1, 1, w - 2, h - 2, 1);
        g.setColour(juce::Colours::white);
        g.drawRect(0, 0, w, h, 1);
    };

    if (isButtonDown || isMouseOver)
    {
        if (frameStyleColour.getAlpha() == 0)
            return;
        auto shade = [isButtonDown](int v) { return isButtonDown ? pressedShade(v) : hoverShade(v); };
        // A fully transparent colour is shaded with alpha 40, as the shade would otherwise be
        // invisible.
        const int alpha = colour.getAlpha() != 0 ? colour.getAlpha() : 40;
        g.setColour(juce::Colour((juce::uint8) shade(colour.getRed()), (juce::uint8) shade(colour.getGreen()),
                                 (juce::uint8) shade(colour.getBlue()), (juce::uint8) alpha));
        g.fillRect(0, 0, w, h);
        if (framed == 1)
            doubleFrame();
        return;
    }

    g.setColour(colour);
    g.fillRect(0, 0, w, h);
    if (framed == 1 && frameStyleColour.getAlpha() != 0)
    {
        if (frameStyleColour == juce::Colours::black)
        {
            g.setColour(juce::Colours::black);
            g.drawRect(0, 0, w, h, 1);
        }
        else
            doubleFrame();
    }
}
