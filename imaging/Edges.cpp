/*
 * Turns single-channel masks into edge and line masks by chaining small per-pixel stages
 * (threshold, Sobel, gain, inversion) with blurs, a median and resampling. The scaled builders
 * work on a copy fitted to a box and resample the result back at the end. Stages that read
 * neighbouring pixels take their input from a separate mask, so intermediate results are copied
 * between two buffers.
 */
#include "imaging/Edges.h"

#include "core/Helpers.h"
#include "core/PixelMath.h"
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Blurs.h"
#include "imaging/FlowFieldServices.h"
#include "imaging/Levels.h"
#include "imaging/Median.h"
#include "imaging/Tone.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using MaskRef = SxRef<SxImageAlphaByte>;

// Null pixels or differing byte counts leave the destination as it was; width and height are not
// compared.
void copyMaskPixels(SxImageAlphaByte& destination, const SxImageAlphaByte& source)
{
    if (destination.data != nullptr && source.data != nullptr && destination.byteCount() == source.byteCount())
        std::memcpy(destination.data, source.data, source.byteCount());
}

// A resampled copy of the mask whose longer side is about box pixels; boxMinusOne
// is the box less one as the caller truncates it.
SxImageAlphaByte* fitMaskToBox(const SxImageAlphaByte& mask, int boxMinusOne)
{
    // Sides are measured as last-pixel indexes: 2000 x 1000 with boxMinusOne 999 gives 999 x 999 /
    // 1999 = 499, which fits, so fitted is 999, the factor 1000 / 2000 = 0.5 and the result 1000 x
    // 500. A mask one pixel wide or high keeps factor 1, which also avoids dividing by zero.
    const int w1 = mask.width - 1, h1 = mask.height - 1;
    float factor = 1.0f;
    if (w1 > 0 && h1 > 0)
    {
        const int b = boxMinusOne;
        const int fitted = (h1 * b / w1 <= b) ? b : w1 * b / h1;
        factor = (float) (fitted + 1) / (float) mask.width;
    }
    auto* fitted = new SxImageAlphaByte((int) ((float) mask.width * factor), (int) ((float) mask.height * factor));
    float sourceRect[4] = { 0.0f, 0.0f, (float) (mask.width - 1), (float) (mask.height - 1) };
    float fittedRect[4] = { 0.0f, 0.0f, (float) (fitted->width - 1), (float) (fitted->height - 1) };
    resampleAlphaImage(*fitted, mask, sourceRect, fittedRect, 4);
    return fitted;
}

void resampleOnto(SxImageAlphaByte& destination, const SxImageAlphaByte& source, int type)
{
    float sourceRect[4] = { 0.0f, 0.0f, (float) (source.width - 1), (float) (source.height - 1) };
    float destRect[4] = { 0.0f, 0.0f, (float) (destination.width - 1), (float) (destination.height - 1) };
    resampleAlphaImage(destination, source, sourceRect, destRect, type);
}

// f(i) for every byte index of a mask, in bands.
template <typename F>
void forEachByte(size_t n, F f)
{
    parallelSpans(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            f(i);
    });
}

// Non-zero values v become trunc(5 gain v), clamped.
void amplifyEdges(SxImageAlphaByte& mask, float gain)
{
    // With gain 1, 20 becomes 100, and 60 gives 300, held at 255.
    forEachByte(mask.byteCount(), [&](size_t i) {
        const uint8_t v = mask.data[i];
        if (v != 0)
            mask.data[i] = (uint8_t) clamp255((int) (5.0f * gain * (float) v));
    });
}

void invertMask(SxImageAlphaByte& mask)
{
    forEachByte(mask.byteCount(), [&](size_t i) { mask.data[i] = (uint8_t) (255 - mask.data[i]); });
}

// The two masks must differ: each inner row is built from three source rows, which an in-place run
// would already have partly overwritten.
void sobelInto(const SxImageAlphaByte& source, SxImageAlphaByte& destination)
{
    const int w = source.width, h = source.height;
    if (w <= 0 || h <= 0)
        return;
    std::memset(destination.rowPointer(0), 0, (size_t) w);
    std::memset(destination.rowPointer(h - 1), 0, (size_t) w);
    parallelRows(1, h - 1, (int64_t) w * 4, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* up = source.rowPointer(y - 1);
            const uint8_t* mid = source.rowPointer(y);
            const uint8_t* down = source.rowPointer(y + 1);
            uint8_t* out = destination.rowPointer(y);
            out[0] = 0;
            out[w - 1] = 0;
            for (int x = 1, last = w - 1; x < last; ++x)
            {
                const int left = up[x - 1] + 2 * mid[x - 1] + down[x - 1];
                const int right = up[x + 1] + 2 * mid[x + 1] + down[x + 1];
                const int top = up[x - 1] + 2 * up[x] + up[x + 1];
                const int bottom = down[x - 1] + 2 * down[x] + down[x + 1];
                const int gx = right - left, gy = bottom - top;
                const int magnitude = (gx < 0 ? -gx : gx) + (gy < 0 ? -gy : gy);
                out[x] = (uint8_t) (magnitude > 255 ? 255 : magnitude);
            }
        }
    });
}
}

