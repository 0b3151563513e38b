/*
 * Stamps one brush dab at a stroke point, blending a colour into an RGBA image or raising or
 * lowering the bytes of a mask. A stamp gets the dab from the brush, does nothing if the dab or
 * the target's data is missing, and lets dabFootprint turn the point and sizes into loop bounds.
 * Those bounds are not exact, so each visited pixel must also pass usesDabPixel before the dab is
 * read. The two mask stamps share one pixel walk and supply just the arithmetic.
 */
#include "imaging/Brushes.h"

#include "core/PixelMath.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/SxBrush.h"

#include <algorithm>

namespace
{
// Calls apply(byte, dab value, modulation) for every mask pixel of the
// footprint whose dab value and modulation (255 without a modulator) are not 0.
template <typename Apply>
void forEachMaskDabPixel(SxImageAlphaByte& mask, const SxImageAlphaByte* modulator, const SxImageAlphaByte& dab,
                         const DabFootprint& f, Apply&& apply)
{
    for (int i = f.firstRow; i <= f.lastRow; ++i)
    {
        uint8_t* row = mask.rowPointer(i);
        for (int k = f.firstColumn; k <= f.lastColumn; ++k)
        {
            // Clamping can leave a pixel in the bounds that the dab does not reach. In an image
            // 100 wide, a dab 10 wide at x 120 has x0 115 and visits column 99, whose dab column
            // is -16.
            if (!f.usesDabPixel(k - f.x0, i - f.y0))
                continue;
            const int d = dab.getPixel(k - f.x0, i - f.y0);
            const int m = modulator != nullptr ? modulator->getPixel(k, i) : 255;
            if (d != 0 && m != 0)
                apply(row[k], d, m);
        }
    }
}
}

DabFootprint dabFootprint(const SxStrokePoint& point, int dabWidth, int dabHeight, float brushSize, int imageWidth,
                          int imageHeight)
{
    DabFootprint f;
    const float px = point.x, py = point.y;
    const int trunkSize = truncToInt(brushSize);
    f.limitX = std::min(std::max(truncToInt(px + (float) dabWidth + 1.0f), trunkSize), imageWidth);
    f.limitY = std::min(std::max(truncToInt(py + (float) dabHeight + 1.0f), trunkSize), imageHeight);
    f.x0 = truncToInt(px - 0.5f * (float) dabWidth);
    f.y0 = truncToInt(py - 0.5f * (float) dabHeight);
    // The defaults end at -1, so this returns an empty range. Going on would hand std::clamp an
    // upper bound below its lower one.
    if (f.limitX <= 0 || f.limitY <= 0)
        return f;

    f.firstColumn = std::max(std::clamp(f.x0, 0, f.limitX - 1), 0);
    // The outer min stops at the dab's last column: 10 wide at x 50 starts at 45 and would run to
    // 55, but the dab ends at 54.
    f.lastColumn = std::min(std::clamp(truncToInt(px + 0.5f * (float) dabWidth), 0, f.limitX - 1),
                            dabWidth + f.x0 - 1);
    f.firstRow = std::max(std::clamp(f.y0, 0, f.limitY - 1), 0);
    f.lastRow = std::min(std::clamp(truncToInt(py + 0.5f * (float) dabHeight), 0, f.limitY - 1),
                         dabHeight + f.y0 - 1);
    return f;
}

