// The render of the HDR family and its brush re-composite.

#include "effects/hdr/SingleHDR.h"

#include "core/EllipseMask.h"
#include "core/Geometry.h"
#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "effects/shared/EffectBrushComposite.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/Grain.h"
#include "imaging/HslMeans.h"
#include "imaging/Levels.h"
#include "imaging/LocalEqualization.h"
#include "imaging/Tone.h"
#include "layers/LayerAppServices.h"

#include <utility>

namespace
{
// The whole of an image as a resampling rectangle.
struct WholeRect
{
    explicit WholeRect(int width, int height) : rect { 0.0f, 0.0f, (float) width, (float) height } {}
    float rect[4];
};

// Lets hdrResult go when it refers to the output image, also when a step throws.
struct OutputReference
{
    // With active left false, hdrResult is a picture of its own and stays for getRenderedImage to
    // lay down later.
    SxRef<SxImageRgbaBytes>& reference;
    bool active = false;
    ~OutputReference()
    {
        if (active)
            reference.reset();
    }
};

// Each pixel of picture takes the hue and saturation of the source's pixel and
// keeps its own lightness (alpha untouched).
void takeHueAndSaturation(SxImageRgbaBytes& picture, const SxImageRgbaBytes& source)
{
    // Each row reads and writes only its own pixels, so the bands may run in any order.
    parallelRows(0, picture.height, (int64_t) picture.width * 16, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint32_t* p = reinterpret_cast<uint32_t*>(picture.rowPointer(y));
            const uint32_t* s = reinterpret_cast<const uint32_t*>(source.rowPointer(y));
            for (int x = 0, end = picture.width; x < end; ++x)
            {
                // Hue and saturation (bytes 1 and 3) from the source, alpha and lightness kept.
                const uint32_t hls = (rgbToHlsWord(p[x]) & 0x00FF00FFu) | (rgbToHlsWord(s[x]) & 0xFF00FF00u);
                // For example, the picture word 0x10804020 and the source word 0x5060C0A0 combine
                // to 0x5080C020 before the way back to RGB.
                p[x] = hlsToRgbWord(hls);
            }
        }
    });
}
}

void SingleHDR::ensureResultImages(LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || brushPanel.state.brushMask == nullptr)
        return;
    // Pictures that already fit are reused with their old contents, which preparePicture
    // overwrites in full. Both get the source's size, so one wash and one grain layer can serve
    // the two.
    for (auto* picture : { &plainResult, &hdrResult })
        if (*picture == nullptr || (*picture)->width != source->width || (*picture)->height != source->height)
            picture->reset(new SxImageRgbaBytes(source->width, source->height));
}

void SingleHDR::takeSettings()
{
    const juce::SpinLock::ScopedLockType held(settingsLock);
    settingsSnapshot.takeLocked();
}

const HDRSettings& SingleHDR::stepSettings()
{
    // Taking the settings again in the middle of a render could mix two states, such as the
    // texture of one choice with the hue shift of another.
    if (!insideRender)
        takeSettings();
    return rendered();
}

