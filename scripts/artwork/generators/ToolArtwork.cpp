// Pictures of the tool bars, the custom image row and the slide panel's
// bottom inset.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"
#include "ArtworkShapes.h"

namespace
{
// A thin vertical groove: a dark line with a light one beside it, fading out
// towards both ends.
void drawSeparator(juce::Graphics& g, int w, int h)
{
    const float H = (float) h;
    const auto fade = [H](juce::Colour c) {
        juce::ColourGradient gradient(c.withAlpha(0.0f), 0.0f, 0.0f, c.withAlpha(0.0f), 0.0f, H, false);
        gradient.addColour(0.25, c);
        gradient.addColour(0.75, c);
        return gradient;
    };
    g.setGradientFill(fade(juce::Colour(20, 20, 20)));
    g.fillRect(0, 0, w / 2, h);
    g.setGradientFill(fade(juce::Colour(92, 92, 92)));
    g.fillRect(w / 2, 0, w - w / 2, h);
}

// The empty thumbnail of the custom image row: a dashed frame around a
// picture symbol with a plus sign.
void drawCustomImageDefault(juce::Graphics& g, int w, int h)
{
    const auto box = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(4.0f);
    g.setColour(juce::Colour(40, 40, 40));
    g.fillRoundedRectangle(box, 10.0f);
    juce::Path frame;
    frame.addRoundedRectangle(box.reduced(2.0f), 9.0f);
    juce::Path dashed;
    const float dashes[] = { 9.0f, 6.0f };
    juce::PathStrokeType(3.0f).createDashedStroke(dashed, frame, dashes, 2);
    g.setColour(juce::Colour(120, 122, 126));
    g.fillPath(dashed);

    const juce::Colour symbol(150, 152, 156);
    g.setColour(symbol);
    const auto picture = juce::Rectangle<float>(30.0f, 34.0f, 48.0f, 38.0f);
    g.drawRoundedRectangle(picture, 4.0f, 3.0f);
    juce::Path hills;
    hills.startNewSubPath(picture.getX() + 3.0f, picture.getBottom() - 3.0f);
    hills.lineTo(picture.getX() + 17.0f, picture.getY() + 16.0f);
    hills.lineTo(picture.getX() + 27.0f, picture.getY() + 26.0f);
    hills.lineTo(picture.getX() + 34.0f, picture.getY() + 20.0f);
    hills.lineTo(picture.getRight() - 3.0f, picture.getBottom() - 3.0f);
    hills.closeSubPath();
    g.fillPath(hills);
    g.fillEllipse(picture.getRight() - 16.0f, picture.getY() + 6.0f, 8.0f, 8.0f);

    // The plus in a turquoise disc at the lower right.
    const auto disc = juce::Rectangle<float>(66.0f, 62.0f, 30.0f, 30.0f);
    g.setColour(artwork::turquoise);
    g.fillEllipse(disc);
    g.setColour(artwork::lightText);
    g.fillRoundedRectangle(disc.getCentreX() - 8.0f, disc.getCentreY() - 2.0f, 16.0f, 4.0f, 2.0f);
    g.fillRoundedRectangle(disc.getCentreX() - 2.0f, disc.getCentreY() - 8.0f, 4.0f, 16.0f, 2.0f);
}

// A small round close button: a light cross on a dark disc with a light rim.
void drawCustomImageClose(juce::Graphics& g, int w, int h)
{
    const auto disc = artwork::drawRimmedDisc(g, w, h, juce::Colour(34, 34, 34), juce::Colour(200, 200, 200), 0.6f);
    artwork::drawCross(g, disc, 0.22f);
}

// The shade above the bottom bar of a slide panel: dark at the bottom edge,
// clear at the top (the mirror of the panel's top inset).
void drawBottomInset(juce::Graphics& g, int w, int h)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(14, 14, 14).withAlpha(0.0f), 0.0f, 0.0f,
                                           juce::Colour(14, 14, 14).withAlpha(0.55f), 0.0f, (float) h, false));
    g.fillRect(0, 0, w, h);
}

const bool registered = ArtworkRegistry::add("toolStripSeparator", 4, 46, drawSeparator)
                        && ArtworkRegistry::add("toolLayoutSeparator", 4, 38, drawSeparator)
                        && ArtworkRegistry::add("customImageDefault", 116, 116, drawCustomImageDefault)
                        && ArtworkRegistry::add("customImageClose", 46, 46, drawCustomImageClose)
                        && ArtworkRegistry::add("panelBottomInset", 446, 54, drawBottomInset);
}
