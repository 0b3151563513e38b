#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxImageRgbaFloat.h"
#include "imaging/TensorSmoothing.h"
#include "layers/gpu/GPUTileGrid.h"

// Tiles of the pipelines that read a second field (a flow image or a tensor
// field in the image's proportions) beside the image, shared by the OpenGL
// filters and the CPU engine so that both cut the same tiles.
struct GPUPairedTileGrids
{
    GPUTileGrid image;
    GPUTileGrid field;
    float scaleX = 1.0f;   // field pixels per image pixel
    float scaleY = 1.0f;

    // The field's rectangle that pairs with an image tile, clamped into the field
    // (so a grid with fewer tiles still gives its last pixels).
    GPUTileRect fieldRect(const GPUTile& imageTile) const;

    // Where the image tile's normalised coordinates land in its field tile's:
    // origin x, origin y, scale x, scale y.
    std::array<float, 4> fieldMapping(const GPUTile& imageTile, const GPUTileRect& fieldRect) const;
};

// A rectangle of edge `edge` from (x1, y1) clipped to a field, keeping at least its last pixel.
GPUTileRect clippedFieldRect(int x1, int y1, int edge, int fieldWidth, int fieldHeight);

// Flow smoothing: margins of trunc(2 x length x scale) image pixels and their
// share of field pixels.
GPUPairedTileGrids flowSmoothingGrids(const SxImageRgbaBytes& image, const SxImageRgbaBytes& flowField, int tileSize,
                                      float length, float scale);

// The anisotropic filter: margins of trunc(25 x max(w, h) / 1024) image pixels.
GPUPairedTileGrids anisotropicFilterGrids(const SxImageRgbaBytes& image, int fieldWidth, int fieldHeight, int tileSize);

// The tensor field's rectangle as (0, a, b, c) pixels.
SxRef<SxImageRgbaFloat> copyTensorRect(const SxTensorField& field, const GPUTileRect& rect);

// The rectangle of the image with the mask's bytes (when given) in place of alpha.
SxRef<SxImageRgbaBytes> copyMaskedRect(const SxImageRgbaBytes& image, const SxImageAlphaByte* mask,
                                       const GPUTileRect& rect);
