// The render of the near-infrared styles.

#include "effects/infrared/NIR.h"

#include "core/Geometry.h"
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "core/ResourceArchive.h"
#include "core/SxSmartPtr.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Grain.h"
#include "imaging/LocalEqualization.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "ui/PackedColour.h"

#include <algorithm>

namespace
{
// Truncates, so 191.75 becomes 191. The negated test also sends NaN to 0, which a plain v <= 0
// would let through to the cast.
inline int clampByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : (int) v;
}

// The local equalisation of both greys; the less detail, the wider its smoothing.
void equalizeGrey(SxImageRgbaBytes& image, float details)
{
    // The smoothing argument runs from 0.90 at details 0 down to 0.25 at details 1; the default
    // 0.8 gives 0.38.
    equalizeLocalHistogram(image, image, 0.3875f, 0.8f, 0.84f, (1.0f - details) * 0.65f + 0.25f, 0.0f);
}
}

void NIR::loadGrainTexture()
{
    const juce::ScopedLock lock(grainLock);
    // A grain already held is kept whatever the name says, so a changed name takes effect only
    // once grainImage has been emptied.
    if (grainFileName.isEmpty() || grainImage)
        return;
    grainImage.reset(loadResourceAlphaImage(grainGroup, grainFileName));
    // With the name cleared, later renders return at the test above instead of trying the same
    // load again.
    if (!grainImage)
        grainFileName = {};
}

SxRef<SxImageAlphaByte> NIR::takeGrain()
{
    // loadGrainTexture takes this lock again on the same thread, which a juce::CriticalSection
    // allows. Holding it here keeps the load and the sharing of the result one step.
    const juce::ScopedLock lock(grainLock);
    loadGrainTexture();
    return shareRef(grainImage.get());
}

void NIR::screenMix(SxImageRgbaBytes& destination, const SxImageRgbaBytes& first, const SxImageRgbaBytes& second,
                    float amount)
{
    // Only first and destination bound the area; second is read at the same coordinates, so it
    // must cover that area too.
    const int rows = std::min(first.height, destination.height);
    const int columns = std::min(first.width, destination.width);
    // Each pixel reads the three pictures at its own place only (they may be
    // one picture): rows run in bands.
    parallelRows(0, rows, 16 * (int64_t) std::max(columns, 0), [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            for (int x = 0; x < columns; ++x)
            {
                const uint32_t p = first.getPixel(x, y), q = second.getPixel(x, y), d = destination.getPixel(x, y);
                // The low byte is alpha: the colour loop starts at shift 8, and the screened pixel
                // carries second's alpha unchanged.
                uint32_t m = q & 0xFFu;
                for (int shift = 8; shift < 32; shift += 8)
                {
                    const int a = (int) ((p >> shift) & 0xFFu), b = (int) ((q >> shift) & 0xFFu);
                    // Two values of 128 give 255 - 127 * 127 / 255 = 191.75, stored as 191.
                    const float screen = 255.0f - (float) ((255 - a) * (255 - b)) / 255.0f;
                    m |= (uint32_t) clampByte(screen) << shift;
                }
                const float f = (float) (m & 0xFFu) / 255.0f * amount;
                uint32_t mixed = 0;
                // Starts at shift 0, so the destination's alpha is mixed along with its colours.
                for (int shift = 0; shift < 32; shift += 8)
                {
                    const float v = (float) ((d >> shift) & 0xFFu) * (1.0f - f) + (float) ((m >> shift) & 0xFFu) * f;
                    mixed |= (uint32_t) clampByte(v) << shift;
                }
                destination.setPixel(mixed, x, y);
            }
        }
    });
}

void NIR::applyVignette(SxImageRgbaBytes& image)
{
    if (image.width <= 0 || image.height <= 0)
        return;
    EllipseMask ellipse;
    ellipse.center = SxStrokePoint((float) image.width * 0.5f, (float) image.height * 0.5f);
    ellipse.radii = SxStrokePoint((float) image.width * 0.95f, (float) image.height * 0.95f);
    ellipse.innerFraction = 0.35;
    SxImageAlphaByte mask(image.width, image.height);
    renderEllipseMask(ellipse, mask, true, false);
    const size_t n = mask.byteCount();
    // The gain saturates from 146 upwards, while 145 becomes 253. The blur comes afterwards and
    // softens the edge this clipping leaves.
    for (size_t i = 0; i < n; ++i)
        if (mask.data[i] != 0)
            mask.data[i] = (uint8_t) std::min(255, (int) ((float) mask.data[i] * 1.75f));
    gaussianBlurAlpha(mask, 2.5);
    // Black at up to 90 % where the ellipse has faded out.
    const int opacity = juce::jlimit(0, 255, (int) (vignetteStrength * 0.9f * 255.0f));
    image.fillColorThroughMask(packedFromChannels(0, 0, 0, opacity), mask);
}

