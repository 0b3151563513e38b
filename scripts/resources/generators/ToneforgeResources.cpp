// Film grains and colour washes of the HDR styles, with their thumbnails.
//
//  - "Toneforge_Grains": Grain_01 .. Grain_12, grey film grains around 127
//    (no change) stretched over the whole picture: fine and medium emulsions,
//    pushed and very fast films, soft and crisp grain, and aged film with
//    dust, hairs, scratches and mottle.
//  - "Toneforge_Colors": Color_01 .. Color_16, colour washes laid over the
//    picture in Overlay mode: sunset and dusk gradients, split tones, light
//    leaks, prism bands, clouds of fire and ice, and soft coloured blobs.
//
// A grain thumbnail is the middle of its grain at full size (a thumbnail of a
// fine texture drawn small would be flat grey); a wash thumbnail is the wash
// drawn small.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "CoarseGrid.h"
#include "GrungeNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
using grungenoise::fbm;
using grungenoise::hashUnit;
using grungenoise::smoothstep;

constexpr float kPi = 3.14159265358979f;
constexpr int kGrainWidth = 1200, kGrainHeight = 900;
constexpr int kWashWidth = 1000, kWashHeight = 750;
constexpr int kThumbnailSize = 130;
constexpr int kGrainCount = 12;
constexpr int kWashCount = 16;

uint8_t toByte(float v)
{
    return (uint8_t) std::clamp((int) std::lround(v), 0, 255);
}

// ---- grains ----------------------------------------------------------------

struct GrainKind
{
    float clumpSize;    // pixels of the grain clumps (below 1: single pixels)
    float coarseSize;   // a second, larger clump scale (0: none)
    float coarseWeight; // its share of the grain
    float softness;     // box blur radius of the finished grain (0: crisp)
    float contrast;     // standard deviation in grey levels
    float mottle;       // slow density changes, in grey levels
    int dust;           // specks per megapixel
    int hairs;          // hairs and fibres
    int scratches;      // long vertical scratches
};

const GrainKind grainKinds[kGrainCount] = {
    // 01 fine slow film
    { 0.8f, 0.0f, 0.0f, 0.0f, 18.0f, 0.0f, 0, 0, 0 },
    // 02 classic medium-speed film
    { 1.3f, 2.6f, 0.35f, 0.0f, 24.0f, 0.0f, 0, 0, 0 },
    // 03 pushed fast film: strong clumps
    { 1.8f, 4.0f, 0.5f, 0.0f, 30.0f, 2.0f, 0, 0, 0 },
    // 04 very fast film: coarse grain
    { 2.6f, 6.0f, 0.55f, 0.0f, 34.0f, 3.0f, 0, 0, 0 },
    // 05 crisp modern grain
    { 0.7f, 1.6f, 0.25f, 0.0f, 26.0f, 0.0f, 0, 0, 0 },
    // 06 soft grain
    { 1.6f, 3.2f, 0.4f, 1.0f, 22.0f, 0.0f, 0, 0, 0 },
    // 07 medium grain with dust
    { 1.2f, 2.4f, 0.3f, 0.0f, 22.0f, 0.0f, 60, 3, 0 },
    // 08 old film: coarse grain, dust, hairs and scratches
    { 1.9f, 4.5f, 0.45f, 0.0f, 28.0f, 6.0f, 90, 6, 5 },
    // 09 mottled expired film
    { 1.4f, 3.0f, 0.35f, 0.0f, 20.0f, 10.0f, 10, 0, 0 },
    // 10 motion-picture print: fine grain and scratches
    { 1.0f, 2.2f, 0.3f, 0.0f, 20.0f, 2.0f, 25, 1, 9 },
    // 11 sandy grain with large particles
    { 1.1f, 7.0f, 0.35f, 0.0f, 30.0f, 1.5f, 0, 0, 0 },
    // 12 heavy grain, blotched
    { 2.2f, 5.0f, 0.5f, 0.6f, 36.0f, 8.0f, 40, 2, 2 },
};

// A hashed value about N(0, 1) at a lattice point.
float latticeValue(int i, int j, uint32_t seed)
{
    return (hashUnit(i, j, seed) + hashUnit(i, j, seed + 101u) + hashUnit(i, j, seed + 202u) - 1.5f) * 2.0f;
}

