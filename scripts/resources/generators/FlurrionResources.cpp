// Textures of the snow style, grey levels read as alpha images:
//
//  - "Mist": cloud-01 .. cloud-08, clouds and drifting mist, bright where the
//    cloud is dense, heavier towards the top of the picture.
//  - "SnowContent": 1 .. 8, square snowfalls from a few large flakes to a
//    dense blizzard: soft flakes in three depths, the near ones larger and
//    blurred, some drawn as short falling streaks.
//
// "Thumbnail_Mist" and "Thumbnail_Snow" hold the same names in the same
// order: a cloud thumbnail is the cloud drawn small, a snow thumbnail the
// snow over a dark blue ground so the flakes read at thumbnail size.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "Dice.h"
#include "GrungeNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace grungenoise;

constexpr int kCloudCount = 8, kSnowCount = 8;
constexpr int kCloudSize = 768, kSnowSize = 1024, kThumbnailSize = 130;

// Cloud cover: scale of the billows, how much of the sky they fill, how much
// they thin out downwards, streaky horizontal mist.
struct CloudKind
{
    float scale, cover, fall, streak;
};
const CloudKind cloudKinds[kCloudCount] = {
    { 260.0f, 0.55f, 0.6f, 0.0f }, { 180.0f, 0.45f, 0.5f, 0.0f }, { 340.0f, 0.7f, 0.7f, 0.0f },
    { 220.0f, 0.5f, 0.3f, 0.6f },  { 140.0f, 0.4f, 0.8f, 0.0f },  { 300.0f, 0.8f, 0.4f, 0.3f },
    { 200.0f, 0.6f, 0.9f, 0.8f },  { 420.0f, 0.65f, 0.5f, 0.0f },
};

Field drawClouds(int index, int w, int h)
{
    const CloudKind& kind = cloudKinds[index];
    const uint32_t seed = 4100u + (uint32_t) index * 37u;
    Field f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float sx = (float) x / kind.scale, sy = (float) y / (kind.scale * (1.0f - 0.7f * kind.streak));
            const float billow = 0.5f + 0.5f * fbm(sx, sy, 6, 0.55f, seed);
            const float detail = 0.5f + 0.5f * fbm(sx * 4.0f, sy * 4.0f, 3, 0.5f, seed + 9u);
            const float height = 1.0f - kind.fall * (float) y / (float) h;
            const float density = smoothstep(1.0f - kind.cover, 1.0f, billow * 0.85f + detail * 0.15f) * height;
            f.at(x, y) = std::clamp(density * 1.15f, 0.0f, 1.0f);
        }
    f.blur(2);
    return f;
}

// Snowfall density: flakes per megapixel in each depth and how many are streaks.
struct SnowKind
{
    int far, middle, near;
    float streaks;
};
const SnowKind snowKinds[kSnowCount] = {
    { 900, 120, 12, 0.0f },     { 2500, 350, 30, 0.0f },   { 5000, 700, 50, 0.1f },   { 9000, 1100, 70, 0.15f },
    { 14000, 1800, 110, 0.2f }, { 20000, 2600, 150, 0.3f }, { 28000, 3800, 220, 0.5f }, { 40000, 5500, 320, 0.7f },
};

Field drawSnow(int index, int size)
{
    const SnowKind& kind = snowKinds[index];
    Dice dice(5200u + (uint32_t) index * 53u);
    const float area = (float) size * (float) size / 1.0e6f;
    // Far flakes: fine and faint; then middle and near depths, larger and brighter.
    Field f(size, size);
    const struct
    {
        int count;
        float radiusLow, radiusHigh, valueLow, valueHigh, hardness;
    } depths[3] = { { kind.far, 0.9f, 1.8f, 0.4f, 0.75f, 0.3f },
                    { kind.middle, 2.0f, 3.8f, 0.65f, 0.95f, 0.4f },
                    { kind.near, 4.5f, 9.0f, 0.8f, 1.0f, 0.15f } };
    for (const auto& depth : depths)
    {
        const int count = (int) ((float) depth.count * area);
        for (int i = 0; i < count; ++i)
        {
            const float x = dice.range(0.0f, (float) size), y = dice.range(0.0f, (float) size);
            const float r = dice.range(depth.radiusLow, depth.radiusHigh);
            const float v = dice.range(depth.valueLow, depth.valueHigh);
            if (dice.next() < kind.streaks)
            {
                const float length = r * dice.range(3.0f, 7.0f), lean = dice.range(-0.35f, 0.1f);
                f.line(x, y, x + lean * length, y + length, r * 1.2f, v * 0.8f);
            }
            else
                f.disc(x, y, r, v, depth.hardness);
        }
    }
    return f;
}

SxImageRgbaBytes snowThumbnail(const Field& snow)
{
    const SxImageRgbaBytes grey = snow.toGreyImage();
    SxImageRgbaBytes thumb = squareThumbnail(grey, kThumbnailSize);
    for (int y = 0; y < thumb.height; ++y)
        for (int x = 0; x < thumb.width; ++x)
        {
            // Three times the flakes' level (they thin out when drawn small) over a night blue.
            const int t = std::min(255, (int) ((thumb.getPixel(x, y) >> 8) & 255u) * 3);
            const auto mix = [t](int ground) { return (uint32_t) (ground + (255 - ground) * t / 255); };
            thumb.setPixel(SxImageRgbaBytes::packPixel(255, mix(34), mix(52), mix(86)), x, y);
        }
    return thumb;
}

juce::String cloudName(int i)
{
    return juce::String::formatted("cloud-%02d.jpg", i);
}

juce::String snowName(int i)
{
    return juce::String(i) + ".jpg";
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    for (int i = 1; i <= kCloudCount; ++i)
    {
        generators.add(ResourceEntryDescription::archiveEntry("Mist", cloudName(i), (uint32_t) i, kCloudSize, kCloudSize),
                       [](const ResourceEntryDescription& desc) {
                           return encodeJpeg(drawClouds((int) desc.seed - 1, desc.width, desc.height).toGreyImage(),
                                             0.92f);
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Thumbnail_Mist", cloudName(i), (uint32_t) i,
                                                              kThumbnailSize, kThumbnailSize),
                       [](const ResourceEntryDescription& desc) {
                           const Field clouds = drawClouds((int) desc.seed - 1, kCloudSize, kCloudSize);
                           return encodeJpeg(squareThumbnail(clouds.toGreyImage(), desc.width), 0.92f);
                       });
    }
    for (int i = 1; i <= kSnowCount; ++i)
    {
        generators.add(ResourceEntryDescription::archiveEntry("SnowContent", snowName(i), (uint32_t) i, kSnowSize, kSnowSize),
                       [](const ResourceEntryDescription& desc) {
                           return encodeJpeg(drawSnow((int) desc.seed - 1, desc.width).toGreyImage(), 0.92f);
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Thumbnail_Snow", snowName(i), (uint32_t) i,
                                                              kThumbnailSize, kThumbnailSize),
                       [](const ResourceEntryDescription& desc) {
                           return encodeJpeg(snowThumbnail(drawSnow((int) desc.seed - 1, 512)), 0.92f);
                       });
    }
    return true;
}();
}
