// The tab icons of the woodblock and near-infrared styles' adjustment pages:
// a carved printing block with its gouged lines and a roller of ink, and a
// tree whose crown glows against a dark sky. Drawn at twice the size they
// are shown at, in a grey look and a selected look.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
void drawBlockIcon(juce::Graphics& g, int w, int h, juce::Colour block, juce::Colour ink, juce::Colour rim)
{
    const float s = (float) w / 48.0f;
    // The block, seen a little from above.
    juce::Path face;
    face.startNewSubPath(9.0f * s, 14.0f * s);
    face.lineTo(39.0f * s, 10.0f * s);
    face.lineTo(41.0f * s, 34.0f * s);
    face.lineTo(8.0f * s, 37.0f * s);
    face.closeSubPath();
    g.setColour(block);
    g.fillPath(face);
    // Its side.
    juce::Path side;
    side.startNewSubPath(8.0f * s, 37.0f * s);
    side.lineTo(41.0f * s, 34.0f * s);
    side.lineTo(41.0f * s, 38.0f * s);
    side.lineTo(8.0f * s, 41.0f * s);
    side.closeSubPath();
    g.setColour(block.darker(0.45f));
    g.fillPath(side);

    // Inked relief: a sun and hills, with the gouges showing the wood.
    g.saveState();
    g.reduceClipRegion(face);
    g.setColour(ink);
    g.fillEllipse(27.0f * s, 13.0f * s, 9.0f * s, 9.0f * s);
    juce::Path hills;
    hills.startNewSubPath(8.0f * s, 36.0f * s);
    hills.quadraticTo(16.0f * s, 20.0f * s, 25.0f * s, 30.0f * s);
    hills.quadraticTo(32.0f * s, 23.0f * s, 42.0f * s, 29.0f * s);
    hills.lineTo(42.0f * s, 38.0f * s);
    hills.closeSubPath();
    g.fillPath(hills);
    g.setColour(block);
    for (int i = 0; i < 4; ++i)
    {
        const float y = (28.0f + 2.4f * (float) i) * s;
        g.drawLine(13.0f * s + (float) (i % 2) * 3.0f * s, y, 36.0f * s - (float) i * 2.0f * s, y - 1.2f * s, 0.9f * s);
    }
    g.restoreState();
    g.setColour(rim);
    g.strokePath(face, juce::PathStrokeType(1.2f * s));
}

void drawGlowIcon(juce::Graphics& g, int w, int h, juce::Colour glow, juce::Colour dark, juce::Colour rim)
{
    const float s = (float) w / 48.0f;
    const juce::Rectangle<float> sky(6.0f * s, 6.0f * s, 36.0f * s, 36.0f * s);
    g.setColour(dark);
    g.fillRoundedRectangle(sky, 5.0f * s);
    // The crown: light blobs fading outward.
    const float blobs[][3] = { { 24, 19, 10 }, { 17, 22, 7 }, { 31, 22, 7 }, { 21, 14, 6 }, { 28, 14, 6 } };
    for (const auto& b : blobs)
    {
        const float cx = b[0] * s, cy = b[1] * s, r = b[2] * s;
        g.setGradientFill(juce::ColourGradient(glow, cx, cy, glow.withAlpha(0.0f), cx + r, cy, true));
        g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
    }
    g.setColour(glow.withMultipliedBrightness(0.8f));
    g.fillRect(23.0f * s, 24.0f * s, 2.5f * s, 12.0f * s);
    // Glowing grass along the bottom.
    juce::Path grass;
    grass.startNewSubPath(6.0f * s, 42.0f * s);
    for (int i = 0; i <= 12; ++i)
        grass.lineTo((6.0f + 3.0f * (float) i) * s, (i % 2 == 0 ? 36.0f : 38.5f) * s);
    grass.lineTo(42.0f * s, 42.0f * s);
    grass.closeSubPath();
    g.setColour(glow.withAlpha(0.85f));
    g.fillPath(grass);
    g.setColour(rim);
    g.drawRoundedRectangle(sky, 5.0f * s, 1.2f * s);
    juce::ignoreUnused(h);
}

const bool registered =
    ArtworkRegistry::add("carvoPrentTabNormal", 48, 48,
                         [](juce::Graphics& g, int w, int h)
                         { drawBlockIcon(g, w, h, juce::Colour(170, 150, 120), juce::Colour(70, 72, 76), juce::Colour(130, 132, 136)); })
    && ArtworkRegistry::add("carvoPrentTabSelected", 48, 48,
                            [](juce::Graphics& g, int w, int h)
                            { drawBlockIcon(g, w, h, juce::Colour(226, 196, 150), juce::Colour(20, 20, 24), artwork::turquoise); })
    && ArtworkRegistry::add("glowchromeTabNormal", 48, 48,
                            [](juce::Graphics& g, int w, int h)
                            { drawGlowIcon(g, w, h, juce::Colour(200, 190, 200), juce::Colour(52, 50, 56), juce::Colour(130, 132, 136)); })
    && ArtworkRegistry::add("glowchromeTabSelected", 48, 48,
                            [](juce::Graphics& g, int w, int h)
                            { drawGlowIcon(g, w, h, juce::Colour(255, 160, 220), juce::Colour(30, 14, 52), artwork::turquoise); });
}