// Smooth noise of feature size `size` (pixels): two gradient noises on
// lattices turned against each other, so that no grid shows.
float clumpNoise(float x, float y, float size, uint32_t seed)
{
    const float u = x / size, v = y / size;
    const float a = grungenoise::gradient(u, v, seed);
    const float b = grungenoise::gradient(0.866f * u - 0.5f * v + 17.3f, 0.5f * u + 0.866f * v + 5.1f, seed + 1u);
    return a + b;
}

// Zero-mean grain of unit deviation: clumps, a coarser clump scale, a softening.
grungenoise::Field grainField(const GrainKind& kind, int w, int h, uint32_t seed)
{
    grungenoise::Field fine(w, h), coarse(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float px = (float) x, py = (float) y;
            // Single silver grains, and their clumps.
            float v = latticeValue(x, y, seed);
            if (kind.clumpSize >= 1.0f)
                v = 0.45f * v + clumpNoise(px, py, kind.clumpSize, seed + 3u) * 2.2f;
            fine.at(x, y) = v;
            if (kind.coarseSize > 0.0f)
                coarse.at(x, y) = clumpNoise(px, py, kind.coarseSize, seed + 13u);
        }
    fine.normaliseToUnitSpread();
    if (kind.coarseSize > 0.0f)
    {
        coarse.normaliseToUnitSpread();
        for (size_t i = 0; i < fine.value.size(); ++i)
            fine.value[i] = fine.value[i] * (1.0f - kind.coarseWeight) + coarse.value[i] * kind.coarseWeight;
    }
    if (kind.softness > 0.0f)
        fine.blur((int) std::ceil(kind.softness), 1);
    fine.normaliseToUnitSpread();
    return fine;
}

// The grain texture: grey levels around 127 with its marks of age.
SxImageRgbaBytes drawGrain(int number, int w, int h)
{
    const GrainKind& kind = grainKinds[juce::jlimit(0, kGrainCount - 1, number - 1)];
    const uint32_t seed = 52000u + (uint32_t) number * 977u;
    grungenoise::Field grain = grainField(kind, w, h, seed);

    // Levels offsets of the marks, added after the grain.
    grungenoise::Field marks(w, h, 0.0f);
    uint32_t counter = 0;
    const auto next = [&] { return hashUnit((int) counter++, 31, seed + 5u); };
    const float megapixels = (float) w * (float) h / 1.0e6f;

    const int dust = (int) ((float) kind.dust * megapixels);
    for (int i = 0; i < dust; ++i)
    {
        const float cx = next() * (float) w, cy = next() * (float) h;
        const float r = 0.6f + 2.2f * std::pow(next(), 2.0f);
        // Dust on the negative prints white, on the print dark.
        const float tone = next() < 0.7f ? 70.0f + 60.0f * next() : -(50.0f + 50.0f * next());
        for (int y = (int) (cy - r - 2); y <= (int) (cy + r + 2); ++y)
            for (int x = (int) (cx - r - 2); x <= (int) (cx + r + 2); ++x)
                if (x >= 0 && y >= 0 && x < w && y < h)
                {
                    const float d = std::hypot((float) x - cx, (float) y - cy);
                    const float cover = 1.0f - smoothstep(r * 0.5f, r + 0.8f, d);
                    float& m = marks.at(x, y);
                    if (std::abs(tone * cover) > std::abs(m))
                        m = tone * cover;
                }
    }

    for (int i = 0; i < kind.hairs; ++i)
    {
        // A hair: a thin curling line.
        float x = next() * (float) w, y = next() * (float) h, angle = next() * 2.0f * kPi;
        const float length = 50.0f + 160.0f * next(), curl = (next() - 0.5f) * 0.03f;
        const float tone = 45.0f + 45.0f * next();
        const uint32_t wander = seed + 40u + (uint32_t) i;
        for (float s = 0.0f; s < length; s += 0.5f)
        {
            const int px = (int) x, py = (int) y;
            if (px >= 0 && py >= 0 && px < w && py < h)
                marks.at(px, py) = std::max(marks.at(px, py), tone);
            angle += curl + 0.06f * grungenoise::gradient(s / 40.0f, (float) i, wander);
            x += 0.5f * std::cos(angle);
            y += 0.5f * std::sin(angle);
        }
    }

    for (int i = 0; i < kind.scratches; ++i)
    {
        // A scratch: a thin bright vertical line with a slow wander, over part of the frame.
        const float x0 = next() * (float) w, top = next() * (float) h * 0.6f;
        const float bottom = std::min((float) h, top + (0.35f + 0.65f * next()) * (float) h);
        const float tone = 45.0f + 60.0f * next(), width = 0.6f + 0.9f * next();
        for (int y = (int) top; y < (int) bottom; ++y)
        {
            const float cx = x0 + 6.0f * fbm((float) y / 300.0f, (float) i, 2, 0.5f, seed + 9u);
            const float fade = smoothstep(top, top + 40.0f, (float) y) * (1.0f - smoothstep(bottom - 40.0f, bottom, (float) y));
            for (int x = (int) (cx - width - 1); x <= (int) (cx + width + 1); ++x)
                if (x >= 0 && x < w)
                {
                    const float cover = 1.0f - smoothstep(width * 0.4f, width + 0.6f, std::abs((float) x - cx));
                    marks.at(x, y) = std::max(marks.at(x, y), tone * cover * fade);
                }
        }
    }

    // Mottle: slow density changes, read from a coarse grid.
    const CoarseGrid<1> mottle(w, h, 8, [&](float x, float y, float* out) {
        out[0] = kind.mottle * fbm(x / 140.0f, y / 140.0f, 3, 0.55f, seed + 17u);
    });

    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float slow = 0.0f;
            mottle.at(x, y, &slow);
            const uint8_t g = toByte(127.0f + kind.contrast * grain.at(x, y) + slow + marks.at(x, y));
            image.setPixel(SxImageRgbaBytes::packPixel(255, g, g, g), x, y);
        }
    return image;
}