void thresholdMaskBand(SxImageAlphaByte& mask, int low, int high, uint8_t value)
{
    // This equals 255 - value, so value 255 gives a 255/0 mask and value 0 its inverse; with low
    // >= high every pixel is outside.
    const uint8_t outside = (uint8_t) (value ^ 255);
    forEachByte(mask.byteCount(), [&](size_t i) {
        const int v = mask.data[i];
        mask.data[i] = (low <= v && v < high) ? value : outside;
    });
}

void sobelEdgeMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination)
{
    if (source.data == nullptr || destination.data == nullptr || destination.width != source.width
        || destination.height != source.height)
        return;
    if (&source == &destination)
    {
        MaskRef copy(new SxImageAlphaByte(source));
        sobelInto(*copy, destination);
        return;
    }
    sobelInto(source, destination);
}

void thresholdMaskAdaptive(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, float level)
{
    if (source.data == nullptr || destination.data == nullptr || destination.byteCount() != source.byteCount())
        return;
    MaskRef blurred(new SxImageAlphaByte(source.width, source.height));
    blurAlpha(source, *blurred, radius);
    const double clamped = std::min(1.0, std::max(0.0, (double) level));
    // Level 0.2 gives -10.2: for a blurred value of 100 the limit is 89.8, so 90 becomes 255 and
    // 89 becomes 0. At level 1 the offset is 0 and flat areas still pass, since equality counts.
    const double offset = -(1.0 - clamped) * 12.75;
    forEachByte(source.byteCount(), [&](size_t i) {
        destination.data[i] = (double) blurred->data[i] + offset <= (double) source.data[i] ? 255 : 0;
    });
}

// Both masks are working buffers: destination first takes the median, which is copied back as the
// Sobel input, then carries the edges to the end.
void buildOutlineMask(SxImageAlphaByte& source, SxImageAlphaByte& destination, bool keepPolarity, float gain,
                      float medianAmount, float speckle, float scale)
{
    if (source.data == nullptr || destination.data == nullptr || destination.width != source.width
        || destination.height != source.height)
        return;

    SxImageAlphaByte* speckles = nullptr;
    if (speckle > 0.0f)
    {
        // Taken before the median overwrites the source. Speckle 0.5 gives an upper bound of 13,
        // so values 0 to 12 become 255 and are then blurred.
        speckles = new SxImageAlphaByte(source);
        thresholdMaskBand(*speckles, 0, (int) (27.0f * speckle), 255);
        gaussianBlurAlpha(*speckles, 1.75 * (double) scale);
    }
    MaskRef speckleRef(speckles);

    medianFilterAlpha(source, destination, (int) ((9.0f * medianAmount + 3.0f) * scale));
    copyMaskPixels(source, destination);
    // Inverting only flips the sign of both gradients, so the outline is the same either way; what
    // changes is the source left to the caller.
    if (!keepPolarity)
        invertMask(source);
    sobelEdgeMask(source, destination);
    amplifyEdges(destination, gain);
    adjustBrightnessContrastAlpha(destination, destination, 0.0f, std::min(0.1f * gain + 0.85f, 1.0f));

    MaskRef sharp(new SxImageAlphaByte(destination));
    blurAlphaFractional(*sharp, destination, 1.75f * scale);

    if (speckles != nullptr)
        forEachByte(destination.byteCount(), [&](size_t i) {
            const int d = destination.data[i];
            // Screens the speckles over the edges: d = 100 with speckle 128 gives 100 + 77 = 177.
            // The added part is at most 255 - d, so the byte cannot overflow.
            destination.data[i] = (uint8_t) (d + speckles->data[i] * (255 - d) / 255);
        });
}

void buildSoftEdgeMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float gain, float box)
{
    if (source.data == nullptr || destination.data == nullptr)
        return;
    // All work happens on fitted copies and destination is written last, so it may be the source
    // itself.
    MaskRef fitted(fitMaskToBox(source, (int) (box - 1.0f)));
    MaskRef edges(new SxImageAlphaByte(*fitted));
    sobelEdgeMask(*fitted, *edges);
    amplifyEdges(*edges, gain);
    copyMaskPixels(*fitted, *edges);
    // The radius follows the working size: a longer side of 1000 in a box of 1000 gives 1000 / 930
    // x 1.5, about 1.61.
    blurAlpha(*fitted, *edges, (float) std::max(fitted->width, fitted->height) / (box * 0.93f) * 1.5f);
    resampleOnto(destination, *edges, 1);
}

void divideByBlurMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, float level)
{
    if (source.data == nullptr || destination.data == nullptr || destination.byteCount() != source.byteCount())
        return;
    MaskRef blurred(new SxImageAlphaByte(source.width, source.height));
    blurAlpha(source, *blurred, radius);
    forEachByte(source.byteCount(), [&](size_t i) {
        const uint8_t s = source.data[i], t = blurred->data[i];
        // A zero blur has no ratio, so black stays 0 and anything else becomes 255. Otherwise 50
        // over a blur of 100 gives trunc(127.5) = 127, and pixels at or above their blur reach
        // 255.
        if (t == 0)
            destination.data[i] = s == 0 ? 0 : 255;
        else
            destination.data[i] = (uint8_t) clamp255((int) (std::min(1.0f, (float) s / (float) t) * 255.0f));
    });
    applyLevelsAlpha(destination, 120, 255, nullptr, level * 0.5f - 0.1f, 1.0f);
}

void divideByBlurMaskEntry(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, float, float,
                           float level)
{
    divideByBlurMask(source, destination, radius, level);
}

void buildOutlineMaskScaled(SxImageAlphaByte& mask, float gain, float medianAmount, float box)
{
    if (mask.data == nullptr)
        return;
    const int wholeBox = (int) box;
    MaskRef fitted(fitMaskToBox(mask, wholeBox - 1));
    MaskRef outline(new SxImageAlphaByte(fitted->width, fitted->height));
    const float scale = (float) std::max(outline->width, outline->height) / ((float) wholeBox * 0.93f);
    // medianAmount acts in reverse: 0 passes 1 and 1 passes 0.15, so a higher value means a
    // smaller median. The call overwrites fitted, which is only scratch here.
    buildOutlineMask(*fitted, *outline, true, gain, 1.0f - 0.85f * medianAmount, 0.0f, scale);
    resampleOnto(mask, *outline, 4);
}

void smoothMaskAlongFlow(SxImageAlphaByte& mask, bool fullSizeFlow, float strength, float edgeRadius, float tensorBlur)
{
    const int w = mask.width, h = mask.height;
    if (mask.data == nullptr || w <= 0 || h <= 0)
        return;
    const float k = (float) std::max(w, h) / 1024.0f;
    // Fetched once, so both smoothing passes use the same instance; when it is null, flow and work
    // stay null too.
    FlowFieldServices* services = FlowFieldServices::getInstance();

    SxRef<SxImageRgbaBytes> flow, work;
    if (services != nullptr)
    {
        if (fullSizeFlow)
        {
            flow.reset(new SxImageRgbaBytes(w, h));
            flow->setFromAlphaImage(mask);
        }
        else
        {
            int fw, fh;
            // Fits the longer side to 1000: 2000 x 1500 gives 1500 x 999 / 2000 = 749, so 1000 x
            // 750. The added 1 keeps the shorter side above zero.
            if (h * 999 / w < 1000)
            {
                fw = 1000;
                fh = h * 999 / w + 1;
            }
            else
            {
                fw = w * 999 / h + 1;
                fh = 1000;
            }
            MaskRef small(new SxImageAlphaByte(fw, fh));
            resampleOnto(*small, mask, 1);
            flow.reset(new SxImageRgbaBytes(fw, fh));
            flow->setFromAlphaImage(*small);
        }
        services->computeFlowField(*flow, fullSizeFlow, 0.0f, tensorBlur);

        work.reset(new SxImageRgbaBytes(w, h));
        work->setFromAlphaImage(mask);
        // The pass count is truncated: strength 0.5 gives 3, strength 0 gives 1.
        services->runAnisotropicSmooth(*work, *flow, (int) (5.0f * strength + 1.0f), 7.5f, k);
        copyGrayFromRgba(mask, *work);
    }

    {
        MaskRef copy(new SxImageAlphaByte(mask));
        thresholdMaskAdaptive(*copy, mask, edgeRadius * k, 0.2f);
    }
    // The threshold left the dark lines at 0; this makes them 255.
    invertMask(mask);

    // work is set only when services is, so the call below has an instance. It reuses the flow
    // field computed before thresholding, with one pass at half the scale to soften the hard 0/255
    // steps.
    if (work)
    {
        work->setFromAlphaImage(mask);
        services->runAnisotropicSmooth(*work, *flow, 1, 3.5f, k * 0.5f);
        copyGrayFromRgba(mask, *work);
    }
}
