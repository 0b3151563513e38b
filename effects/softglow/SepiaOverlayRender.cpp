// The render of the soft-glow photo looks: saturation, soft focus around the
// spotlights, the kind's look step, vignette, border and shadow, and the brush
// re-composite.

#include "effects/softglow/Sepia_Overlay.h"

#include "core/Geometry.h"
#include "core/SxImageAlphaByte.h"
#include "effects/shared/EffectBrushComposite.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/PaletteMapping.h"
#include "imaging/Relief.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"

#include <cmath>
#include <cstring>

// Pictures of the right size are reused from one render to the next, so they hold old pixels until
// render overwrites them. Without a source both are left as they were.
void Sepia_Overlay::ensureWorkImages(LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr)
        return;
    for (auto* picture : { &restoreImage, &effectImage })
        if (! *picture || (*picture)->width != source->width || (*picture)->height != source->height)
            picture->reset(new SxImageRgbaBytes(source->width, source->height));
}

// Copies the settings under the lock, which is held only for that copy, and then fetches the
// spotlights. Steps read these copies, so a slider moved during a render cannot change the values
// halfway through.
void Sepia_Overlay::takeSettings()
{
    {
        const juce::SpinLock::ScopedLockType held(settingsLock);
        settingsSnapshot.takeLocked();
    }
    renderSpotlights = SoftGlowSpotlights::family().forRender();
}

// Inside a render this gives the snapshot taken at its start. A step called on its own takes a
// fresh one first, so it never works from the values of an earlier render.
const SoftGlowSettings& Sepia_Overlay::stepSettings()
{
    if (! insideRender)
        takeSettings();
    return settingsSnapshot.rendering();
}

const std::vector<EllipseMask>& Sepia_Overlay::stepSpotlights()
{
    if (! insideRender)
        takeSettings();
    return renderSpotlights;
}

// Produces two pictures: effectImage with the look and restoreImage without it. Everything else,
// from saturation to the shadow, is applied to both, so brushing the effect away removes the look
// alone and leaves frame and focus in place.
void Sepia_Overlay::render(LayerRenderContext* context)
{
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || source->data == nullptr)
        return;
    takeSettings();
    // The flag stops the steps from taking new snapshots, and its old value comes back on leaving
    // the function, by whatever path.
    const juce::ScopedValueSetter<bool> rendering(insideRender, true);
    ensureWorkImages(context);
    renderStarting();

    SxImageRgbaBytes& effect = *effectImage;
    SxImageRgbaBytes& restore = *restoreImage;
    if (hasSaturationControl())
        adjustSaturation(*source, effect, stepSettings().saturation);
    else
        effect.copyPixelsFrom(*source);
    applySoftFocus(effect, context);
    // Has to stand between soft focus and the look: earlier and restored areas would lose the
    // focus blur, later and they would show the look.
    restore.copyPixelsFrom(effect);
    applyLook(effect, context);
    renderVignette(effect, context);
    renderVignette(restore, context);
    applyBorderAndShadow(effect, context);
    applyBorderAndShadow(restore, context);
    // Border, vignette and background were drawn without regard to the source's transparency, so
    // its alpha is applied last to keep clear areas clear.
    effect.multiplyAlphaByImage(*source);
    restore.multiplyAlphaByImage(*source);
}

void Sepia_Overlay::renderVignette(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    applyVignette(image, context);
}

void Sepia_Overlay::applyVignette(SxImageRgbaBytes& image, LayerRenderContext*)
{
    const SoftGlowSettings& settings = stepSettings();
    // This local hides the member of the same name, so the step reads the snapshot and not the
    // live value.
    const float vignetteStrength = settings.vignetteStrength;
    if (vignetteStrength == 0.0f || image.width <= 0 || image.height <= 0)
        return;
    const int w = image.width, h = image.height;
    // A stronger vignette draws the ellipse inwards: strength 0.2 gives 0.9 of the picture's size
    // as radius, strength 1 gives 0.7.
    const float k = (1.0f - vignetteStrength) * 0.25f + 0.7f;
    EllipseMask ellipse;
    ellipse.center = SxStrokePoint(0.5f * (float) w, 0.5f * (float) h);
    ellipse.radii = SxStrokePoint(k * (float) w, k * (float) h);
    ellipse.angle = 0.0;
    ellipse.innerFraction = 0.65;

    SxImageAlphaByte mask(w, h);
    renderEllipseMask(ellipse, mask, true, false);
    // The ellipse marks the middle of the picture, but the paper colour belongs around it, hence
    // the inversion.
    for (size_t i = 0; i < mask.byteCount(); ++i)
        mask.data[i] = (uint8_t) (255 - mask.data[i]);
    image.fillColorThroughMask(settings.paperColor, mask);
}

