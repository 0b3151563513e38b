// The board (colour, smudges, border) and the chalk drawing of the items.

#include "effects/chalkboard/ChalkboardEffect.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "core/SxTransform.h"
#include "effects/chalkboard/ChalkboardFunItemRenderThread.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "imaging/Toning.h"

#include <algorithm>
#include <cmath>

namespace
{
// Computes a * b / 255 rounded to nearest with shifts instead of a division, for a and b in
// 0..255. For 128 * 128, p is 16384, the inner term adds 64, and (16384 + 64 + 128) >> 8 gives 64.
// A factor of 255 returns the other factor unchanged.
inline int mul255(int a, int b)
{
    const int p = a * b;
    return (p + ((p + 128) >> 8) + 128) >> 8;
}

// Straight-alpha over-blend of (R, G, B) with coverage s onto an A, R, G, B pixel.
inline void overBlend(uint8_t* px, const int* rgb, int s)
{
    // Beyond saving work, this keeps the division below valid: with s at least 1, s + k cannot be
    // zero even on a fully transparent pixel.
    if (s == 0)
        return;
    if (s == 255)
    {
        px[0] = 255;
        px[1] = (uint8_t) rgb[0];
        px[2] = (uint8_t) rgb[1];
        px[3] = (uint8_t) rgb[2];
        return;
    }
    // k is what remains of the old pixel's alpha under the new coverage. It is at most 255 - s, so
    // the new alpha s + k fits a byte. Colours are not premultiplied, hence the weighted sum is
    // divided by s + k.
    const int k = mul255(px[0], 255 - s);
    const float q = (float) (1.0 / (double) (s + k));
    for (int c = 0; c < 3; ++c)
        px[1 + c] = (uint8_t) (int) ((float) (rgb[c] * s + px[1 + c] * k) * q);
    px[0] = (uint8_t) (s + k);
}

inline int sampleNearest(const SxImageAlphaByte& t, float x, float y)
{
    const int ix = std::clamp((int) x, 0, t.width - 1), iy = std::clamp((int) y, 0, t.height - 1);
    return t.data[(size_t) iy * (size_t) t.width + (size_t) ix];
}

// Blends the four neighbours with weights in 1/256 steps. At x = 2.25 wx is 64, so neighbours 100
// and 200 give (192 * 100 + 64 * 200 + 127) >> 8 = 125. Coordinates must not be negative, since a
// negative fraction would extrapolate. The callers ensure this through wrap() or through u and v
// in 0..1.
inline int sampleBilinear(const SxImageAlphaByte& t, float x, float y)
{
    const int th = t.height, tw = t.width;
    const int iy = std::clamp((int) y, 0, th - 1);
    const float fy = y - (float) iy;
    const int iy2 = std::clamp(iy < th - 1 ? iy + 1 : iy, 0, th - 1);
    const int ix = std::clamp((int) x, 0, tw - 1);
    const float fx = x - (float) ix;
    // In the last column both neighbours are the same pixel, so their weights add up to 256 and
    // the edge value comes back whatever the fraction is.
    const int ix2 = ix < tw - 1 ? ix + 1 : ix;
    const int wx = (int) (256.0f * fx), wy = (int) (256.0f * fy);
    const uint8_t* r1 = t.data + (size_t) iy * (size_t) tw;
    const uint8_t* r2 = t.data + (size_t) iy2 * (size_t) tw;
    const int top = (((256 - wx) * r1[ix] + wx * r1[ix2] + 127) >> 8) & 0xFF;
    const int bottom = (((256 - wx) * r2[ix] + wx * r2[ix2] + 127) >> 8) & 0xFF;
    return (((256 - wy) * top + wy * bottom + 127) >> 8) & 0xFF;
}

inline int sample(const SxImageAlphaByte& t, float x, float y, bool bilinear)
{
    return bilinear ? sampleBilinear(t, x, y) : sampleNearest(t, x, y);
}

// Repeats a texture endlessly in both directions. fmod keeps the sign of v, so negative results
// are moved up: v = -3 with size 10 gives 7. The size must be above zero, which usable() checks
// before the callers get here.
inline float wrap(float v, int size)
{
    float w = std::fmod(v, (float) size);
    while (w < 0.0f)
        w += (float) size;
    return w;
}

// Moves a channel 40 percent of the way to white, as 102 is 0.4 * 255: 0 becomes 102 and 255 stays
// 255. Even a black setting is therefore drawn as grey.
inline int lighten(int c)
{
    return std::clamp((int) (0.6f * (float) c + 102.0f), 0, 255);
}

bool usable(const SxImageAlphaByte* mask)
{
    return mask != nullptr && mask->data != nullptr && mask->width > 0 && mask->height > 0;
}
}