void SingleHDR::renderSkeleton(LayerRenderContext* context)
{
    // The steps called below take this lock again themselves, which works because it is recursive.
    // It is declared first, so it is released last, after the reference guard has let hdrResult
    // go.
    const juce::ScopedLock lock(renderLock());
    takeSettings();
    // The setter puts the flag back on each early return and when a step throws; a flag left true
    // would make later calls of single steps use old settings.
    const juce::ScopedValueSetter<bool> rendering(insideRender, true);
    ensureOutputImage(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || outputImage == nullptr)
        return;
    ensureResultImages(context);

    OutputReference reference { hdrResult };
    // With no separate pictures the steps draw straight into the output image through hdrResult.
    // The guard then clears hdrResult, and getRenderedImage returns the output as it is.
    if (plainResult == nullptr)
    {
        hdrResult = shareRef(outputImage);
        reference.active = true;
    }
    SxImageRgbaBytes& picture = *hdrResult;
    preparePicture(context, picture, *source);
    // A superseded preview stops between the steps (the layer renders again).
    const auto superseded = [context] { return context != nullptr && context->isCancelled(); };
    if (superseded())
        return;

    loadTextures();
    applyColorTexture(context);
    // Each texture is needed by one step only and is dropped right after it, so the next render
    // loads whatever name is set by then.
    freeUnderRenderLock(colorTexture);
    if (superseded())
        return;
    applyGrain(context);
    freeUnderRenderLock(grainTexture);
    if (superseded())
        return;
    // The vignette comes last so that it darkens wash and grain too. The plain picture gets the
    // same one, which keeps the edges alike in brushed areas.
    applyVignette(picture, context);
    if (plainResult != nullptr)
    {
        applyVignette(*plainResult, context);
        // Only the two separate pictures are multiplied by the source's alpha here; a picture
        // drawn straight into the output is not.
        plainResult->multiplyAlphaByImage(*source);
        hdrResult->multiplyAlphaByImage(*source);
    }
}

void SingleHDR::preparePicture(LayerRenderContext* context, SxImageRgbaBytes& picture, const SxImageRgbaBytes& source)
{
    const HDRSettings& s = rendered();
    if (kind == HDRKind::blackWhite)
    {
        mixToGrey(picture, source, nullptr, s.red, s.green, s.blue, 1.0f);
        // The plain picture of this kind is the grey mix, taken before the HDR step, so brushing
        // uncovers grey and not the colours of the source.
        if (plainResult != nullptr)
            plainResult->copyPixelsFrom(picture);
        applyHdr(context, picture, source);
        return;
    }
    if (plainResult != nullptr)
        plainResult->copyPixelsFrom(source);
    switch (kind)
    {
    case HDRKind::contrastedLight:
        picture.copyPixelsFrom(source);
        // The last two settings are squeezed into the upper half of their scale: 0 still gives
        // 0.5, 0.5 gives 0.75 and 1 gives 1.
        applyHdrLocalContrast(picture, picture, s.shadowStrength, 0.25f, s.contrastStrength * 0.5f + 0.5f,
                              s.saturation * 0.5f + 0.5f);
        break;
    case HDRKind::shadowsAndHighlights:
        picture.copyPixelsFrom(source);
        applyShadowsHighlightsLevels(picture, picture, s.shadowStrength, s.highlightStrength * 0.75f, 1.0f);
        break;
    case HDRKind::contrastedHDR:
        // The contrast steps work on a grey mix whose weights sum to 1, and the source's hue and
        // saturation return at the end. That keeps colours from drifting while the lightness is
        // pushed.
        mixToGrey(picture, source, nullptr, 0.25f, 0.5f, 0.25f, 1.0f);
        applyHdrLocalContrast(picture, picture, 0.85f, 0.0f, 0.7f, 0.825f);
        // At radius 0.5 and strength 0.5 the three arguments are 0.525, 0.6 and 0.55.
        equalizeLocalHistogram(picture, picture, s.radius * 0.55f + 0.25f, s.strength * 0.8f + 0.2f,
                               s.strength * 0.7f + 0.2f, 0.0f, 0.0f);
        takeHueAndSaturation(picture, source);
        break;
    // blackWhite has already returned above; its label only completes the switch.
    case HDRKind::single:
    case HDRKind::blackWhite:
        picture.copyPixelsFrom(source);
        applyHdr(context, picture, source);
        break;
    }
}

// Contrasted Light, Shadows & Lights and Contrasted HDR run the base layer
// render step first.
void SingleHDR::render(LayerRenderContext* context)
{
    if (kind == HDRKind::contrastedLight || kind == HDRKind::shadowsAndHighlights || kind == HDRKind::contrastedHDR)
        Layer::render(context);
    renderSkeleton(context);
}