// Blurs the picture outside the spotlights and keeps it sharp within them, passing through weaker
// blurs in between.
void Sepia_Overlay::applySoftFocus(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float focusStrength = stepSettings().focusStrength;
    if (focusStrength == 0.0f || image.width <= 0 || image.height <= 0)
        return;
    const int w = image.width, h = image.height;
    const float s = context != nullptr ? context->scale : 1.0f;

    SxImageAlphaByte spotlights(w, h);
    bool first = true;
    for (const EllipseMask& ellipse : stepSpotlights())
    {
        // Widening is done on a copy, so the spotlight in the snapshot keeps its size for the next
        // picture or step. A radius of 100 becomes 175.
        EllipseMask widened = ellipse;
        widened.innerFraction = 0.35;
        widened.radii.x *= 1.75f;
        widened.radii.y *= 1.75f;
        updateEllipseCache(widened);
        SxImageAlphaByte one(w, h);
        renderEllipseMask(widened, one, true, false);
        // Copying the first spotlight means the starting contents of the mask do not count.
        if (first)
            std::memcpy(spotlights.data, one.data, spotlights.byteCount());
        else
            for (size_t i = 0; i < spotlights.byteCount(); ++i)
            {
                const int m = spotlights.data[i];
                // Overlapping spotlights add up without passing 255: 128 over 128 gives 128 + 127
                // * 128 / 255 = 191.
                spotlights.data[i] = (uint8_t) (m + (255 - m) * one.data[i] / 255);
            }
        first = false;
    }
    // After the inversion 0 means sharp and 255 means full blur.
    for (size_t i = 0; i < spotlights.byteCount(); ++i)
        spotlights.data[i] = (uint8_t) (255 - spotlights.data[i]);

    const float radius = focusStrength * 25.0f * s;
    // Three blurs of the same sharp picture serve as steps for the mask levels. At scale 1 and
    // focus strength 0.8 the radii are 20, 10 and 5.
    SxImageRgbaBytes full(w, h), half(w, h), quarter(w, h);
    blurRgba(image, full, radius);
    blurRgba(image, half, focusStrength * 0.5f * 25.0f * s);
    blurRgba(image, quarter, focusStrength * 0.25f * 25.0f * s);
    blendByMaskLevels(image, full, half, quarter, spotlights);
}

