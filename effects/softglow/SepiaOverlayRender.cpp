// The render of the soft-glow photo looks: saturation, soft focus around the
// spotlights, the look, vignette, border and shadow, and the brush re-composite.

#include "effects/softglow/Sepia_Overlay.h"

#include "core/Geometry.h"
#include "core/SxImageAlphaByte.h"
#include "effects/shared/EffectBrushComposite.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/PaletteMapping.h"
#include "imaging/Relief.h"

#include <cmath>
#include <cstring>

void Sepia_Overlay::ensureWorkImages(LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr)
        return;
    for (auto** picture : { &restoreImage, &effectImage })
        if (*picture == nullptr || (*picture)->width != source->width || (*picture)->height != source->height)
        {
            freeImage(*picture);
            *picture = new SxImageRgbaBytes(source->width, source->height);
        }
}

void Sepia_Overlay::render(LayerRenderContext* context)
{
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || source->data == nullptr)
        return;
    ensureWorkImages(context);
    renderStarting();

    if (hasSaturationControl())
        adjustSaturation(*source, *effectImage, saturation);
    else
        effectImage->copyPixelsFrom(*source);
    applySoftFocus(*effectImage, context);
    restoreImage->copyPixelsFrom(*effectImage);
    applyLook(*effectImage, context);
    renderVignette(*effectImage, context);
    renderVignette(*restoreImage, context);
    applyBorderAndShadow(*effectImage, context);
    applyBorderAndShadow(*restoreImage, context);
    effectImage->multiplyAlphaByImage(*source);
    restoreImage->multiplyAlphaByImage(*source);
}

void Sepia_Overlay::renderVignette(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    applyVignette(image, context);
}

void Sepia_Overlay::applyVignette(SxImageRgbaBytes& image, LayerRenderContext*)
{
    if (vignetteStrength == 0.0f || image.width <= 0 || image.height <= 0)
        return;
    const int w = image.width, h = image.height;
    const float k = (1.0f - vignetteStrength) * 0.25f + 0.7f;
    EllipseMask ellipse;
    ellipse.center = SxStrokePoint(0.5f * (float) w, 0.5f * (float) h);
    ellipse.radii = SxStrokePoint(k * (float) w, k * (float) h);
    ellipse.angle = 0.0;
    ellipse.innerFraction = 0.65;

    SxImageAlphaByte mask(w, h);
    renderEllipseMask(ellipse, mask, true, false);
    for (size_t i = 0; i < mask.byteCount(); ++i)
        mask.data[i] = (uint8_t) (255 - mask.data[i]);
    image.fillColorThroughMask(paperColor, mask);
}

void Sepia_Overlay::applySoftFocus(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    if (focusStrength == 0.0f || image.width <= 0 || image.height <= 0)
        return;
    const int w = image.width, h = image.height;
    const float s = context != nullptr ? context->scale : 1.0f;

    SxImageAlphaByte spotlights(w, h);
    bool first = true;
    for (const EllipseMask& ellipse : spotlightEllipses())
    {
        EllipseMask widened = ellipse;
        widened.innerFraction = 0.35;
        widened.radii.x *= 1.75f;
        widened.radii.y *= 1.75f;
        updateEllipseCache(widened);
        SxImageAlphaByte one(w, h);
        renderEllipseMask(widened, one, true, false);
        if (first)
            std::memcpy(spotlights.data, one.data, spotlights.byteCount());
        else
            for (size_t i = 0; i < spotlights.byteCount(); ++i)
            {
                const int m = spotlights.data[i];
                spotlights.data[i] = (uint8_t) (m + (255 - m) * one.data[i] / 255);
            }
        first = false;
    }
    for (size_t i = 0; i < spotlights.byteCount(); ++i)
        spotlights.data[i] = (uint8_t) (255 - spotlights.data[i]);

    const float radius = focusStrength * 25.0f * s;
    SxImageRgbaBytes full(w, h), half(w, h), quarter(w, h);
    blurRgba(image, full, radius);
    blurRgba(image, half, focusStrength * 0.5f * 25.0f * s);
    blurRgba(image, quarter, focusStrength * 0.25f * 25.0f * s);
    blendByMaskLevels(image, full, half, quarter, spotlights);
}

void Sepia_Overlay::applyBorderAndShadow(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0)
        return;
    const float s = context != nullptr ? context->scale : 1.0f;

    if (borderStrength > 0.0f)
    {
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
        SxImageRgbaBytes picture(image);
        image.fill(backColor);
        const float sine = std::sin(shadowDirection), cosine = std::cos(shadowDirection);
        const float k = (float) (int) ((double) shadowOffset * 1.2 * 15.0 * (double) s + 0.5);
        const float d = shadowOffset * 15.0f * s;
        SxImageAlphaByte mask(w, h);
        const float inset[4] = { k, k, (float) w - k - 1.0f, (float) h - k - 1.0f };
        const bool pictureLeft = inset[2] >= inset[0] && inset[3] >= inset[1];
        if (pictureLeft)
            mask.fillRect(inset, 255);
        const uint32_t colour = (shadowColor & 0xffffff00u) | (uint32_t) ((int) (shadowStrength * 200.0f) & 255);
        compositeMaskShadow(image, mask, colour, nullptr, 14.0f * s, cosine * d * 0.5f, sine * d * 0.5f);
        if (pictureLeft)
        {
            const float whole[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
            image.copyScaledRegion(picture, whole, inset, 1);
        }
    }
}

SxImageRgbaBytes* Sepia_Overlay::getRenderedImage(LayerRenderContext* context)
{
    SxRef<SxImageAlphaByte> mask(brushPanel.state.copyForRender(context));
    SxImageRgbaBytes* output = Layer::getRenderedImage(context);
    if (output == nullptr || output->data == nullptr)
        return output;
    EffectBrushComposite::recomposite(*output, context, effectImage, restoreImage, mask.get());
    return output;
}
