// The snow style's render: toning, snowfall, mist and the brush re-composite.

#include "effects/snow/Snow.h"

#include "core/PixelMath.h"
#include "core/ResourceArchive.h"
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "effects/shared/ResourceEntryNames.h"
#include "imaging/Blurs.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"

#include <algorithm>
#include <vector>

namespace
{
// The texture of the name, or the group's first entry when the group lacks it.
SxImageAlphaByte* loadOrFirst(const char* group, const juce::String& name)
{
    SxImageAlphaByte* texture = loadResourceAlphaImage(group, name);
    if (texture == nullptr)
    {
        const juce::String first = resourcenames::firstEntry(group);
        if (first.isNotEmpty())
            texture = loadResourceAlphaImage(group, first);
    }
    return texture;
}

// How much of the fade's strength reaches row y of a picture of height h.
float rowFade(int y, int h, float d)
{
    const float q = (float) y / ((float) h * d);
    return q < 0.0f ? 1.0f : 1.0f - std::min(1.0f, q);
}

// The fade distance d as a fraction of the picture height.
float fadeDistance(const SnowSettings& settings)
{
    return settings.rainFade * 1.65f + 0.15f;
}
}

const SnowSettings& Snow::stepSettings()
{
    takeSettingsOutsideRender();
    return settingsSnapshot.rendering();
}

void Snow::loadSnowTextures(float)
{
    const SnowSettings& settings = stepSettings();
    if (settings.grungeFileName.isNotEmpty() && mistTexture == nullptr)
        mistTexture.reset(loadOrFirst(mistGroup, settings.grungeFileName));
    if (settings.snowFileName.isNotEmpty() && snowTexture == nullptr)
        snowTexture.reset(loadOrFirst(snowGroup, settings.snowFileName));
}

void Snow::render(LayerRenderContext* context)
{
    const RenderScope rendering(*this);
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || source->data == nullptr)
        return;
    remakePictures(source->width, source->height);
    loadSnowTextures(context->scale);
    const SnowSettings& settings = settingsSnapshot.rendering();
    const float saturationStrength = settings.saturationStrength, brightnessStrength = settings.brightnessStrength;
    const float contrastStrength = settings.contrastStrength;

    snowResult->copyPixelsFrom(*source);
    mixToGrey(*snowResult, *snowResult, nullptr, 0.33f, 0.34f, 0.33f, 1.0f - saturationStrength);
    toneWithColor(*snowResult, 0xffffffffu, nullptr, brightnessStrength * 0.65f);
    {
        SxImageRgbaBytes unsharpened(*snowResult);
        sharpenRgba(*snowResult, unsharpened, 80.0 * (double) context->scale, (double) contrastStrength);
    }
    // A superseded preview stops between the steps (the layer renders again).
    if (context->isCancelled())
        return;
    snowFreeResult->copyPixelsFrom(*snowResult);
    snowFreeResult->tintWithColor(0x000000ffu, 0.1f);
    applyMist(*snowFreeResult, context);
    if (context->isCancelled())
        return;
    applySnowfall(*snowResult, context);
    applyMist(*snowResult, context);
}

namespace
{
// table[256 a + b] = byte(a, b) for every pair of bytes, rows of a in bands.
template <typename Byte>
std::vector<uint8_t> byteTable(Byte byte)
{
    std::vector<uint8_t> table(65536);
    parallelRows(0, 256, 256 * 8, [&](int first, int end) {
        for (int a = first; a < end; ++a)
            for (int b = 0; b < 256; ++b)
                table[256 * (size_t) a + (size_t) b] = (uint8_t) byte(a, b);
    });
    return table;
}
}

void Snow::applySnowfall(SxImageRgbaBytes& image, LayerRenderContext*)
{
    const SnowSettings& settings = stepSettings();
    const float strength = settings.strength;
    if (snowTexture == nullptr || snowTexture->width <= 0 || snowTexture->height <= 0)
        return;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0)
        return;
    // The original stays, so every size is fitted from the full texture.
    if (fittedSnow == nullptr || fittedSnow->width != w || fittedSnow->height != h)
    {
        fittedSnow.reset(new SxImageAlphaByte(w, h));
        const float tw = (float) snowTexture->width, th = (float) snowTexture->height;
        float from[4] = { 0.0f, 0.0f, tw - 1.0f, tw * ((float) h / (float) w) - 1.0f };
        if (w < h)
        {
            from[2] = th * ((float) w / (float) h) - 1.0f;
            from[3] = th - 1.0f;
        }
        float to[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
        resampleAlphaImage(*fittedSnow, *snowTexture, from, to, 1);
    }

    // A channel's snow colour depends on its byte and the texture's alone.
    const std::vector<uint8_t> snowColour = byteTable([](int t, int v) {
        const int u = round255((255 - v) * (255 - t));
        const int screened = 255 - round255(u * (255 - t));
        return clamp255((int) (0.8f * (float) screened + 0.2f * (float) ((screened * t) >> 8)));
    });
    const float d = fadeDistance(settings);
    // Every pixel blends over itself: rows run in bands.
    parallelRows(0, h, 8 * (int64_t) w, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const float e = strength * rowFade(y, h, d);
            uint8_t* p = image.rowPointer(y);
            const uint8_t* snow = fittedSnow->rowPointer(y);
            for (int x = 0; x < w; ++x, p += 4)
            {
                const int coverage = (int) ((float) p[0] * e);
                if (coverage <= 0)
                    continue;
                const uint8_t* colour = snowColour.data() + 256 * (size_t) snow[x];
                overWithCoverage(p, std::min(coverage, 255), colour[p[1]], colour[p[2]], colour[p[3]]);
            }
        }
    });
}

void Snow::applyMist(SxImageRgbaBytes& image, LayerRenderContext*)
{
    if (mistTexture == nullptr)
        return;
    const SnowSettings& settings = stepSettings();
    const float textureStrength = settings.textureStrength;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0)
        return;
    SxImageAlphaByte mist(w, h);
    float from[4] = { 0.0f, 0.0f, (float) mistTexture->width, (float) mistTexture->height };
    float to[4] = { 0.0f, 0.0f, (float) w, (float) h };
    resampleAlphaImage(mist, *mistTexture, from, to, 1);

    // The screened byte depends on the channel's byte and the mist's alone;
    // along a row the mix weights are fixed, so its products are tabled too.
    const std::vector<uint8_t> screenedBytes = byteTable([](int m, int v) {
        return (int) (255.0f - (255.0f - (float) v) * (float) m / 255.0f);
    });
    const float d = fadeDistance(settings);
    // Every pixel blends over itself: rows run in bands.
    parallelRows(0, h, 8 * (int64_t) w, [&](int firstRow, int endRow) {
        float kept[256], added[256];
        for (int y = firstRow; y < endRow; ++y)
        {
            const float k = rowFade(y, h, d) * textureStrength;
            for (int v = 0; v < 256; ++v)
            {
                kept[v] = (float) v * (1.0f - k);
                added[v] = (float) v * k;
            }
            uint8_t* p = image.rowPointer(y);
            const uint8_t* m = mist.rowPointer(y);
            for (int x = 0; x < w; ++x, p += 4)
            {
                const uint8_t* screened = screenedBytes.data() + 256 * (size_t) m[x];
                int mixed[4];
                for (int c = 1; c < 4; ++c)
                    mixed[c] = clamp255((int) (kept[p[c]] + added[screened[p[c]]]));
                mixed[0] = clamp255((int) (kept[p[0]] + added[p[0]]));
                overWithCoverage(p, mixed[0], mixed[1], mixed[2], mixed[3]);
            }
        }
    });
}
