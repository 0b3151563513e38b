/*
 * Loads grunge textures by entry name and does the per-pixel steps that turn pictures and masks
 * into a worn print. Textures are fetched into a slot, stretched to the picture's size, and then
 * used as masks by the steps that edit the picture in place. Steps that depend on few byte values
 * work them out once in a table, and the heavier loops run on parallel spans or rows. Pixels are
 * four bytes, alpha first, so colour loops run over bytes 1 to 3.
 */
#include "effects/grunge/GrungeOperations.h"

#include "core/Helpers.h"
#include "core/PixelMath.h"
#include "core/ResourceArchive.h"
#include "core/RandomSteps.h"
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "imaging/Toning.h"
#include "imaging/RandomNumbers.h"

#include <cmath>
#include <cstring>

namespace
{
// The unnamed pointer is never read; its type lets fetchInto pick the loader that matches its
// slot.
SxImageAlphaByte* loadTexture(const juce::String& group, const juce::String& name, SxImageAlphaByte*)
{
    return loadResourceAlphaImage(group, name);
}

SxImageRgbaBytes* loadTexture(const juce::String& group, const juce::String& name, SxImageRgbaBytes*)
{
    return loadResourceRgbaImage(group, name);
}

template <typename Image>
bool fetchInto(juce::String& name, const juce::String& group, SxRef<Image>& slot)
{
    // A filled slot wins without a look at the name, so a caller that changes the name must empty
    // the slot first.
    if (slot != nullptr)
        return true;
    const juce::StringArray entries = resourceEntryNames(group, false);
    if (entries.isEmpty())
        return false;
    if (name.isEmpty())
        name = entries[0];
    slot.reset(loadTexture(group, name, slot.get()));
    if (slot == nullptr)
    {
        // The second try can fail too; the name then stays changed to the first entry although the
        // result is false.
        name = entries[0];
        slot.reset(loadTexture(group, name, slot.get()));
    }
    return slot != nullptr;
}
}

bool fetchGrungeTexture(juce::String& name, const juce::String& group, SxRef<SxImageAlphaByte>& slot)
{
    return fetchInto(name, group, slot);
}

bool fetchGrungeTexture(juce::String& name, const juce::String& group, SxRef<SxImageRgbaBytes>& slot)
{
    return fetchInto(name, group, slot);
}

juce::String grungeEntryAt(const juce::String& group, int index)
{
    const juce::StringArray entries = resourceEntryNames(group, false);
    // An empty name given to fetchGrungeTexture later selects the group's first entry.
    return index >= 0 && index < entries.size() ? entries[index] : juce::String();
}

juce::String bareTextureName(const juce::String& storedName)
{
    return resourceNameWithoutExtension(storedName);
}

// The mask must already have its final size, since that size sets the target rectangle;
// proportions are not kept.
void stretchTextureOver(SxImageAlphaByte& mask, const SxImageAlphaByte& texture)
{
    float from[4] = { 0.0f, 0.0f, (float) texture.width, (float) texture.height };
    float to[4] = { 0.0f, 0.0f, (float) mask.width, (float) mask.height };
    resampleAlphaImage(mask, texture, from, to, 1);
}

void stretchTextureOver(SxImageRgbaBytes& image, const SxImageRgbaBytes& texture)
{
    const float from[4] = { 0.0f, 0.0f, (float) texture.width, (float) texture.height };
    const float to[4] = { 0.0f, 0.0f, (float) image.width, (float) image.height };
    image.copyScaledRegion(texture, from, to, 1);
}

void buildGrungeShadowMask(SxImageAlphaByte& mask, const SxImageRgbaBytes& image, float threshold)
{
    copyGrayFromRgba(mask, image);
    // With threshold 0.5, t is 50: grey 25 gives v = 0.5 and a curve value of 0.75 x 255 = 191.25,
    // while greys from 50 up give 0 and keep at most a noise value of 1.
    const float t = std::trunc(threshold * 100.0f);
    // The curve depends only on the grey; the noise is drawn per pixel.
    float curve[256];
    for (int g = 0; g < 256; ++g)
    {
        float v = 1.0f - (float) g / t;
        v = minFloat(maxFloat(v, 0.0f), 1.0f);
        curve[g] = (1.0f - (1.0f - v) * (1.0f - v)) * 255.0f;
    }
    // The draws are reserved at once; each band starts its own copy of the
    // generator where the pixels before it leave the sequence.
    const size_t n = mask.byteCount();
    uint8_t* m = mask.data;
    const int64_t start = reserveSharedRandomDraws((uint64_t) n);
    parallelSpans(n, [&](size_t begin, size_t end) {
        // Pixel i gets draw i however the spans are split, because each pixel uses exactly one
        // draw. A second draw per pixel would need both the reservation and this offset changed.
        juce::Random random(advanceRandomState(start, (uint64_t) begin));
        for (size_t i = begin; i < end; ++i)
        {
            const float r = random.nextFloat();
            // The mask byte still holds the grey here and is replaced by its result, so it can be
            // read just once.
            m[i] = (uint8_t) clampedTrunc(curve[m[i]] + (r - 0.5f) * 3.0f, 0, 255);
        }
    });
}

