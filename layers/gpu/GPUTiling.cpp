/*
 * Runs filter chains over an image tile by tile. runTiledChain cuts each tile and asks the maker
 * for its chain; runOneTile uploads the pixels, renders and passes the read-back on. Besides
 * return values, the steps compare the context's failure count with its value at the start, so a
 * failure reported deep inside a chain also ends the run. A single tile may use the image as both
 * source and target; otherwise results gather in a clone that is copied back after the last tile.
 */
#include "layers/gpu/GPUTiling.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUImageOutput.h"
#include "layers/gpu/GPUImageRawDataInput.h"

#include <algorithm>
#include <cstring>

SxRef<SxImageRgbaBytes> copyImageRect(const SxImageRgbaBytes& source, const GPUTileRect& rect)
{
    SxRef<SxImageRgbaBytes> tile(new SxImageRgbaBytes(rect.width(), rect.height()));
    const size_t rowBytes = (size_t) rect.width() * 4;
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(tile->rowPointer(y), source.rowPointer(rect.y1 + y) + (size_t) rect.x1 * 4, rowBytes);
    return tile;
}

void stitchTileCore(SxImageRgbaBytes& destination, const uint8_t* tilePixels, int bytesPerRow, const GPUTile& tile)
{
    const size_t rowBytes = (size_t) tile.core.width() * 4;
    for (int y = tile.core.y1; y <= tile.core.y2; ++y)
    {
        // tilePixels begins at the corner of the extended rectangle, so image row y lies y -
        // extended.y1 rows down. With a left margin of 10 pixels, copying starts 40 bytes into
        // that row.
        const uint8_t* source = tilePixels + (size_t) (y - tile.extended.y1) * (size_t) bytesPerRow
                              + (size_t) tile.marginLeft() * 4;
        std::memcpy(destination.rowPointer(y) + (size_t) tile.core.x1 * 4, source, rowBytes);
    }
}

namespace
{
bool failedSince(int failuresBefore)
{
    // Comparing with a baseline keeps failures from earlier runs from counting against this one.
    return GPUImageOpenGLESContext::getFailureCount() != failuresBefore;
}

// Uploads one tile, renders the chain and hands the read-back to the result:
// straight into `straightInto` when given (the tile is that whole image), else
// through stitchTileCore into `result`.
bool runOneTile(const uint8_t* bytes, const GPUTile& tile, const GPUTileChain& chain, SxImageRgbaBytes* straightInto,
                SxImageRgbaBytes& result, SxRef<SxImageRgbaBytes> uploadedTile, int failuresBefore)
{
    const GPUTileRect& rect = tile.extended;
    auto* input = new GPUImageRawDataInput();
    input->uploadBytes(bytes, GPUSize((float) rect.width(), (float) rect.height()));
    // bytes may point into this image, so nothing below may read it. The reference is empty when
    // the image itself was uploaded.
    uploadedTile.reset();
    // The chain is attached before processData so that the input has a target to feed.
    input->addTarget(chain.first);
    input->processData();

    bool ok = ! failedSince(failuresBefore);
    if (ok)
    {
        const GPUSize size = chain.last->readBackSize();
        // A smaller result would let stitchTileCore read past its end. A larger one passes,
        // because stitching steps by bytesPerRow instead of the tile width.
        if ((int) size.width < rect.width() || (int) size.height < rect.height())
        {
            GPUImageOpenGLESContext::reportFailure("a tile chain gave a smaller result than its tile");
            ok = false;
        }
    }
    if (ok && straightInto != nullptr)
    {
        ok = chain.last->readPixelsInto(*straightInto) && ! failedSince(failuresBefore);
    }
    else if (ok)
    {
        int bytesPerRow = 0;
        const uint8_t* pixels = chain.last->readPixels(bytesPerRow);
        ok = pixels != nullptr && bytesPerRow >= rect.width() * 4 && ! failedSince(failuresBefore);
        if (ok)
            stitchTileCore(result, pixels, bytesPerRow, tile);
        // Comes after stitching, which still reads through pixels, and also runs when the checks
        // above fail.
        chain.last->releasePixels();
    }
    input->cleanUp();
    delete input;
    return ok;
}
}

