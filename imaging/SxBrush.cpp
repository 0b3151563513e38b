/*
 * Builds an alpha image of a round brush and serves it at the size asked for. scaledDab builds the
 * dab on first use and then returns either it or a resized copy, while current remembers which one
 * was handed out so that dabValueAt reads the same image. Code that deletes one of these images
 * first resets current if it points there.
 */
#include "imaging/SxBrush.h"

#include "core/Resampling.h"
#include "core/SxImageAlphaByte.h"
#include "imaging/Brushes.h"

#include <algorithm>
#include <cmath>

SxBrush::SxBrush(float brushSize, float brushSoftness, float brushOpacity)
    : size(brushSize), softness(brushSoftness), opacity(brushOpacity)
{
}

SxBrush::~SxBrush()
{
    // The tip texture is deleted too, so it must be heap-allocated and not shared with another
    // owner.
    delete dab;
    delete scaledCopy;
    delete tipTexture;
}

void SxBrush::clearScaledCopy()
{
    if (current == scaledCopy)
        current = nullptr;
    delete scaledCopy;
    scaledCopy = nullptr;
}

float SxBrush::spanOrTiny(int extent)
{
    // Avoids a division by zero: on a one-pixel axis the index is 0, and 0 / 0.0001 is still 0.
    return extent == 1 ? 0.0001f : (float) (extent - 1);
}

void SxBrush::makeDabImage(int& width, int& height)
{
    if (current == dab)
        current = nullptr;
    delete dab;
    dab = nullptr;

    // Rounds fractional sizes up: 10.5 gives 11, while 10 stays 10.
    width = std::max(truncToInt(size + 0.99f), 1);
    height = width;
    // A 200 x 100 tip with a dab width of 50 gives a height of 25. The product is taken in 64 bits
    // so that it cannot overflow.
    if (tipTexture != nullptr && tipTexture->width > 0 && tipTexture->height > 0)
        height = std::max((int) ((int64_t) width * tipTexture->height / tipTexture->width), 1);
    dab = new SxImageAlphaByte(width, height);
}

float SxBrush::profileAt(int column, int row, int width, int height) const
{
    const float cx = 0.5f * (float) width;
    const float cy = 0.5f * (float) height;
    const float outer = 0.5f * size;
    // Softness 0 makes inner equal to outer; one of the two returns below is then taken and the
    // division by their difference is not reached.
    const float inner = outer - softness * outer;
    const float dx = (float) column - cx, dy = (float) row - cy;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < inner)
        return opacity;
    if (d >= outer)
        return 0.0f;
    const float u = (outer - d) / (outer - inner);
    // With size 10 and softness 0.5, outer is 5 and inner 2.5. A distance of 3.75 gives u = 0.5
    // and half the opacity.
    return (3.0f - 2.0f * u) * u * u * opacity;
}

void SxBrush::buildDab()
{
    int n, h;
    makeDabImage(n, h);
    const bool tipped = tipTexture != nullptr && tipTexture->width > 0 && tipTexture->height > 0;
    const float dn = spanOrTiny(n), dh = spanOrTiny(h);
    for (int i = 0; i < h; ++i)
    {
        uint8_t* row = dab->rowPointer(i);
        for (int j = 0; j < n; ++j)
        {
            const float v = profileAt(j, i, n, h);
            if (!tipped)
            {
                row[j] = (uint8_t) truncToInt(255.0f * v);
                continue;
            }
            // Maps the last dab column onto the last tip column: in an 11-pixel dab with a
            // 101-pixel tip, j = 10 reads column 100.
            const int tx = truncToInt((float) (j * (tipTexture->width - 1)) / dn);
            const int ty = truncToInt((float) (i * (tipTexture->height - 1)) / dh);
            row[j] = (uint8_t) truncToInt((float) tipTexture->getPixel(tx, ty) * v);
        }
    }
}

SxImageAlphaByte* SxBrush::scaledDab(float scale, float)
{
    if (dab == nullptr)
        buildDab();
    const int w = std::max(truncToInt((float) dab->width * scale), 1);
    const int h = std::max(truncToInt((float) dab->height * scale), 1);
    if (dab->width == w && dab->height == h)
        return current = dab;
    // The copy is matched by size only; clearScaledCopy forces a fresh one.
    if (scaledCopy == nullptr || scaledCopy->width != w || scaledCopy->height != h)
    {
        clearScaledCopy();
        scaledCopy = new SxImageAlphaByte(w, h);
        // Both rectangles end at the last pixel index rather than at the width or height.
        float source[4] = { 0.0f, 0.0f, (float) (dab->width - 1), (float) (dab->height - 1) };
        float target[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
        resampleAlphaImage(*scaledCopy, *dab, source, target, 1);
    }
    return current = scaledCopy;
}

uint8_t SxBrush::dabValueAt(float x, float y)
{
    return current != nullptr ? current->getPixel(truncToInt(x), truncToInt(y)) : 0;
}