void washTowardsHardLightGrey(SxImageRgbaBytes& image, float weight)
{
    if (image.data == nullptr)
        return;
    const float keep = 1.0f - weight;
    parallelSpans(image.byteCount() / 4, [&](size_t begin, size_t end) {
        uint8_t* p = image.data + 4 * begin;
        for (size_t i = begin; i < end; ++i, p += 4)
        {
            // Pixel (200, 100, 60) has grey 120 and blends to 197, 93 and 56, whose mean o is 115.
            // At weight 0.5 it becomes (157, 107, 87); at weight 1 all three channels are 115.
            const int g = (p[1] + p[2] + p[3]) / 3;
            int h[3];
            for (int c = 0; c < 3; ++c)
            {
                const int v = p[c + 1];
                if ((float) v / 255.0f < 0.5f)
                    h[c] = minInt(255, (v * g) >> 7);
                else
                    h[c] = clamp255(255 - (((255 - v) * (255 - g)) >> 7));
            }
            const int o = (h[0] + h[1] + h[2]) / 3;
            for (int c = 1; c < 4; ++c)
                p[c] = (uint8_t) clampedTrunc((float) o * weight + (float) p[c] * keep, 0, 255);
        }
    });
}

void compositeEdgeTexture(SxImageRgbaBytes& image, const SxImageAlphaByte& edge, uint32_t edgeColour, float strength)
{
    if (image.data == nullptr || edge.data == nullptr || edge.width != image.width || edge.height != image.height)
        return;
    int coverage[256];
    // At strength 0.5 a black texel gives coverage 127 and a white one 255; at strength 0 every
    // texel gives 255. Strengths above 1 would go below 0 for dark texels, hence the limits.
    for (int e = 0; e < 256; ++e)
        coverage[e] = clampedTrunc((1.0f - strength) * 255.0f + (float) e * strength, 0, 255);
    parallelSpans(image.byteCount() / 4, [&](size_t begin, size_t end) {
        uint8_t* p = image.data + 4 * begin;
        const uint8_t* e = edge.data;
        for (size_t i = begin; i < end; ++i, p += 4)
        {
            // The picture's colour is saved first because the copy below overwrites all four
            // bytes, alpha included, with the edge colour.
            const int r = p[1], g = p[2], b = p[3];
            std::memcpy(p, &edgeColour, 4);
            overWithCoverage(p, coverage[e[i]], r, g, b);
        }
    });
}

void softLightColourInBands(SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour)
{
    if (image.data == nullptr || mask.data == nullptr || mask.width != image.width || mask.height != image.height)
        return;
    // Each channel's result depends only on its own value and the mask value:
    // the blend of every value (columns) through every mask value (rows).
    SxImageRgbaBytes table(256, 256);
    SxImageAlphaByte levels(256, 256);
    for (int m = 0; m < 256; ++m)
    {
        uint8_t* row = table.rowPointer(m);
        for (int v = 0; v < 256; ++v)
            row[4 * v] = row[4 * v + 1] = row[4 * v + 2] = row[4 * v + 3] = (uint8_t) v;
        std::memset(levels.rowPointer(m), m, 256);
    }
    // One call blends all 65536 pairs, with the row as mask value and the column as channel value.
    softLightColorThroughMask(table, table, &levels, colour);
    parallelSpans(image.byteCount() / 4, [&](size_t begin, size_t end) {
        uint8_t* p = image.data + 4 * begin;
        for (size_t i = begin; i < end; ++i, p += 4)
        {
            const uint8_t* blended = table.rowPointer(mask.data[i]);
            // The colour differs per channel, so each reads its own byte of the table pixel: red
            // 90 under mask 128 is byte 4 x 90 + 1 = 361 of row 128.
            for (int c = 1; c < 4; ++c)
                p[c] = blended[4 * p[c] + c];
        }
    });
}

void invertWearMask(SxImageAlphaByte& mask, float strength)
{
    // Float rounding can make this differ slightly from strength itself, so shortening it could
    // change a byte.
    const float factor = 1.0f - (1.0f - strength);
    uint8_t table[256];
    // At strength 0.5 a value of 200 becomes 255 - 100 = 155; at strength 0 every byte becomes
    // 255.
    for (int v = 0; v < 256; ++v)
        table[v] = (uint8_t) (255 - clampedTrunc((float) v * factor, 0, 255));
    const size_t n = mask.byteCount();
    for (size_t i = 0; i < n; ++i)
        mask.data[i] = table[mask.data[i]];
}

void popTwoColorMap(SxImageRgbaBytes& image, uint32_t darkColour, uint32_t lightColour, float strength)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    // The mapped colour depends only on R + G + B.
    uint8_t mapped[766][3];
    // Sums run from 0 to 765, hence 766 entries. Sum 153 gives l = 0.2 and k = 0.4, so a dark
    // channel of 100 maps to 40. Sum 383 is the first of the light half, where the result jumps to
    // nearly the full light colour.
    for (int sum = 0; sum < 766; ++sum)
    {
        const float l = (float) sum / 765.0f;
        for (int c = 0; c < 3; ++c)
        {
            const int shift = 8 * (c + 1);
            float m;
            if (l < 0.5f)
            {
                const float k = 2.0f * l;
                m = k * (float) ((darkColour >> shift) & 0xFFu) + (1.0f - k) * 0.0f;
            }
            else
            {
                const float t = 1.0f - (l - 0.5f) * 2.0f;
                m = t * (float) ((lightColour >> shift) & 0xFFu) + (1.0f - t) * 255.0f;
            }
            mapped[sum][c] = (uint8_t) clampedTrunc(m, 0, 255);
        }
    }
    const float keep = 1.0f - strength;
    parallelRows(0, image.height, 8 * (int64_t) image.width, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* p = image.rowPointer(y);
            for (int x = 0; x < image.width; ++x, p += 4)
            {
                // The sum must be taken before the loop below overwrites the channels.
                const uint8_t* m = mapped[p[1] + p[2] + p[3]];
                for (int c = 1; c < 4; ++c)
                    p[c] = (uint8_t) clampedTrunc((float) p[c] * keep + (float) m[c - 1] * strength, 0, 255);
            }
        }
    });
}
