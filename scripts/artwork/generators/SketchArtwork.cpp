// The tab icon of the sketch style's adjustment page: a sharpened pencil
// drawing a short hatched stroke.

#include "ArtworkColours.h"
#include "ArtworkRegistry.h"

namespace
{
// Draws a pencil over four hatch lines in fixed coordinates for a 48 x 48 picture, ignoring the
// size passed in. The hatching is painted first, in upright coordinates; the pencil is then laid
// out horizontally and turned as a whole. Both tab states share this code and differ only in the
// body and lead colours.
void drawPencilIcon(juce::Graphics& g, int, int, juce::Colour body, juce::Colour lead)
{
    // Hatching under the pencil.
    g.setColour(lead.withAlpha(0.85f));
    for (int i = 0; i < 4; ++i)
    {
        const float x = 8.0f + 5.0f * (float) i;
        g.drawLine(x, 41.0f, x + 6.0f, 34.0f, 1.6f);
    }

    // The pencil, turned 45 degrees, point at the lower left.
    juce::Graphics::ScopedSaveState state(g);
    // Turning about (24, 24), which lies on the pencil's axis, moves the point from (8, 24) to
    // about (12.7, 35.3). Everything drawn from here on is turned too, until the saved state is
    // restored at the end of the function.
    g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::pi / 4.0f, 24.0f, 24.0f));
    const float left = 8.0f, top = 20.0f, length = 34.0f, thickness = 8.0f;
    juce::Path wood;
    wood.startNewSubPath(left, top + thickness * 0.5f);
    wood.lineTo(left + 9.0f, top);
    wood.lineTo(left + 9.0f, top + thickness);
    wood.closeSubPath();
    g.setColour(body.darker(0.35f));
    g.fillPath(wood);
    juce::Path tip;
    tip.startNewSubPath(left, top + thickness * 0.5f);
    // The half-width of 1.6 follows the wood's taper: 3.5 / 9 of its half-thickness of 4 is about
    // 1.56.
    tip.lineTo(left + 3.5f, top + thickness * 0.5f - 1.6f);
    tip.lineTo(left + 3.5f, top + thickness * 0.5f + 1.6f);
    tip.closeSubPath();
    g.setColour(lead);
    g.fillPath(tip);
    g.setColour(body);
    // The 15 pixels taken off are the 9 of the point and 6 for ferrule and eraser, so the body
    // spans x = 17 to 36.
    g.fillRect(left + 9.0f, top, length - 15.0f, thickness);
    g.setColour(body.darker(0.2f));
    g.fillRect(left + 9.0f, top + thickness * 0.62f, length - 15.0f, thickness * 0.38f);
    // Ferrule and eraser.
    g.setColour(juce::Colour(190, 190, 196));
    g.fillRect(left + length - 6.0f, top, 3.0f, thickness);
    g.setColour(body.brighter(0.4f));
    g.fillRoundedRectangle(left + length - 3.0f, top, 4.0f, thickness, 1.5f);
}

const bool registered =
    ArtworkRegistry::add("sketchTabNormal", 48, 48,
                         [](juce::Graphics& g, int w, int h)
                         { drawPencilIcon(g, w, h, juce::Colour(168, 173, 176), juce::Colour(200, 204, 207)); })
    && ArtworkRegistry::add("sketchTabSelected", 48, 48, [](juce::Graphics& g, int w, int h)
                            { drawPencilIcon(g, w, h, artwork::turquoise, artwork::lightText); });
}