void SingleHDR::applyHdr(LayerRenderContext*, SxImageRgbaBytes& picture, const SxImageRgbaBytes&)
{
    const juce::ScopedLock lock(renderLock());
    const HDRSettings& s = stepSettings();
    // Strength 0 gives 0.2, 0.5 gives 0.6 and 1 gives 1, so the step keeps some effect at the
    // lowest setting. The radius runs from 0.25 to 0.8 in the same way.
    const float amount = s.strength * 0.8f + 0.2f;
    equalizeLocalHistogram(picture, picture, s.radius * 0.55f + 0.25f, amount, amount, 0.0f, 0.0f);
}

void SingleHDR::loadTextures()
{
    const juce::ScopedLock lock(renderLock());
    const HDRSettings& s = stepSettings();
    // A texture still held is kept whatever the name says, so whoever changes a name has to
    // release the texture. When loading yields nothing the reference stays null and the step that
    // needs it returns early.
    if (s.backGroundFileName.isNotEmpty() && grainTexture == nullptr)
        grainTexture.reset(loadResourceRgbaImage(grainsGroup, s.backGroundFileName));
    if (s.colorFileName.isNotEmpty() && colorTexture == nullptr)
        colorTexture.reset(loadResourceRgbaImage(colorsGroup, s.colorFileName));
}

void SingleHDR::applyColorTexture(LayerRenderContext*)
{
    const juce::ScopedLock lock(renderLock());
    const HDRSettings& s = stepSettings();
    if (colorTexture == nullptr || s.colorStrength == 0.0f || hdrResult == nullptr)
        return;
    // The wash is scaled, shifted and tinted once and then laid over both pictures, so it matches
    // on either side of a brush stroke.
    SxImageRgbaBytes wash(hdrResult->width, hdrResult->height);
    const WholeRect from(colorTexture->width, colorTexture->height), to(wash.width, wash.height);
    wash.copyScaledRegion(*colorTexture, from.rect, to.rect, 1);
    shiftHueInPlace(wash, s.colorShift);
    // Overlay with middle grey leaves a picture nearly unchanged, so fading the wash towards grey
    // weakens it. A strength of 0.25 tints it 0.75 of the way. The hue shift comes first, while
    // the wash still has its full colour.
    wash.tintWithColor(SxImageRgbaBytes::packPixel(255, 127, 127, 127), 1.0f - s.colorStrength);
    blendOverlay(*hdrResult, *hdrResult, wash);
    if (plainResult != nullptr)
        blendOverlay(*plainResult, *plainResult, wash);
}

void SingleHDR::applyGrain(LayerRenderContext* context)
{
    const juce::ScopedLock lock(renderLock());
    const float strengthOfGrain = stepSettings().textureStrength;
    if (grainTexture == nullptr || strengthOfGrain == 0.0f || hdrResult == nullptr)
        return;
    float amount = strengthOfGrain;
    // Full resolution takes half the grain. A setting of 0.8 ends as 0.35 there and as 0.7
    // otherwise, after the factor below.
    if (context != nullptr && context->fullResolution)
        amount *= 0.5f;
    amount *= 0.875f;
    SxImageAlphaByte grain(hdrResult->width, hdrResult->height);
    const WholeRect from(grainTexture->width, grainTexture->height), to(grain.width, grain.height);
    resampleRgbaToAlphaImage(grain, *grainTexture, from.rect, to.rect, 3);
    // Both pictures get the same grain layer and amount, so the grain runs on unbroken where the
    // brush uncovers the plain one.
    addFilmGrain(*hdrResult, &grain, 0, nullptr, 0.0f, 0.0f, amount);
    if (plainResult != nullptr)
        addFilmGrain(*plainResult, &grain, 0, nullptr, 0.0f, 0.0f, amount);
}

