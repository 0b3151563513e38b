/*
 * Blends single pixels, reads shape masks in a tile's own coordinates and fetches those masks from
 * the resource archive.
 */
#include "effects/cubist/CubistPixels.h"

#include "core/ResourceArchive.h"

void cubistOver(uint8_t* d, const uint8_t* s)
{
    const int sa = s[0];
    if (sa == 0)
        return;
    if (sa == 255)
    {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = s[3];
        return;
    }
    // The destination counts only where the source lets it through: source alpha 128 over 255
    // gives da 127 and outA 255, and colour 200 over 100 becomes 150. As sa is at least 1 here,
    // outA cannot be zero.
    const int da = div255(d[0] * (255 - sa));
    const int outA = sa + da;
    const float inv = (float) (1.0 / (double) outA);
    for (int c = 1; c < 4; ++c)
        d[c] = (uint8_t) (int) ((float) (s[c] * sa + d[c] * da) * inv);
    d[0] = (uint8_t) outA;
}

uint8_t sampleShapeMask(const SxImageAlphaByte* mask, const SxTransform& tile, float x, float y, bool fullSize)
{
    if (mask == nullptr || mask->data == nullptr)
        return 0;
    tile.imageToLocal(x, y);
    const float mx = x * (float) mask->width, my = y * (float) mask->height;
    // Written as a negated test so that NaN coordinates are rejected too.
    if (!(mx >= 0.0f && my >= 0.0f && mx < (float) mask->width && my < (float) mask->height))
        return 0;
    if (fullSize)
        return mask->samplePixel(1, mx, my);
    return mask->getPixel((int) mx, (int) my);
}

const SxImageAlphaByte* loadBlokkiaShape(const char* entry)
{
    return loadResourceAlphaImage("Blokkia_Shapes", entry);
}