int ChalkboardEffect::processors() const
{
    return processorCount > 0 ? processorCount : getCpuCount();
}

// Returns null for an empty name or a texture that fails to load; callers test the result with
// usable() and then treat the chalk as solid. The scale is used only while a texture is being
// made, and the cache is asked by group and name alone.
SxRef<SxImageAlphaByte> ChalkboardEffect::chalkTexture(const juce::String& name, const LayerRenderContext* context)
{
    if (name.isEmpty())
        return {};
    return chalkTextureCache.findOrMake(texturesGroup, name, [&] {
        SxRef<SxImageAlphaByte> texture(loadResourceAlphaImage(texturesGroup, name));
        if (texture == nullptr)
            return texture;
        const float f = 0.205f * (context != nullptr ? context->scale : 1.0f);
        // The lower limit of 1 keeps a small texture at a low scale from shrinking to nothing. At
        // scale 1 a width of 512 becomes 104.
        const int w = std::max(1, (int) ((float) texture->width * f));
        const int h = std::max(1, (int) ((float) texture->height * f));
        texture->resize(w, h, 4);
        return texture;
    });
}

void ChalkboardEffect::takeSettings()
{
    const juce::SpinLock::ScopedLockType held(settingsLock);
    settingsSnapshot.takeLocked();
}

void ChalkboardEffect::loadSmudgeImage()
{
    // Inside a render the snapshot has already been taken. Taking it again here could mix two
    // states of the settings in one picture.
    if (! insideRender)
        takeSettings();
    const juce::String& name = rendered().smudgeFileName;
    if (name.isEmpty() || smudgeImage != nullptr)
        return;
    smudgeImage.reset(loadResourceRgbaImage(smudgesGroup, name));
    // A name that loads nothing is dropped (not saved again) by the thread
    // that edits the settings; a render elsewhere only goes without smudges.
    if (smudgeImage == nullptr && juce::Thread::getCurrentThreadId() == ownerThread)
    {
        smudgeFileName = juce::String();
        settingsSnapshot.publish();
    }
}

// Draws the rounded frame into a mask of its own and then merges it into the caller's, so coverage
// already present is kept. Sizes in the settings are relative and grow with scale; the corner
// radius follows the shorter side instead.
void ChalkboardEffect::addBorderMask(SxImageAlphaByte& mask, float scale)
{
    const int W = mask.width, H = mask.height;
    if (W <= 0 || H <= 0)
        return;
    if (! insideRender)
        takeSettings();
    const ChalkboardSettings& settings = rendered();
    const float borderWidth = settings.borderWidth, borderInset = settings.borderInset;
    const float borderRadius = settings.borderRadius;
    SxImageAlphaByte ring(W, H);
    const float bw = borderWidth * 35.0f * scale;
    const int inset = (int) (borderInset * 60.0f * scale);
    // At most 45 percent of the shorter side: an image of 1000 by 600 with borderRadius 0.5 gives
    // 270 * 0.5 = 135.
    const float rad = (float) std::min((int) (0.45f * (float) W), (int) (0.45f * (float) H)) * borderRadius;
    // The ring's outer edge runs from (i, i) to (W - i, H - i): i clear columns
    // and rows on every side.
    const float rect[4] = { (float) inset, (float) inset, (float) (W - 1 - inset), (float) (H - 1 - inset) };
    ring.drawRoundedBox(rect, 0, 255, rad, bw);
    parallelSpans(mask.byteCount(), [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
        {
            const int m = mask.data[k];
            // Screen-style union: the ring fills only the part that m leaves open. The result
            // never falls below m or passes 255; 128 with 128 gives 128 + 63 = 191. Each byte
            // depends on its own index alone, so the spans may run in parallel.
            mask.data[k] = (uint8_t) (m + ring.data[k] * (255 - m) / 255);
        }
    });
}

