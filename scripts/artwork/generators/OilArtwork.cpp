// The tab icon of the oil styles' adjustment page: a flat brush laying a
// thick curl of paint. Drawn at twice the size it is shown at, in a grey look
// and a selected look.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
void drawOilIcon(juce::Graphics& g, int w, int h, juce::Colour paint, juce::Colour handle, juce::Colour rim)
{
    const float s = (float) w / 48.0f;
    // The paint stroke: a thick curved swash with a lighter crest.
    juce::Path swash;
    swash.startNewSubPath(6.0f * s, 38.0f * s);
    swash.cubicTo(12.0f * s, 26.0f * s, 22.0f * s, 44.0f * s, 30.0f * s, 30.0f * s);
    g.setColour(paint);
    g.strokePath(swash, juce::PathStrokeType(7.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(paint.brighter(0.6f));
    g.strokePath(swash, juce::PathStrokeType(1.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The brush: ferrule and handle, lying at an angle.
    juce::Path brush;
    brush.addRoundedRectangle(-2.5f * s, -16.0f * s, 5.0f * s, 20.0f * s, 2.0f * s);
    g.setColour(handle);
    g.fillPath(brush, juce::AffineTransform::rotation(0.75f).translated(36.0f * s, 24.0f * s));
    juce::Path ferrule;
    ferrule.addRectangle(-3.5f * s, 4.0f * s, 7.0f * s, 5.0f * s);
    g.setColour(rim);
    g.fillPath(ferrule, juce::AffineTransform::rotation(0.75f).translated(36.0f * s, 24.0f * s));
    juce::Path bristles;
    bristles.addRoundedRectangle(-3.5f * s, 9.0f * s, 7.0f * s, 5.0f * s, 1.5f * s);
    g.setColour(paint);
    g.fillPath(bristles, juce::AffineTransform::rotation(0.75f).translated(36.0f * s, 24.0f * s));
    juce::ignoreUnused(h);
}

const bool registered =
    ArtworkRegistry::add("oilTabNormal", 48, 48,
                         [](juce::Graphics& g, int w, int h)
                         { drawOilIcon(g, w, h, juce::Colour(150, 146, 140), juce::Colour(96, 92, 88), juce::Colour(130, 132, 136)); })
    && ArtworkRegistry::add("oilTabSelected", 48, 48,
                            [](juce::Graphics& g, int w, int h)
                            { drawOilIcon(g, w, h, juce::Colour(214, 120, 48), juce::Colour(120, 70, 40), artwork::turquoise); });
}
