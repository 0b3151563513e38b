#pragma once

#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/GPUImageOutput.h"
#include "layers/gpu/GPUTileGrid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Tiled execution of GPU filter chains. Each tile is cut out of the image with its
// margin, uploaded, run through a chain, read back, and only its core is written
// into the result, so neighbourhood filters see real pixels across tile seams.
// Tiles go column by column, top to bottom within a column.
//
// Every run either completes or leaves the image untouched: results are gathered
// in a working copy and written back only when no GPU failure was reported.

// A new image holding the rectangle of the source (which must lie inside it).
SxRef<SxImageRgbaBytes> copyImageRect(const SxImageRgbaBytes& source, const GPUTileRect& rect);

// Copies the core of a processed tile (read back with bytesPerRow) into the image.
void stitchTileCore(SxImageRgbaBytes& destination, const uint8_t* tilePixels, int bytesPerRow, const GPUTile& tile);

// The chain a tile runs through. tearDown (optional) runs after the tile has been
// read back, or after a failure, and deletes what was made for that tile; the
// images the chain reads are held until after it.
struct GPUTileChain
{
    GPUTileChain() = default;
    GPUTileChain(GPUImageInput* firstFilter, GPUImageOutput* lastFilter, std::function<void()> tearDownTile)
        : first(firstFilter), last(lastFilter), tearDown(std::move(tearDownTile))
    {
    }

    GPUImageInput* first = nullptr;
    GPUImageOutput* last = nullptr;
    std::function<void()> tearDown;
    std::vector<SxRef<SxSmartPtr>> heldImages;

    // Keeps the image (and the reference the caller hands over) until after tearDown.
    template <typename Image>
    GPUTileChain& hold(SxRef<Image>&& image)
    {
        heldImages.emplace_back(image.detach());
        return *this;
    }
};

// Builds (or hands out) the chain for one tile. `current` is the image the tiles
// are cut from, so that a maker can cut matching tiles of its own.
using GPUTileChainMaker = std::function<GPUTileChain(const GPUTile& tile, const SxImageRgbaBytes& current)>;

struct GPUTiledRunOptions
{
    // A single tile is the image itself: uploaded without a copy and read back
    // straight into it.
    bool singleTileInPlace = true;
    // Tiles are cut from the result being written, so the top and left margins of
    // later tiles hold already processed pixels.
    bool tilesFromResult = false;
    // Each tile uploads a zero-filled image of its rectangle's size instead of the
    // image's pixels (for chains that take their real input from elsewhere).
    bool uploadBlankTiles = false;
};

// Runs every tile of the grid (whose size must be the image's) through the chains
// the maker gives, under a context binding of its own. False
// when a GPU failure was reported or a chain gave an unusable result; the image is
// then unchanged. An empty image gives no tiles and true.
bool runTiledChain(SxImageRgbaBytes& image, const GPUTileGrid& grid, const GPUTiledRunOptions& options,
                   const GPUTileChainMaker& makeChain);

// Runs the caller's chain from first to last over the image in place, in tiles of
// at most maximumTileSize (and never above min(2000, 0.95 x the largest texture
// size)), with the integer part of overlap as margin. The chain persists across
// tiles; the caller builds and tears it down. Calls GPUImageOpenGLESContext::release
// once at the end.
bool runFilterChainTiled(SxImageRgbaBytes& image, GPUImageInput* firstFilter, GPUImageOutput* lastFilter,
                         int maximumTileSize, float overlap);

// The tile edge used by the chains whose cap is min(2000, 0.95 x the largest texture size).
int defaultGpuTileSize();
