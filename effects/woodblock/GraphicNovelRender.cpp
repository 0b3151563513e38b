// The render of the woodblock styles and the smoothing of their outline.

#include "effects/woodblock/GraphicNovel.h"

#include "core/Helpers.h"
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "core/ResourceArchive.h"
#include "effects/shared/CacheSlots.h"
#include "effects/woodblock/CarvoOutlineThread.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/InkLines.h"
#include "imaging/LocalEqualization.h"
#include "imaging/Median.h"
#include "imaging/Palette.h"
#include "imaging/PaletteMapping.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// a x b / 255 to the nearest integer, for bytes.
inline int mul255(int a, int b)
{
    // The shifts replace a division by 255. For 200 and 100, p is 20000, the inner shift gives 78,
    // and (20000 + 78 + 128) >> 8 is 78, where the exact quotient is 78.43. 255 and 255 give 255.
    const int p = a * b;
    return (p + ((p + 128) >> 8) + 128) >> 8;
}

inline int clampByte(float v)
{
    // The negated test also catches a value that is not a number, whose conversion to int would be
    // undefined. Fractions are cut off, not rounded.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : (int) v;
}

// trunc(v) held inside lo..hi (lo for a value that is not a number): counts
// and radii made from stored settings.
inline int truncInside(float v, int lo, int hi)
{
    // Both limits are tested before the cast, so a huge stored value never reaches a conversion
    // that int cannot hold.
    if (!(v > (float) lo))
        return lo;
    return v >= (float) hi ? hi : (int) v;
}

// Rows first .. last (inclusive) of the mask in a new mask of their own;
// rows outside the mask stay blank.
SxImageAlphaByte* copyRows(const SxImageAlphaByte& mask, int first, int last)
{
    // The caller owns the new mask. first may be negative and last may lie past the mask's end, as
    // happens for the halves of a very low image.
    auto* part = new SxImageAlphaByte(mask.width, last - first + 1);
    float rows[4] = { 0.0f, (float) first, (float) (mask.width - 1), (float) last };
    const float at[2] = { 0.0f, 0.0f };
    part->copyRegion(mask, rows, at);
    return part;
}

// Rows from .. (inclusive) of part into the mask from row to on.
void copyRowsBack(SxImageAlphaByte& mask, const SxImageAlphaByte& part, int from, int to)
{
    float rows[4] = { 0.0f, (float) from, (float) (part.width - 1), (float) (part.height - 1) };
    const float at[2] = { 0.0f, (float) to };
    mask.copyRegion(part, rows, at);
}
}

// ---------------------------------------------------------------------------
// Family operations.

void GraphicNovel::takeSettings()
{
    // The flag is swapped out under the lock but the cache is cleared outside it, so other threads
    // do not spin while the cached images are freed.
    bool stale = false;
    {
        const juce::SpinLock::ScopedLockType held(settingsLock);
        std::swap(stale, printCacheStale);
    }
    if (stale)
        printCache.clear();
    // Settings, generations and texture references are taken under one lock so that they belong
    // together. The generations are handed back to publish later, beside the current ones.
    const juce::SpinLock::ScopedLockType held(settingsLock);
    settingsSnapshot.takeLocked();
    renderSettings = settingsSnapshot.rendering();
    paperTakenAt = paperGeneration;
    edgeTakenAt = edgeGeneration;
    heldPaper = shareRef(paperImage.get());
    heldEdge = shareRef(edgeImage.get());
}

// Releases what the render holds before it reports the stop, so a caller only has to return. A
// second call after a stop just repeats the release, which does no harm. The context must not be
// null.
bool GraphicNovel::stopped(LayerRenderContext* context)
{
    if (! context->isCancelled())
        return false;
    releaseHeld();
    return true;
}

// Ends a render's hold on its textures. Clearing insideRender makes the next loadTexturesFor
// outside a render take a snapshot of its own.
void GraphicNovel::releaseHeld()
{
    heldPaper.reset();
    heldEdge.reset();
    insideRender = false;
    cachingPrint = false;
}