// The middle of the grain at full size, its contrast raised so that the
// pattern reads at thumbnail size.
SxImageRgbaBytes grainThumbnail(int number)
{
    const SxImageRgbaBytes grain = drawGrain(number, kGrainWidth, kGrainHeight);
    SxImageRgbaBytes thumb(kThumbnailSize, kThumbnailSize);
    const int left = (grain.width - kThumbnailSize) / 2, top = (grain.height - kThumbnailSize) / 2;
    for (int y = 0; y < kThumbnailSize; ++y)
        for (int x = 0; x < kThumbnailSize; ++x)
        {
            const int v = (int) ((grain.getPixel(left + x, top + y) >> 8) & 0xFFu);
            const uint8_t g = toByte(127.0f + 1.4f * (float) (v - 127));
            thumb.setPixel(SxImageRgbaBytes::packPixel(255, g, g, g), x, y);
        }
    return thumb;
}

// ---- colour washes -----------------------------------------------------------

struct Rgb
{
    float r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

enum class WashLayout
{
    vertical,   // a gradient from top to bottom through three colours
    diagonal,   // a gradient from the upper left to the lower right
    split,      // one colour on the left, another on the right
    leak,       // a base colour with a bright leak from a corner
    streaks,    // light-leak streaks across the frame
    prism,      // soft rainbow bands
    clouds,     // clouds of two colours on a third
    blobs       // soft round patches of colour
};

struct WashKind
{
    WashLayout layout;
    Rgb a, b, c;
};

const WashKind washKinds[kWashCount] = {
    // 01 sunset: gold over orange over violet
    { WashLayout::vertical, { 255, 196, 70 }, { 240, 100, 40 }, { 120, 40, 140 } },
    // 02 teal and orange
    { WashLayout::split, { 20, 140, 160 }, { 250, 150, 50 }, { 128, 128, 128 } },
    // 03 golden leak from the upper left on warm brown
    { WashLayout::leak, { 150, 90, 40 }, { 255, 220, 120 }, { 255, 150, 40 } },
    // 04 cool blue dusk
    { WashLayout::vertical, { 90, 150, 230 }, { 50, 90, 180 }, { 20, 30, 90 } },
    // 05 magenta to cyan
    { WashLayout::diagonal, { 230, 40, 160 }, { 150, 90, 200 }, { 30, 200, 220 } },
    // 06 forest greens and yellow
    { WashLayout::clouds, { 60, 140, 50 }, { 220, 230, 80 }, { 30, 80, 40 } },
    // 07 prism bands
    { WashLayout::prism, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } },
    // 08 red leak streaks on dark red
    { WashLayout::streaks, { 110, 20, 20 }, { 255, 90, 40 }, { 255, 210, 120 } },
    // 09 warm sepia clouds
    { WashLayout::clouds, { 170, 120, 70 }, { 230, 190, 130 }, { 110, 70, 40 } },
    // 10 deep violet with a pink leak
    { WashLayout::leak, { 70, 30, 110 }, { 255, 130, 200 }, { 160, 60, 200 } },
    // 11 aqua to lime
    { WashLayout::diagonal, { 40, 200, 210 }, { 110, 210, 140 }, { 200, 235, 60 } },
    // 12 coloured blobs
    { WashLayout::blobs, { 255, 80, 90 }, { 80, 170, 255 }, { 255, 210, 60 } },
    // 13 fire
    { WashLayout::clouds, { 250, 90, 20 }, { 255, 220, 60 }, { 120, 10, 10 } },
    // 14 ice
    { WashLayout::clouds, { 170, 220, 250 }, { 245, 250, 255 }, { 60, 110, 180 } },
    // 15 dusk: blue sky to a pink horizon
    { WashLayout::vertical, { 60, 80, 170 }, { 190, 110, 190 }, { 255, 160, 130 } },
    // 16 autumn: red, orange and brown
    { WashLayout::blobs, { 200, 60, 30 }, { 240, 150, 40 }, { 110, 60, 30 } },
};