// Rebuilds the board from scratch: colour, then smudges, then border, each laid over the one
// before. Items are only prepared here; getRenderedImage() draws them afterwards. The finished
// board is kept in boardImage without items, so that later calls can restore parts of it.
void ChalkboardEffect::render(LayerRenderContext* context)
{
    // The snapshot must be taken before the flag is set, because the flag is what stops the
    // helpers from taking another. When getRenderedImage() is the caller, both have already
    // happened.
    if (! insideRender)
        takeSettings();
    const juce::ScopedValueSetter<bool> rendering(insideRender, true);
    Layer::render(context);
    if (context == nullptr || outputImage == nullptr)
        return;
    const ChalkboardSettings& settings = rendered();
    const uint32_t chalkboardColor = settings.chalkboardColor, borderColor = settings.borderColor;
    const float borderColorStrength = settings.borderColorStrength;
    loadSmudgeImage();
    const int W = outputImage->width, H = outputImage->height;
    if (boardImage == nullptr || boardImage->width != W || boardImage->height != H)
    {
        boardImage.reset(new SxImageRgbaBytes(W, H));
    }

    for (auto* entry : chalkItems)
        if (auto* item = dynamic_cast<SxChalkboardFunItem*>(entry))
        {
            // A superseded render leaves the items not yet prepared for the next one.
            if (context->isCancelled())
                return;
            if (item->needsChalkUpdate)
                item->prepareChalk(context);
            // Cleared only after prepareChalk() has returned, so an exception from it leaves the
            // flag set and the item is prepared again by the next render.
            item->needsChalkUpdate = false;
        }

    // Bytes run A, R, G, B, with alpha taken from the low byte of the packed colour. The board
    // starts as a dark grey of 63 that is then toned towards the chosen colour.
    uint8_t pixel[4] = { (uint8_t) (int) ((float) (chalkboardColor & 0xFF) / 255.0f * 255.0f), 63, 63, 63 };
    tonePixelWithColor(pixel, chalkboardColor, settings.chalkboardColorStrength);
    boardImage->fill(SxImageRgbaBytes::packPixel(pixel[0], pixel[1], pixel[2], pixel[3]));

    if (smudgeImage != nullptr && W > 0 && H > 0)
    {
        // The greyscale copy is what gets resized; smudgeImage keeps its own size and can serve a
        // later render with other dimensions.
        SxImageAlphaByte grey;
        copyGrayFromRgba(grey, *smudgeImage);
        grey.resize(W, H, 4);
        // Smudges do not vanish at strength 0: alpha is then 25, and it rises to 153 at strength
        // 1.
        const int alpha = (int) ((0.5f * settings.smudgeStrength + 0.1f) * 255.0f);
        if (grey.width == W && grey.height == H)
            boardImage->fillColorThroughMask(SxImageRgbaBytes::packPixel((uint32_t) std::clamp(alpha, 0, 255), 255, 255, 255),
                                             grey);
    }

    SxImageAlphaByte border(W, H);
    addBorderMask(border, context->scale);
    SxRef<SxImageAlphaByte> texture;
    const juce::StringArray names = resourceEntryNames(texturesGroup, false);
    if (! names.isEmpty())
        texture = chalkTexture(names[0], context);

    if (borderColorStrength > 0.0f && H > 0)
    {
        // The packed colour holds red in bits 8 to 15, green in 16 to 23 and blue in 24 to 31. Its
        // low alpha byte is not used for the border.
        const int rgb[3] = { lighten((int) ((borderColor >> 8) & 0xFF)), lighten((int) ((borderColor >> 16) & 0xFF)),
                             lighten((int) ((borderColor >> 24) & 0xFF)) };
        // Every pixel reads its own inputs only: rows run in bands.
        parallelRows(0, H, 8 * (int64_t) W, [&](int firstRow, int endRow) {
            for (int y = firstRow; y < endRow; ++y)
            {
                uint8_t* row = boardImage->rowPointer(y);
                const uint8_t* m = border.rowPointer(y);
                for (int x = 0; x < W; ++x)
                {
                    if (m[x] == 0)
                        continue;
                    // The texture is tiled from the image's top left corner. Without one, 255
                    // leaves the border mask as it is, giving a solid line.
                    const int t = usable(texture.get()) ? sampleBilinear(*texture, wrap((float) x, texture->width),
                                                                   wrap((float) y, texture->height))
                                                  : 255;
                    // Mask 200 and texture 128 multiply to 100, which strength 0.5 halves to 50.
                    // The & 0xFF wraps instead of clamping, so borderColorStrength has to stay
                    // within 0..1.
                    const int s = ((int) ((float) mul255(m[x], t) * borderColorStrength)) & 0xFF;
                    overBlend(row + 4 * x, rgb, s);
                }
            }
        });
    }
    outputImage->copyPixelsFrom(*boardImage);
    // A full render leaves a plain board everywhere, so the items are drawn
    // over the whole image.
    context->dirtyRect[0] = 0.0f;
    context->dirtyRect[1] = 0.0f;
    context->dirtyRect[2] = (float) (W - 1);
    context->dirtyRect[3] = (float) (H - 1);
}

