// Skies and rain streaks of the rain styles.
//
//  - "RainBackground": cloud-01 .. cloud-20 and the mirrored "cloud-08-R" and
//    "cloud-10_R", grey overcast skies that darken the picture where they are
//    dark (255 leaves the picture as it is): rolling cumulus, flat stratus,
//    torn storm fronts, heavy shelf clouds. "Thumbnail_RainBackground" holds
//    the same names in the same order.
//  - "Rain": "T-L-A-RainImage" for thickness T 0..4, length L 0..5 and
//    direction A 0..4 (2 straight down, 0 and 4 leaning most), faint slanted
//    streak masks of one size; the rain paints through them at five times
//    their value, so the streaks stay below about 60.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "GrungeNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
using grungenoise::fbm;
using grungenoise::hashUnit;
using grungenoise::smoothstep;

constexpr int kCloudWidth = 1024, kCloudHeight = 768;
constexpr int kThumbnailSize = 130;
constexpr int kCloudCount = 20;
constexpr int kRainSize = 640;

struct Sky
{
    float scale;    // feature size as a fraction of the width
    float coverage; // share of dark cloud
    float contrast; // spread of the grey levels
    float darkness; // grey of the darkest cloud (0..255)
    float stretch;  // horizontal stretch of the features (stratus > 1)
    float ridges;   // share of torn, ridged structure
};

const Sky skies[kCloudCount] = {
    { 0.35f, 0.55f, 1.0f, 70.0f, 1.3f, 0.0f },  { 0.25f, 0.65f, 1.2f, 55.0f, 1.6f, 0.1f },
    { 0.5f, 0.5f, 0.9f, 85.0f, 1.0f, 0.0f },    { 0.2f, 0.7f, 1.4f, 45.0f, 2.2f, 0.2f },
    { 0.3f, 0.6f, 1.1f, 60.0f, 3.0f, 0.0f },    { 0.45f, 0.45f, 1.3f, 75.0f, 1.2f, 0.35f },
    { 0.15f, 0.6f, 1.0f, 80.0f, 1.8f, 0.0f },   { 0.4f, 0.75f, 1.5f, 35.0f, 1.4f, 0.45f },
    { 0.6f, 0.5f, 0.8f, 95.0f, 1.1f, 0.0f },    { 0.28f, 0.68f, 1.25f, 50.0f, 2.6f, 0.25f },
    { 0.22f, 0.55f, 1.0f, 90.0f, 1.0f, 0.15f }, { 0.5f, 0.8f, 1.6f, 30.0f, 1.5f, 0.5f },
    { 0.33f, 0.4f, 0.9f, 100.0f, 2.0f, 0.0f },  { 0.18f, 0.72f, 1.3f, 55.0f, 1.2f, 0.3f },
    { 0.42f, 0.62f, 1.1f, 65.0f, 4.0f, 0.1f },  { 0.27f, 0.5f, 1.4f, 70.0f, 1.3f, 0.6f },
    { 0.55f, 0.7f, 1.2f, 40.0f, 1.7f, 0.2f },   { 0.38f, 0.58f, 1.0f, 85.0f, 2.4f, 0.4f },
    { 0.24f, 0.66f, 1.5f, 45.0f, 1.1f, 0.05f }, { 0.48f, 0.85f, 1.7f, 25.0f, 1.9f, 0.55f },
};

uint8_t toByte(float v)
{
    return (uint8_t) std::clamp((int) std::lround(v), 0, 255);
}

SxImageRgbaBytes drawSky(int number, bool mirrored, int w, int h)
{
    const Sky& sky = skies[std::clamp(number - 1, 0, kCloudCount - 1)];
    const uint32_t seed = 73000u + (uint32_t) number * 613u;
    const float feature = sky.scale * (float) w;
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int sx = mirrored ? w - 1 - x : x;
            const float u = (float) sx / feature, v = (float) y / feature * sky.stretch;
            // Warp the coordinates a little so the cloud edges billow.
            const float wu = u + 0.35f * fbm(u * 0.7f, v * 0.7f, 3, 0.5f, seed + 7u);
            const float wv = v + 0.35f * fbm(u * 0.7f + 9.1f, v * 0.7f, 3, 0.5f, seed + 11u);
            float n = fbm(wu, wv, 6, 0.52f, seed);
            if (sky.ridges > 0.0f)
                n = n * (1.0f - sky.ridges) + sky.ridges * (grungenoise::ridged(wu * 1.3f, wv * 1.3f, 5, seed + 3u) * 2.0f - 1.0f);
            // Dark where the noise is high: cloud cover, with soft edges.
            const float cloud = smoothstep(-0.35f, 0.45f, n * sky.contrast + (sky.coverage - 0.5f));
            // Thicker toward the top of the sky.
            const float top = 1.0f - 0.25f * (float) y / (float) h;
            const float light = 235.0f - (235.0f - sky.darkness) * cloud * top;
            const float fine = 6.0f * fbm((float) sx / 9.0f, (float) y / 9.0f, 2, 0.5f, seed + 19u);
            const uint8_t g = toByte(light + fine);
            image.setPixel(SxImageRgbaBytes::packPixel(255, g, g, g), x, y);
        }
    return image;
}