// Puts the image into the shared slot and makes it this render's paper as well, with heldPaper
// taking over the caller's reference. Null empties the render's hold, so earlier pointers to the
// paper must not be used afterwards.
void GraphicNovel::keepPaper(SxImageRgbaBytes* image)
{
    cacheslots::publish(settingsLock, paperImage, paperGeneration, paperTakenAt, image);
    heldPaper.reset(image);
}

// Called when a texture could not be loaded. The render's own copy of the name is emptied at once,
// so the rest of this render treats the texture as not chosen.
void GraphicNovel::clearName(juce::String WoodblockSettings::*name)
{
    const juce::String failed = renderSettings.*name;
    renderSettings.*name = {};
    if (juce::Thread::getCurrentThreadId() == ownerThread)
    {
        // The live name is emptied only if it is still the one that failed; a name chosen in the
        // meantime stays.
        if (this->*name == failed)
            this->*name = {};
        return;
    }
    // Any other thread leaves the live setting alone and stores the failed name under the lock.
    const juce::SpinLock::ScopedLockType held(settingsLock);
    (name == &WoodblockSettings::backgroundFileName ? pendingPaperClear : pendingEdgeClear) = failed;
}

void GraphicNovel::loadTextures()
{
    loadTexturesFor(true, true, {});
}

// Inside a render this uses the snapshot already taken. Outside one it takes a snapshot first and
// releases it at the end. A texture is decoded only if it is wanted, has a name and is not already
// held.
void GraphicNovel::loadTexturesFor(bool paperWanted, bool edgeWanted, const std::function<void()>& alongside)
{
    const bool ownSettings = ! insideRender;
    if (ownSettings)
    {
        takeSettings();
        insideRender = true;
    }
    // These are references into renderSettings, not copies. clearName empties the names they refer
    // to, so it may run only after the jobs that read them.
    const juce::String& paperName = renderSettings.backgroundFileName;
    const juce::String& edgeName = renderSettings.edgeImagePath;
    const bool paperMissing = paperWanted && paperName.isNotEmpty() && heldPaper.get() == nullptr;
    const bool edgeMissing = edgeWanted && edgeName.isNotEmpty() && heldEdge.get() == nullptr;
    // The decodes (serial each) run beside each other and the work given;
    // what they give is kept, or its name cleared, on this thread.
    SxRef<SxImageRgbaBytes> paper;
    SxRef<SxImageAlphaByte> edge;
    std::vector<std::function<void()>> jobs;
    if (alongside)
        jobs.push_back(alongside);
    if (paperMissing)
        jobs.emplace_back([&] { paper.reset(loadResourceRgbaImage(backgroundsGroup, paperName)); });
    if (edgeMissing)
        jobs.emplace_back([&] { edge.reset(loadResourceAlphaImage(edgesGroup, edgeName)); });
    // The jobs write to local variables by reference and the results are read straight after, so
    // all jobs have to be finished when this call returns.
    runIndependentJobs(jobs);
    if (paperMissing)
    {
        if (paper)
            keepPaper(paper.detach());
        else
            clearName(&WoodblockSettings::backgroundFileName);
    }
    if (edgeMissing)
    {
        if (edge)
        {
            // The edge is published while this function still owns it; after that heldEdge takes
            // over the reference.
            cacheslots::publish(settingsLock, edgeImage, edgeGeneration, edgeTakenAt, edge.get());
            heldEdge.reset(edge.detach());
        }
        else
            clearName(&WoodblockSettings::edgeImagePath);
    }
    if (ownSettings)
        releaseHeld();
}

// Works in place, each step on the result of the one before. The first sharpening argument follows
// the longer side of the image: 512 pixels give 50, 2048 give 200, so previews and full-size
// renders are treated alike.
void GraphicNovel::prepareImage(SxImageRgbaBytes& image)
{
    const float k = (float) maxInt(image.width, image.height) / 1024.0f;
    adjustBrightnessContrast(image, image, nullptr, 0.125f, 0.0f);
    equalizeLocalHistogram(image, image, 1.0f, 0.5f, 1.0f, 0.2f, 0.0f);
    // The sharpening writes to the image while it reads, so it needs an unchanged copy as its
    // source.
    SxRef<SxImageRgbaBytes> copy(image.clone());
    sharpenRgba(image, *copy, (double) (100.0f * k), 1.0);
}

