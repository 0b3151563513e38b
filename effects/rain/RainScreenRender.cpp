// The render of the rain family and its brush re-composite.

#include "effects/rain/RainScreen.h"

#include "core/EllipseMask.h"
#include "core/Geometry.h"
#include "core/PixelMath.h"
#include "core/Resampling.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "effects/shared/ImageRowBands.h"
#include "imaging/Blurs.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "layers/LayerRenderContext.h"
#include "ui/PackedColour.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cuts off the fraction and keeps the result within 0 and cap; negative values give 0. With a cap
// of 4, 2.5 gives 2 and 5.0 gives 4.
int cappedIndex(float value, int cap)
{
    const int i = (int) value;
    return i < 1 ? 0 : std::min(i, cap);
}

// The fade distance d as a fraction of the picture height.
float fadeDistance(const RainSettings& settings)
{
    // Runs from 0.15 at fade 0 to 1.4 at fade 1, so the divisions by it stay clear of zero. Above
    // 1 the fall is still visible at the bottom edge.
    return settings.rainFade * 1.25f + 0.15f;
}
}

// Lets a step run on its own as well as inside a render. Within a render the copy taken at its
// start is kept, so all steps work with the same values.
const RainSettings& RainScreen::stepSettings()
{
    takeSettingsOutsideRender();
    return rendered();
}

// The direction runs backwards: angle 0.5 gives index 0 and -0.5 gives 4. The table defaults 0.5,
// 0.5 and 0 give 2, 2 and 2, which rainMaskName turns into "2-2-2-RainImage".
void RainScreen::rainIndices(float thickness, float length, float angle, int& t, int& l, int& a)
{
    t = cappedIndex(thickness * 5.0f, 4);
    l = cappedIndex(length * 4.0f, 3);
    a = cappedIndex((0.5f - angle) * 5.0f, 4);
}

juce::String RainScreen::rainMaskName(int t, int l, int a)
{
    return juce::String::formatted("%d-%d-%d-RainImage", t, l, a);
}

void RainScreen::loadCloudTexture(float)
{
    const juce::String& name = stepSettings().grungeFileName;
    // A loaded texture is kept whatever the name says, so code that changes the name has to free
    // it.
    if (name.isEmpty() || cloudTexture != nullptr)
        return;
    cloudTexture.reset(loadResourceAlphaImage(cloudGroup, name));
    if (cloudTexture == nullptr)
    {
        // A name without a resource falls back to the group's first entry; the setting keeps its
        // name. If that fails too, the texture stays null and applyClouds leaves the picture
        // alone.
        const juce::StringArray names = resourceEntryNames(cloudGroup, false);
        if (! names.isEmpty())
            cloudTexture.reset(loadResourceAlphaImage(cloudGroup, names[0]));
    }
}

bool RainScreen::beginRender(LayerRenderContext* context)
{
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || source->data == nullptr || source->width <= 0 || source->height <= 0)
        return false;
    // Pictures that already have the right size keep their old pixels, so a render has to
    // overwrite rainResult before working on it.
    remakePictures(source->width, source->height);
    loadCloudTexture(context->scale);
    return true;
}

void RainScreen::toneDown(bool withToneColour)
{
    const RainSettings& settings = rendered();
    const float saturationStrength = settings.saturationStrength, brightnessStrength = settings.brightnessStrength;
    // Some grey is mixed in even at full saturation: strength 1 gives a share of 0.125, 0.5 gives
    // 0.5625 and 0 gives 1.
    mixToGrey(*rainResult, *rainResult, nullptr, 0.33f, 0.34f, 0.33f, (1.0f - saturationStrength) * 0.875f + 0.125f);
    if (withToneColour)
        toneWithColor(*rainResult, settings.toneColor, nullptr, (float) ((double) settings.toneColorStrength * 0.85));
    // The contrast setting deepens the darkening but does nothing when brightnessStrength is 0.
    // With both at 0.5, c is -0.125 and the result -0.06875 - 0.059375 = -0.128125.
    const float c = -0.25f * brightnessStrength;
    adjustBrightnessContrast(*rainResult, *rainResult, nullptr, c * 0.55f + 0.95f * c * settings.contrastStrength,
                             0.0f);
}