// Renders the board only when it is stale or its size no longer matches the input, but draws the
// items on every call that is not cancelled. Moving an item thus costs a copy of the dirty
// rectangle and a redraw, not a new board.
SxImageRgbaBytes* ChalkboardEffect::getRenderedImage(LayerRenderContext* context)
{
    // Taken once for the whole call; the flag set next makes render() and loadSmudgeImage() work
    // from this same snapshot.
    takeSettings();
    const juce::ScopedValueSetter<bool> rendering(insideRender, true);
    const bool stale = needsRender() || outputImage == nullptr || context == nullptr || context->inputImage == nullptr
                       || outputImage->width != context->inputImage->width
                       || outputImage->height != context->inputImage->height;
    if (stale)
    {
        setNeedsRender(true);
        Layer::getRenderedImage(context);
    }
    if (outputImage == nullptr || context == nullptr)
        return outputImage;
    // Rectangles here name their last column and row inclusively, hence the - 1.
    const float bounds[4] = { 0.0f, 0.0f, (float) (outputImage->width - 1), (float) (outputImage->height - 1) };
    float rect[4] = { context->dirtyRect[0], context->dirtyRect[1], context->dirtyRect[2], context->dirtyRect[3] };
    clipRectToBounds(rect, bounds);
    // Puts the bare board back under the dirty rectangle before the items are drawn. Without it
    // the partly transparent chalk would blend over its own earlier strokes and grow denser with
    // every call.
    if (boardImage != nullptr && boardImage->width == outputImage->width && boardImage->height == outputImage->height)
    {
        const float point[2] = { rect[0], rect[1] };
        outputImage->copyRegion(*boardImage, rect, point);
    }
    loadSmudgeImage();
    if (! context->isCancelled())
        renderFunItems(*outputImage, context);
    return outputImage;
}

// Splits the image into an upper half for a worker and a lower half for the calling thread. This
// thread goes through the items in list order, so later ones lie over earlier ones.
void ChalkboardEffect::renderFunItems(SxImageRgbaBytes& output, LayerRenderContext* context)
{
    const juce::StringArray names = resourceEntryNames(texturesGroup, false);
    // Made before the bands start, so that their threads find them kept.
    for (auto* entry : chalkItems)
        if (auto* item = dynamic_cast<SxChalkboardFunItem*>(entry))
        {
            // The returned textures are dropped on purpose; the calls only fill the cache.
            chalkTexture(item->shadingTextureFileName, context);
            if (! names.isEmpty())
                chalkTexture(names[0], context);
        }

    if (processors() < 2)
    {
        for (auto* entry : chalkItems)
            if (auto* item = dynamic_cast<SxChalkboardFunItem*>(entry))
                compositeChalkItem(output, item, context, context->dirtyRect);
        return;
    }
    // The halves share no row, so the two threads never write the same pixel. With H = 5, h2 is 2:
    // the worker gets rows 0 to 1 and this thread rows 2 to 4.
    const int W = output.width, H = output.height, h2 = H / 2;
    const float top[4] = { 0.0f, 0.0f, (float) (W - 1), (float) (h2 - 1) };
    const float bottom[4] = { 0.0f, (float) h2, (float) (W - 1), (float) (H - 1) };
    ChalkboardFunItemRenderThread worker(*this, top, *context);
    worker.startThread();
    try
    {
        for (auto* entry : chalkItems)
            if (auto* item = dynamic_cast<SxChalkboardFunItem*>(entry))
                compositeChalkItem(output, item, context, bottom);
    }
    catch (const RowBands::Cancelled&)
    {
        // Stopped with the worker: it ends as soon, and is joined first.
        worker.waitForThreadToExit(-1);
        throw;
    }
    // Joined without a time-out: the worker writes into the output.
    worker.waitForThreadToExit(-1);
}

