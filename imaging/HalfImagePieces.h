#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

// Row bands of an image for the half-image workers: a band copied out as a
// new image, and rows of a band copied back.
namespace halfimage
{
inline SxImageRgbaBytes* copyRows(const SxImageRgbaBytes& image, int first, int count)
{
    auto* piece = new SxImageRgbaBytes(image.width, count);
    const float rows[4] = { 0.0f, (float) first, (float) (image.width - 1), (float) (first + count - 1) };
    const float origin[2] = { 0.0f, 0.0f };
    piece->copyRegion(image, rows, origin);
    return piece;
}

inline SxImageAlphaByte* copyRows(const SxImageAlphaByte& image, int first, int count)
{
    auto* piece = new SxImageAlphaByte(image.width, count);
    float rows[4] = { 0.0f, (float) first, (float) (image.width - 1), (float) (first + count - 1) };
    const float origin[2] = { 0.0f, 0.0f };
    piece->copyRegion(image, rows, origin);
    return piece;
}

// Rows first .. first + count - 1 of the piece into the image at row `at`.
inline void copyRowsBack(SxImageRgbaBytes& image, const SxImageRgbaBytes& piece, int first, int count, int at)
{
    const float rows[4] = { 0.0f, (float) first, (float) (piece.width - 1), (float) (first + count - 1) };
    const float point[2] = { 0.0f, (float) at };
    image.copyRegion(piece, rows, point);
}

inline void copyRowsBack(SxImageAlphaByte& image, const SxImageAlphaByte& piece, int first, int count, int at)
{
    float rows[4] = { 0.0f, (float) first, (float) (piece.width - 1), (float) (first + count - 1) };
    const float point[2] = { 0.0f, (float) at };
    image.copyRegion(piece, rows, point);
}
}