void stampBrushDabRgba(SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxStrokePoint& point,
                       uint32_t colour, SxBrush& brush, float scale)
{
    const SxImageAlphaByte* dab = brush.scaledDab(scale);
    if (dab == nullptr || image.data == nullptr)
        return;
    const DabFootprint f = dabFootprint(point, dab->width, dab->height, brush.size, image.width, image.height);

    const bool directMask = mask != nullptr && (float) mask->width / (float) image.width == 1.0f;
    // The width ratio scales both coordinates, so a mask of another size lines up only if it has
    // the image's proportions.
    const float ratio = mask != nullptr ? (float) mask->width / (float) image.width : 0.0f;
    const int colourAlpha = (int) (colour & 255);

    for (int i = f.firstRow; i <= f.lastRow; ++i)
    {
        uint8_t* row = image.rowPointer(i);
        for (int k = f.firstColumn; k <= f.lastColumn; ++k)
        {
            if (!f.usesDabPixel(k - f.x0, i - f.y0))
                continue;
            const int d = dab->getPixel(k - f.x0, i - f.y0);
            int m = 255;
            if (directMask)
                m = mask->getPixel(k, i);
            else if (mask != nullptr)
                m = mask->samplePixel(1, (float) k * ratio, (float) i * ratio);
            if (d == 0 || m == 0)
                continue;

            const int t = round255(m * d);
            const int fCover = truncToInt((float) t * point.pressure) & 255;
            // Product over 255 with the rounding half added, so that z >> 8 is the coverage. A
            // product of 127 gives z 255 and is skipped; 128 gives 257, coverage 1.
            const int z = fCover * colourAlpha + ((fCover * colourAlpha + 128) >> 8) + 128;
            if (z < 256)
                continue;
            const int c = z >> 8;

            uint8_t* p = row + 4 * k;
            // Coverage 255 needs both factors at 255, so the opaque colour simply replaces the
            // pixel.
            if (c == 255)
            {
                p[0] = (uint8_t) colourAlpha;
                p[1] = (uint8_t) ((colour >> 8) & 255);
                p[2] = (uint8_t) ((colour >> 16) & 255);
                p[3] = (uint8_t) ((colour >> 24) & 255);
                continue;
            }
            const int q = round255(p[0] * (255 - c));
            const int alpha = c + q;
            // Zero coverage was skipped above, so alpha is at least 1 even over a transparent
            // pixel.
            const float reciprocal = (float) (1.0 / (double) alpha);
            for (int ch = 1; ch < 4; ++ch)
            {
                const int source = (int) ((colour >> (8 * ch)) & 255);
                // With c 128, q 127, source 200 and pixel 100, the sum 38300 over 255 truncates to
                // 150.
                p[ch] = (uint8_t) clamp255(truncToInt((float) (c * source + q * p[ch]) * reciprocal));
            }
            p[0] = (uint8_t) clamp255(alpha);
        }
    }
}

void stampBrushDab(SxImageAlphaByte& mask, const SxImageAlphaByte* modulator, const SxStrokePoint& point,
                   uint32_t opacity, SxBrush& brush, float scale)
{
    const SxImageAlphaByte* dab = brush.scaledDab(scale);
    if (dab == nullptr || mask.data == nullptr)
        return;
    const DabFootprint f = dabFootprint(point, dab->width, dab->height, brush.size, mask.width, mask.height);
    const float strength = (float) (opacity & 255);
    forEachMaskDabPixel(mask, modulator, *dab, f, [&](uint8_t& byte, int d, int m) {
        const int t = round255(m * d);
        const int v = truncToInt((float) t / 255.0f * strength) & 255;
        const int e = truncToInt((float) v * point.pressure) & 255;
        // Adds a share of what is left to 255, so repeated stamps cannot pass it: byte 100 with e
        // 128 gains 19840 / 255 = 77.
        byte = (uint8_t) (byte + e * (255 - byte) / 255);
    });
}

void eraseBrushDab(SxImageAlphaByte& mask, const SxImageAlphaByte* modulator, const SxStrokePoint& point,
                   SxBrush& brush, float strength)
{
    const SxImageAlphaByte* dab = brush.scaledDab(1.0f);
    if (dab == nullptr || mask.data == nullptr)
        return;
    const DabFootprint f = dabFootprint(point, dab->width, dab->height, brush.size, mask.width, mask.height);
    forEachMaskDabPixel(mask, modulator, *dab, f, [&](uint8_t& byte, int d, int m) {
        // The amount does not depend on the byte, unlike in stampBrushDab: removing 64 takes 100
        // to 36 and 40 to 0.
        const float removed = (float) round255(m * d) * strength * point.pressure;
        byte = (uint8_t) std::clamp(truncToInt((float) byte - removed), 0, 255);
    });
}