void SingleHDR::applyVignette(SxImageRgbaBytes& picture, LayerRenderContext*)
{
    const juce::ScopedLock lock(renderLock());
    const HDRSettings& s = stepSettings();
    if (s.vignetteStrength == 0.0f || picture.width <= 0 || picture.height <= 0)
        return;
    const int w = picture.width, h = picture.height;
    EllipseMask ellipse;
    ellipse.center = SxStrokePoint((float) w / 2.0f, (float) h / 2.0f);
    // The radii are the full width and height, not half of them, so the ellipse reaches beyond the
    // picture's edges.
    ellipse.radii = SxStrokePoint((float) w, (float) h);
    ellipse.angle = 0.0;
    // Vignette 0 gives 0.55, 0.5 gives 0.375 and 1 gives 0.2; a higher setting leaves a smaller
    // clear middle.
    ellipse.innerFraction = (double) ((1.0f - s.vignette) * 0.35f + 0.2f);

    SxImageAlphaByte mask(w, h);
    renderEllipseMask(ellipse, mask, true, false);
    // Inverted, then every byte that is not 0 raised by 1.75 (capped).
    uint8_t raised[256];
    // A mask byte of 255 becomes 0 and 155 becomes 175. A byte of 100 inverts to 155, which would
    // reach 271 and is capped at 255.
    for (int m = 0; m < 256; ++m)
    {
        const int v = 255 - m;
        raised[m] = (uint8_t) (v == 0 ? 0 : juce::jmin(255, (int) ((float) v * 1.75f)));
    }
    parallelSpans(mask.byteCount(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            mask.data[i] = raised[mask.data[i]];
    });
    // Blurring after the raise also softens the edge that the cap leaves in the mask.
    gaussianBlurAlpha(mask, 2.5);
    // Meant for strengths from 0 to 1: 0.5 gives alpha 127 and 1 gives 255.
    const uint32_t alpha = (uint32_t) ((int) (s.vignetteStrength * 255.0f) & 255);
    picture.fillColorThroughMask(SxImageRgbaBytes::packPixel(alpha, 0, 0, 0), mask);
}

SxImageRgbaBytes* SingleHDR::getRenderedImage(LayerRenderContext* context)
{
    // The mask is a copy made for this call and owned by the reference, which frees it on each way
    // out.
    SxRef<SxImageAlphaByte> mask(brushPanel.state.copyForRender(context));
    SxImageRgbaBytes* output = Layer::getRenderedImage(context);
    if (output == nullptr || output->data == nullptr)
        return output;

    float rect[4];
    EffectBrushComposite::dirtyRectangle(context, *output, rect);
    const bool thumbnail = context != nullptr && context->presetPreview;
    // A preset preview shows the HDR picture alone and ignores the brush. If hdrResult is null,
    // the render has drawn into the output directly and nothing is laid over it.
    if (plainResult != nullptr && hdrResult != nullptr && ! thumbnail)
    {
        // The order matters: the HDR picture fills the rectangle first, then the plain one covers
        // it where the mask says so.
        EffectBrushComposite::layWithPicture(*output, rect, hdrResult.get());
        if (mask)
        {
            EffectBrushComposite::layWithoutPicture(*output, rect, plainResult.get(), mask.get(), context);
            auto& app = LayerAppServices::get();
            const SxImageAlphaByte* hostMask = app.isHostedBy(1) ? app.getHostImageMask() : nullptr;
            SxImageRgbaBytes* source = context->sourceImage != nullptr ? context->sourceImage : context->inputImage;
            if (hostMask != nullptr && hostMask->data != nullptr && source != nullptr)
            {
                // The resize works on a copy, so the host's own mask keeps its size. The source is
                // then laid over the finished result through it.
                SxImageAlphaByte fitted(*hostMask);
                fitted.resize(source->width, source->height, 1);
                output->compositeOverThroughMask(*source, fitted, rect);
            }
        }
    }
    else if (hdrResult != nullptr)
        EffectBrushComposite::layWithPicture(*output, rect, hdrResult.get());
    return output;
}
