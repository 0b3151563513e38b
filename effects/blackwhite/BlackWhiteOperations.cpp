/*
 * Does the arithmetic behind the black-and-white styles: sharing out the channel weights,
 * combining and inverting masks, and the infrared glow. The image steps work in place on raw
 * bytes, and channelByte brings the glow's float results back into byte range.
 */
#include "effects/blackwhite/BlackWhiteOperations.h"

#include "core/Helpers.h"
#include "imaging/Blurs.h"

#include <algorithm>

namespace
{
uint8_t channelByte(float v)
{
    // Written as a negated test so that a value that is not a number also gives 0. Fractions are
    // cut off, so 254.9 gives 254.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? (uint8_t) 255 : (uint8_t) (int) v;
}
}

void shareRestOfMix(float moved, float& a, float& b)
{
    const float rest = 1.0f - moved;
    // If both weights are 0 and moved is 0.4, the first pass gives 0.006 each and the second 0.3
    // each.
    for (int pass = 0; pass < 2; ++pass)
    {
        const float sum = a + b;
        const float shareA = maxFloat(a / sum, 0.01f);
        const float shareB = maxFloat(b / sum, 0.01f);
        a = shareA * rest;
        b = shareB * rest;
    }
}

void mergeLitMask(SxImageAlphaByte& accumulation, const SxImageAlphaByte& mask)
{
    // If the sizes differ, the bytes beyond the shorter mask stay untouched.
    const size_t n = std::min(accumulation.byteCount(), mask.byteCount());
    uint8_t* a = accumulation.data;
    const uint8_t* m = mask.data;
    for (size_t i = 0; i < n; ++i)
        a[i] = (uint8_t) (a[i] + (m[i] * (255 - a[i])) / 255);
}

void invertMask(SxImageAlphaByte& mask)
{
    const size_t n = mask.byteCount();
    for (size_t i = 0; i < n; ++i)
        mask.data[i] = (uint8_t) (255 - mask.data[i]);
}

void glowChannels(SxImageRgbaBytes& image, float red, float green, float blue, float radius)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    const size_t n = (size_t) image.width * (size_t) image.height;
    SxImageAlphaByte grey(image.width, image.height);
    const uint8_t* p = image.data;
    for (size_t i = 0; i < n; ++i, p += 4)
        grey.data[i] = channelByte((float) p[1] * red + (float) p[2] * green + (float) p[3] * blue);
    blurAlpha(grey, grey, radius);

    const float weights[3] = { red, green, blue };
    const float keeps[3] = { 1.0f - red, 1.0f - green, 1.0f - blue };
    uint8_t* q = image.data;
    for (size_t i = 0; i < n; ++i, q += 4)
    {
        // A red of 200 with weight 0.5 and a blurred grey of 100 becomes 150.
        const float g = (float) grey.data[i];
        for (int c = 0; c < 3; ++c)
            q[c + 1] = channelByte((float) q[c + 1] * keeps[c] + g * weights[c]);
    }
}
