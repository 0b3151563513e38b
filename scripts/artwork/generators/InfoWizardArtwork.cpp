// Pictures of the information overlay: its page dots (the current page lit)
// and its previous and next buttons, each with a lit second picture.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// Paints the overlay's page dots and paging keys as plain vector shapes, with flags that choose
// each painter's colours or direction. Small lambdas fix those flags and are handed to
// ArtworkRegistry with a name and pixel size while the constant at the bottom is initialised. The
// calls form one && chain, so a registration that returns false stops the ones after it.
void drawDot(juce::Graphics& g, int w, int h, bool current)
{
    const auto disc = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(2.0f);
    g.setColour(current ? artwork::lightText : juce::Colour(110, 112, 116));
    g.fillEllipse(disc);
}

// A round-cornered key with a chevron pointing left or right.
void drawPageButton(juce::Graphics& g, int w, int h, bool right, bool lit)
{
    const auto key = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(3.0f);
    g.setColour(lit ? juce::Colour(70, 72, 76) : juce::Colour(48, 49, 52));
    g.fillRoundedRectangle(key, 10.0f);
    g.setColour(juce::Colour(120, 122, 126));
    g.drawRoundedRectangle(key, 10.0f, 2.0f);
    // Half the chevron's height, taken from the inset key: at 82 x 60 the key is 76 x 54 and s is
    // about 11.9, so the arms run from y 18.1 to 41.9.
    const float cx = key.getCentreX(), cy = key.getCentreY(), s = key.getHeight() * 0.22f;
    // The sign mirrors only the x offsets, so both arrows come from the same three points.
    const float direction = right ? 1.0f : -1.0f;
    juce::Path chevron;
    chevron.startNewSubPath(cx - direction * s * 0.6f, cy - s);
    chevron.lineTo(cx + direction * s * 0.6f, cy);
    chevron.lineTo(cx - direction * s * 0.6f, cy + s);
    g.setColour(lit ? artwork::turquoise : artwork::lightText);
    g.strokePath(chevron, juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

const bool registered
    = ArtworkRegistry::add("infoWizardDotCurrent", 18, 18, [](juce::Graphics& g, int w, int h) { drawDot(g, w, h, true); })
      && ArtworkRegistry::add("infoWizardDotOther", 18, 18,
                              [](juce::Graphics& g, int w, int h) { drawDot(g, w, h, false); })
      && ArtworkRegistry::add("infoWizardLeft", 82, 60,
                              [](juce::Graphics& g, int w, int h) { drawPageButton(g, w, h, false, false); })
      && ArtworkRegistry::add("infoWizardLeftPressed", 82, 60,
                              [](juce::Graphics& g, int w, int h) { drawPageButton(g, w, h, false, true); })
      && ArtworkRegistry::add("infoWizardRight", 82, 60,
                              [](juce::Graphics& g, int w, int h) { drawPageButton(g, w, h, true, false); })
      && ArtworkRegistry::add("infoWizardRightPressed", 82, 60,
                              [](juce::Graphics& g, int w, int h) { drawPageButton(g, w, h, true, true); });
}
