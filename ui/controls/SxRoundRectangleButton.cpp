/*
 * Paints a rounded rectangle button whose pressed state selects the second pair of colours and a
 * thicker outline. The text is not painted here but shown by a child label made in the
 * constructor.
 */
#include "ui/controls/SxRoundRectangleButton.h"

#include "ui/PackedColour.h"
#include "ui/controls/TextButtonLabel.h"

SxRoundRectangleButton::SxRoundRectangleButton(const juce::String& name, const juce::String& buttonText,
                                               const juce::String& tooltip, int corner, juce::uint32 outline,
                                               juce::uint32 downOutline, juce::uint32 fill, juce::uint32 downFill)
    : juce::Button(name),
      text(buttonText),
      cornerSize(corner),
      outlineColour(outline),
      downOutlineColour(downOutline),
      fillColour(fill),
      downFillColour(downFill)
{
    setComponentID(name);
    setName(name);
    setTooltip(tooltip);
    // An empty text leaves label null, so users of getLabel have to check it.
    if (text.isNotEmpty())
        label = makeTextButtonLabel(*this, name, text);
}

SxRoundRectangleButton::~SxRoundRectangleButton()
{
    // A juce::Button does not delete its children, so the label is freed here; for a null label
    // this does nothing.
    delete label;
}

void SxRoundRectangleButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    g.setOpacity(1.0f);
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(colourFromPacked(isButtonDown ? downFillColour : fillColour));
    g.fillRoundedRectangle(bounds, (float) cornerSize);
    g.setColour(colourFromPacked(isButtonDown ? downOutlineColour : outlineColour));
    g.drawRoundedRectangle(bounds, (float) cornerSize, isButtonDown ? 1.5f : 1.0f);
}