// Hue 0..1 to a saturated colour.
Rgb hueColour(float hue)
{
    const float h = (hue - std::floor(hue)) * 6.0f;
    const float x = 1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f);
    Rgb c { 0, 0, 0 };
    switch ((int) h)
    {
        case 0: c = { 1, x, 0 }; break;
        case 1: c = { x, 1, 0 }; break;
        case 2: c = { 0, 1, x }; break;
        case 3: c = { 0, x, 1 }; break;
        case 4: c = { x, 0, 1 }; break;
        default: c = { 1, 0, x }; break;
    }
    return { 40.0f + 215.0f * c.r, 40.0f + 215.0f * c.g, 40.0f + 215.0f * c.b };
}

// The wash colour at (u, v) of the frame, u and v 0..1; aspect = width / height.
Rgb washColour(const WashKind& kind, float u, float v, float aspect, uint32_t seed)
{
    // Every wash moves a little, like light through glass.
    const float wu = u + 0.05f * fbm(u * 3.0f, v * 3.0f, 3, 0.5f, seed + 1u);
    const float wv = v + 0.05f * fbm(u * 3.0f + 4.0f, v * 3.0f, 3, 0.5f, seed + 2u);
    switch (kind.layout)
    {
        case WashLayout::vertical:
        {
            const float t = std::clamp(wv, 0.0f, 1.0f);
            return t < 0.5f ? mix(kind.a, kind.b, smoothstep(0.0f, 0.5f, t)) : mix(kind.b, kind.c, smoothstep(0.5f, 1.0f, t));
        }
        case WashLayout::diagonal:
        {
            const float t = std::clamp((wu * aspect + wv) / (aspect + 1.0f), 0.0f, 1.0f);
            return t < 0.5f ? mix(kind.a, kind.b, smoothstep(0.0f, 0.5f, t)) : mix(kind.b, kind.c, smoothstep(0.5f, 1.0f, t));
        }
        case WashLayout::split:
            return mix(kind.a, kind.b, smoothstep(0.25f, 0.75f, wu + 0.1f * (wv - 0.5f)));
        case WashLayout::leak:
        {
            const float d = std::hypot(wu * aspect, wv) / std::hypot(aspect, 1.0f);
            const Rgb glow = mix(kind.b, kind.c, smoothstep(0.0f, 0.45f, d));
            return mix(glow, kind.a, smoothstep(0.1f, 0.8f, d));
        }
        case WashLayout::streaks:
        {
            float light = 0.0f;
            for (int i = 0; i < 4; ++i)
            {
                const float centre = 0.15f + 0.7f * hashUnit(i, 1, seed), width = 0.04f + 0.12f * hashUnit(i, 2, seed);
                const float across = wu - centre - 0.35f * (wv - 0.5f);
                light = std::max(light, std::exp(-(across * across) / (width * width)) * (0.6f + 0.4f * hashUnit(i, 3, seed)));
            }
            const Rgb hot = mix(kind.b, kind.c, smoothstep(0.6f, 1.0f, light));
            return mix(kind.a, hot, smoothstep(0.05f, 0.7f, light));
        }
        case WashLayout::prism:
            return hueColour(0.9f * (wu + 0.3f * wv));
        case WashLayout::clouds:
        {
            const float n1 = 0.5f + 0.5f * fbm(wu * aspect * 2.2f, wv * 2.2f, 5, 0.55f, seed + 3u);
            const float n2 = 0.5f + 0.5f * fbm(wu * aspect * 3.5f + 9.0f, wv * 3.5f, 4, 0.5f, seed + 4u);
            return mix(mix(kind.c, kind.a, smoothstep(0.3f, 0.6f, n1)), kind.b, smoothstep(0.55f, 0.8f, n2));
        }
        case WashLayout::blobs:
            break;
    }
    Rgb colour = mix(kind.c, kind.a, 0.35f);
    for (int i = 0; i < 9; ++i)
    {
        const float cx = hashUnit(i, 11, seed) * aspect, cy = hashUnit(i, 12, seed);
        const float r = 0.15f + 0.25f * hashUnit(i, 13, seed);
        const float d = std::hypot(wu * aspect - cx, wv - cy);
        const Rgb& paint = i % 3 == 0 ? kind.a : i % 3 == 1 ? kind.b : kind.c;
        colour = mix(colour, paint, 0.85f * (1.0f - smoothstep(r * 0.3f, r, d)));
    }
    return colour;
}

