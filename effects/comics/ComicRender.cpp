/*
 * Turns the layer's input photo into a comic print and hands it out with the placed items on top.
 * The render takes the settings first, then lays down reduced colours with ink lines, black areas
 * with border and screen, and margin with paper, each stage drawing over the pixels left by the
 * one before. The result is published to a cache slot, from which getRenderedImage restores the
 * dirty area before the items are drawn, so they stay out of the cached picture. The stages read
 * rendered(), not the live fields.
 */
#include "effects/comics/Comic.h"

#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "effects/shared/CacheSlots.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Edges.h"
#include "imaging/Halftone.h"
#include "imaging/InkLines.h"
#include "imaging/PaletteMapping.h"
#include "imaging/Palette.h"
#include "imaging/Toning.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerRenderContext.h"
#include "ui/PackedColour.h"

#include <cmath>

namespace
{
constexpr uint32_t kOpaqueBlack = 0x000000FFu;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int kSpotRound = 0;
constexpr int kSpotLine = 1;
}

// Plain mean of bytes 1 to 3, as byte 0 is alpha: 10, 20 and 40 give 23.
void Comic::greyOf(const SxImageRgbaBytes& image, SxImageAlphaByte& grey)
{
    grey.reallocate(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
    {
        const uint8_t* p = image.rowPointer(y);
        uint8_t* g = grey.rowPointer(y);
        for (int x = 0; x < image.width; ++x, p += 4)
            g[x] = (uint8_t) (((int) p[1] + (int) p[2] + (int) p[3]) / 3);
    }
}

// Both the border stage and the margin stage call this, so the two follow the same box. Inset and
// line width grow with the scale, while the radius follows the shorter side: 1000 by 800 with
// borderRadius 0.5 gives 360 * 0.5 = 180.
void Comic::borderGeometry(const SxImageRgbaBytes& out, float scale, float* rect, float& radius,
                           float& lineWidth) const
{
    const ComicSettings& settings = rendered();
    const float inset = (float) (int) (60.0f * settings.borderInset * scale);
    rect[0] = inset;
    rect[1] = inset;
    rect[2] = (float) (out.width - 2);
    rect[3] = (float) (out.height - 2);
    lineWidth = 35.0f * settings.borderWidth * scale;
    radius = (float) juce::jmin((int) (0.45f * (float) out.width), (int) (0.45f * (float) out.height))
             * settings.borderRadius;
}

void Comic::render(LayerRenderContext* context)
{
    Layer::render(context);
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr)
        return;
    const SxImageRgbaBytes& source = *context->inputImage;
    // Must come before the stages and ensureTexture, which read their values through rendered().
    takeSettings();
    ensureTexture();
    SxImageRgbaBytes& out = *outputImage;
    out.copyPixelsFrom(source);
    renderOutline(out, context);
    renderInkAndScreen(out, context);
    renderPaperAndFrame(out, context);
    // The source's alpha is applied to a clone, so outputImage keeps its own alpha and the slot
    // gets a separate picture.
    SxRef<SxImageRgbaBytes> comic(out.clone());
    comic->multiplyAlphaByImage(source);
    cacheslots::publish(settingsLock, cachedRender, renderGeneration, renderTakenAt, comic.get());
}

SxImageRgbaBytes* Comic::getRenderedImage(LayerRenderContext* context)
{
    SxImageRgbaBytes* out = Layer::getRenderedImage(context);
    if (out == nullptr || context == nullptr)
        return out;
    // A clean layer takes the settings here (a render took them already).
    takeSettings();
    float rect[4] = { context->dirtyRect[0], context->dirtyRect[1], context->dirtyRect[2], context->dirtyRect[3] };
    const float bounds[4] = { 0.0f, 0.0f, (float) (out->width - 1), (float) (out->height - 1) };
    clipRectToBounds(rect, bounds);
    uint32_t takenAt = 0;
    SxRef<SxImageRgbaBytes> comic(cacheslots::retain(settingsLock, cachedRender, renderGeneration, takenAt));
    // A cached picture of another size is ignored, and the output then stays as the base class
    // returned it.
    if (comic && comic->width == out->width && comic->height == out->height)
    {
        const float at[2] = { rect[0], rect[1] };
        out->copyRegion(*comic, rect, at);
    }
    ensureTexture();
    // Drawn after the copy, so the items land on freshly restored pixels and can change without a
    // new comic render.
    renderComicFunItems(*out, context);
    return out;
}

