#pragma once

// Darkroom film grain for the grain groups: grey grain around mid grey (127
// leaves a pixel alone) made of silver clumps of one or two sizes, grain that
// gathers in patches, a faint mottle of uneven development, and the scattered
// dark and light specks of dust and pin-holes on old negatives.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "core/SxImageRgbaBytes.h"
#include "Dice.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace filmgrain
{
using namespace grungenoise;

constexpr int kThumbnailSize = 130;

struct GrainLook
{
    int fineRadius;      // box radius of the fine clumps (0: single crystals)
    int finePasses;      // blur passes of the fine clumps
    int coarseRadius;    // box radius of the larger clumps (0: none)
    float coarseWeight;  // their share of the grain
    int patchRadius;     // radius of the patches the grain gathers in (0: even)
    float patchDepth;    // how much weaker the grain is between patches
    int mottleRadius;    // radius of the development mottle (0: none)
    float mottleLevels;  // its strength in grey levels
    float spread;        // standard deviation of the grain in grey levels
    float darkSkew;      // > 0: the dark crystals stand out more than the light gaps
    int specks;          // dust and pin-holes per million pixels
};


// Zero-mean noise of unit spread: white noise from the seed, box-blurred.
inline Field clumps(int w, int h, uint32_t seed, int radius, int passes)
{
    Field f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.at(x, y) = hashUnit(x, y, seed) - 0.5f;
    if (radius > 0)
        f.blur(radius, passes);
    f.normaliseToUnitSpread();
    return f;
}

inline Field paintGrain(const GrainLook& look, int w, int h, uint32_t seed)
{
    Field grain = clumps(w, h, seed, look.fineRadius, std::max(1, look.finePasses));
    if (look.coarseRadius > 0)
    {
        const Field coarse = clumps(w, h, seed + 17u, look.coarseRadius, 2);
        const float a = std::sqrt(1.0f - look.coarseWeight), b = std::sqrt(look.coarseWeight);
        for (size_t i = 0; i < grain.value.size(); ++i)
            grain.value[i] = a * grain.value[i] + b * coarse.value[i];
    }
    if (look.patchRadius > 0)
    {
        const Field patches = clumps(w, h, seed + 29u, look.patchRadius, 3);
        for (size_t i = 0; i < grain.value.size(); ++i)
            grain.value[i] *= 1.0f - look.patchDepth * smoothstep(-1.0f, 1.0f, -patches.value[i]);
    }

    Field out(w, h);
    for (size_t i = 0; i < grain.value.size(); ++i)
    {
        float v = grain.value[i] * look.spread;
        // Dark crystals: the negative side reaches further than the positive.
        if (v < 0.0f)
            v *= 1.0f + look.darkSkew;
        else
            v *= 1.0f - 0.5f * look.darkSkew;
        out.value[i] = v;
    }
    // Back to a mean of mid grey, so the grain darkens and lightens alike.
    double sum = 0.0;
    for (float v : out.value)
        sum += v;
    const float mean = (float) (sum / (double) out.value.size());
    for (float& v : out.value)
        v += 127.0f - mean;
    if (look.mottleRadius > 0)
    {
        const Field mottle = clumps(w, h, seed + 41u, look.mottleRadius, 3);
        for (size_t i = 0; i < out.value.size(); ++i)
            out.value[i] += mottle.value[i] * look.mottleLevels;
    }
    if (look.specks > 0)
    {
        Dice dice(seed + 53u);
        const int count = (int) ((double) look.specks * (double) w * (double) h / 1.0e6);
        for (int k = 0; k < count; ++k)
        {
            const float cx = dice.range(0.0f, (float) w), cy = dice.range(0.0f, (float) h);
            const float r = 0.6f + 2.2f * dice.next() * dice.next();
            // Dust prints dark on the positive, pin-holes light.
            const float level = dice.next() < 0.7f ? dice.range(20.0f, 70.0f) : dice.range(190.0f, 240.0f);
            const int x0 = std::max(0, (int) (cx - r - 1.0f)), x1 = std::min(w - 1, (int) (cx + r + 1.0f));
            const int y0 = std::max(0, (int) (cy - r - 1.0f)), y1 = std::min(h - 1, (int) (cy + r + 1.0f));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    const float d = std::hypot((float) x + 0.5f - cx, (float) y + 0.5f - cy);
                    const float cover = 1.0f - smoothstep(r * 0.5f, r + 0.5f, d);
                    float& p = out.at(x, y);
                    p += (level - p) * cover;
                }
        }
    }
    for (float& v : out.value)
        v = std::clamp(v, 0.0f, 255.0f) / 255.0f;
    return out;
}

// The thumbnail shows the middle of the grain at twice its size and with its
// contrast raised by half, so that its character shows in a small tile.
inline SxImageRgbaBytes grainThumbnail(const SxImageRgbaBytes& image)
{
    SxImageRgbaBytes thumb(kThumbnailSize, kThumbnailSize);
    const int left = (image.width - kThumbnailSize / 2) / 2, top = (image.height - kThumbnailSize / 2) / 2;
    for (int y = 0; y < kThumbnailSize; ++y)
        for (int x = 0; x < kThumbnailSize; ++x)
        {
            const int grey = (int) ((image.getPixel(left + x / 2, top + y / 2) >> 8) & 0xFFu);
            const auto v = (uint32_t) std::clamp((int) std::lround(127.0 + 1.5 * (grey - 127)), 0, 255);
            thumb.setPixel(SxImageRgbaBytes::packPixel(255, v, v, v), x, y);
        }
    return thumb;
}


// Registers the grains "Grain-01.jpg" .. of group, one for each look, each
// grainWidth x grainHeight, and their thumbnails under the same names in
// thumbnailGroup. The looks must outlive the program.
inline bool registerGrains(const juce::String& group, const juce::String& thumbnailGroup, const GrainLook* looks,
                           int lookCount, uint32_t seedBase, int grainWidth, int grainHeight)
{
    const auto make = [group, looks, lookCount, grainWidth, grainHeight](const ResourceEntryDescription& desc)
    {
        const int number =
            desc.name.upToLastOccurrenceOf(".", false, false).fromLastOccurrenceOf("-", false, false).getIntValue();
        const GrainLook& look = looks[juce::jlimit(0, lookCount - 1, number - 1)];
        return texturepairs::take(group + " grain " + desc.name, desc.width == kThumbnailSize,
                                  [&look, &desc, grainWidth, grainHeight]
                                  {
                                      const SxImageRgbaBytes image =
                                          paintGrain(look, grainWidth, grainHeight, desc.seed).toGreyImage();
                                      return texturepairs::Encoded { encodeJpeg(image, 0.95f),
                                                                     encodeJpeg(grainThumbnail(image), 0.95f) };
                                  });
    };
    auto& generators = ResourceGenerators::registry();
    for (int i = 1; i <= lookCount; ++i)
    {
        const juce::String name = juce::String::formatted("Grain-%02d.jpg", i);
        const uint32_t seed = seedBase + 7919u * (uint32_t) i;
        generators.add(ResourceEntryDescription::archiveEntry(group, name, seed, grainWidth, grainHeight), make);
        generators.add(ResourceEntryDescription::archiveEntry(thumbnailGroup, name, seed, kThumbnailSize,
                                                              kThumbnailSize),
                       make);
    }
    return true;
}
}