// The extreme kind saturates twice in place of the channel-weighted
// saturation, screens twice at full strength and always sharpens for contrast.
void NIR::render(LayerRenderContext* context)
{
    Layer::render(context);
    {
        // The lock covers only the taking of the snapshot; everything below reads that copy, so
        // edits made meanwhile wait for a later render.
        const juce::SpinLock::ScopedLockType held(settingsLock);
        settingsSnapshot.takeLocked();
    }
    const NIRSettings& s = settingsSnapshot.rendering();
    const bool extreme = kind == NIRKind::extreme;
    const SxRef<SxImageAlphaByte> texture = takeGrain();
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr || outputImage->width <= 0
        || outputImage->height <= 0)
        return;
    const SxImageRgbaBytes& source = *context->inputImage;
    SxImageRgbaBytes& out = *outputImage;
    const float scale = context->scale;
    out.copyPixelsFrom(source);

    // Saturation, then the first grey, equalised and blown out.
    if (extreme)
    {
        adjustSaturation(out, out, 1.0f);
        adjustSaturation(out, out, 0.5f);
    }
    else
    {
        HueSaturationParams params;
        clearHueSaturationParams(params);
        // Channel weights may be negative but saturation amounts are floored at 0: 0.2 gives 13.6,
        // -0.3 gives 0. The grey mix below still receives the signed weights.
        params.masterSaturation = (double) std::max(68.0f * s.redColorOutsideStrength, 0.0f);
        params.sectorSaturation[0] = (double) std::max(68.0f * s.greenColorOutsideStrength, 0.0f);
        params.sectorSaturation[1] = (double) std::max(68.0f * s.blueColorOutsideStrength, 0.0f);
        applyHueSaturation(params, out, out);
    }
    mixToGrey(out, out, nullptr, s.redColorOutsideStrength, s.greenColorOutsideStrength, s.blueColorOutsideStrength, 1.0f);
    equalizeGrey(out, s.details);
    // Screening the grey with itself lifts the midtones. For an opaque grey of 128 and strength
    // 0.35, this pass gives 150 and the half-strength pass of the plain kind 160.
    screenMix(out, out, out, s.preSaturateStrength);
    screenMix(out, out, out, extreme ? s.preSaturateStrength : 0.5f * s.preSaturateStrength);

    // The darkness that lets the secondary colour in.
    if (context->isCancelled())
        return;
    // Measured here, while out is still the blown-out grey; after the toning below, the mask would
    // follow the main colour as well. A grey of 160 gives 95.
    SxImageAlphaByte darkness(out.width, out.height);
    parallelSpans(darkness.byteCount(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const uint8_t* p = out.data + 4 * i;
            darkness.data[i] = (uint8_t) (255 - ((int) p[1] + (int) p[2] + (int) p[3]) / 3);
        }
    });

    // Holds the unsharpened grey as the sharpening's input, then serves as the scratch picture for
    // the steps that follow.
    SxRef<SxImageRgbaBytes> second(out.clone());
    sharpenRgba(out, *second, (double) (80.0f * scale), 0.75);
    toneWithColor(out, s.toneColor, nullptr, s.toneColorStrength * 0.875f);

    // The second grey starts again from the untouched photo, so it gets neither the saturation nor
    // the blowout of the first.
    second->copyPixelsFrom(source);
    mixToGrey(*second, *second, nullptr, s.red2, s.green2, s.blue2, 1.0f);
    equalizeGrey(*second, s.details);
    toneWithColor(*second, s.toneColor2, nullptr, s.tone2ColorStrength * 0.875f);
    // Bright areas keep the main colour and dark ones take the secondary.
    out.compositeOverThroughMask(*second, darkness);
    if (context->isCancelled())
        return;

    // The extreme kind enters even at strength 0, where the sharpening amount is 0 as well.
    if (extreme || s.contrastOutsideStrength > 0.0f)
    {
        second->copyPixelsFrom(out);
        sharpenRgba(out, *second, (double) (80.0f * scale), (double) (0.995f * s.contrastOutsideStrength));
    }
    if (s.dreamy > 0.0f)
    {
        // The radius follows the render scale, so a reduced preview is softened in proportion to
        // the full picture.
        blurRgba(out, *second, 12.0f * scale);
        out.mixWith(*second, nullptr, 0.45f * s.dreamy);
    }
    second.reset();

    if (texture)
    {
        SxImageAlphaByte grain(out.width, out.height);
        // The whole texture is stretched over the whole output, so its proportions follow the
        // picture's.
        float from[4] = { 0.0f, 0.0f, (float) texture->width, (float) texture->height };
        float to[4] = { 0.0f, 0.0f, (float) out.width, (float) out.height };
        resampleAlphaImage(grain, *texture, from, to, context->fullResolution ? 1 : 3);
        addFilmGrain(out, &grain, 0, nullptr, 0.0f, 0.0f, s.grainStrength * 0.75f);
    }
}