// Darkens the colours where the mask is dark, weighted by strength and edge. With strength 0.25,
// edge 255 and mask 0, t is 0.75 and a channel of 200 goes to 150, 112 and 84 over the three
// passes.
void GraphicNovel::compositeOutline(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                    const SxImageAlphaByte& outline, const SxImageAlphaByte* edge, float strength)
{
    // Only the area common to all three images is touched; pixels of the destination beyond it
    // keep their value.
    const int w = juce::jmin(source.width, destination.width, outline.width);
    const int h = juce::jmin(source.height, destination.height, outline.height);
    // An edge that covers the area is read by row pointer. A smaller one goes through getPixel,
    // since a row pointer would run past its end.
    const bool edgeFits = edge != nullptr && edge->width >= w && edge->height >= h;
    // Every pixel depends on its own inputs only: rows run in bands.
    parallelRows(0, h, 16 * (int64_t) w, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* in = source.rowPointer(y);
            uint8_t* out = destination.rowPointer(y);
            const uint8_t* mask = outline.rowPointer(y);
            const uint8_t* edgeRow = edgeFits ? edge->rowPointer(y) : nullptr;
            for (int x = 0; x < w; ++x, in += 4, out += 4)
            {
                // Without an edge the outline has its full effect everywhere.
                const int e = edge == nullptr ? 255 : edgeRow != nullptr ? edgeRow[x] : (int) edge->getPixel(x, y);
                const int m = mask[x];
                // No edge leaves the pixel; a full mask value leaves its colour.
                if (e == 0 || m == 255)
                {
                    // Source and destination may be the same image, as in smoothOutlineHalves;
                    // memcpy must not be given the same memory twice.
                    if (out != in)
                        std::memcpy(out, in, 4);
                    continue;
                }
                const float t = 1.0f - strength * (float) e / 255.0f;
                // Alpha mixes with itself and keeps its value.
                int channel[4] = { in[0], in[1], in[2], in[3] };
                for (int pass = 0; pass < 3; ++pass)
                    for (int c = 1; c < 4; ++c)
                    {
                        const int d = mul255(channel[c], m);
                        // A channel that the mask does not change is skipped, as the float mix is
                        // truncated and could otherwise take one off it.
                        if (d != channel[c])
                            channel[c] = clampByte(t * (float) channel[c] + (1.0f - t) * (float) d);
                    }
                for (int c = 0; c < 4; ++c)
                    out[c] = (uint8_t) channel[c];
            }
        }
    });
}

// Thins the grey outline to ink lines in place: a median filter, the line extraction, then a
// smoothing of the upper and lower halves, which are joined again. Throws RowBands::Cancelled when
// a half was stopped, and the mask then holds only the result of the earlier steps.
void GraphicNovel::smoothOutlineMask(SxImageAlphaByte& outline, float scale, bool fullResolution, float lineWidth,
                                     float smoothing, float threadLineWidth, bool onTwoThreads,
                                     const std::atomic<bool>* cancel)
{
    const int w = outline.width, h = outline.height;
    if (w <= 0 || h <= 0 || outline.data == nullptr)
        return;
    const int radius = truncInside(scale, 0, juce::jmax(w, h));
    if (onTwoThreads)
        medianFilterAlphaThreaded(outline, radius);
    else
        medianFilterAlpha(outline, outline, radius);
    inkLinesFromAlpha(outline, outline, lineWidth * scale, 1.0f, 0.2f, 0.2f);

    // Two halves overlapping by o rows; on an image of a few rows the overlap
    // may reach past the mask, and those rows of a half stay blank.
    const int half = h / 2;
    // The overlap lets each half work with rows from beyond the join. For 1000 rows at scale 1,
    // half is 500 and overlap 15, so the top covers rows 0..514 and the bottom 485..999.
    const int overlap = truncInside(scale * 30.0f * 0.5f, 0, h);
    const int topLast = half + overlap - 1;
    const int bottomFirst = half - overlap;
    SxRef<SxImageAlphaByte> top(copyRows(outline, 0, topLast));
    SxRef<SxImageAlphaByte> bottom(copyRows(outline, bottomFirst, h - 1));
    const int mode = (fullResolution ? 1 : 0) + 1;
    CarvoOutlineThread first(top.get(), smoothing, threadLineWidth, mode);
    CarvoOutlineThread second(bottom.get(), smoothing, threadLineWidth, mode);
    first.cancel = cancel;
    second.cancel = cancel;
    if (onTwoThreads)
    {
        first.startThread();
        second.startThread();
        // Waits without a time limit, because the threads work on top and bottom, which are freed
        // when this function ends.
        first.waitForThreadToExit(-1);
        second.waitForThreadToExit(-1);
    }
    else
    {
        first.run();
        // On one thread a stop in the first half saves the second half's work; the test below
        // needs only one cancelled flag.
        if (! first.cancelled)
            second.run();
    }
    // A stopped half is incomplete: the outline is not made.
    if (first.cancelled || second.cancelled)
        throw RowBands::Cancelled();
    // The overlap rows from half on come from the bottom half.
    copyRowsBack(outline, *top, 0, 0);
    // Has to follow the top's copy, which also wrote the rows after the join. In the example, part
    // row 500 - 485 = 15 lands on row 500. With 10 rows, bottomFirst is -5 and part row 10 lands
    // on row 5.
    copyRowsBack(outline, *bottom, half - bottomFirst, half);
}

