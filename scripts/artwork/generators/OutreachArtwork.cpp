// Pictures of the share panel and the information overlay: the panel's
// separator line, the grey of a lit entry row, the blank entry icon, the page
// dots and the previous and next page buttons (drawn at half size).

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

void drawDot(juce::Graphics& g, int w, int h, bool current)
{
    const auto disc = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(2.0f);
    g.setColour(current ? artwork::lightText : juce::Colour(110, 110, 110));
    g.fillEllipse(disc);
    if (! current)
    {
        g.setColour(juce::Colour(160, 160, 160));
        g.drawEllipse(disc.reduced(0.75f), 1.5f);
    }
}

// A rounded button with a chevron pointing left or right; lit: turquoise.
void drawPageButton(juce::Graphics& g, int w, int h, bool right, bool lit)
{
    const auto face = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(3.0f);
    g.setColour(lit ? artwork::turquoise : juce::Colour(64, 64, 64));
    g.fillRoundedRectangle(face, 12.0f);
    g.setColour(artwork::lightText.withAlpha(lit ? 1.0f : 0.8f));
    g.drawRoundedRectangle(face, 12.0f, 2.0f);
    const float cx = face.getCentreX(), cy = face.getCentreY(), arm = face.getHeight() * 0.24f;
    const float tip = right ? cx + arm * 0.6f : cx - arm * 0.6f;
    const float back = right ? cx - arm * 0.6f : cx + arm * 0.6f;
    juce::Path chevron;
    chevron.startNewSubPath(back, cy - arm);
    chevron.lineTo(tip, cy);
    chevron.lineTo(back, cy + arm);
    g.setColour(artwork::lightText);
    g.strokePath(chevron, juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

const bool registered =
    ArtworkRegistry::add("shareSeparator", 294, 2, drawSeparator)
    && ArtworkRegistry::add("shareRowHighlight", 516, 72, drawRowHighlight)
    && ArtworkRegistry::add("shareBlankIcon", 57, 57, drawBlankIcon)
    && ArtworkRegistry::add("wizardDotCurrent", 18, 18, [](juce::Graphics& g, int w, int h) { drawDot(g, w, h, true); })
    && ArtworkRegistry::add("wizardDotOther", 18, 18, [](juce::Graphics& g, int w, int h) { drawDot(g, w, h, false); })
    && ArtworkRegistry::add("wizardRightButton", 82, 60, [](juce::Graphics& g, int w, int h) { drawPageButton(g, w, h, true, false); })
    && ArtworkRegistry::add("wizardRightButtonOver", 82, 60, [](juce::Graphics& g, int w, int h) { drawPageButton(g, w, h, true, true); })
    && ArtworkRegistry::add("wizardLeftButton", 82, 60, [](juce::Graphics& g, int w, int h) { drawPageButton(g, w, h, false, false); })
    && ArtworkRegistry::add("wizardLeftButtonOver", 82, 60, [](juce::Graphics& g, int w, int h) { drawPageButton(g, w, h, false, true); });
}
