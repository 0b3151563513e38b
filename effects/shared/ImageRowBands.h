#pragma once

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <cstddef>
#include <cstdint>

// Per-pixel image steps run on row bands: each band works on views of its own
// rows, so the bands give the bytes of one pass over the whole image.
namespace imagerowbands
{
// The same rows of another image of that width, as a view.
inline SxImageRgbaBytes rowsOf(const SxImageRgbaBytes& image, int firstRow, int endRow)
{
    return SxImageRgbaBytes(image.width, endRow - firstRow, image.rowPointer(firstRow));
}

// body(band, firstRow, endRow) with a view of the image's rows [firstRow, endRow).
template <typename Body>
void run(const SxImageRgbaBytes& image, const Body& body)
{
    parallelRows(0, image.height, (int64_t) image.width * 4, [&](int firstRow, int endRow) {
        SxImageRgbaBytes band = rowsOf(image, firstRow, endRow);
        body(band, firstRow, endRow);
    });
}

// The same rows of a mask, as a view that never frees them.
struct MaskRows
{
    MaskRows(const SxImageAlphaByte& mask, int firstRow, int endRow)
    {
        view.data = mask.data + (size_t) firstRow * (size_t) mask.width;
        view.width = mask.width;
        view.height = endRow - firstRow;
    }
    ~MaskRows() { view.data = nullptr; }
    MaskRows(const MaskRows&) = delete;
    MaskRows& operator=(const MaskRows&) = delete;

    SxImageAlphaByte view;
};
}
