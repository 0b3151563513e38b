/*
 * Supplies a stroke mask and two colour steps for the watercolour styles. Both colour steps change
 * the image in place: one maps brightness onto ramps through two colours, the other shifts
 * lightness by a mask of the same size. They return without a change when the image has no data.
 */
#include "effects/watercolor/RinsewellImaging.h"

#include "core/ImageBridges.h"
#include "core/PixelMath.h"
#include "core/RowBands.h"
#include "imaging/ColorSpaces.h"
#include "ui/BuiltInArtwork.h"
#include "ui/PackedColour.h"

#include <algorithm>

SxImageAlphaByte* loadShapeImage(const juce::String& name)
{
    // Null also comes back when the built-in data is not found, so callers have to test the
    // result.
    if (name != "Octagon")
        return nullptr;
    const void* data = nullptr;
    size_t size = 0;
    if (! BuiltInArtwork::getData("Octagon", data, size))
        return nullptr;
    return loadAlphaImageFromData(data, size);
}

namespace
{
// Runs body over bands of rows on the row engine; every pixel depends only
// on itself, so any split gives the same bytes.
template <typename Body>
void forEachRowBand(int rows, int64_t pixelsPerRow, const Body& body)
{
    parallelRows(0, rows, pixelsPerRow, [&body](int firstRow, int endRow) { body(firstRow, endRow); });
}

// One channel of a colour's ramp: black to the colour below mid brightness,
// the colour to white above it.
inline int rampChannel(int channel, bool upperHalf, float lowerT, double upperT, double upperBase)
{
    // The two halves meet at the colour itself. For a channel of 200, brightness 0.25 gives lowerT
    // 0.5 and 100; brightness 0.75 gives upperT 0.5 and upperBase 127.5, so 227.
    if (upperHalf)
        return clamp255((int) (upperT * (double) channel + upperBase));
    return clamp255((int) (lowerT * (float) channel));
}
}

void applyTwoToneRamp(SxImageRgbaBytes& image, uint32_t mainColour, uint32_t secondaryColour)
{
    if (image.data == nullptr)
        return;
    const int main[3] = { packedRed(mainColour), packedGreen(mainColour), packedBlue(mainColour) };
    const int secondary[3] = { packedRed(secondaryColour), packedGreen(secondaryColour), packedBlue(secondaryColour) };
    forEachRowBand(image.height, image.width, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* p = image.rowPointer(y);
            for (int x = 0; x < image.width; ++x, p += 4)
            {
                // Copied before the channel loop writes to p, because brightness and w must both
                // come from the original pixel.
                const int r = p[1], g = p[2], b = p[3];
                const float brightness = (float) (r + g + b) / 765.0f;
                const bool upperHalf = brightness > 0.5f;
                const float lowerT = 2.0f * brightness;
                const double upperT = 1.0 - ((double) brightness - 0.5) * 2.0;
                const double upperBase = (1.0 - upperT) * 255.0;
                // Blue counts six times as much as red or green, so bluer pixels lean to the
                // secondary colour: pure blue gives w = 191.25 and a secondary share of 0.75. Only
                // black gives 0, and it stays black.
                const float w = 0.125f * (float) r + 0.125f * (float) g + 0.75f * (float) b;
                for (int c = 0; c < 3; ++c)
                {
                    const int m = rampChannel(main[c], upperHalf, lowerT, upperT, upperBase);
                    if (w > 0.0f)
                    {
                        const float s = (float) rampChannel(secondary[c], upperHalf, lowerT, upperT, upperBase);
                        const float k = w / 255.0f;
                        p[c + 1] = (uint8_t) clamp255((int) ((float) m * (1.0f - k) + s * k));
                    }
                    else
                    {
                        p[c + 1] = (uint8_t) m;
                    }
                }
            }
        }
    });
}

void applyBloomLightness(SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float strength, int style)
{
    if (image.data == nullptr || mask.data == nullptr || image.width != mask.width || image.height != mask.height)
        return;
    const float amount = strength * 0.35f;
    forEachRowBand(image.height, image.width, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* p = image.rowPointer(y);
            const uint8_t* m = mask.rowPointer(y);
            for (int x = 0; x < image.width; ++x, p += 4)
            {
                // The conversions work in place, so these three hold red, green and blue, then
                // hue, saturation and lightness, then the new channels.
                int h = p[1], s = p[2], l = p[3];
                rgbToHsl(h, s, l);
                const int v = style == 0 ? 255 - m[x] : m[x];
                // A v of 128 leaves the lightness alone. At strength 1, v = 228 adds 35, so 100
                // becomes 135.
                l = clamp255((int) ((float) (v - 128) * amount + (float) l));
                hslToRgb(h, s, l);
                p[1] = (uint8_t) h;
                p[2] = (uint8_t) s;
                p[3] = (uint8_t) l;
            }
        }
    });
}
