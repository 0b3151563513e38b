#include "layers/gpu/GPUTileGrid.h"

#include <algorithm>
#include <cmath>

GPUTileGrid::GPUTileGrid(int imageWidth, int imageHeight, int tileEdge, int tileMargin)
    : width(std::max(0, imageWidth)), height(std::max(0, imageHeight)), tileSize(std::max(1, tileEdge)),
      margin(std::max(0, tileMargin))
{
    columns = tileCount(width, tileSize);
    rows = tileCount(height, tileSize);
}

int GPUTileGrid::tileCount(int length, int size)
{
    if (length <= 0 || size <= 0)
        return 0;
    return (int) std::ceil((float) length / (float) size);
}

GPUTile GPUTileGrid::tileAt(int column, int row) const
{
    GPUTile tile;
    tile.column = column;
    tile.row = row;
    const int left = column * tileSize;
    const int top = row * tileSize;
    tile.core = { left, top, std::min(left + tileSize - 1, width - 1), std::min(top + tileSize - 1, height - 1) };
    tile.extended = { std::max(left - margin, 0), std::max(top - margin, 0),
                      std::min(left + tileSize + margin - 1, width - 1), std::min(top + tileSize + margin - 1, height - 1) };
    return tile;
}
