#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxStrokePoint.h"

#include <cstdint>

class SxBrush;

// Conversion toward zero that saturates at +-1e9 (NaN gives 0), for
// positions and sizes that may come from anywhere.
inline int truncToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 1e9)
        return 1000000000;
    if (v <= -1e9)
        return -1000000000;
    return (int) v;
}

// Dab stamping. Each stamp lays the brush's dab (w x h) centred at the point:
// with X1 = min(max(trunc(px + w + 1), trunc(size)), image width), Y1 alike,
// x0 = trunc(px - w / 2) and y0 = trunc(py - h / 2), the pixels visited are the
// columns max(clamp(x0, 0, X1 - 1), 0) .. min(clamp(trunc(px + w / 2), 0,
// X1 - 1), w + x0 - 1) and the rows alike, and a pixel counts when its dab
// column lies in [0, X1) and its dab row in [0, Y1).

// Into an RGBA image in a colour (packed A + 256 R + ...), the dab at scale,
// modulated by an optional mask (read directly when its width equals the
// image's, else bilinearly at the width ratio) and by the point's pressure;
// straight-alpha "over" with the integer coverage.
void stampBrushDabRgba(SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxStrokePoint& point,
                       uint32_t colour, SxBrush& brush, float scale);

// Into a mask: D + floor(e (255 - D) / 255) with e the dab value times the
// modulator, the opacity (its low byte) and the pressure.
void stampBrushDab(SxImageAlphaByte& mask, const SxImageAlphaByte* modulator, const SxStrokePoint& point,
                   uint32_t opacity, SxBrush& brush, float scale);

// Out of a mask: D - dab x modulator x strength x pressure, clamped; dab at scale 1.
void eraseBrushDab(SxImageAlphaByte& mask, const SxImageAlphaByte* modulator, const SxStrokePoint& point,
                   SxBrush& brush, float strength);

// The visited area of a stamp (see above); empty when lastColumn < firstColumn
// or lastRow < firstRow.
struct DabFootprint
{
    int x0 = 0, y0 = 0;               // image position of dab pixel (0, 0)
    int limitX = 0, limitY = 0;       // X1, Y1
    int firstColumn = 0, lastColumn = -1;
    int firstRow = 0, lastRow = -1;

    bool usesDabPixel(int column, int row) const
    {
        return column >= 0 && column < limitX && row >= 0 && row < limitY;
    }
};

DabFootprint dabFootprint(const SxStrokePoint& point, int dabWidth, int dabHeight, float brushSize, int imageWidth,
                          int imageHeight);