bool runTiledChain(SxImageRgbaBytes& image, const GPUTileGrid& grid, const GPUTiledRunOptions& options,
                   const GPUTileChainMaker& makeChain)
{
    // Answered before a context is bound, so an empty image succeeds even without a GPU.
    if (grid.isEmpty() || image.data == nullptr || image.width <= 0 || image.height <= 0)
        return true;
    jassert(grid.width == image.width && grid.height == image.height);

    GPUImageOpenGLESContext::Binding binding;
    if (! binding.isValid())
        return false;
    const int failuresBefore = GPUImageOpenGLESContext::getFailureCount();

    const bool inPlace = options.singleTileInPlace && grid.isSingleTile();
    SxRef<SxImageRgbaBytes> working;
    // The clone takes the results, so returning early at a later tile leaves the image as it was.
    if (! inPlace)
        working.reset(image.clone());
    SxImageRgbaBytes& result = inPlace ? image : *working;
    // With tilesFromResult, tile order matters: tile (1, 0) finds the output of tile (0, 0) in its
    // left margin. Otherwise the tiles read the original pixels.
    const SxImageRgbaBytes& cutFrom = options.tilesFromResult ? result : image;

    for (int column = 0; column < grid.columns; ++column)
    {
        for (int row = 0; row < grid.rows; ++row)
        {
            const GPUTile tile = grid.tileAt(column, row);
            SxRef<SxImageRgbaBytes> tileImage;
            const uint8_t* bytes = image.data;
            // A single tile's extended rectangle is the whole image, so the image's own buffer can
            // be uploaded without a cut.
            if (! inPlace || options.uploadBlankTiles)
            {
                tileImage = options.uploadBlankTiles
                              ? SxRef<SxImageRgbaBytes>(new SxImageRgbaBytes(tile.extended.width(), tile.extended.height()))
                              : copyImageRect(cutFrom, tile.extended);
                bytes = tileImage->data;
            }

            GPUTileChain chain = makeChain(tile, cutFrom);
            // A failure reported while the maker runs is caught here, before anything is uploaded.
            bool ok = chain.first != nullptr && chain.last != nullptr && ! failedSince(failuresBefore);
            if (ok)
                ok = runOneTile(bytes, tile, chain, inPlace ? &image : nullptr, result, std::move(tileImage), failuresBefore);
            // Must come before the return below, so that a failed tile is torn down too.
            if (chain.tearDown)
                chain.tearDown();
            if (! ok)
            {
                if (chain.first == nullptr || chain.last == nullptr)
                    GPUImageOpenGLESContext::reportFailure("no filter chain for a tile");
                return false;
            }
        }
    }

    if (! inPlace)
        std::memcpy(image.data, working->data, image.byteCount());
    return true;
}

int defaultGpuTileSize()
{
    // A largest texture of 1024 gives 972, one of 4096 gives 2000.
    return (int) std::min(2000.0f, 0.95f * (float) GPUImageOpenGLESContext::getMaxTextureSize());
}

bool runFilterChainTiled(SxImageRgbaBytes& image, GPUImageInput* firstFilter, GPUImageOutput* lastFilter,
                         int maximumTileSize, float overlap)
{
    // OpenGL answers size queries only under a current context, so the binding precedes
    // defaultGpuTileSize.
    GPUImageOpenGLESContext::Binding binding;
    const int tileSize = std::min(maximumTileSize, defaultGpuTileSize());
    bool ok = false;
    if (tileSize <= 0)
        GPUImageOpenGLESContext::reportFailure("tile size must be positive");
    else if (binding.isValid())
    {
        // A negative or NaN overlap fails the comparison and becomes 0; 12.9 becomes 12.
        const GPUTileGrid grid(image.width, image.height, tileSize, overlap > 0.0f ? (int) overlap : 0);
        // The same two filters serve each tile, so state they hold carries over from one tile to
        // the next.
        ok = runTiledChain(image, grid, {}, [&] (const GPUTile&, const SxImageRgbaBytes&) {
            return GPUTileChain { firstFilter, lastFilter, {} };
        });
    }
    GPUImageOpenGLESContext::release();
    return ok;
}

