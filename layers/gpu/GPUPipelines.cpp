/*
 * Applies blurs, sharpening, resizing, contrast and flow-guided smoothing to whole images and puts
 * the result back into the caller's image. Every entry point asks GPUFilterEngine whether the CPU
 * engine takes the work; otherwise it holds a context binding while the image is rendered tile by
 * tile. Most pipelines build a fresh filter chain for each tile in a lambda, whereas
 * computeFlowField makes one chain and passes it to the tiled run. A false result means that the
 * work could not be done.
 */
#include "layers/gpu/GPUPipelines.h"

#include "layers/gpu/CPUFilterEngine.h"
#include "layers/gpu/GPUFieldTiles.h"
#include "layers/gpu/GPUFilterEngine.h"

#include "core/Helpers.h"
#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPixelMemory.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaFloat.h"
#include "layers/gpu/GPUImageAnisotropic.h"
#include "layers/gpu/GPUImageAnisotropicSmooth.h"
#include "layers/gpu/GPUImageBlurTensors.h"
#include "layers/gpu/GPUImageContrast.h"
#include "layers/gpu/GPUImageGetTensors.h"
#include "layers/gpu/GPUImageGetTensorsAngle.h"
#include "layers/gpu/GPUImageGaussianBlur.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUImageResize.h"
#include "layers/gpu/GPUImageSinglePassBilateralFilter.h"
#include "layers/gpu/GPUImageUnsharpMaskFilter.h"
#include "layers/gpu/GPUTiling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <CImg.h>