// One faint streak: a short line with a soft cross-section and tapered ends.
void addStreak(std::vector<float>& mask, int size, float cx, float cy, float dx, float dy, float length, float width,
               float peak)
{
    const float half = length / 2.0f;
    const int reach = (int) std::ceil(half + 2.0f * width + 2.0f);
    for (int oy = -reach; oy <= reach; ++oy)
        for (int ox = -reach; ox <= reach; ++ox)
        {
            const float px = (float) ox, py = (float) oy;
            const float along = px * dx + py * dy, across = -px * dy + py * dx;
            if (std::fabs(along) > half)
                continue;
            const float taper = std::sin(3.14159265f * (along + half) / length);
            const float fall = std::exp(-(across * across) / (2.0f * width * width));
            const float v = peak * taper * fall;
            if (v < 0.5f)
                continue;
            // The tile repeats, so streaks wrap at its edges.
            const int x = (((int) std::lround(cx) + ox) % size + size) % size;
            const int y = (((int) std::lround(cy) + oy) % size + size) % size;
            float& m = mask[(size_t) y * (size_t) size + (size_t) x];
            m = std::max(m, v);
        }
}

SxImageAlphaByte drawRain(int t, int l, int a, int size)
{
    const uint32_t seed = 91000u + (uint32_t) (t * 97 + l * 13 + a * 3);
    std::vector<float> mask((size_t) size * (size_t) size, 0.0f);
    const int count = (int) ((float) (220 + t * 260) * ((float) size / 640.0f) * ((float) size / 640.0f));
    const float width = 0.55f + 0.3f * (float) t;
    const float length = 14.0f + 22.0f * (float) l;
    const float lean = (float) (2 - a) * 0.13f; // radians off the vertical
    uint32_t counter = 0;
    const auto next = [&] { return hashUnit((int) counter++, 7, seed); };
    for (int i = 0; i < count; ++i)
    {
        const float cx = next() * (float) size, cy = next() * (float) size;
        // Nearer drops are longer, wider and brighter.
        const float depth = 0.45f + 0.55f * next();
        const float jitter = (next() - 0.5f) * 0.05f;
        addStreak(mask, size, cx, cy, std::sin(lean + jitter), std::cos(lean + jitter), length * depth,
                  width * depth, 22.0f + 38.0f * depth * next());
    }
    SxImageAlphaByte out(size, size);
    for (size_t i = 0; i < mask.size(); ++i)
        out.data[i] = toByte(mask[i]);
    return out;
}

juce::String cloudName(int number, const char* suffix)
{
    return juce::String::formatted("cloud-%02d%s.jpg", number, suffix);
}

void addSky(ResourceGenerators& generators, int number, const char* suffix)
{
    const bool mirrored = suffix[0] != 0;
    const uint32_t seed = (uint32_t) number | (mirrored ? 0x100u : 0u);
    generators.add(ResourceEntryDescription::archiveEntry("RainBackground", cloudName(number, suffix), seed,
                                                          kCloudWidth, kCloudHeight),
                   [](const ResourceEntryDescription& desc) {
                       return encodeJpeg(drawSky((int) (desc.seed & 0xFFu), (desc.seed & 0x100u) != 0, desc.width,
                                                 desc.height),
                                         0.92f);
                   });
    generators.add(ResourceEntryDescription::archiveEntry("Thumbnail_RainBackground", cloudName(number, suffix), seed,
                                                          kThumbnailSize, kThumbnailSize),
                   [](const ResourceEntryDescription& desc) {
                       const SxImageRgbaBytes sky = drawSky((int) (desc.seed & 0xFFu), (desc.seed & 0x100u) != 0,
                                                            kCloudWidth / 4, kCloudHeight / 4);
                       return encodeJpeg(grungenoise::squareThumbnail(sky, desc.width), 0.92f);
                   });
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    for (int i = 1; i <= kCloudCount; ++i)
        addSky(generators, i, "");
    addSky(generators, 8, "-R");
    addSky(generators, 10, "_R");
    for (int t = 0; t <= 4; ++t)
        for (int l = 0; l <= 5; ++l)
            for (int a = 0; a <= 4; ++a)
                generators.add(ResourceEntryDescription::archiveEntry(
                                   "Rain", juce::String::formatted("%d-%d-%d-RainImage.png", t, l, a),
                                   (uint32_t) (t * 100 + l * 10 + a), kRainSize, kRainSize),
                               [](const ResourceEntryDescription& desc) {
                                   const int code = (int) desc.seed;
                                   return encodePng(drawRain(code / 100, code / 10 % 10, code % 10, desc.width));
                               });
    return true;
}();
}