// Gathers the values that shape the smoothing; smoothOutline both looks up and computes with this
// key, so a new input of the smoothing belongs here too. For an outlineWidth of 0.5 the line width
// is 10, or 5.5 with the black boost, and threadLineWidth is 7.
WoodblockPrintCache::OutlineKey GraphicNovel::outlineKeyFor(const LayerRenderContext& context) const
{
    const WoodblockSettings& settings = rendered();
    const bool boost = settings.blackStyle == 1;
    WoodblockPrintCache::OutlineKey key;
    key.blackStyle = settings.blackStyle;
    key.lineWidth = (boost ? 7.0f : 14.0f) * settings.outlineWidth + (boost ? 2.0f : 3.0f);
    key.smoothing = settings.outlineSmoothing * 2.25f + 0.25f;
    key.threadLineWidth = settings.outlineWidth * 10.0f + 2.0f;
    key.scale = context.scale;
    key.fullResolution = context.fullResolution;
    key.twoThreads = getCpuCount() >= 2;
    return key;
}

// Fills outline with a kept result or smooths it now. The colour steps, when given, run in either
// case, so a caller can rely on them.
void GraphicNovel::smoothOutline(const WoodblockPrintCache::OutlineKey& key, SxImageAlphaByte& outline,
                                 const std::function<void()>* colourSteps, const std::atomic<bool>* cancel)
{
    const SxImageAlphaByte* kept = cachingPrint ? printCache.outlineFor(key) : nullptr;
    // The sizes must agree because the copy below takes outline.byteCount() bytes from the kept
    // mask.
    if (kept != nullptr && kept->width == outline.width && kept->height == outline.height)
    {
        // Copied before the colour steps run, since they add to the same cache and the kept
        // pointer should not be relied on after that.
        std::memcpy(outline.data, kept->data, outline.byteCount());
        if (colourSteps != nullptr)
            (*colourSteps)();
        return;
    }
    // A stopped smoothing leaves the outline incomplete: it is neither kept
    // nor printed (the render ends at its next check of the flag).
    bool smoothingStopped = false;
    // The stop is caught inside the job and turned into a flag, so no Cancelled exception has to
    // pass through runIndependentJobs.
    const auto smooth = [&] {
        try
        {
            smoothOutlineMask(outline, key.scale, key.fullResolution, key.lineWidth, key.smoothing,
                              key.threadLineWidth, key.twoThreads, cancel);
        }
        catch (const RowBands::Cancelled&)
        {
            smoothingStopped = true;
        }
    };
    if (colourSteps == nullptr)
        smooth();
    else
    {
        // Two steps that share nothing but the output's earlier bytes: the
        // colour layer (with its serial palette search) and the outline run
        // side by side, or one after the other on one thread.
        runIndependentJobs({*colourSteps, smooth});
    }
    if (smoothingStopped)
        return;
    // Kept after both steps: the colour steps use the cache too.
    if (cachingPrint)
        printCache.keepOutline(key, outline);
}