namespace
{
// Callers also rely on this before they divide by the width or height.
bool isEmptyImage(const SxImageRgbaBytes& image)
{
    return image.data == nullptr || image.width <= 0 || image.height <= 0;
}

// A chain of one filter (or group) made for one tile and deleted after it.
template <typename Filter>
GPUTileChain singleFilterChain(Filter* filter)
{
    // The cleanup lambda is what deletes the filter, so it has to run exactly once, and cleanUp
    // needs the filter still alive.
    return { filter, filter, [filter] { filter->cleanUp(); delete filter; } };
}

// The image takes over the source's buffer, size and ownership; the source is left without pixels.
void adoptPixels(SxImageRgbaBytes& image, SxImageRgbaBytes& source)
{
    // A borrowed buffer is dropped without being freed. The two images must be different objects:
    // adopting an image into itself would free its pixels and then clear the pointer.
    if (image.ownsData)
        SxPixelMemory::free(image.data);
    image.data = source.data;
    image.width = source.width;
    image.height = source.height;
    image.ownsData = source.ownsData;
    // The source gives up the buffer here; otherwise two images would own the same memory and it
    // could be freed twice.
    source.data = nullptr;
    source.ownsData = false;
}

// Runs a tiled pipeline under one binding and releases the context once at the end.
template <typename Body>
bool runPipeline(SxImageRgbaBytes& image, Body&& body)
{
    // An empty image has nothing to filter, which counts as success and needs no context.
    if (isEmptyImage(image))
        return true;
    // Stays alive until the function returns, so it covers the body and the release after it. When
    // it is not valid the body is skipped and the result is false.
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
    if (GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::neighbourhood))
    {
        CPUFilterEngine::runBilateralFilter(image, passes, radius, range, blurMultiplier);
        return true;
    }
    return runPipeline(image, [&] {
        const int tileSize = (int) std::min(1000.0f, (float) GPUImageOpenGLESContext::getMaxTextureSize());
        // The margin must cover what all passes reach: 12.5 taps of blurMultiplier texels each.
        const int reach = (int) std::ceil(12.5f * std::fabs(blurMultiplier)) * std::max(1, passes) + 1;
        // With blurMultiplier 1 and 2 passes the reach is 13 x 2 + 1 = 27, which wins over a
        // radius of 10 (2 x 10 = 20), while a radius of 30 raises the margin to 60. A pass count
        // below 1 is reckoned as 1.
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
    // The CPU call has no premultiplied argument, so premultiplied images go to the GPU whatever
    // the engine choice says.
    if (GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::neighbourhood) && ! premultiplied)
    {
        CPUFilterEngine::runGaussianBlur(image, sigma);
        return true;
    }
    return runPipeline(image, [&] {
        const int tileSize = getCpuCount() < 2 ? 768 : (int) std::min(2000.0f, (float) GPUImageOpenGLESContext::getMaxTextureSize());
        // The margin of two sigmas gives pixels at a tile's edge real neighbours to blur with, so
        // that tiles join without seams; a sigma of 7.6 gives 15 pixels.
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
    if (GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::neighbourhood))
    {
        CPUFilterEngine::runUnsharpMask(image, blurRadius, intensity);
        return true;
    }
    return runPipeline(image, [&] {
        // Only the blur looks beyond a pixel's own position, since the sharpening step reads one
        // point from each input. Its radius alone therefore sets the margin: a radius of 5 gives
        // 10 pixels.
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
    // Fractions are cut off, so 99.9 becomes 99, and a target below 1 becomes 0 and is refused
    // below.
    const int width = (int) targetWidth;
    const int height = (int) targetHeight;
    if (isEmptyImage(image))
        return true;
    if (width <= 0 || height <= 0)
        return false;
    // Only the width is compared: a target wider than the image goes to the GPU even when the CPU
    // engine is chosen.
    if (GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::neighbourhood) && targetWidth <= (float) image.width)
    {
        SxRef<SxImageRgbaBytes> destination = CPUFilterEngine::resized(image, width, height, type);
        adoptPixels(image, *destination);
        return true;
    }

    // The tile grid lies over this new image, while each tile's pixels are copied from the old
    // one, which therefore has to stay unchanged until all tiles are done.
    SxRef<SxImageRgbaBytes> destination(new SxImageRgbaBytes(width, height));
    const bool ok = runPipeline(*destination, [&] {
        const float scale = targetWidth / (float) image.width;
        // Source tiles of 2000 pixels (fewer when growing) map onto destination tiles
        // scaled by the same factor.
        const int sourceTile = scale <= 1.0f ? 2000 : std::max(1, std::min(2000, (int) (2000.0f / scale)));
        // Halving pairs source tiles of 2000 with destination tiles of 1000; doubling pairs 1000
        // with 2000. The lower limit of 1 keeps extreme scales from giving an empty tile.
        const int destinationTile = std::max(1, scale <= 1.0f ? (int) (2000.0f * scale) : (int) ((float) sourceTile * scale));
        GPUTiledRunOptions options;
        options.singleTileInPlace = false;
        // What the destination holds before rendering says nothing about the source, so a blank
        // tile there still has to be rendered.
        options.uploadBlankTiles = true;
        return runTiledChain(*destination, GPUTileGrid(width, height, destinationTile, 0), options,
                             [&] (const GPUTile& tile, const SxImageRgbaBytes&) {
                                 // The same column and row number the matching part of the source:
                                 // with source tiles of 1000, column 2 starts at x = 2000.
                                 const GPUTileRect rect = clippedFieldRect(tile.column * sourceTile, tile.row * sourceTile,
                                                                      sourceTile, image.width, image.height);
                                 auto sourcePixels = copyImageRect(image, rect);
                                 auto* filter = new GPUImageResize();
                                 filter->init();
                                 filter->setSourceImage(sourcePixels->data, sourcePixels->width, sourcePixels->height, type);
                                 GPUTileChain chain { filter, filter, [filter] {
                                     filter->cleanUp();
                                     delete filter;
                                 } };
                                 // The filter was given a bare pointer, so the chain holds the
                                 // pixels for as long as it may render from them.
                                 return std::move(chain.hold(std::move(sourcePixels)));
                             });
    });
    // Leaving before the exchange keeps the caller's image as it was.
    if (! ok)
        return false;

    adoptPixels(image, *destination);
    return true;
}

bool runContrastFilter(SxImageRgbaBytes& image, float radius, float intensity)
{
    if (GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::neighbourhood))
    {
        CPUFilterEngine::runContrastFilter(image, radius, intensity);
        return true;
    }
    return runPipeline(image, [&] {
        GPUImageOpenGLESContext::makeCurrent();
        // A reference an eighth of the size (at least one pixel), blurred.
        SxRef<SxImageRgbaBytes> reference(image.clone());
        // A 4000 x 3000 image gives a 500 x 375 reference. The blur is scaled down by the same
        // eighth: a radius of 16 becomes a sigma of 16 x 0.125 x 2.5 = 5 on the small image.
        if (! runResize(*reference, std::max(1.0f, (float) image.width * 0.125f),
                        std::max(1.0f, (float) image.height * 0.125f), 1)
            || ! runGaussianBlur(*reference, false, radius * 0.125f * 2.5f))
            return false;

        const int tileSize = getCpuCount() < 2 ? 1000 : defaultGpuTileSize();
        // Tiles of 1000 pixels match reference tiles of 125, so one column and row number names
        // the same part of the picture in both.
        const int referenceTile = std::max(1, (int) (0.125f * (float) tileSize));
        GPUTiledRunOptions options;
        options.singleTileInPlace = false;
        return runTiledChain(image, GPUTileGrid(image.width, image.height, tileSize, 0), options,
                             [&] (const GPUTile& tile, const SxImageRgbaBytes&) {
                                 const GPUTileRect rect = clippedFieldRect(tile.column * referenceTile, tile.row * referenceTile,
                                                                      referenceTile, reference->width, reference->height);
                                 auto referencePixels = copyImageRect(*reference, rect);
                                 auto* filter = new GPUImageContrast();
                                 filter->init();
                                 filter->setSourceImage(referencePixels->data, referencePixels->width, referencePixels->height);
                                 filter->setIntensity(intensity);
                                 GPUTileChain chain { filter, filter, [filter] {
                                     filter->cleanUp();
                                     delete filter;
                                 } };
                                 // Keeps this tile's copy of the reference alive while the filter
                                 // points into it.
                                 return std::move(chain.hold(std::move(referencePixels)));
                             });
    });
}

namespace
{
SxRef<SxImageRgbaBytes> resizedCopy(const SxImageRgbaBytes& image, int width, int height)
{
    SxRef<SxImageRgbaBytes> copy(image.clone());
    copy->resize(width, height, 1);
    return copy;
}
}

bool computeFlowField(SxImageRgbaBytes& image, bool keepSize, float preBlurSigma, float tensorBlurSize)
{
    if (isEmptyImage(image))
        return true;

    // The flow image is made in a working copy unless it keeps the size, so that a
    // failure leaves the image as it was.
    SxRef<SxImageRgbaBytes> working;
    if (! keepSize)
    {
        // The longer side becomes 1000 pixels and the other follows in proportion, also for images
        // that were smaller. For 2000 x 1000, m is 499 and the copy is 1000 x 500. For 1000 x
        // 2000, m is first 1998, so the sizes are worked out again from the height and give 500 x
        // 1000. Adding 1 at the end keeps even a very thin image at least one pixel wide.
        int64_t m = (int64_t) image.height * 999 / image.width;
        int64_t o = 999;
        if (m >= 1000)
        {
            m = 999;
            o = (int64_t) image.width * 999 / image.height;
        }
        working = resizedCopy(image, (int) o + 1, (int) m + 1);
    }
    SxImageRgbaBytes& target = working ? *working : image;
    // The CPU call takes no pre-blur, so asking for one leads to the GPU chain.
    if (GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::neighbourhood) && preBlurSigma <= 0.0f)
    {
        CPUFilterEngine::computeFlowImage(target, tensorBlurSize);
        if (working)
            adoptPixels(image, *working);
        return true;
    }
    // Measured on the target, after any resizing: a working copy with a side of 1000 gives about
    // 0.977. It scales the tile margin below.
    const float scale = (float) std::max(target.width, target.height) / 1024.0f;

    GPUImageOpenGLESContext::Binding binding;
    if (! binding.isValid())
        return false;
    // Building the filters is not checked call by call; comparing this count afterwards shows
    // whether anything failed.
    const int failuresBefore = GPUImageOpenGLESContext::getFailureCount();

    GPUImageGaussianBlur* preBlur = nullptr;
    if (preBlurSigma > 0.0f)
    {
        preBlur = new GPUImageGaussianBlur();
        preBlur->initWithRadius(2, false, preBlurSigma);
    }
    auto* tensors = new GPUImageGetTensors();
    tensors->useProgramCache = true;
    tensors->init();
    auto* tensorBlur = new GPUImageBlurTensors();
    tensorBlur->useProgramCache = true;
    tensorBlur->init();
    // Small sizes use one pass with a wider spread, larger ones several passes with a narrower
    // spread. A size of 8 gives spread 1 and one iteration; 24 gives spread 1.2 and (int) 3.4 = 3
    // iterations.
    if (tensorBlurSize <= 12.0f)
    {
        tensorBlur->setBlurSpread(0.125f * tensorBlurSize);
        tensorBlur->setIterations(1);
    }
    else
    {
        tensorBlur->setBlurSpread(tensorBlurSize / 20.0f);
        tensorBlur->setIterations((int) (tensorBlurSize / 10.0f + 1.0f));
    }
    auto* angle = new GPUImageGetTensorsAngle();
    angle->init();

    if (preBlur != nullptr)
        preBlur->addTarget(tensors);
    tensors->addTarget(tensorBlur);
    tensorBlur->addTarget(angle);
    // The casts give both branches one common type. The chain starts at the pre-blur when there is
    // one, otherwise at the tensor filter.
    GPUImageInput* first = preBlur != nullptr ? (GPUImageInput*) preBlur : (GPUImageInput*) tensors;

    // If building the filters reported a failure, no tile is run. With a tensorBlurSize of 10 and
    // a scale of 0.977 the margin is 25 x 0.977, about 24.4 pixels.
    bool ok = GPUImageOpenGLESContext::getFailureCount() == failuresBefore
              && runFilterChainTiled(target, first, angle, 2000, (2.0f * tensorBlurSize + 5.0f) * scale);

    // Reached after success and failure alike, since nothing above returns once the filters exist.
    // They are still linked as targets, so every cleanUp comes before the first delete.
    angle->cleanUp();
    tensorBlur->cleanUp();
    tensors->cleanUp();
    if (preBlur != nullptr)
    {
        preBlur->cleanUp();
        delete preBlur;
    }
    delete angle;
    delete tensorBlur;
    delete tensors;

    // Counted again because rendering or cleaning up may have reported a failure since the first
    // check; only a clean run replaces the caller's pixels.
    ok = ok && GPUImageOpenGLESContext::getFailureCount() == failuresBefore;
    if (ok && working)
        adoptPixels(image, *working);
    return ok;
}

bool runAnisotropicSmooth(SxImageRgbaBytes& image, const SxImageRgbaBytes& flowField, int passes, float length,
                          float scale)
{
    if (isEmptyImage(image))
        return true;
    // Unlike an empty image, a missing flow field is a failure, because there is work to do and
    // nothing to guide it.
    if (isEmptyImage(flowField))
        return false;
    if (GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::streamline))
    {
        CPUFilterEngine::runAnisotropicSmooth(image, flowField, passes, length, scale);
        return true;
    }
    return runPipeline(image, [&] {
        // The image and the flow field may differ in size, so their grids are laid out as a pair.
        // For each tile, fieldRect picks the part of the field that belongs to it, and
        // fieldMapping gives the four numbers that relate the tile to that part.
        const GPUPairedTileGrids grids = flowSmoothingGrids(image, flowField, defaultGpuTileSize(), length, scale);
        GPUTiledRunOptions options;
        options.singleTileInPlace = false;
        return runTiledChain(image, grids.image, options, [&] (const GPUTile& tile, const SxImageRgbaBytes&) {
            const GPUTileRect flowRect = grids.fieldRect(tile);
            auto flowTile = copyImageRect(flowField, flowRect);
            auto* filter = new GPUImageAnisotropicSmooth();
            filter->useProgramCache = true;
            filter->verifyCachedSource = true;
            filter->initWithFlowField(flowTile.get(), length, scale);
            filter->setTotalPasses(passes);
            const auto mapping = grids.fieldMapping(tile, flowRect);
            filter->setFlowMapping(mapping[0], mapping[1], mapping[2], mapping[3]);
            GPUTileChain chain { filter, filter, [filter] {
                filter->cleanUp();
                delete filter;
            } };
            // The flow tile was passed to the filter as a bare pointer and has to last as long as
            // the chain.
            return std::move(chain.hold(std::move(flowTile)));
        });
    });
}