SxImageRgbaBytes drawWash(int number, int w, int h)
{
    const WashKind& kind = washKinds[juce::jlimit(0, kWashCount - 1, number - 1)];
    const uint32_t seed = 61000u + (uint32_t) number * 131u;
    const float aspect = (float) w / (float) h;
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float u = ((float) x + 0.5f) / (float) w, v = ((float) y + 0.5f) / (float) h;
            const Rgb c = washColour(kind, u, v, aspect, seed);
            // A faint texture, as of light through a filter.
            const float grain = 4.0f * fbm(u * aspect * 40.0f, v * 40.0f, 2, 0.5f, seed + 8u);
            image.setPixel(SxImageRgbaBytes::packPixel(255, toByte(c.r + grain), toByte(c.g + grain), toByte(c.b + grain)), x, y);
        }
    return image;
}

juce::String entryName(const char* prefix, int number)
{
    return juce::String::formatted("%s_%02d.jpg", prefix, number);
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    for (int i = 1; i <= kGrainCount; ++i)
    {
        generators.add(ResourceEntryDescription::archiveEntry("Toneforge_Grains", entryName("Grain", i), (uint32_t) i,
                                                              kGrainWidth, kGrainHeight),
                       [](const ResourceEntryDescription& desc) {
                           return encodeJpeg(drawGrain((int) desc.seed, desc.width, desc.height), 0.92f);
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Thumbnail_Toneforge_Grains", entryName("Grain", i),
                                                              (uint32_t) i, kThumbnailSize, kThumbnailSize),
                       [](const ResourceEntryDescription& desc) {
                           return encodeJpeg(grainThumbnail((int) desc.seed), 0.92f);
                       });
    }
    for (int i = 1; i <= kWashCount; ++i)
    {
        generators.add(ResourceEntryDescription::archiveEntry("Toneforge_Colors", entryName("Color", i), (uint32_t) i,
                                                              kWashWidth, kWashHeight),
                       [](const ResourceEntryDescription& desc) {
                           return encodeJpeg(drawWash((int) desc.seed, desc.width, desc.height), 0.92f);
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Thumbnail_Toneforge_Colors", entryName("Color", i),
                                                              (uint32_t) i, kThumbnailSize, kThumbnailSize),
                       [](const ResourceEntryDescription& desc) {
                           return encodeJpeg(drawWash((int) desc.seed, desc.width, desc.height), 0.92f);
                       });
    }
    return true;
}();
}
