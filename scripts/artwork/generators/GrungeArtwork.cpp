// The tab icon of the grunge styles' adjustment page: three slider lines with
// knobs, their paint chipped and speckled like a worn print.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

#include <cstdint>

namespace
{
juce::Image drawWornAdjustIcon(int w, int h, juce::Colour line, juce::Colour knob)
{
    auto image = ArtworkRegistry::newImage(w, h);
    {
        juce::Graphics g(image);
        const float ys[] = { 14.0f, 24.0f, 34.0f };
        const float knobs[] = { 17.0f, 31.0f, 23.0f };
        for (int i = 0; i < 3; ++i)
        {
            g.setColour(line);
            g.fillRoundedRectangle(7.0f, ys[i] - 2.0f, 34.0f, 4.0f, 1.0f);
            g.setColour(knob);
            g.fillEllipse(knobs[i] - 5.0f, ys[i] - 5.0f, 10.0f, 10.0f);
        }
    }
    // Chips: a fixed pseudo-random set of pixels loses most of its paint.
    uint32_t state = 0x2F6B1D3Bu;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const uint32_t roll = state % 100u;
            if (roll < 14u)
            {
                const auto pixel = image.getPixelAt(x, y);
                image.setPixelAt(x, y, pixel.withMultipliedAlpha(roll < 5u ? 0.1f : 0.55f));
            }
        }
    return image;
}

const bool registered =
    ArtworkRegistry::addImage("grungeTabNormal", 48, 48,
                              [](int w, int h) {
                                  return drawWornAdjustIcon(w, h, juce::Colour(168, 173, 176), juce::Colour(200, 204, 207));
                              })
    && ArtworkRegistry::addImage("grungeTabSelected", 48, 48, [](int w, int h) {
           return drawWornAdjustIcon(w, h, artwork::turquoise, artwork::lightText);
       });
}
