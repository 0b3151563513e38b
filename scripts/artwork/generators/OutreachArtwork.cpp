// Pictures of the share panel: the separator line, the grey of a lit entry
// row and the blank entry icon.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// A dark grey row over a lighter one: a groove line.
void drawSeparator(juce::Graphics& g, int w, int)
{
    g.setColour(juce::Colour(38, 38, 38));
    g.fillRect(0, 0, w, 1);
    g.setColour(juce::Colour(92, 92, 92));
    g.fillRect(0, 1, w, 1);
}

void drawRowHighlight(juce::Graphics& g, int w, int h)
{
    g.setColour(juce::Colour(129, 129, 129));
    g.fillRect(0, 0, w, h);
}

// A rounded tile with a landscape: the picture of an entry without its own icon.
void drawBlankIcon(juce::Graphics& g, int w, int h)
{
    const auto tile = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(3.0f);
    g.setColour(juce::Colour(70, 74, 80));
    g.fillRoundedRectangle(tile, 8.0f);
    juce::Path hills;
    hills.startNewSubPath(tile.getX(), tile.getBottom() - 8.0f);
    hills.lineTo(tile.getX() + tile.getWidth() * 0.38f, tile.getY() + tile.getHeight() * 0.45f);
    hills.lineTo(tile.getX() + tile.getWidth() * 0.58f, tile.getY() + tile.getHeight() * 0.68f);
    hills.lineTo(tile.getX() + tile.getWidth() * 0.75f, tile.getY() + tile.getHeight() * 0.52f);
    hills.lineTo(tile.getRight(), tile.getBottom() - 8.0f);
    hills.closeSubPath();
    g.setColour(artwork::turquoise.withAlpha(0.85f));
    g.fillPath(hills);
    g.setColour(juce::Colour(236, 214, 120));
    g.fillEllipse(tile.getRight() - 19.0f, tile.getY() + 7.0f, 10.0f, 10.0f);
    g.setColour(artwork::lightText.withAlpha(0.7f));
    g.drawRoundedRectangle(tile, 8.0f, 2.0f);
}

const bool registered =
    ArtworkRegistry::add("shareSeparator", 294, 2, drawSeparator)
    && ArtworkRegistry::add("shareRowHighlight", 516, 72, drawRowHighlight)
    && ArtworkRegistry::add("shareBlankIcon", 57, 57, drawBlankIcon);
}
