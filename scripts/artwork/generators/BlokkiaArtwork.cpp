// The tab icon of the cubist styles' adjustment page: a small grid of raised
// tiles on a plane that narrows towards the top.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// Builds one tab icon for two colour pairs and registers both during static initialisation,
// through callbacks that return a finished image instead of painting into a given context. The
// size only sets the image's dimensions; the tiles sit at fixed coordinates meant for 48 x 48.
juce::Image drawTileIcon(int w, int h, juce::Colour face, juce::Colour side)
{
    auto image = ArtworkRegistry::newImage(w, h);
    juce::Graphics g(image);
    const float rows[3][2] = { { 12.0f, 9.0f }, { 22.0f, 10.0f }, { 33.0f, 11.0f } };
    for (int r = 0; r < 3; ++r)
    {
        const float y = rows[r][0], size = rows[r][1];
        // Insets of 8, 4 and 0 give tile steps of 8, 10.67 and 13.33 from top to bottom, which
        // makes the plane narrow upwards.
        const float inset = (float) (2 - r) * 4.0f;
        const int count = 3;
        const float step = (40.0f - 2.0f * inset) / (float) count;
        for (int i = 0; i < count; ++i)
        {
            const float x = 4.0f + inset + step * (float) i;
            g.setColour(side);
            g.fillRoundedRectangle(x, y, step - 2.0f, size, 2.0f);
            g.setColour(face);
            // The face leaves 1 pixel of side colour above but 2.5 below, so the tile looks
            // raised.
            g.fillRoundedRectangle(x + 1.5f, y + 1.0f, step - 5.0f, size - 3.5f, 1.5f);
        }
    }
    return image;
}

const bool registered =
    ArtworkRegistry::addImage("blokkiaTabNormal", 48, 48,
                              [](int w, int h) {
                                  return drawTileIcon(w, h, juce::Colour(200, 204, 207), juce::Colour(120, 124, 128));
                              })
    && ArtworkRegistry::addImage("blokkiaTabSelected", 48, 48, [](int w, int h) {
           return drawTileIcon(w, h, artwork::lightText, artwork::turquoise);
       });
}