// The kept paper, or one loaded, sized and tinted from the running render's
// settings (kept unless a change dropped it meanwhile).
void Comic::ensureTexture()
{
    uint32_t retainedAt = 0;
    renderPaper = cacheslots::retain(settingsLock, paperTexture, paperGeneration, retainedAt);
    const ComicSettings& settings = rendered();
    if (renderPaper || settings.textureFileName.isEmpty())
        return;
    SxImageRgbaBytes* texture = loadResourceRgbaImage("Benzik_Textures", settings.textureFileName);
    if (texture == nullptr)
    {
        // If the named paper can't be loaded, the archive's first entry takes its place; with no
        // entries the render goes on without paper.
        const juce::StringArray names = resourceEntryNames("Benzik_Textures", false);
        if (!names.isEmpty())
            texture = loadResourceRgbaImage("Benzik_Textures", names[0]);
    }
    if (texture == nullptr)
        return;
    // The paper is fitted once, at load. A kept paper is returned above without a size check, so
    // it has to be released when the image changes.
    if (outputImage != nullptr && outputImage->width > 0 && outputImage->height > 0)
        texture->resize(outputImage->width, outputImage->height, 1);
    toneWithColor(*texture, settings.textureColor, nullptr, settings.textureTintStrength);
    renderPaper.reset(texture);
    cacheslots::publish(settingsLock, paperTexture, paperGeneration, paperTakenAt, texture);
}

void Comic::reduceColors(SxImageRgbaBytes& out, LayerRenderContext* context)
{
    const float scale = context->scale;
    sharpenRgba(out, *context->inputImage, (double) (80.0f * scale), (double) rendered().contrast);
    blurRgba(out, out, 8.0f * scale);
    std::vector<uint32_t> palette;
    // The palette comes from the blurred picture, so fine detail has less say in it. With
    // numColors 0.5 it asks for 30 * 0.5 + 10 = 25 colours.
    extractPalette(palette, out, (int) (30.0f * rendered().numColors + 10.0f), false, 3);
    mapToNearestPaletteColor(out, palette, true);
    adjustSaturation(out, out, 0.5f);
}

void Comic::renderOutline(SxImageRgbaBytes& out, LayerRenderContext* context)
{
    reduceColors(out, context);
    const float scale = context->scale;
    SxImageAlphaByte grey;
    greyOf(*context->inputImage, grey);
    inkLinesFromAlpha(grey, grey, (10.0f * rendered().outlineSize + 2.0f) * scale + 1.0f, 1.0f, 0.15f, 1.0f);
    {
        // The sharpening reads from a copy because grey is also its destination.
        const SxImageAlphaByte copy(grey);
        sharpenAlpha(grey, copy, (double) (80.0f * scale), 1.0);
    }
    // Inverted so that dark line pixels become high mask values, which is where the black goes.
    const size_t count = grey.byteCount();
    for (size_t i = 0; i < count; ++i)
        grey.data[i] = (uint8_t) (255 - grey.data[i]);
    out.fillColorThroughMask(kOpaqueBlack, grey);
    // The second pass deepens the partly covered edge pixels, which one pass leaves lighter.
    out.fillColorThroughMask(kOpaqueBlack, grey);
}

void Comic::renderInkAndScreen(SxImageRgbaBytes& out, LayerRenderContext* context)
{
    const float scale = context->scale;
    const ComicSettings& settings = rendered();
    const int dotStyle = settings.dotStyle;
    {
        SxImageAlphaByte grey;
        greyOf(*context->inputImage, grey);
        // The upper limit of the band grows with the setting: blackThreshold 0.5 gives 0 to 20.
        // The blur that follows softens the hard mask edge.
        thresholdMaskBand(grey, 0, (int) (40.0f * settings.blackThreshold), 255);
        blurAlpha(grey, grey, 1.75f * scale);
        out.fillColorThroughMask(kOpaqueBlack, grey);
    }

    float box[4];
    float radius = 0.0f, lineWidth = 0.0f;
    borderGeometry(out, scale, box, radius, lineWidth);
    // Drawn before the screen, so the border is screened along with the picture.
    out.drawRoundedBox(box, 0u, settings.borderColor, radius, lineWidth);

    // The cell follows the longer side, which keeps the pattern in proportion at any resolution.
    // For lines with dotSize 2, n is 2 * 2 + 5 = 9, and at 2400 pixels the cell is 1.5 * 9 = 13.5,
    // rounded to 14.
    const double k = (double) juce::jmax(out.width, out.height) / 1600.0;
    const double f = dotStyle == 1 ? 2.0 : 1.75;
    int n = (int) ((double) settings.dotSize * f + 5.0);
    // A single-core machine gets a slightly coarser screen, except at full resolution.
    if (getCpuCount() <= 1 && !context->fullResolution)
        ++n;
    const float cell = (float) std::round(k * (double) n);
    if (dotStyle == 1)
        halftoneScreen(out, out, 2, 0, kSpotLine,
                       (int) (settings.lineAngle / (2.0f * juce::MathConstants<float>::pi) * 360.0f), cell);
    else if (dotStyle == 0)
        halftoneScreen(out, out, 2, 0, kSpotRound, 15, cell);
    else
        halftoneScreen(out, out, 2, 1, kSpotRound, 0, cell);
}

