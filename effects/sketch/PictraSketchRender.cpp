// The render of the sketch style and its "Loose" pre-pass.

#include "effects/sketch/PictraSketch.h"

#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "effects/sketch/SketchOperations.h"
#include "effects/sketch/SketchRealismThread.h"
#include "imaging/Blurs.h"
#include "imaging/Relief.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "ui/PackedColour.h"

#include <CImg.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <type_traits>

namespace
{
// trunc(v x 255) held inside 0..255 (settings come from stored presets).
int strengthByte(float v)
{
    // The range is tested before the cast, since converting an out-of-range float to int is
    // undefined. A NaN fails both tests and gives 0, and 0.5 gives 127.
    const float byte = v * 255.0f;
    return byte >= 255.0f ? 255 : (byte > 0.0f ? (int) byte : 0);
}

// Alpha is the lowest byte of a packed colour. The value must lie in 0..255, as strengthByte
// ensures, or it would spill into red.
uint32_t withAlpha(uint32_t colour, int alpha)
{
    return (colour & 0xFFFFFF00u) | (uint32_t) alpha;
}

// A mask of the group resized to width x height (bilinear), or null when the
// entry cannot be loaded.
SxImageAlphaByte* loadMaskAt(const char* group, const juce::String& name, int width, int height)
{
    // The caller receives its own reference and must release it. The mask is stretched to the
    // given size without regard to its proportions.
    SxRef<SxImageAlphaByte> mask(name.isEmpty() ? nullptr : loadResourceAlphaImage(group, name));
    if (!mask || mask->data == nullptr || mask->width <= 0 || mask->height <= 0)
        return nullptr;
    mask->resize(width, height, 1);
    return mask.detach();
}

// Every grey byte through the table; false when the table is all zero (the
// mask is then all zero too).
bool mapThroughTable(SxImageAlphaByte& mask, const uint8_t* table)
{
    // The result depends on the table and not on the mask, so callers can skip the blur and the
    // drawing of a pass that cannot leave a mark.
    bool any = false;
    for (int i = 0; i < 256 && !any; ++i)
        any = table[i] != 0;
    const size_t n = mask.byteCount();
    parallelSpans(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            mask.data[i] = table[mask.data[i]];
    });
    return any;
}

// A texture that is not there counts as fully open, and the mask stays as it is.
void multiplyWhenPresent(SxImageAlphaByte& mask, const SxImageAlphaByte* other)
{
    if (other != nullptr)
        multiplySketchMask(mask, *other);
}
}

// The caller must hold tensorLock, since pre-pass threads may be working in the fields otherwise.
void PictraSketch::freeTensorsNow()
{
    sketchTensorsTop.assign();
    sketchTensorsBottom.assign();
    tensorFreePending = false;
}

void PictraSketch::freeSketchTensors()
{
    // Only tries the lock, so the calling thread never waits for a running pre-pass; in that case
    // the flag leaves the work to realismFor.
    if (tensorLock.tryEnter())
    {
        freeTensorsNow();
        tensorLock.exit();
    }
    else
        tensorFreePending = true;
}