bool runAnisotropicFilter(SxImageRgbaBytes& image, const SxTensorField& tensorField, const SxImageAlphaByte* mask,
                          float amplitude, float dl, float da, float gaussPrec)
{
    // An amplitude of 0 leaves the image unchanged and counts as done, even with an unusable
    // tensor field, because this test comes first.
    if (amplitude == 0.0f || isEmptyImage(image))
        return true;
    const int fieldWidth = (int) tensorField.width();
    const int fieldHeight = (int) tensorField.height();
    // Checked before the engine is chosen, so both engines get a field with at least three
    // channels and one slice.
    if (fieldWidth <= 0 || fieldHeight <= 0 || tensorField.spectrum() < 3 || tensorField.depth() < 1)
        return false;

    if (GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::tensorWalk))
    {
        CPUFilterEngine::runAnisotropicFilter(image, tensorField, mask, amplitude, dl, da, gaussPrec);
        return true;
    }

    return runPipeline(image, [&] {
        GPUImageOpenGLESContext::makeCurrent();
        // One tile size on every machine, so that the result (whose later tiles read
        // their margins from earlier results) does not depend on the processor count.
        const int tileSize = (int) std::min(2000.0f, (float) GPUImageOpenGLESContext::getMaxTextureSize());
        const GPUPairedTileGrids grids = anisotropicFilterGrids(image, fieldWidth, fieldHeight, tileSize);
        GPUTiledRunOptions options;
        options.singleTileInPlace = false;
        options.tilesFromResult = true;
        options.uploadBlankTiles = true;
        return runTiledChain(image, grids.image, options, [&] (const GPUTile& tile, const SxImageRgbaBytes& current) {
            // Copied from current, which already contains the tiles finished so far, and not from
            // the image captured outside. The extended rectangle takes in the margin around the
            // tile.
            auto source = copyMaskedRect(current, mask, tile.extended);
            auto tensors = copyTensorRect(tensorField, grids.fieldRect(tile));

            auto* filter = new GPUImageAnisotropic();
            filter->initWithTensorField(tensors.get(), amplitude, dl, da, gaussPrec);
            filter->setSourceImage(source->data, source->width, source->height);
            GPUTileChain chain { filter, filter, [filter] {
                filter->cleanUp();
                delete filter;
            } };
            // Both the masked pixels and the tensors were handed over as bare pointers, so the
            // chain holds the two of them until it is finished.
            return std::move(chain.hold(std::move(source)).hold(std::move(tensors)));
        });
    });
}