// Leaves outlineSmoothed set so that smoothOutlineHalves, reached later through finishRender, does
// not smooth the same mask again. It is set after a stop too, so callers check stopped next.
void GraphicNovel::colourBesideOutline(LayerRenderContext* context, SxImageAlphaByte& outline,
                                       const std::function<void()>& colourSteps)
{
    smoothOutline(outlineKeyFor(*context), outline, &colourSteps, context->cancel);
    outlineSmoothed = true;
}

// Prints the outline onto the output in place, so paper and colour layer must already be there.
// The flag is put back so that it counts for one print only.
void GraphicNovel::smoothOutlineHalves(LayerRenderContext* context, SxImageAlphaByte& outline,
                                       const SxImageAlphaByte* edge)
{
    if (! outlineSmoothed)
        smoothOutline(outlineKeyFor(*context), outline, nullptr, context->cancel);
    outlineSmoothed = false;
    if (context->isCancelled())
        return;
    // The strength setting 0..1 becomes 0.25..1, so an outline at the lowest setting is still
    // visible; 0.5 gives 0.625.
    compositeOutline(*outputImage, *outputImage, outline, edge, rendered().outlineStrength * 0.75f + 0.25f);
}

// ---------------------------------------------------------------------------
// Render steps.

const SxImageRgbaBytes* GraphicNovel::beginPrint(LayerRenderContext* context, SxImageAlphaByte& outline)
{
    // The preparation has to come before the grey is taken: with the black boost the grey is read
    // from the output, which holds the prepared photo only after preparePrint.
    const SxImageRgbaBytes* source = startPrint(context);
    if (source == nullptr)
        return nullptr;
    preparePrint(context);
    if (stopped(context))
        return nullptr;
    greyForOutline(rendered().blackStyle == 1 ? *outputImage : *source, outline);
    return source;
}

// Returns null when there is nothing to print. Nothing is held at that point, so the caller can
// return without a release. Layer::render comes first because the output image is checked after
// it.
const SxImageRgbaBytes* GraphicNovel::startPrint(LayerRenderContext* context)
{
    Layer::render(context);
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr || outputImage->width <= 0
        || outputImage->height <= 0)
        return nullptr;
    takeSettings();
    // From here on loadTexturesFor uses the snapshot just taken, so the whole render works from
    // one set of settings.
    insideRender = true;
    outlineSmoothed = false;
    // Previews of one photo keep their steps; a full-size render is made once.
    cachingPrint = ! context->fullResolution;
    return context->inputImage;
}

// Leaves the prepared photo in the output and the wanted textures held. A kept preparation is
// copied; otherwise the photo is prepared beside the decoding and then kept for the next preview.
void GraphicNovel::preparePrint(LayerRenderContext* context)
{
    const SxImageRgbaBytes& source = *context->inputImage;
    const SxImageRgbaBytes* prepared = cachingPrint ? printCache.preparedFor(source) : nullptr;
    // The multi-colour print reads a kept fit of its paper and edge in place
    // of the texture (a photo of other bytes has emptied the cache above).
    const int w = outputImage->width, h = outputImage->height;
    const bool fits = cachingPrint && ! fiveColours;
    const bool paperWanted = ! fits || printCache.paperFitFor(rendered().backgroundFileName, w, h) == nullptr;
    // The 4 is the type that render passes to applyEdgeMask, under which the fit is stored. If the
    // two differed, this lookup would not answer for the fit that is used later.
    const bool edgeWanted = ! fits || printCache.edgeFitFor(rendered().edgeImagePath, w, h, 4) == nullptr;
    if (prepared != nullptr)
    {
        outputImage->copyPixelsFrom(*prepared);
        loadTexturesFor(paperWanted, edgeWanted, {});
    }
    else
    {
        // The textures decode while the photo is prepared.
        loadTexturesFor(paperWanted, edgeWanted, [&] {
            // The preparation works on the output, so the input photo stays unchanged for the grey
            // and for the final alpha.
            outputImage->copyPixelsFrom(source);
            prepareImage(*outputImage);
        });
        if (cachingPrint)
            printCache.keepPrepared(source, *outputImage);
    }
}

