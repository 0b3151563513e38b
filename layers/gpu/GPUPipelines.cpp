#include "layers/gpu/GPUPipelines.h"

#include "core/Helpers.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPixelMemory.h"
#include "layers/gpu/GPUImageContrast.h"
#include "layers/gpu/GPUImageGaussianBlur.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUImageResize.h"
#include "layers/gpu/GPUImageSinglePassBilateralFilter.h"
#include "layers/gpu/GPUImageUnsharpMaskFilter.h"
#include "layers/gpu/GPUTiling.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isEmptyImage(const SxImageRgbaBytes& image)
{
    return image.data == nullptr || image.width <= 0 || image.height <= 0;
}

// A chain of one filter (or group) made for one tile and deleted after it.
template <typename Filter>
GPUTileChain singleFilterChain(Filter* filter)
{
    return { filter, filter, [filter] { filter->cleanUp(); delete filter; } };
}

// Clips a rectangle of a second field to that field, keeping at least its last pixel.
GPUTileRect clipToField(int x1, int y1, int edge, int fieldWidth, int fieldHeight)
{
    GPUTileRect rect;
    rect.x1 = std::min(x1, fieldWidth - 1);
    rect.y1 = std::min(y1, fieldHeight - 1);
    rect.x2 = std::min(x1 + edge - 1, fieldWidth - 1);
    rect.y2 = std::min(y1 + edge - 1, fieldHeight - 1);
    return rect;
}

// Runs a tiled pipeline under one binding and releases the context once at the end.
template <typename Body>
bool runPipeline(SxImageRgbaBytes& image, Body&& body)
{
    if (isEmptyImage(image))
        return true;
    GPUImageOpenGLESContext::Binding binding;
    bool ok = false;
    if (binding.isValid())
        ok = body();
    GPUImageOpenGLESContext::release();
    return ok;
}
}

bool runBilateralFilter(SxImageRgbaBytes& image, int passes, float radius, float range, float blurMultiplier)
{
    return runPipeline(image, [&] {
        const int tileSize = (int) std::min(1000.0f, (float) GPUImageOpenGLESContext::getMaxTextureSize());
        // The margin must cover what all passes reach: 12.5 taps of blurMultiplier texels each.
        const int reach = (int) std::ceil(12.5f * std::fabs(blurMultiplier)) * std::max(1, passes) + 1;
        const int margin = std::max((int) (2.0f * radius), reach);
        GPUTiledRunOptions options;
        options.singleTileInPlace = false;
        return runTiledChain(image, GPUTileGrid(image.width, image.height, tileSize, margin), options,
                             [&] (const GPUTile&, const SxImageRgbaBytes&) {
                                 auto* filter = new GPUImageSinglePassBilateralFilter();
                                 filter->init();
                                 filter->setRadius(radius);
                                 filter->setRangeSigma(range);
                                 filter->setBlurMultiply(blurMultiplier);
                                 filter->totalPasses = passes;
                                 return singleFilterChain(filter);
                             });
    });
}

bool runGaussianBlur(SxImageRgbaBytes& image, bool premultiplied, float sigma)
{
    return runPipeline(image, [&] {
        const int tileSize = getCpuCount() < 2 ? 768 : (int) std::min(2000.0f, (float) GPUImageOpenGLESContext::getMaxTextureSize());
        const GPUTileGrid grid(image.width, image.height, tileSize, (int) (2.0f * sigma));
        return runTiledChain(image, grid, {}, [&] (const GPUTile&, const SxImageRgbaBytes&) {
            auto* blur = new GPUImageGaussianBlur();
            blur->initWithRadius(2, premultiplied, sigma);
            return singleFilterChain(blur);
        });
    });
}

bool runUnsharpMask(SxImageRgbaBytes& image, float blurRadius, float intensity)
{
    return runPipeline(image, [&] {
        const GPUTileGrid grid(image.width, image.height, defaultGpuTileSize(), (int) (2.0f * blurRadius));
        return runTiledChain(image, grid, {}, [&] (const GPUTile&, const SxImageRgbaBytes&) {
            auto* group = new GPUImageUnsharpMaskFilter();
            group->initWithBlur(blurRadius, intensity);
            return singleFilterChain(group);
        });
    });
}