// Draws the border first, so that with a shadow it shrinks together with the picture. The shadow
// then needs room, for which the picture is set smaller on a background fill.
void Sepia_Overlay::applyBorderAndShadow(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const SoftGlowSettings& settings = stepSettings();
    const float borderStrength = settings.borderStrength, shadowStrength = settings.shadowStrength;
    const float shadowDirection = settings.shadowDirection, shadowOffset = settings.shadowOffset;
    const uint32_t borderColor = settings.borderColor;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0)
        return;
    const float s = context != nullptr ? context->scale : 1.0f;

    if (borderStrength > 0.0f)
    {
        // The width may be fractional and is rounded up by the loops: 7.5 colours rows 0 to 7,
        // eight in all. The checks against h and w keep a wide border inside a small picture.
        const float n = 30.0f * borderStrength * s;
        for (int i = 0; (float) i < n && i < h; ++i)
            for (int x = 0; x < w; ++x)
            {
                image.setPixel(borderColor, x, i);
                image.setPixel(borderColor, x, h - 1 - i);
            }
        for (int i = 0; (float) i < n && i < w; ++i)
            for (int y = 0; y < h; ++y)
            {
                image.setPixel(borderColor, i, y);
                image.setPixel(borderColor, w - 1 - i, y);
            }
    }

    if (shadowStrength > 0.0f)
    {
        // The fill below wipes the image, so the bordered picture is saved here to be drawn back
        // later.
        SxImageRgbaBytes picture(image);
        image.fill(settings.backColor);
        const float sine = std::sin(shadowDirection), cosine = std::cos(shadowDirection);
        // The margin is the shadow distance and a fifth more, rounded to whole pixels. Offset 1 at
        // scale 1 gives a margin of 18 and a distance of 15.
        const float k = (float) (int) ((double) shadowOffset * 1.2 * 15.0 * (double) s + 0.5);
        const float d = shadowOffset * 15.0f * s;
        SxImageAlphaByte mask(w, h);
        // Corners are inclusive: with a width of 100 and a margin of 18 the picture spans columns
        // 18 to 81.
        const float inset[4] = { k, k, (float) w - k - 1.0f, (float) h - k - 1.0f };
        // False when the margins meet, as with a width of 36 and a margin of 18, where the right
        // edge 17 lies before the left edge 18. The picture is then not drawn back.
        const bool pictureLeft = inset[2] >= inset[0] && inset[3] >= inset[1];
        if (pictureLeft)
            mask.fillRect(inset, 255);
        // The low byte is the alpha, so the chosen colour's own alpha is replaced. Strength 0.5
        // gives 100 and strength 1 gives 200, which leaves even the strongest shadow slightly
        // see-through.
        const uint32_t colour = (settings.shadowColor & 0xffffff00u) | (uint32_t) ((int) (shadowStrength * 200.0f) & 255);
        // The direction is in radians. Half the distance is used as the shift, so at angle 0 and a
        // distance of 15 the shadow moves 7.5 pixels sideways.
        compositeMaskShadow(image, mask, colour, nullptr, 14.0f * s, cosine * d * 0.5f, sine * d * 0.5f);
        if (pictureLeft)
        {
            const float whole[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
            // Comes after the shadow so that the picture covers the part of it lying underneath.
            image.copyScaledRegion(picture, whole, inset, 1);
        }
    }
}

SxImageRgbaBytes* Sepia_Overlay::getRenderedImage(LayerRenderContext* context)
{
    // The brush mask is copied before the base layer is asked for the picture, and the reference
    // holds that copy until the blend is done.
    SxRef<SxImageAlphaByte> mask(brushPanel.state.copyForRender(context));
    SxImageRgbaBytes* output = Layer::getRenderedImage(context);
    if (output == nullptr || output->data == nullptr)
        return output;
    // Mixes the pictures with and without the look by the brush mask, writing into the output.
    EffectBrushComposite::recomposite(*output, context, effectImage.get(), restoreImage.get(), mask.get());
    return output;
}

// ---------------------------------------------------------------------------
// The look steps, P a copy of the picture W where a step names one.

namespace
{
// Leaves the sharp grey picture in copy and its blur in image, so the caller can overlay the two.
// Mind the argument order: mixToGrey takes its target first, the blur its source first. The grey
// comes from green alone, and strength 0.5 mixes it in by 0.8.
void heavenlyGrey(SxImageRgbaBytes& image, SxImageRgbaBytes& copy, float strength, float s)
{
    mixToGrey(copy, image, nullptr, 0.0f, 1.0f, 0.0f, strength * 0.4f + 0.6f);
    blurRgbaBox(copy, image, s * 20.0f);
}

void softLightContrast(SxImageRgbaBytes& image)
{
    SxImageRgbaBytes copy(image);
    applySoftLightContrast(image, copy);
}

// The selected hue kept through a blurred mask, the rest grey and toned.
void selectiveColour(SxImageRgbaBytes& image, const SoftGlowSettings& settings, float s)
{
    SxImageAlphaByte mask(image.width, image.height);
    // Keeps the untouched colours, which are put back through the mask at the end.
    SxImageRgbaBytes copy(image);
    // Both values become whole degrees: hue 0.25 gives 90, and a variance of 0.5 gives a reach of
    // 20.
    maskPixelsNearHue(image, mask, (int) (settings.hueColor * 360.0f), (int) (settings.hueVariance * 40.0f), 0, 255);
    // Blurring the mask lets the kept colours fade into the grey instead of ending at a hard edge.
    blurAlphaFractional(mask, mask, s * 5.0f);
    // Softness lets some colour survive outside the chosen hue: at 1 the picture turns only half
    // grey.
    mixToGrey(image, image, nullptr, 0.25f, 0.5f, 0.25f, 1.0f - settings.softness * 0.5f);
    toneWithColor(image, settings.sepiaColor, nullptr, settings.strength * 0.6f);
    image.compositeOverThroughMask(copy, mask);
}
}

