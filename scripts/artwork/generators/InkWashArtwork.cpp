// The tab icon of the ink-wash styles' adjustment page: a pointed ink brush
// over a soft wash blot. Drawn at twice the size it is shown at, in a grey
// look and a selected look.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
void drawInkWashIcon(juce::Graphics& g, int w, juce::Colour wash, juce::Colour ink, juce::Colour handle)
{
    const float s = (float) w / 48.0f;
    // The wash: two overlapping translucent blots.
    g.setColour(wash.withAlpha(0.55f));
    g.fillEllipse(5.0f * s, 22.0f * s, 24.0f * s, 18.0f * s);
    g.setColour(wash.withAlpha(0.8f));
    g.fillEllipse(14.0f * s, 27.0f * s, 16.0f * s, 12.0f * s);
    // The brush: a tapering tip and a thin handle, lying at an angle.
    const auto lie = juce::AffineTransform::rotation(0.7f).translated(31.0f * s, 20.0f * s);
    juce::Path tip;
    tip.startNewSubPath(0.0f, 16.0f * s);
    tip.quadraticTo(-4.0f * s, 8.0f * s, -3.0f * s, 3.0f * s);
    tip.lineTo(3.0f * s, 3.0f * s);
    tip.quadraticTo(4.0f * s, 8.0f * s, 0.0f, 16.0f * s);
    tip.closeSubPath();
    g.setColour(ink);
    g.fillPath(tip, lie);
    juce::Path stick;
    stick.addRoundedRectangle(-2.0f * s, -17.0f * s, 4.0f * s, 20.0f * s, 1.5f * s);
    g.setColour(handle);
    g.fillPath(stick, lie);
}

const bool registered =
    ArtworkRegistry::add("inkWashTabNormal", 48, 48,
                         [](juce::Graphics& g, int w, int)
                         { drawInkWashIcon(g, w, juce::Colour(150, 150, 150), juce::Colour(70, 70, 70), juce::Colour(120, 116, 110)); })
    && ArtworkRegistry::add("inkWashTabSelected", 48, 48,
                            [](juce::Graphics& g, int w, int)
                            { drawInkWashIcon(g, w, artwork::turquoise, juce::Colour(30, 30, 34), juce::Colour(150, 96, 60)); });
}