void Comic::renderPaperAndFrame(SxImageRgbaBytes& out, LayerRenderContext* context)
{
    // Normally hands back the paper render already fetched; if a change dropped it since, it is
    // loaded again here.
    ensureTexture();
    SxImageAlphaByte margin(out.width, out.height);
    // The mask starts fully set and the box is then drawn into it with value 0, so the white fill
    // goes where the mask is still set.
    std::fill(margin.data, margin.data + margin.byteCount(), (uint8_t) 255);
    float box[4];
    float radius = 0.0f, lineWidth = 0.0f;
    borderGeometry(out, context->scale, box, radius, lineWidth);
    margin.drawRoundedBox(box, 0, 0, radius, lineWidth);
    out.fillColorThroughMask(kOpaqueWhite, margin);
    // The grey paper shows inside the margin only; the kept paper stays whole.
    SxRef<SxImageRgbaBytes> paper;
    if (renderPaper && rendered().textureFileName.equalsIgnoreCase("00_gray"))
    {
        // Cloned because the mask changes the alpha, and renderPaper may be shared with the slot.
        paper.reset(renderPaper->clone());
        paper->multiplyAlphaByMask(margin);
    }
    else if (renderPaper)
        paper = shareRef(renderPaper.get());
    if (paper)
    {
        blendMultiply(out, out, *paper);
        blendOverlay(out, out, *paper);
    }
}

// Enlarges small photos until the longer side has 2001 pixels, and returns the same pointer when
// nothing is to be done. A new image does not free the old one, so the caller compares pointers to
// know which it holds.
SxImageRgbaBytes* Comic::prepareSourceImage(SxImageRgbaBytes* image)
{
    if (image == nullptr || LayerAppServices::get().isHostedBy(1))
        return image;
    const int w = image->width - 1;
    const int h = image->height - 1;
    // A side of one pixel would make a divisor below zero.
    if (w <= 0 || h <= 0)
        return image;
    // Works on last-pixel coordinates, in long long so the product can't overflow int. For 1001 by
    // 501, q is 2000 * 500 / 1000 = 1000, giving 2001 by 1001; 501 by 1001 gives q 4000 and takes
    // the portrait branch to 1001 by 2001.
    const long long q = 2000LL * h / w;
    int targetWidth, targetHeight;
    if (q <= 2000)
    {
        targetWidth = 2001;
        targetHeight = (int) q + 1;
    }
    else
    {
        targetWidth = (int) (2000LL * w / h) + 1;
        targetHeight = 2001;
    }
    if (targetWidth <= image->width && targetHeight <= image->height)
        return image;
    auto* enlarged = new SxImageRgbaBytes(targetWidth, targetHeight);
    const float from[4] = { 0.0f, 0.0f, (float) (image->width - 1), (float) (image->height - 1) };
    const float to[4] = { 0.0f, 0.0f, (float) (targetWidth - 1), (float) (targetHeight - 1) };
    enlarged->copyScaledRegion(*image, from, to, 1);
    return enlarged;
}

void Comic::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    releasePaperTexture();
    releaseCachedRender();
}

// Both the paper, sized for the old image, and the cached comic depend on the source, so both go.
void Comic::sourceImageChanged()
{
    Layer::sourceImageChanged();
    releasePaperTexture();
    releaseCachedRender();
}
