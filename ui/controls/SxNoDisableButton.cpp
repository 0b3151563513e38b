/*
 * Paints labels with their own colours whatever their enabled state, where the stock JUCE drawing
 * fades disabled ones.
 */
#include "ui/controls/SxNoDisableButton.h"

void SxNoDisableButton::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    // During editing the label's text editor shows the text, so it is not drawn here.
    if (! label.isBeingEdited())
    {
        const juce::Font font(getLabelFont(label));
        g.setColour(label.findColour(juce::Label::textColourId));
        g.setFont(font);
        const auto textArea = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // The line count is what fits the height: an area 40 high with a font height of 13 allows
        // 3 lines, and a lower area still gets 1.
        g.drawFittedText(label.getText(), textArea, label.getJustificationType(),
                         juce::jmax(1, (int) ((float) textArea.getHeight() / font.getHeight())),
                         label.getMinimumHorizontalScale());
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    g.drawRect(label.getLocalBounds());
}

SxNoDisableButton& SxNoDisableButton::getSharedInstance()
{
    static auto* instance = new SxNoDisableButton();
    return *instance;
}
