#pragma once

#include <array>

// Tiles of a square tile size covering an image of size (width, height):
// columns = ceil(width / tile), rows = ceil(height / tile).
void tileGridSize(const float* size, float tile, int& columns, int& rows);
// Inclusive float rectangle x1, y1, x2, y2 of one tile, clipped to the image.
std::array<float, 4> tileRect(const float* size, float tile, int column, int row);

// Square tiles over an image of width x height: tile (column, row) has a core of
// tileSize x tileSize pixels (cut at the image's right and bottom edges) and an
// extended rectangle that adds margin pixels on every side, cut at the image edges.
// Rectangles are inclusive at both ends.
struct GPUTileRect
{
    int x1 = 0;
    int y1 = 0;
    int x2 = -1;
    int y2 = -1;

    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
    bool isEmpty() const { return x2 < x1 || y2 < y1; }
};

struct GPUTile
{
    int column = 0;
    int row = 0;
    GPUTileRect core;
    GPUTileRect extended;

    // Where the core lies inside the extended rectangle.
    int marginLeft() const { return core.x1 - extended.x1; }
    int marginTop() const { return core.y1 - extended.y1; }
};

// The tiles of tileGridSize and tileRect, each with its extended rectangle.
class GPUTileGrid
{
public:
    // A margin of 0 or less makes every tile exactly its core.
    GPUTileGrid(int imageWidth, int imageHeight, int tileEdge, int tileMargin);

    GPUTile tileAt(int column, int row) const;
    bool isSingleTile() const { return columns < 2 && rows < 2; }
    bool isEmpty() const { return columns < 1 || rows < 1; }

    int width = 0;
    int height = 0;
    int tileSize = 1;
    int margin = 0;
    int columns = 0;
    int rows = 0;
};