// Draws one item within the overlap of its bounding box, the dirty rectangle and rect. For each
// pixel it maps back into the item's box, picks a colour from chalk and paint, then blends the
// filled shape and after it the outline. A null or empty rect does not rule the item out.
void ChalkboardEffect::compositeChalkItem(SxImageRgbaBytes& output, SxChalkboardFunItem* item,
                                          LayerRenderContext* context, const float* rect)
{
    if (item == nullptr || context == nullptr || output.width <= 0 || output.height <= 0)
        return;
    // The item's box of its own: the message thread keeps the item's corners
    // current (and paints its frame from them) while a render runs.
    SxTransform box(item->center, item->orientation, item->scale);
    box.updateCorners();
    auto region = transformBounds(box);
    // An item wholly outside a clip rectangle draws nothing there (clipping
    // alone would leave it a row or column on the rectangle's edge).
    const auto misses = [&region](const float* r) {
        return r != nullptr && ! isRectEmpty(r)
               && (region[2] < r[0] || region[0] > r[2] || region[3] < r[1] || region[1] > r[3]);
    };
    if (misses(context->dirtyRect) || misses(rect))
        return;
    if (rect != nullptr && ! isRectEmpty(rect) && ! isRectEmpty(context->dirtyRect))
    {
        const float* d = context->dirtyRect;
        // An item can touch both rectangles and still miss the area they share, so the overlap
        // needs a test of its own.
        const float both[4] = { std::max(d[0], rect[0]), std::max(d[1], rect[1]), std::min(d[2], rect[2]),
                                std::min(d[3], rect[3]) };
        if (both[2] < both[0] || both[3] < both[1] || misses(both))
            return;
    }
    const float bounds[4] = { 0.0f, 0.0f, (float) (output.width - 1), (float) (output.height - 1) };
    clipRectToBounds(region.data(), bounds);
    clipRectToBounds(region.data(), context->dirtyRect);
    if (rect != nullptr)
        clipRectToBounds(region.data(), rect);
    // Never outside the output, whatever the clip rectangles held.
    clipRectToBounds(region.data(), bounds);

    SxImageAlphaByte* M = item->getChalkMask();
    if (! usable(M))
        return;
    const bool bilinear = context->fullResolution;
    const juce::uint32 cc = item->chalkColor;
    // The lightened alpha, 102 to 255, does not fade the item. It only weighs the chalk colour
    // against half-transparent paint further down.
    const int aLight = lighten((int) (cc & 0xFF));
    const int chalk[3] = { lighten((int) ((cc >> 8) & 0xFF)), lighten((int) ((cc >> 16) & 0xFF)),
                           lighten((int) ((cc >> 24) & 0xFF)) };
    const juce::StringArray names = resourceEntryNames(texturesGroup, false);
    // Held for the drawing: the message thread may empty the cache meanwhile.
    const SxRef<SxImageAlphaByte> shading = chalkTexture(item->shadingTextureFileName, context);
    const SxRef<SxImageAlphaByte> grain = names.isEmpty() ? SxRef<SxImageAlphaByte>() : chalkTexture(names[0], context);
    SxImageAlphaByte* T1 = shading.get();
    SxImageAlphaByte* T2 = grain.get();
    const float sn = std::sin(item->textureRotation), cs = std::cos(item->textureRotation);
    // Keeps the chalk between faint and nearly opaque: 0.2 at strength 0 and 0.9 at strength 1.
    const float strength = 0.7f * item->chalkColorStrength + 0.2f;
    const SxImageRgbaBytes* L = item->colorPaintImage.get();
    const SxImageAlphaByte* E = usable(item->eraseMask.get()) ? item->eraseMask.get() : nullptr;
    const SxImageAlphaByte* O = usable(item->outlineMask.get()) ? item->outlineMask.get() : nullptr;

    // The region may begin between pixels. From 10.5 to 20.2, yStart is 10 and yCount is 10, so
    // yEnd counts up to 21 and rows 10 to 20 are drawn. As region[3] is at most the last row, yEnd
    // does not pass the output's height.
    const int yStart = (int) region[1], yCount = (int) (region[3] - region[1] + 1.0f);
    const int xStart = (int) region[0], xCount = (int) (region[2] - region[0] + 1.0f);
    // Rows and columns from the start while below the region's start plus its count.
    int yEnd = yStart, xEnd = xStart;
    while ((float) yEnd < region[1] + (float) yCount)
        ++yEnd;
    while ((float) xEnd < region[0] + (float) xCount)
        ++xEnd;
    if (yEnd <= yStart || xEnd <= xStart)
        return;
    // Every pixel blends over itself from the item's own pictures: rows run in bands.
    parallelRows(yStart, yEnd, 24 * (int64_t) (xEnd - xStart), [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* row = output.rowPointer(y);
            for (int x = xStart; x < xEnd; ++x)
            {
                float u = (float) x, v = (float) y;
                box.imageToLocal(u, v);
                // The bounding box of a turned item also covers pixels outside the item itself;
                // they are skipped here. Written as a negated test, it rejects NaN too. Keeping u
                // and v below 1 keeps the scaled coordinates inside each mask.
                if (! (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                    continue;
                const float mx = u * (float) M->width, my = v * (float) M->height;
                const int m = sample(*M, mx, my, bilinear);

                uint32_t paint = 0;
                if (L != nullptr && L->width > 0 && L->height > 0)
                    paint = bilinear ? L->samplePixel(1, u * (float) L->width, v * (float) L->height)
                                     : L->getPixel((int) (u * (float) L->width), (int) (v * (float) L->height));
                const int La = (int) (paint & 0xFF);
                // Inverts the erase mask into what is left of the item: 0 where it is fully
                // erased, 255 where it is untouched or has no mask.
                const int o = E != nullptr ? 255 - sample(*E, u * (float) E->width, v * (float) E->height, bilinear) : 255;

                int colour[3];
                // Paint changes the colour only; how much chalk is laid down still comes from the
                // masks.
                if (La == 0)
                    std::copy(chalk, chalk + 3, colour);
                else if (La == 255)
                    for (int c = 0; c < 3; ++c)
                        colour[c] = (int) ((paint >> (8 * (c + 1))) & 0xFF);
                else
                {
                    // Paint counts with La and chalk with what La leaves open. With La 128 and
                    // aLight 255, k is 127, so paint 200 over chalk 100 gives 150. La is above
                    // zero here, so the divisor is too.
                    const int k = mul255(255 - La, aLight);
                    const float q = (float) (1.0 / (double) (k + La));
                    for (int c = 0; c < 3; ++c)
                        colour[c] = (int) ((float) ((int) ((paint >> (8 * (c + 1))) & 0xFF) * La + chalk[c] * k) * q);
                }

                const float X = (float) x + item->textureOffset.x, Y = (float) y + item->textureOffset.y;
                uint8_t* px = row + 4 * x;
                if (m > 0 && o > 0)
                {
                    int t = 255;
                    if (usable(T1))
                    {
                        // Turns the texture coordinates by textureRotation about the origin, after
                        // the item's offset has been added, and then tiles them.
                        const float tx = wrap(X * cs + Y * sn, T1->width), ty = wrap(Y * cs - X * sn, T1->height);
                        t = sample(*T1, tx, ty, bilinear);
                    }
                    // Coverage is the product of texture, mask and what erasing left, then scaled
                    // by strength. Full texture and mask, half erased (o = 128), at strength 0.9
                    // give 128 and then 115.
                    int s = mul255(t, m);
                    if (o != 255)
                        s = mul255(s, o);
                    s = ((int) ((float) s * strength)) & 0xFF;
                    overBlend(px, colour, s);
                }
                // The outline is blended after the fill and does not depend on m, so it also shows
                // where the chalk mask is empty.
                if (O != nullptr)
                {
                    // The outline mask may differ in size from the chalk mask, so the position is
                    // rescaled from one to the other.
                    const int ov = sample(*O, mx * (float) O->width / (float) M->width,
                                          my * (float) O->height / (float) M->height, bilinear);
                    if (ov > 0 && o > 0)
                    {
                        // The outline's grain takes the offset but not the rotation, unlike the
                        // fill's shading above.
                        const int g = usable(T2) ? sample(*T2, wrap(X, T2->width), wrap(Y, T2->height), bilinear) : 255;
                        int s = mul255(g, ov);
                        if (o != 255)
                            s = mul255(s, o);
                        s = ((int) ((float) s * strength)) & 0xFF;
                        overBlend(px, colour, s);
                    }
                }
            }
        }
    });
}