void RainScreen::sharpenRain(LayerRenderContext* context, double radius)
{
    // The radius follows the render scale, so a half-size render uses 20 for 40. The amount runs
    // from 0.35 to 1 with the contrast setting.
    sharpenRgba(*rainResult, *rainResult, radius * context->scale, rendered().contrastStrength * 0.65f + 0.35f);
}

void RainScreen::finishRender(LayerRenderContext* context, const std::function<void(SxImageRgbaBytes& image)>& finish)
{
    const SxImageRgbaBytes& source = *context->inputImage;
    // Copied before the rain goes on, so the two pictures differ only by the streaks and brushing
    // between them removes nothing else. Clouds and vignette come after the rain and so lie over
    // the streaks.
    dryResult->copyPixelsFrom(*rainResult);
    applyClouds(*dryResult, context);
    applyVignette(*dryResult, context);
    if (finish)
        finish(*dryResult);
    applyRain(*rainResult, context);
    applyClouds(*rainResult, context);
    applyVignette(*rainResult, context);
    if (finish)
        finish(*rainResult);
    // Pixels that are fully transparent in the source end fully transparent in both pictures, even
    // where rain was painted. The row ranges match because beginRender gave the pictures the
    // source's size.
    for (SxImageRgbaBytes* result : { rainResult.get(), dryResult.get() })
        imagerowbands::run(*result, [&source](SxImageRgbaBytes& band, int firstRow, int endRow) {
            band.multiplyAlphaByImage(imagerowbands::rowsOf(source, firstRow, endRow));
        });
}

void RainScreen::render(LayerRenderContext* context)
{
    // Must stay the first statement: it holds the render lock until the return and marks the
    // render as running, which toneDown and sharpenRain rely on when they read the render's
    // settings copy.
    const RenderScope rendering(*this);
    if (! beginRender(context))
        return;
    rainResult->copyPixelsFrom(*context->inputImage);
    toneDown();
    sharpenRain(context, 40.0);
    finishRender(context);
}

void RainScreen::applyRain(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || image.width <= 0 || image.height <= 0)
        return;
    const RainSettings& settings = stepSettings();
    // Made for each render and never kept: a render stopped part way leaves
    // no streaks behind for the next one, whose rain settings may differ.
    int t, l, a;
    rainIndices(settings.rainThickness, settings.rainLength, settings.rainAngle, t, l, a);
    SxRef<SxImageAlphaByte> light(loadResourceAlphaImage(rainGroup, rainMaskName(t, l, a)));
    // The dark streaks use the mask two length steps further on, so l + 2 reaches 5 although l
    // ends at 3. The defaults pair "2-2-2-RainImage" with "2-4-2-RainImage".
    SxRef<SxImageAlphaByte> dark(loadResourceAlphaImage(rainGroup, rainMaskName(t, l + 2, a)));
    // A missing or unequal pair has no streaks to paint.
    if (! light || ! dark || light->width != dark->width || light->height != dark->height || light->width <= 0
        || light->height <= 0)
        return;
    SxImageRgbaBytes tile(light->width, light->height);
    tile.clear();
    tile.fillColorThroughMask(SxImageRgbaBytes::packPixel(255, 255, 255, 255), *light);
    tile.fillColorThroughMask(SxImageRgbaBytes::packPixel(255, 0, 0, 0), *dark);

    const float w = (float) image.width, h = (float) image.height;
    const float tw = (float) tile.width, th = (float) tile.height;
    // Takes the part of the tile that has the image's proportions, so the streaks are not
    // stretched to one side. A 1000 x 1000 tile on a 2000 x 1000 image gives a last column of 999
    // and a last row of 499.
    const float from[4] = { 0.0f, 0.0f, w < h ? th * (w / h) - 1.0f : tw - 1.0f,
                            w < h ? th - 1.0f : tw * (h / w) - 1.0f };
    const float to[4] = { 0.0f, 0.0f, (float) (source->width - 1), (float) (source->height - 1) };
    SxImageRgbaBytes streaks(source->width, source->height);
    streaks.clear();
    streaks.copyScaledRegion(tile, from, to, 1);
    // The opacity runs from 0.125 to 1, so strength 0 still leaves a faint drizzle.
    paintRainStreaks(image, streaks, settings.rainColor, settings.strength * 0.875f + 0.125f,
                     fadeDistance(settings));
}