// Averages the three colour bytes and skips the alpha in byte 0. 21846 / 65536 is just over a
// third, so exact thirds are not rounded down: 100 + 150 + 200 gives 150, and 765 gives 255.
void GraphicNovel::greyForOutline(const SxImageRgbaBytes& grey, SxImageAlphaByte& outline)
{
    outline.reallocate(grey.width, grey.height);
    // One index runs over the mask's bytes and, times four, over the pixels, which takes the rows
    // of both images to follow each other without gaps.
    parallelSpans(outline.byteCount(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const uint8_t* p = grey.data + 4 * i;
            outline.data[i] = (uint8_t) ((((int) p[1] + (int) p[2] + (int) p[3]) * 21846) >> 16);
        }
    });
}

// Returns a new image owned by the caller. Expects the prepared photo in the output and, without a
// kept copy, repaints it in palette colours; the median filter then smooths the areas in a clone.
SxImageRgbaBytes* GraphicNovel::buildColourLayer(LayerRenderContext* context, std::vector<uint32_t>& palette)
{
    // The output is painted over afterwards: a kept copy of the areas leaves
    // it as it is.
    SxImageRgbaBytes& out = *outputImage;
    const int radius = truncInside(context->scale * 6.0f, 0, juce::jmax(out.width, out.height));
    const SxImageRgbaBytes* kept = cachingPrint ? printCache.colourAreasFor(palette, radius) : nullptr;
    SxRef<SxImageRgbaBytes> colour(kept != nullptr ? kept->clone() : nullptr);
    if (colour.get() == nullptr)
    {
        // The cache is asked with the palette as it came in, so it must be stored under the same
        // order; replaceColorsThreaded gets the palette by reference and may change it.
        const std::vector<uint32_t> unsorted = palette;
        replaceColorsThreaded(out, palette, true);
        colour.reset(out.clone());
        medianFilterRgbaThreaded(*colour, radius);
        if (cachingPrint)
            printCache.keepColourAreas(unsorted, radius, *colour);
    }
    // A saturation of 0.2 gives 0, 0 gives -0.25 and 1 gives 1, applied twice. This comes after
    // the cache step, so moving this slider or the image strength reuses the kept areas.
    const float amount = rendered().saturation * 1.25f - 0.25f;
    adjustSaturation(*colour, *colour, amount);
    adjustSaturation(*colour, *colour, amount);
    // An image strength of 0 passes 0.7 to the fade and 1 passes 0.2.
    colour->fadeAlpha(nullptr, 1.0f - (rendered().imageStrength * 0.5f + 0.3f));
    return colour.detach();
}

// Covers the output completely, so the colour layer must have been made from it before. A kept fit
// comes first, then the held paper scaled to size, and without either the output turns white and
// is not tinted.
void GraphicNovel::paintPaper(SxImageRgbaBytes& out)
{
    const juce::String& name = rendered().backgroundFileName;
    const SxImageRgbaBytes* paper = renderPaper();
    if (const SxImageRgbaBytes* fit = cachingPrint ? printCache.paperFitFor(name, out.width, out.height) : nullptr)
        out.copyPixelsFrom(*fit);
    else if (paper == nullptr)
    {
        out.fill(0xFFFFFFFFu);
        return;
    }
    else
    {
        const float from[4] = { 0.0f, 0.0f, (float) (paper->width - 1), (float) (paper->height - 1) };
        const float to[4] = { 0.0f, 0.0f, (float) (out.width - 1), (float) (out.height - 1) };
        out.copyScaledRegion(*paper, from, to, 4);
        // Kept before the tint is applied, so a change of tint colour or strength can use the same
        // fit.
        if (cachingPrint)
            printCache.keepPaperFit(name, out);
    }
    // The paper texture is dropped once painted, and the local paper pointer is not valid from
    // here on.
    keepPaper(nullptr);
    toneWithColor(out, rendered().paperTintColor, nullptr, rendered().paperTintStrength);
}