// Cuts the picture into two overlapping halves, filters each on its own thread and joins them at
// the middle row. The cached result is checked by size only, so a new photo of the same size needs
// realismImage dropped first.
SxImageRgbaBytes* PictraSketch::realismFor(LayerRenderContext& context)
{
    const SxImageRgbaBytes& source = *context.inputImage;
    uint32_t takenAt = 0;
    SxRef<SxImageRgbaBytes> cached(retainSlot(realismImage, takenAt));
    if (cached && cached->width == source.width && cached->height == source.height)
        return cached.detach();

    // Held until the function returns, which covers the whole life of both threads.
    const juce::ScopedLock holdTensors(tensorLock);
    if (tensorFreePending)
        freeTensorsNow();
    SxRef<SxImageRgbaBytes> realism(source.clone());
    const int w = source.width, h = source.height;
    const int half = h / 2;
    // The extra rows give the filter real neighbours on both sides of the cut. With h = 1000 and
    // scale 1, half is 500 and overlap 120: the upper part is 620 rows high, and the lower one
    // starts at row 380 and is also 620 high.
    const int overlap = (int) (120.0f * context.scale);
    const int upperHeight = half + overlap;
    const int lowerStart = half - overlap;
    const int lowerHeight = h - lowerStart;
    const float origin[2] = { 0.0f, 0.0f };
    const auto part = [&](const SxImageRgbaBytes& image, int first, int height)
    {
        SxRef<SxImageRgbaBytes> piece(new SxImageRgbaBytes(w, height));
        const float rows[4] = { 0.0f, (float) first, (float) (w - 1), (float) (first + height) };
        piece->copyRegion(image, rows, origin);
        return piece;
    };
    SxRef<SxImageRgbaBytes> upper = part(*realism, 0, upperHeight);
    SxRef<SxImageRgbaBytes> upperSource = part(source, 0, upperHeight);
    SxRef<SxImageRgbaBytes> lower = part(*realism, lowerStart, lowerHeight);
    SxRef<SxImageRgbaBytes> lowerSource = part(source, lowerStart, lowerHeight);

    {
        auto top = std::make_unique<SketchRealismThread>(*upper, *upperSource, &sketchTensorsTop, context, 0.1f, 0.25f,
                                                         0.8f, 0.75f, 0.5f);
        auto bottom = std::make_unique<SketchRealismThread>(*lower, *lowerSource, &sketchTensorsBottom, context, 0.1f,
                                                            0.25f, 0.8f, 0.75f, 0.5f);
        top->startThread();
        bottom->startThread();
        // Both write into images of this frame: they are joined, never abandoned.
        top->waitForThreadToExit(-1);
        bottom->waitForThreadToExit(-1);
    }

    // The upper part goes back together with its overlap, and the lower part must follow. Its row
    // 120 in the example above is picture row 500, so it replaces the overlap rows of the upper
    // part, which lie nearest to that part's cut.
    const float upperRows[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (upperHeight - 1) };
    realism->copyRegion(*upper, upperRows, origin);
    const float lowerRows[4] = { 0.0f, (float) overlap, (float) (w - 1), (float) (lowerHeight - 1) };
    const float seam[2] = { 0.0f, (float) half };
    realism->copyRegion(*lower, lowerRows, seam);
    // Serves a request that arrived while the threads were running.
    if (tensorFreePending)
        freeTensorsNow();

    publishSlot(realismImage, takenAt, realism.get());
    return realism.detach();
}

// Builds the outline on a grey copy of about 1500 pixels and scales the mask to the output, so
// line width stays in proportion to the picture whatever the output size.
SxImageAlphaByte* PictraSketch::outlineFor(const SxImageRgbaBytes& base, int width, int height)
{
    uint32_t takenAt = 0;
    SxRef<SxImageAlphaByte> cached(retainSlot(outlineCache, takenAt));
    if (cached && cached->width == width && cached->height == height)
        return cached.detach();

    SxRef<SxImageAlphaByte> grey(sketchGreyOf(base));
    const float factor = (float) pencilOutlineWorkingWidth(width, height) / (float) grey->width;
    grey->resize((int) ((float) grey->width * factor), (int) ((float) grey->height * factor), 1);
    // Both arguments of buildPencilOutline start as the same grey, because it uses the two images
    // in turn as source and target.
    SxRef<SxImageAlphaByte> outline(new SxImageAlphaByte(*grey));
    const PictraSketchSettings& v = rendered();
    // "Loose" draws fainter lines: mOutline 0.5 gives 0.3 there and 0.65 in "Accurate". The detail
    // setting is inverted, as a larger last argument means a wider median and fewer lines.
    const float strength = v.brushStyle == 1 ? v.mOutline * 0.4f + 0.1f : v.mOutline * 0.7f + 0.3f;
    buildPencilOutline(*grey, *outline, true, strength, 1.0f - v.mOutlineDetail);
    grey.reset();
    outline->resize(width, height, 1);
    publishSlot(outlineCache, takenAt, outline.get());
    return outline.detach();
}

