/*
 * Shapes a round brush with a tip image and applies rotation while reading instead of storing a
 * rotated image. scaledDab records the sine, cosine and centre beside an unrotated copy, and
 * dabValueAt turns each position by them. scaledDab must therefore run before reads, and a read
 * uses the angle of its latest call.
 */
#include "imaging/SxOilBrush.h"

#include "core/ResourceArchive.h"
#include "core/SxImageAlphaByte.h"
#include "imaging/Brushes.h"

#include <algorithm>
#include <cmath>

SxOilBrush::SxOilBrush(int brushSize, float brushSoftness, float brushOpacity)
    : SxBrush((float) brushSize, brushSoftness, brushOpacity)
{
    tipTexture = loadResourceAlphaImage("Oil_Effect_General", "OilBrush");
    centre = SxStrokePoint(0.0f, 0.0f);
}

void SxOilBrush::buildDab()
{
    // Without a usable tip the base class builds the plain round profile.
    if (tipTexture == nullptr || tipTexture->width <= 0 || tipTexture->height <= 0)
    {
        SxBrush::buildDab();
        return;
    }

    int n, h;
    makeDabImage(n, h);
    const float dn = spanOrTiny(n), dh = spanOrTiny(h);
    const int tipLastColumn = tipTexture->width - 1, tipLastRow = tipTexture->height - 1;
    for (int i = 0; i < h; ++i)
    {
        uint8_t* row = dab->rowPointer(i);
        const float fy = (float) (i * tipLastRow) / dh;
        for (int j = 0; j < n; ++j)
        {
            const float v = profileAt(j, i, n, h);
            const float fx = (float) (j * tipLastColumn) / dn;
            // The tip is sampled at a fractional position, where the base class truncates to whole
            // pixels.
            const uint8_t value = tipTexture->samplePixel(1, fx, fy);
            row[j] = (uint8_t) truncToInt((float) value * v);
        }
    }
}

SxImageAlphaByte* SxOilBrush::scaledDab(float scale, float angle)
{
    if (dab == nullptr)
        buildDab();
    const int w = std::max(truncToInt((float) dab->width * scale), 1);
    const int h = std::max(truncToInt((float) dab->height * scale), 1);

    // Set before the cache check, so a change of angle alone takes effect on the cached copy.
    negSin = -std::sin(angle);
    cosAngle = std::cos(angle);
    centre = SxStrokePoint(0.5f * (float) w, 0.5f * (float) h);

    if (scaledCopy == nullptr || scaledCopy->width != w || scaledCopy->height != h)
    {
        clearScaledCopy();
        // A copy is made even when the size is unchanged, because dabValueAt reads scaledCopy and
        // not current.
        scaledCopy = new SxImageAlphaByte(*dab);
        scaledCopy->resize(w, h, 1);
    }
    return current = scaledCopy;
}

uint8_t SxOilBrush::dabValueAt(float x, float y)
{
    if (scaledCopy == nullptr)
        return 0;
    const double dx = (double) (x - centre.x), dy = (double) (y - centre.y);
    // Turns the offset from the centre. At 90 degrees cosAngle is about 0 and negSin is -1, so
    // offset (1, 0) reads offset (0, 1).
    const float rx = (float) (dx * (double) cosAngle + dy * (double) negSin) + centre.x;
    const float ry = centre.y + (float) (dy * (double) cosAngle - dx * (double) negSin);
    // The negated comparisons also reject NaN, which would pass a plain test for less than 0.
    if (!(rx >= 0.0f) || rx >= (float) scaledCopy->width || !(ry >= 0.0f) || ry >= (float) scaledCopy->height)
        return 0;
    return scaledCopy->samplePixel(1, rx, ry);
}
