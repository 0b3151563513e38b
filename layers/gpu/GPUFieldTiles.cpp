/*
 * Cuts an image and a second field of the same proportions into matching tiles and copies tile
 * pixels out. A grids function builds both grids; fieldRect then pairs an image tile with the
 * field tile of the same column and row, and fieldMapping tells a shader where the image tile's
 * coordinates fall inside it. Pairing goes by index, not position, so field tiles have to be image
 * tiles scaled by the field's share.
 */
#include "layers/gpu/GPUFieldTiles.h"

#include "core/RowBands.h"
#include "layers/gpu/GPUTiling.h"

#include <algorithm>

#include <CImg.h>

GPUTileRect GPUPairedTileGrids::fieldRect(const GPUTile& imageTile) const
{
    // The first corner is clamped before the second, which uses it as its lower bound, so the
    // rectangle keeps at least one pixel and fieldMapping has a width to divide by. In a field 100
    // wide, a tile from 120 to 150 becomes 99 to 99.
    GPUTileRect rect = field.tileAt(imageTile.column, imageTile.row).extended;
    rect.x1 = std::clamp(rect.x1, 0, field.width - 1);
    rect.y1 = std::clamp(rect.y1, 0, field.height - 1);
    rect.x2 = std::clamp(rect.x2, rect.x1, field.width - 1);
    rect.y2 = std::clamp(rect.y2, rect.y1, field.height - 1);
    return rect;
}

std::array<float, 4> GPUPairedTileGrids::fieldMapping(const GPUTile& imageTile, const GPUTileRect& rect) const
{
    // An image tile starting at 512 and 640 wide, at scaleX 0.25, covers field pixels from 128
    // over a width of 160. In a field rectangle starting at 120 and 160 wide this gives origin
    // 0.05 and scale 1.
    const GPUTileRect& r = imageTile.extended;
    return { ((float) r.x1 * scaleX - (float) rect.x1) / (float) rect.width(),
             ((float) r.y1 * scaleY - (float) rect.y1) / (float) rect.height(),
             (float) r.width() * scaleX / (float) rect.width(), (float) r.height() * scaleY / (float) rect.height() };
}

GPUTileRect clippedFieldRect(int x1, int y1, int edge, int fieldWidth, int fieldHeight)
{
    GPUTileRect rect;
    // The start is limited from above only, so callers pass a start of 0 or more and an edge of at
    // least 1.
    rect.x1 = std::min(x1, fieldWidth - 1);
    rect.y1 = std::min(y1, fieldHeight - 1);
    rect.x2 = std::min(x1 + edge - 1, fieldWidth - 1);
    rect.y2 = std::min(y1 + edge - 1, fieldHeight - 1);
    return rect;
}

GPUPairedTileGrids flowSmoothingGrids(const SxImageRgbaBytes& image, const SxImageRgbaBytes& flowField, int tileSize,
                                      float length, float scale)
{
    const float sx = (float) flowField.width / (float) image.width;
    const float sy = (float) flowField.height / (float) image.height;
    return { GPUTileGrid(image.width, image.height, tileSize, (int) (length * 2.0f * scale)),
             GPUTileGrid(flowField.width, flowField.height, std::max(1, (int) ((float) tileSize * sx)),
                         (int) (length * 2.0f * sx * scale)),
             sx, sy };
}

GPUPairedTileGrids anisotropicFilterGrids(const SxImageRgbaBytes& image, int fieldWidth, int fieldHeight, int tileSize)
{
    const float documentScale = (float) std::max(image.width, image.height) / 1024.0f;
    const float s = (float) fieldWidth / (float) image.width;
    return { GPUTileGrid(image.width, image.height, tileSize, (int) (25.0f * documentScale)),
             GPUTileGrid(fieldWidth, fieldHeight, std::max(1, (int) ((float) tileSize * s)),
                         (int) (s * 25.0f * documentScale)),
             s, (float) fieldHeight / (float) image.height };
}

SxRef<SxImageRgbaFloat> copyTensorRect(const SxTensorField& field, const GPUTileRect& rect)
{
    const size_t fieldWidth = (size_t) field.width();
    // The field stores a, b and c as three planes one after another. In a field of 10 by 5, pixel
    // (3, 2) is read at 23, 73 and 123. The rectangle is not clipped here, so it must lie inside
    // the field.
    const size_t plane = fieldWidth * (size_t) field.height();
    const float* a = field.data();
    SxRef<SxImageRgbaFloat> tensors(new SxImageRgbaFloat(rect.width(), rect.height()));
    parallelRows(0, rect.height(), (int64_t) rect.width() * 3, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            float* out = tensors->rowPointer(y);
            const size_t row = (size_t) (rect.y1 + y) * fieldWidth + (size_t) rect.x1;
            for (int x = 0; x < rect.width(); ++x)
            {
                out[4 * x + 1] = a[row + (size_t) x];
                out[4 * x + 2] = a[plane + row + (size_t) x];
                out[4 * x + 3] = a[2 * plane + row + (size_t) x];
            }
        }
    });
    return tensors;
}

SxRef<SxImageRgbaBytes> copyMaskedRect(const SxImageRgbaBytes& image, const SxImageAlphaByte* mask,
                                       const GPUTileRect& rect)
{
    // Without a mask the copy keeps the image's own alpha, which is byte 0 of a pixel.
    auto source = copyImageRect(image, rect);
    if (mask != nullptr)
    {
        parallelRows(0, rect.height(), (int64_t) rect.width(), [&](int firstRow, int endRow) {
            for (int y = firstRow; y < endRow; ++y)
            {
                uint8_t* out = source->rowPointer(y);
                for (int x = 0; x < rect.width(); ++x)
                    out[4 * x] = mask->getPixel(rect.x1 + x, rect.y1 + y);
            }
        });
    }
    return source;
}
