// The tab icon of the rain styles' adjustment page: a cloud with slanted
// rain beneath it.

#include "ArtworkColours.h"
#include "ArtworkRegistry.h"

namespace
{
void drawRainIcon(juce::Graphics& g, int w, int h, juce::Colour colour)
{
    // Coordinates are laid out on a 48 grid and scaled by the shorter side, so the icon keeps its
    // proportions; at 48 by 48 the factor is 1.
    const float s = (float) juce::jmin(w, h) / 48.0f;
    // The puffs and base form one path, so the shadow follows their joined outline.
    juce::Path cloud;
    cloud.addEllipse(9.0f * s, 14.0f * s, 14.0f * s, 12.0f * s);
    cloud.addEllipse(16.0f * s, 8.0f * s, 17.0f * s, 17.0f * s);
    cloud.addEllipse(27.0f * s, 14.0f * s, 13.0f * s, 12.0f * s);
    cloud.addRoundedRectangle(12.0f * s, 18.0f * s, 25.0f * s, 8.0f * s, 3.0f * s);
    juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 3, { 0, 1 }).drawForPath(g, cloud);
    g.setColour(colour);
    g.fillPath(cloud);
    for (int i = 0; i < 4; ++i)
    {
        // Drops start 6 apart at alternating heights and slant left: drop 1 runs from (21, 31) to
        // (18, 40).
        const float x = (15.0f + 6.0f * (float) i) * s;
        const float top = (i % 2 == 0 ? 29.0f : 31.0f) * s;
        g.drawLine(x, top, x - 3.0f * s, top + 9.0f * s, 2.0f * s);
    }
}

const bool registered =
    ArtworkRegistry::add("drizzlonAdjustTab", 48, 48,
                         [](juce::Graphics& g, int w, int h) { drawRainIcon(g, w, h, juce::Colour(168, 173, 176)); })
    && ArtworkRegistry::add("drizzlonAdjustTabSelected", 48, 48,
                            [](juce::Graphics& g, int w, int h) { drawRainIcon(g, w, h, artwork::turquoise); });
}