bool runResize(SxImageRgbaBytes& image, float targetWidth, float targetHeight, int type)
{
    const int width = (int) targetWidth;
    const int height = (int) targetHeight;
    if (isEmptyImage(image))
        return true;
    if (width <= 0 || height <= 0)
        return false;

    GPUImagePointer destination(new SxImageRgbaBytes(width, height));
    const bool ok = runPipeline(*destination, [&] {
        const float scale = targetWidth / (float) image.width;
        // Source tiles of 2000 pixels (fewer when growing) map onto destination tiles
        // scaled by the same factor.
        const int sourceTile = scale <= 1.0f ? 2000 : std::max(1, std::min(2000, (int) (2000.0f / scale)));
        const int destinationTile = std::max(1, scale <= 1.0f ? (int) (2000.0f * scale) : (int) ((float) sourceTile * scale));
        GPUTiledRunOptions options;
        options.singleTileInPlace = false;
        options.uploadBlankTiles = true;
        return runTiledChain(*destination, GPUTileGrid(width, height, destinationTile, 0), options,
                             [&] (const GPUTile& tile, const SxImageRgbaBytes&) {
                                 const GPUTileRect rect = clipToField(tile.column * sourceTile, tile.row * sourceTile,
                                                                      sourceTile, image.width, image.height);
                                 auto* sourcePixels = copyImageRect(image, rect).release();
                                 auto* filter = new GPUImageResize();
                                 filter->init();
                                 filter->setSourceImage(sourcePixels->data, sourcePixels->width, sourcePixels->height, type);
                                 return GPUTileChain { filter, filter, [filter, sourcePixels] {
                                     filter->cleanUp();
                                     delete filter;
                                     sourcePixels->release();
                                 } };
                             });
    });
    if (! ok)
        return false;

    // The image takes over the destination's buffer.
    if (image.ownsData)
        SxPixelMemory::free(image.data);
    image.data = destination->data;
    image.width = width;
    image.height = height;
    image.ownsData = true;
    destination->data = nullptr;
    destination->ownsData = false;
    return true;
}

bool runContrastFilter(SxImageRgbaBytes& image, float radius, float intensity)
{
    return runPipeline(image, [&] {
        GPUImageOpenGLESContext::makeCurrent();
        // A reference an eighth of the size (at least one pixel), blurred.
        GPUImagePointer reference(image.clone());
        if (! runResize(*reference, std::max(1.0f, (float) image.width * 0.125f),
                        std::max(1.0f, (float) image.height * 0.125f), 1)
            || ! runGaussianBlur(*reference, false, radius * 0.125f * 2.5f))
            return false;

        const int tileSize = getCpuCount() < 2 ? 1000 : defaultGpuTileSize();
        const int referenceTile = std::max(1, (int) (0.125f * (float) tileSize));
        GPUTiledRunOptions options;
        options.singleTileInPlace = false;
        return runTiledChain(image, GPUTileGrid(image.width, image.height, tileSize, 0), options,
                             [&] (const GPUTile& tile, const SxImageRgbaBytes&) {
                                 const GPUTileRect rect = clipToField(tile.column * referenceTile, tile.row * referenceTile,
                                                                      referenceTile, reference->width, reference->height);
                                 auto* referencePixels = copyImageRect(*reference, rect).release();
                                 auto* filter = new GPUImageContrast();
                                 filter->init();
                                 filter->setSourceImage(referencePixels->data, referencePixels->width, referencePixels->height);
                                 filter->setIntensity(intensity);
                                 return GPUTileChain { filter, filter, [filter, referencePixels] {
                                     filter->cleanUp();
                                     delete filter;
                                     referencePixels->release();
                                 } };
                             });
    });
}