void RainScreen::paintRainStreaks(SxImageRgbaBytes& image, const SxImageRgbaBytes& streaks, uint32_t rainColour,
                                  float opacity, float fade)
{
    const int kr = packedRed(rainColour), kg = packedGreen(rainColour), kb = packedBlue(rainColour);
    const int ka = packedAlpha(rainColour);
    const int h = image.height;
    // Each band writes its own rows and only reads the streaks, so the bands can run side by side.
    parallelRows(0, h, (int64_t) image.width * 4, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            // With height 1000 and fade 0.775 the rain ends at row 775; at row 310, t is 0.4 and
            // 60 percent of the opacity is left.
            const float t = (float) y / ((float) h * fade);
            const float f = opacity * (1.0f - std::min(1.0f, t));
            uint8_t* d = image.rowPointer(y);
            for (int x = 0; x < image.width; ++x, d += 4)
            {
                const uint32_t p = streaks.getPixel(x, y);
                // Alpha sits in the lowest byte, followed by red, green and blue.
                const int pa = (int) (p & 0xFFu), pr = (int) ((p >> 8) & 0xFFu), pg = (int) ((p >> 16) & 0xFFu),
                          pb = (int) (p >> 24);
                // Where the streak is empty the plain rain colour stands, but the coverage below
                // is then 0 and nothing is painted.
                int cr = kr, cg = kg, cb = kb;
                if (pa == 255)
                {
                    cr = pr;
                    cg = pg;
                    cb = pb;
                }
                else if (pa != 0)
                {
                    // Lays the streak over the rain colour. A white streak of alpha 51 over opaque
                    // 127 gives k = 204, a sum of 255 and a channel of 152. The sum cannot be
                    // zero, because pa is at least 1 here.
                    const int k = round255(ka * (255 - pa));
                    const int sum = pa + k;
                    cr = (pr * pa + kr * k) / sum;
                    cg = (pg * pa + kg * k) / sum;
                    cb = (pb * pa + kb * k) / sum;
                }
                // Light streaks are pushed lighter and dark ones darker: white adds 155 to each
                // channel, black takes away 100. Red alone can stand for the brightness because
                // the streaks are made from white and black.
                const int shift = pr - 100;
                cr = clamp255(cr + shift);
                cg = clamp255(cg + shift);
                cb = clamp255(cb + shift);
                // Thin streaks are strengthened: alpha 20 counts as 100, and from 51 on the
                // coverage is full before the fade.
                const int coverage = (int) ((float) std::min(5 * pa, 255) * f);
                overWithCoverage(d, coverage, cr, cg, cb);
            }
        }
    });
}