// Cuts the colour layer's alpha by the edge and returns the edge at the layer's size, owned by the
// caller, for compositeOutline. Null means no edge: the layer stays as it is and the outline
// prints everywhere.
SxImageAlphaByte* GraphicNovel::applyEdgeMask(SxImageRgbaBytes& colourLayer, int type)
{
    const juce::String& name = rendered().edgeImagePath;
    const bool fits = cachingPrint && ! fiveColours;
    if (const SxImageAlphaByte* fit =
            fits ? printCache.edgeFitFor(name, colourLayer.width, colourLayer.height, type) : nullptr)
    {
        // The caller gets a copy of its own, because the fit belongs to the cache.
        auto* edge = new SxImageAlphaByte(*fit);
        colourLayer.multiplyAlphaByMask(*edge);
        return edge;
    }
    const SxImageAlphaByte* edgeMask = heldEdge.get();
    if (edgeMask == nullptr)
        return nullptr;
    auto* edge = new SxImageAlphaByte(colourLayer.width, colourLayer.height);
    float from[4] = { 0.0f, 0.0f, (float) edgeMask->width, (float) edgeMask->height };
    float to[4] = { 0.0f, 0.0f, (float) edge->width, (float) edge->height };
    resampleAlphaImage(*edge, *edgeMask, from, to, type);
    if (fits)
        printCache.keepEdgeFit(name, type, *edge);
    colourLayer.multiplyAlphaByMask(*edge);
    return edge;
}

// The order matters: the colour is multiplied onto the paper, the outline is printed over both,
// and the photo's alpha comes last so that it applies to the whole print. Either every step is
// done or stopped has released the held state.
void GraphicNovel::finishRender(LayerRenderContext* context, const SxImageRgbaBytes& source,
                                SxRef<SxImageRgbaBytes>& colourLayer, SxImageAlphaByte& outline,
                                const SxImageAlphaByte* edge)
{
    SxImageRgbaBytes& out = *outputImage;
    blendMultiply(out, out, *colourLayer);
    colourLayer.reset();
    if (stopped(context))
        return;
    smoothOutlineHalves(context, outline, edge);
    if (stopped(context))
        return;
    out.multiplyAlphaByImage(source);
    releaseHeld();
}

// Expects no preparation by the caller. Grey, colour areas, paper and edge each depend on what the
// output holds at that moment, so the steps cannot be reordered freely.
void GraphicNovel::render(LayerRenderContext* context)
{
    const PrintScope scope { *this };
    SxImageAlphaByte outline;
    const SxImageRgbaBytes* source = startPrint(context);
    if (source == nullptr)
        return;
    // Without the black boost the outline's grey is the photo's own: the
    // outline is smoothed while the photo is prepared as well.
    const bool greyOfPhoto = rendered().blackStyle != 1;
    if (greyOfPhoto)
        greyForOutline(*source, outline);
    else
    {
        preparePrint(context);
        if (stopped(context))
            return;
        greyForOutline(*outputImage, outline);
    }
    SxImageRgbaBytes& out = *outputImage;

    SxRef<SxImageRgbaBytes> colour;
    SxRef<SxImageAlphaByte> edge;
    colourBesideOutline(context, outline, [&] {
        if (greyOfPhoto)
        {
            preparePrint(context);
            // This return leaves only the colour steps; the check after colourBesideOutline ends
            // the render itself.
            if (stopped(context))
                return;
        }
        std::vector<uint32_t> palette;
        // The palette is read from the prepared photo before it is repainted. A numberColors of 0
        // asks for 5 colours, 0.5 for 42 and 1 for 80; values far outside are held to 1..256.
        extractPalette(palette, out, truncInside(rendered().numberColors * 75.0f + 5.0f, 1, 256), false, 3);
        colour.reset(buildColourLayer(context, palette));
        if (stopped(context))
            return;
        paintPaper(out);
        edge.reset(applyEdgeMask(*colour, 4));
        // The scaled edge is all that is needed now, so the texture is dropped from the shared
        // slot and from this render.
        cacheslots::publish(settingsLock, edgeImage, edgeGeneration, edgeTakenAt, (SxImageAlphaByte*) nullptr);
        heldEdge.reset();
    });
    if (stopped(context))
        return;
    finishRender(context, *source, colour, outline, edge.get());
}
