/*
 * Works out which pixels each tile reads and which it owns. The free functions count the tiles and
 * give the inclusive core rectangle; the class clamps its inputs, stores the counts once and
 * widens a core by the margin when asked.
 */
#include "layers/gpu/GPUTileGrid.h"

#include "core/Helpers.h"

#include <algorithm>
#include <cmath>

void tileGridSize(const float* size, float tile, int& columns, int& rows)
{
    columns = (int) std::ceil(size[0] / tile);
    rows = (int) std::ceil(size[1] / tile);
}

std::array<float, 4> tileRect(const float* size, float tile, int column, int row)
{
    std::array<float, 4> rect {};
    rect[0] = tile * (float) column;
    rect[1] = tile * (float) row;
    // Ends are inclusive, hence the ones taken off. For width 2500 and tile 1000, column 2 gives
    // min(2999, 2499) = 2499, a core 500 pixels wide.
    rect[2] = (float) minInt((int) (rect[0] + tile - 1.0f), (int) (size[0] - 1.0f));
    rect[3] = (float) minInt((int) (rect[1] + tile - 1.0f), (int) (size[1] - 1.0f));
    return rect;
}

GPUTileGrid::GPUTileGrid(int imageWidth, int imageHeight, int tileEdge, int tileMargin)
    : width(std::max(0, imageWidth)), height(std::max(0, imageHeight)), tileSize(std::max(1, tileEdge)),
      margin(std::max(0, tileMargin))
{
    // The clamped edge of at least 1 keeps the division in tileGridSize from dividing by zero.
    const float size[2] = { (float) width, (float) height };
    tileGridSize(size, (float) tileSize, columns, rows);
}

GPUTile GPUTileGrid::tileAt(int column, int row) const
{
    const float size[2] = { (float) width, (float) height };
    const auto core = tileRect(size, (float) tileSize, column, row);
    GPUTile tile;
    tile.column = column;
    tile.row = row;
    tile.core = { (int) core[0], (int) core[1], (int) core[2], (int) core[3] };
    tile.extended = { std::max(tile.core.x1 - margin, 0), std::max(tile.core.y1 - margin, 0),
                      std::min(tile.core.x1 + tileSize + margin - 1, width - 1),
                      std::min(tile.core.y1 + tileSize + margin - 1, height - 1) };
    return tile;
}