void RainScreen::applyClouds(SxImageRgbaBytes& image, LayerRenderContext*)
{
    if (cloudTexture == nullptr || image.width <= 0 || image.height <= 0)
        return;
    const RainSettings& settings = stepSettings();
    const float textureStrength = settings.textureStrength;
    SxImageAlphaByte mask(image.width, image.height);
    // The whole texture is stretched over the image, whatever its proportions.
    float from[4] = { 0.0f, 0.0f, (float) cloudTexture->width, (float) cloudTexture->height };
    float to[4] = { 0.0f, 0.0f, (float) image.width, (float) image.height };
    resampleAlphaImage(mask, *cloudTexture, from, to, 1);
    // Worked out once for the 256 mask values. The strength lifts dark cloud values toward 255,
    // which changes nothing: at 0.5, value 0 becomes 127 and 255 stays; at strength 0 every level
    // is 255.
    uint8_t level[256];
    for (int v = 0; v < 256; ++v)
        level[v] = (uint8_t) clamp255((int) ((float) v * textureStrength + (1.0f - textureStrength) * 255.0f));
    const int h = image.height;
    const float d = fadeDistance(settings);
    parallelRows(0, h, (int64_t) image.width * 4, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            // The clouds are full at the top row and gone at the same height as the rain, since
            // both use fadeDistance.
            const float w = juce::jlimit(0.0f, 1.0f, (float) y / ((float) h * d));
            uint8_t* p = image.rowPointer(y);
            const uint8_t* m = mask.rowPointer(y);
            for (int x = 0; x < image.width; ++x, p += 4)
            {
                const int mv = level[m[x]];
                // Byte 0 is alpha and stays untouched. A channel of 200 at level 127 darkens to
                // 100, and halfway down the fade (w = 0.5) it comes out at 150.
                for (int c = 1; c < 4; ++c)
                {
                    const int dark = round255(p[c] * mv);
                    p[c] = (uint8_t) clamp255((int) ((float) dark * (1.0f - w) + (float) p[c] * w));
                }
            }
        }
    });
}

void RainScreen::shadeEdges(SxImageRgbaBytes& image, int maskWidth, int maskHeight, double innerFraction,
                            int alpha)
{
    const uint32_t vingetteColor = stepSettings().vingetteColor;
    if (image.width <= 0 || image.height <= 0 || maskWidth <= 0 || maskHeight <= 0)
        return;
    EllipseMask ellipse;
    ellipse.center = SxStrokePoint((float) image.width / 2.0f, (float) image.height / 2.0f);
    // At 1.35 times the half sizes the middle of each edge lies at about 0.74 of the radius,
    // inside the ellipse, while the corners fall just outside it.
    ellipse.radii = SxStrokePoint((float) image.width / 2.0f * 1.35f, (float) image.height / 2.0f * 1.35f);
    ellipse.angle = 0.0;
    ellipse.innerFraction = innerFraction;
    // Needs the centre, radii, angle and inner fraction set above, and has to run before the mask
    // is rendered.
    updateEllipseCache(ellipse);
    SxImageAlphaByte mask(maskWidth, maskHeight);
    renderEllipseMask(ellipse, mask, false, false);
    // The mask keeps the low eight bits, so an alpha above 255 would wrap around instead of
    // stopping at 255; callers pass 0 to 255.
    const uint32_t colour = SxImageRgbaBytes::packPixel((uint32_t) alpha & 255u, (uint32_t) packedRed(vingetteColor),
                                                        (uint32_t) packedGreen(vingetteColor),
                                                        (uint32_t) packedBlue(vingetteColor));
    // Bands need a mask row for each image row at the same width. Other sizes go through a single
    // call on the whole image.
    if (mask.width != image.width || mask.height < image.height)
    {
        image.fillColorThroughMask(colour, mask);
        return;
    }
    imagerowbands::run(image, [&](SxImageRgbaBytes& band, int firstRow, int endRow) {
        band.fillColorThroughMask(colour, imagerowbands::MaskRows(mask, firstRow, endRow).view);
    });
}

void RainScreen::applyVignette(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    // The strength maps straight to alpha, so 0 leaves the edges unshaded and 0.5 gives 127.
    // Without a source image nothing is shaded, as the mask takes its size from there.
    if (source != nullptr)
        shadeEdges(image, source->width, source->height, 0.45, (int) (stepSettings().spotlightStrength * 255.0f));
}