// Changes the picture in place according to the kind. Steps that need both the sharp and the
// blurred state hold one of them in a local copy, since image itself is overwritten along the way.
void Sepia_Overlay::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const SoftGlowSettings& settings = stepSettings();
    const float s = context != nullptr ? context->scale : 1.0f;
    const float strength = settings.strength;
    switch (kind)
    {
        case SoftGlowKind::bare:
            break;
        case SoftGlowKind::cmBlurOverlay:
        {
            SxImageRgbaBytes copy(image.width, image.height);
            heavenlyGrey(image, copy, strength, s);
            blendOverlay(image, copy, image);
            break;
        }
        case SoftGlowKind::cmUmBlurOverlay:
        {
            SxImageRgbaBytes copy(image.width, image.height);
            heavenlyGrey(image, copy, strength, s);
            // Sharpens the grey copy alone; the blurred picture it is overlaid with stays soft.
            unsharpMaskFractional(copy, copy, 1.2f, s * 0.8f);
            blendOverlay(image, copy, image);
            break;
        }
        case SoftGlowKind::colorFilter:
            selectiveColour(image, settings, s);
            break;
        case SoftGlowKind::colorGlow:
            addBrightGlow(image, image, white, 0.25f, s * 10.5f, strength * 0.75f);
            break;
        case SoftGlowKind::hardGlow:
        {
            SxImageRgbaBytes copy(image);
            blurRgba(copy, image, settings.softness * 20.0f * s + 10.0f);
            adjustBrightnessContrast(image, image, nullptr, 0.0f, strength * 0.35f + 0.1f);
            mixToGrey(image, image, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
            blendOverlay(image, image, copy);
            break;
        }
        case SoftGlowKind::hardLight:
        {
            SxImageRgbaBytes copy(image);
            blendOverlay(image, image, copy);
            image.mixWith(copy, nullptr, 1.0f - (strength * 0.8f + 0.2f));
            break;
        }
        case SoftGlowKind::hdrTint:
            softLightContrast(image);
            toneWithColor(image, settings.sepiaColor, nullptr, strength * 0.45f + 0.05f);
            break;
        case SoftGlowKind::shadowMediumHardlight:
        {
            softLightContrast(image);
            SxImageRgbaBytes blurred(image);
            const bool fullSize = context != nullptr && context->fullResolution;
            // The radius depends on the kind of render as well as on scale: at scale 1 it is 10 at
            // full resolution and 14 otherwise.
            blurRgba(image, blurred, fullSize ? s * 10.0f : s * 14.0f);
            blendHardLight(image, image, blurred);
            toneWithColor(image, settings.sepiaColor, nullptr, strength * 0.55f + 0.2f);
            break;
        }
        case SoftGlowKind::shadowMediumSoftLight:
        {
            {
                // The block frees the blurred picture before toning.
                SxImageRgbaBytes blurred(image.width, image.height);
                blurRgbaBox(image, blurred, s * 6.0f);
                blendSoftLight(image, image, blurred);
            }
            toneWithColor(image, settings.sepiaColor, nullptr, strength * 0.45f + 0.2f);
            break;
        }
        case SoftGlowKind::softGlow:
        {
            SxImageRgbaBytes copy(image);
            // The radius grows more slowly than the scale: scale 4 only doubles it, so glowSize
            // 0.5 gives 7.5 at scale 1 and 15 at scale 4.
            blurRgba(copy, image, ((s + 2.0f) / 3.0f) * (settings.glowSize * 5.0f + 5.0f));
            adjustBrightnessContrast(image, image, nullptr, 0.0f, 0.6f);
            // The sharp copy lightens the blurred picture by the strength before everything turns
            // grey; colour returns with the overlay of the copy below.
            blendLighten(image, copy, image, strength);
            mixToGrey(image, image, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
            blendOverlay(image, copy, image);
            break;
        }
        case SoftGlowKind::softVibrancy:
        {
            SxImageRgbaBytes copy(image);
            blurRgbaBox(copy, image, ((s + 2.0f) / 3.0f) * settings.glowSize * 10.0f);
            mixToGrey(image, image, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
            blendSoftLight(image, copy, image);
            // Returns a share of the sharp original, from 0.8 at strength 0 down to none at
            // strength 1.
            image.mixWith(copy, nullptr, 1.0f - (strength * 0.8f + 0.2f));
            break;
        }
    }
}