// Paints from the bottom up: paper, soft shading, shadows, outline, then the photo's tones. Each
// pass builds a mask of the output size and blends into the output, so the order of the blocks
// decides the look.
void PictraSketch::render(LayerRenderContext* context)
{
    Layer::render(context);
    // Must come before the first rendered(), because it takes the settings copy that the rest of
    // the render reads.
    loadTextures();
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr)
        return;
    const SxImageRgbaBytes& source = *context->inputImage;
    SxImageRgbaBytes& output = *outputImage;
    const int w = output.width, h = output.height;
    // The later steps pair pixels of source and output by position, so different sizes end the
    // render here.
    if (w <= 0 || h <= 0 || source.width != w || source.height != h)
        return;
    const float s = context->scale;
    const PictraSketchSettings& v = rendered();

    SxRef<SxImageRgbaBytes> realism(v.brushStyle == 1 ? realismFor(*context) : nullptr);
    const SxImageRgbaBytes& base = realism ? *realism : source;
    output.copyPixelsFrom(base);
    // A full-resolution render drops the outline both here and at the end: it starts from a new
    // one and does not leave its large mask in the cache.
    if (context->fullResolution)
        dropOutlineCache();

    // The paper stretched over the picture; white without a paper.
    uint32_t takenAt = 0;
    SxRef<SxImageRgbaBytes> paper(retainSlot(paperTexture, takenAt));
    if (paper && paper->data != nullptr && paper->width > 0 && paper->height > 0)
    {
        const float from[4] = { 0.0f, 0.0f, (float) paper->width, (float) paper->height };
        const float to[4] = { 0.0f, 0.0f, (float) w, (float) h };
        output.copyScaledRegion(*paper, from, to, 1);
    }
    else
        output.fill(0xFFFFFFFFu);
    paper.reset();
    toneWithColor(output, v.canvasColor, nullptr, v.canvasColorStrength);

    SxRef<SxImageAlphaByte> edge(retainSlot(edgeTexture, takenAt));
    if (edge && (edge->data == nullptr || edge->width <= 0 || edge->height <= 0))
        edge.reset();
    // This resizes the very image the slot points to, not a copy. That is why edgeTexture is
    // dropped at the end: the next render loads it again at its own size.
    if (edge)
        edge->resize(w, h, 1);
    SxRef<SxImageAlphaByte> pattern(loadMaskAt(strokesGroup, v.strokeFileName, w, h));

    SxRef<SxImageAlphaByte> grey(sketchGreyOf(base));

    // Soft shading in the tent band lo .. hi.
    {
        uint8_t tent[256] = {};
        // The band is 0.4 wide and cut off at white. A setting of 0.3 gives lo 76, hi 178 and
        // halfBand 51, so grey 127 maps to 255 and grey 76 to 0. At a setting of 1 both ends are
        // 255, the loop does not run, nothing is divided by zero and the pass is skipped.
        const int lo = (int) (v.mShadeVariation * 255.0f);
        const int hi = (int) (std::min(v.mShadeVariation + 0.4f, 1.0f) * 255.0f);
        const float halfBand = (float) (hi - lo) * 0.5f;
        for (int i = std::max(lo, 0); i < std::min(hi, 256); ++i)
        {
            const float v = (1.0f - std::abs((float) i - (float) lo - halfBand) / halfBand) * 255.0f;
            tent[i] = (uint8_t) (v >= 255.0f ? 255 : (v > 0.0f ? (int) v : 0));
        }
        // A copy, because the table is applied in place and the shadows below need the plain grey.
        SxRef<SxImageAlphaByte> shading(new SxImageAlphaByte(*grey));
        if (mapThroughTable(*shading, tent))
        {
            // Blurred before the textures are multiplied in, so that the tones are soft while edge
            // and pattern stay sharp. The radius follows the render scale.
            gaussianBlurAlpha(*shading, 20.0 * (double) s);
            multiplyWhenPresent(*shading, edge.get());
            multiplyWhenPresent(*shading, pattern.get());
            multiplyColorThroughMask(output, shading.get(),
                                     withAlpha(v.sepiaColor, strengthByte(v.sepiaStrength * 0.85f)));
        }
    }

    // Shadows: a ramp from 255 at black to 0 at grey level p, through the cross-hatch.
    {
        uint8_t ramp[256] = {};
        // A setting of 0.5 gives p = 77: grey 0 maps to 255, grey 38 to 129, and 77 and above to
        // 0. A setting of 0 leaves the table empty and the pass is skipped.
        const int p = (int) (v.mShadows * 155.0f);
        for (int i = 0; i < std::min(p, 256); ++i)
            ramp[i] = (uint8_t) (int) ((1.0f - (float) i / (float) p) * 255.0f);
        SxRef<SxImageAlphaByte> shadows(new SxImageAlphaByte(*grey));
        if (mapThroughTable(*shadows, ramp))
        {
            gaussianBlurAlpha(*shadows, 20.0 * (double) s);
            SxRef<SxImageAlphaByte> hatch(loadMaskAt(generalGroup, "cross-hatch", w, h));
            multiplyWhenPresent(*shadows, hatch.get());
            multiplyWhenPresent(*shadows, edge.get());
            multiplyWhenPresent(*shadows, pattern.get());
            multiplyColorThroughMask(output, shadows.get(), withAlpha(v.sepiaColor, strengthByte(v.sepiaStrength)));
        }
    }
    grey.reset();

    // The pencil outline through the broad shade strokes and the paper grain.
    {
        SxRef<SxImageAlphaByte> cached(outlineFor(base, w, h));
        // The multiplications below work in place, and the cached outline must stay clean for
        // later renders.
        SxRef<SxImageAlphaByte> line(new SxImageAlphaByte(*cached));
        cached.reset();
        SxRef<SxImageAlphaByte> broad(loadMaskAt(strokesGroup, "Shade_broad5", w, h));
        multiplyWhenPresent(*line, broad.get());
        broad.reset();
        SxRef<SxImageAlphaByte> grainTexture(loadResourceAlphaImage(generalGroup, "SketchPaper"));
        if (grainTexture && grainTexture->data != nullptr && grainTexture->width > 0 && grainTexture->height > 0)
        {
            SxImageAlphaByte grain(w, h);
            const float origin[2] = { 0.0f, 0.0f };
            // The grain is tiled at a size tied to the render scale, not stretched like the other
            // masks.
            tileAlphaTexture(grain, *grainTexture, origin, 0.5f * s);
            multiplySketchMask(*line, grain);
        }
        multiplyWhenPresent(*line, edge.get());
        // The outline never vanishes through its strength setting: 0 still gives alpha 63, and 1
        // gives 191.
        multiplyColorThroughMask(output, line.get(),
                                 withAlpha(v.sepiaColor, strengthByte(v.mOutlineStrength * 0.5f + 0.25f)));
    }

    // The photo's tones through soft light.
    {
        // The grey tones carry pattern and edge in their alpha, so where a mask is 0 the soft
        // light leaves the drawing unchanged.
        SxRef<SxImageRgbaBytes> tones(new SxImageRgbaBytes(base));
        mixToGrey(*tones, *tones, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
        if (pattern)
            tones->multiplyAlphaByMask(*pattern);
        if (edge)
            tones->multiplyAlphaByMask(*edge);
        softLightThroughAlpha(output, output, *tones, nullptr, 1.0f);
    }

    edge.reset();
    dropSlot(edgeTexture);
    pattern.reset();
    if (context->fullResolution)
        dropOutlineCache();
    // Done last so that the paper, which covers the full frame, takes on the photo's transparency.
    output.multiplyAlphaByImage(source);
}
