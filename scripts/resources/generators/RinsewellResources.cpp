// Papers, washes and bloom masks of the watercolour styles, with the
// thumbnails of the washes and blooms.
//
//  - "Rinsewell_Textures": paper-01 .. paper-06, watercolour papers lit from
//    the upper left: cold-pressed, rough, hot-pressed, laid, handmade with
//    long fibres, and a toned recycled sheet.
//  - "Rinsewell_Washes": transparent pigment glazes on white (pools with dark
//    drying rims, graded skies, wet-in-wet mixes, splatters), named by colour
//    family letter and number.
//  - "Rinsewell_Blooms": bloom-01 .. bloom-30, grey masks around 128 (no
//    change) with pale cauliflower blooms and dark rims, salt stars, backruns
//    and drips.
//
// The washes and blooms are drawn in coordinates relative to the picture's
// height, so a thumbnail is the same picture drawn small.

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
using grungenoise::cells;
using grungenoise::fbm;
using grungenoise::gradient;
using grungenoise::hashUnit;
using grungenoise::smoothstep;

constexpr float kPi = 3.14159265358979f;
constexpr int kWashWidth = 1200, kWashHeight = 900;
constexpr int kThumbnailSize = 130;

uint8_t toByte(float v)
{
    return (uint8_t) std::clamp((int) std::lround(v), 0, 255);
}

uint32_t nameSeed(const juce::String& name)
{
    uint32_t h = 2166136261u;
    for (auto c : name)
        h = (h ^ (uint32_t) c) * 16777619u;
    return h;
}

// ---- papers ----------------------------------------------------------------

struct PaperKind
{
    float r, g, b;         // mean colour of the sheet
    float toothSize;       // pixels between the bumps of the tooth
    float toothContrast;   // grey levels of light and shade on the tooth
    float coarseSize;      // a second, larger bump scale (0: none)
    float coarseContrast;
    float grainContrast;   // fine surface grain
    float mottle;          // cloudiness of the pulp (fraction of the colour)
    int shortFibres;       // per megapixel
    int longFibres;        // per megapixel
    float fibreContrast;   // grey levels
    float laidContrast;    // laid and chain lines (0: none)
    int flecks;            // dark specks per megapixel
};

const PaperKind paperKinds[6] = {
    // cold-pressed: medium tooth
    { 243, 239, 229, 7.0f, 20.0f, 22.0f, 8.0f, 4.0f, 0.020f, 180, 8, 8.0f, 0.0f, 4 },
    // rough: large deep tooth
    { 240, 237, 230, 10.0f, 22.0f, 30.0f, 11.0f, 4.0f, 0.024f, 120, 6, 8.0f, 0.0f, 6 },
    // hot-pressed: smooth with a fine grain
    { 247, 246, 241, 3.0f, 6.0f, 0.0f, 0.0f, 3.0f, 0.014f, 260, 4, 7.0f, 0.0f, 2 },
    // laid: cream with laid and chain lines
    { 241, 232, 211, 5.0f, 8.0f, 0.0f, 0.0f, 3.0f, 0.028f, 160, 6, 8.0f, 12.0f, 5 },
    // handmade: long fibres, strong formation
    { 238, 232, 217, 6.0f, 10.0f, 24.0f, 7.0f, 3.0f, 0.05f, 260, 110, 12.0f, 0.0f, 3 },
    // toned recycled: warm tan, flecked
    { 226, 214, 192, 8.0f, 18.0f, 22.0f, 8.0f, 4.0f, 0.035f, 220, 10, 10.0f, 0.0f, 90 },
};

// Adds a fibre, a thin curved stroke of about one pixel, to a grey offset map.
void addFibre(std::vector<float>& map, int w, int h, float x, float y, float angle, float length, float tone,
              float curl, uint32_t seed)
{
    const int steps = juce::jmax(2, (int) (length * 2.0f));
    for (int s = 0; s < steps; ++s)
    {
        const float t = (float) s / (float) (steps - 1);
        // Fibres taper at both ends.
        const float weight = std::sin(kPi * t) * tone;
        const int px = (int) std::floor(x), py = (int) std::floor(y);
        const float fx = x - (float) px, fy = y - (float) py;
        const float corner[4] = { (1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy };
        const int cx[4] = { px, px + 1, px, px + 1 }, cy[4] = { py, py, py + 1, py + 1 };
        for (int k = 0; k < 4; ++k)
            if (cx[k] >= 0 && cy[k] >= 0 && cx[k] < w && cy[k] < h)
                map[(size_t) cy[k] * (size_t) w + (size_t) cx[k]] += weight * corner[k];
        // A gentle bend, about curl radians over the whole fibre.
        angle += curl * 4.0f * gradient(t * 3.0f, (float) (seed & 1023u), seed) / (float) steps;
        x += 0.5f * std::cos(angle);
        y += 0.5f * std::sin(angle);
    }
}

// The felt of the press pushes the bumps of a tooth of that size about:
// the offsets, slow enough to be read from a coarse grid.
void feltOffsets(float x, float y, float size, uint32_t seed, float* out)
{
    out[0] = 0.45f * size * fbm(x / (5.0f * size), y / (5.0f * size), 2, 0.5f, seed);
    out[1] = 0.45f * size * fbm(x / (5.0f * size) + 7.3f, y / (5.0f * size), 2, 0.5f, seed + 1);
}

// A normalised height field (about -1..1) of rounded, irregular bumps of the
// given size at the pushed position (wx, wy).
float bumps(float wx, float wy, float size, uint32_t seed)
{
    const float cell = 1.0f - 2.0f * smoothstep(0.0f, 0.85f, cells(wx / size, wy / (size * 0.85f), seed + 2).f1);
    return 0.6f * cell + 0.4f * fbm(wx / size, wy / size, 2, 0.5f, seed + 3);
}

// Light on a height field from the upper left: its slope, scaled by the
// feature size so that features of any size light alike, squashed to -1..1.
float lit(const std::vector<float>& field, int w, int h, int x, int y, float size)
{
    const auto at = [&](int px, int py) {
        return field[(size_t) std::clamp(py, 0, h - 1) * (size_t) w + (size_t) std::clamp(px, 0, w - 1)];
    };
    const float dx = 0.5f * (at(x + 1, y) - at(x - 1, y)) * size;
    const float dy = 0.5f * (at(x, y + 1) - at(x, y - 1)) * size;
    return std::tanh(0.7071f * (dx + dy) * 0.8f);
}

juce::MemoryBlock makePaper(const ResourceEntryDescription& desc)
{
    const int index = juce::jlimit(0, 5, desc.name.fromFirstOccurrenceOf("paper-", false, false).getIntValue() - 1);
    const PaperKind& kind = paperKinds[index];
    const uint32_t seed = desc.seed;
    const int w = desc.width, h = desc.height;
    const size_t count = (size_t) w * (size_t) h;

    // Slow fields: the felt's offsets of both bump sizes, the laid lines'
    // wobble and the pulp's formation, which clouds the colour.
    const CoarseGrid<6> slow(w, h, 4, [&](float x, float y, float* out) {
        feltOffsets(x, y, kind.toothSize, seed + 10, out);
        if (kind.coarseSize > 0.0f)
            feltOffsets(x, y, kind.coarseSize, seed + 20, out + 2);
        out[4] = 0.8f * fbm(x / 90.0f, y / 90.0f, 2, 0.5f, seed + 6);
        out[5] = kind.mottle * (0.7f * fbm(x / 260.0f, y / 260.0f, 3, 0.5f, seed + 9) + 0.3f * fbm(x / 45.0f, y / 45.0f, 2, 0.5f, seed + 10));
    });

    std::vector<float> tooth(count), coarse(kind.coarseSize > 0.0f ? count : 0), formation(count);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = (size_t) y * (size_t) w + (size_t) x;
            float field[6];
            slow.at(x, y, field);
            const float fx = (float) x, fy = (float) y;
            float v = bumps(fx + field[0], fy + field[1], kind.toothSize, seed + 10);
            if (kind.laidContrast > 0.0f)
                v = 0.5f * v + 0.5f * std::sin(2.0f * kPi * (fy + field[4]) / 6.5f);
            tooth[i] = v;
            if (! coarse.empty())
                coarse[i] = bumps(fx + field[2], fy + field[3], kind.coarseSize, seed + 20);
            formation[i] = field[5];
        }

    // Fibres and flecks, as grey offsets.
    std::vector<float> fibres(count, 0.0f);
    const float megapixels = (float) count / 1.0e6f;
    uint32_t counter = 0;
    const auto next = [&] { return hashUnit((int) counter++, 17, seed + 8); };
    const int shortCount = (int) ((float) kind.shortFibres * megapixels);
    for (int i = 0; i < shortCount; ++i)
    {
        const float tone = (next() < 0.65f ? -1.0f : 0.8f) * kind.fibreContrast * (0.5f + next());
        addFibre(fibres, w, h, next() * (float) w, next() * (float) h, next() * 2.0f * kPi, 6.0f + 22.0f * next(),
                 tone, 0.8f, seed + (uint32_t) i);
    }
    const int longCount = (int) ((float) kind.longFibres * megapixels);
    for (int i = 0; i < longCount; ++i)
    {
        const float tone = (next() < 0.5f ? -1.0f : 1.0f) * kind.fibreContrast * (0.4f + 0.6f * next());
        addFibre(fibres, w, h, next() * (float) w, next() * (float) h, next() * 2.0f * kPi, 90.0f + 260.0f * next(),
                 tone, 2.0f, seed + 5000u + (uint32_t) i);
    }
    const int fleckCount = (int) ((float) kind.flecks * megapixels);
    for (int i = 0; i < fleckCount; ++i)
    {
        const float fx = next() * (float) w, fy = next() * (float) h, radius = 0.6f + 1.6f * next();
        const float tone = -(25.0f + 45.0f * next());
        for (int y = (int) (fy - radius - 1); y <= (int) (fy + radius + 1); ++y)
            for (int x = (int) (fx - radius - 1); x <= (int) (fx + radius + 1); ++x)
            {
                if (x < 0 || y < 0 || x >= w || y >= h)
                    continue;
                const float d = std::hypot((float) x - fx, (float) y - fy);
                fibres[(size_t) y * (size_t) w + (size_t) x] += tone * (1.0f - smoothstep(radius * 0.5f, radius, d));
            }
    }

    // Light and shade of the bumps, fibres, grain; chain lines show as faint
    // darker bands of laid paper.
    SxImageRgbaBytes paper(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = (size_t) y * (size_t) w + (size_t) x;
            const float fx = (float) x, fy = (float) y;
            float offset = kind.toothContrast * lit(tooth, w, h, x, y, kind.toothSize) + 0.3f * kind.toothContrast * tooth[i];
            if (! coarse.empty())
                offset += kind.coarseContrast * lit(coarse, w, h, x, y, kind.coarseSize) + 0.3f * kind.coarseContrast * coarse[i];
            offset += kind.grainContrast * fbm(fx / 1.6f, fy / 1.6f, 2, 0.5f, seed + 5) + fibres[i];
            if (kind.laidContrast > 0.0f)
            {
                const float chain = std::fmod(fx + 3.0f * fbm(fy / 200.0f, 0.5f, 2, 0.5f, seed + 7) + 5000.0f, 168.0f);
                offset -= kind.laidContrast * std::exp(-((chain - 84.0f) * (chain - 84.0f)) / 5.0f);
            }
            const float k = 1.0f + formation[i];
            paper.setPixel(SxImageRgbaBytes::packPixel(255, toByte(kind.r * k + offset), toByte(kind.g * k + offset),
                                                       toByte(kind.b * k + offset * 1.05f)),
                           x, y);
        }
    return encodeJpeg(paper, 0.92f);
}

// ---- washes ----------------------------------------------------------------

struct Pigment
{
    float r, g, b; // the light each channel lets through at full strength
};

// Colour families, by the first letter of a wash's name.
const std::array<std::array<Pigment, 3>, 7> families = { {
    // A: earth: yellow ochre, burnt sienna, rose madder
    { { { 0.93f, 0.72f, 0.30f }, { 0.78f, 0.40f, 0.20f }, { 0.90f, 0.48f, 0.55f } } },
    // B: blues: ultramarine, cerulean, indigo
    { { { 0.30f, 0.40f, 0.88f }, { 0.35f, 0.70f, 0.90f }, { 0.30f, 0.34f, 0.55f } } },
    // C: greens: sap green, viridian, lemon
    { { { 0.48f, 0.70f, 0.25f }, { 0.20f, 0.62f, 0.55f }, { 0.97f, 0.90f, 0.30f } } },
    // D: roses and violets
    { { { 0.92f, 0.35f, 0.58f }, { 0.58f, 0.38f, 0.80f }, { 0.96f, 0.62f, 0.72f } } },
    // E: sunset: orange, scarlet, gold
    { { { 0.98f, 0.62f, 0.22f }, { 0.93f, 0.30f, 0.25f }, { 0.98f, 0.82f, 0.30f } } },
    // F: neutrals: grey-blue, sepia, warm grey
    { { { 0.52f, 0.58f, 0.68f }, { 0.64f, 0.52f, 0.42f }, { 0.72f, 0.70f, 0.66f } } },
    // G: mixed primaries: blue, yellow, rose
    { { { 0.35f, 0.55f, 0.90f }, { 0.98f, 0.85f, 0.30f }, { 0.92f, 0.40f, 0.55f } } },
} };

struct Rgb
{
    float r = 1.0f, g = 1.0f, b = 1.0f;

    // A glaze of the pigment with the given density laid over.
    void glaze(const Pigment& p, float density)
    {
        r *= 1.0f - density * (1.0f - p.r);
        g *= 1.0f - density * (1.0f - p.g);
        b *= 1.0f - density * (1.0f - p.b);
    }
};

// A pool of paint: coverage with a soft body and a darker drying rim where
// the wet edge stood, and granulation where the pigment settled.
float pool(float field, float threshold, float softness, float rim)
{
    const float inside = smoothstep(threshold - softness, threshold + softness, field);
    const float edge = std::exp(-((field - threshold) * (field - threshold)) / (softness * softness * 0.7f));
    return inside * (0.62f + 0.38f * smoothstep(threshold, threshold + 0.45f, field)) + rim * edge * inside;
}

// The wash named name, drawn at width x height (v runs 0..1 down the
// picture, u 0..width / height across).
SxImageRgbaBytes drawWash(const juce::String& name, int width, int height)
{
    const int family = juce::jlimit(0, 6, (int) (name[0] - 'A'));
    const int number = name.substring(1).getIntValue();
    const uint32_t seed = nameSeed(name);
    const auto& pigments = families[(size_t) family];
    const int layout = number % 5;
    // Which pigment leads, so that washes of one family differ.
    const int lead = number % 3;
    const Pigment& first = pigments[(size_t) lead];
    const Pigment& second = pigments[(size_t) ((lead + 1) % 3)];
    const Pigment& third = pigments[(size_t) ((lead + 2) % 3)];
    const float aspect = (float) width / (float) height;

    // Splatter drops, relative to the height.
    struct Drop
    {
        float u, v, radius;
    };
    std::vector<Drop> drops;
    if (layout == 3)
        for (int i = 0; i < 70; ++i)
            drops.push_back({ hashUnit(i, 3, seed) * aspect, hashUnit(i, 4, seed),
                              0.004f + 0.035f * std::pow(hashUnit(i, 5, seed), 3.0f) });

    // The three glazes' densities, without the granulation; they vary slowly
    // enough to be read from a grid of every other pixel.
    const auto densities = [&](float px, float py, float* d) {
        const float u = (px + 0.5f) / (float) height, v = (py + 0.5f) / (float) height;
        // Water moves the paint: every field is read through a warp.
        const float wu = u + 0.10f * fbm(u * 2.2f, v * 2.2f, 4, 0.5f, seed + 1);
        const float wv = v + 0.10f * fbm(u * 2.2f + 5.1f, v * 2.2f, 4, 0.5f, seed + 2);
        switch (layout)
        {
        case 0: // large pools of two colours with a third dropped in
        {
            d[0] = 0.9f * pool(fbm(wu * 1.6f, wv * 1.6f, 5, 0.5f, seed + 4), -0.05f, 0.05f, 0.35f);
            d[1] = 0.8f * pool(fbm(wu * 1.9f + 3.0f, wv * 1.9f, 5, 0.5f, seed + 5), 0.12f, 0.05f, 0.4f);
            d[2] = 0.7f * pool(fbm(wu * 3.4f, wv * 3.4f + 2.0f, 4, 0.5f, seed + 6), 0.3f, 0.04f, 0.5f);
            break;
        }
        case 1: // graded sky: strong at the top, fading down, a second colour low
        {
            const float edge = 0.08f * fbm(wu * 3.0f, 0.0f, 4, 0.5f, seed + 7);
            const float top = 1.0f - smoothstep(0.05f, 0.75f + edge, wv);
            d[0] = 0.85f * top * (0.8f + 0.2f * fbm(wu * 5.0f, wv * 5.0f, 3, 0.5f, seed + 8));
            const float low = smoothstep(0.55f + edge, 0.95f, wv);
            d[1] = 0.7f * low;
            d[2] = 0.55f * pool(fbm(wu * 2.5f, wv * 2.5f, 5, 0.5f, seed + 9), 0.28f, 0.05f, 0.45f);
            break;
        }
        case 2: // wet-in-wet: colours bleeding into each other, no hard edges
        {
            const float a = 0.5f + 0.5f * fbm(wu * 1.3f, wv * 1.3f, 4, 0.5f, seed + 10);
            const float b = 0.5f + 0.5f * fbm(wu * 1.3f + 9.0f, wv * 1.3f, 4, 0.5f, seed + 11);
            d[0] = 0.95f * smoothstep(0.35f, 0.8f, a);
            d[1] = 0.85f * smoothstep(0.4f, 0.85f, b);
            d[2] = 0.6f * smoothstep(0.55f, 0.9f, 1.0f - 0.5f * (a + b));
            break;
        }
        case 3: // a light wash with splatters
        {
            d[0] = 0.5f * pool(fbm(wu * 1.4f, wv * 1.4f, 5, 0.5f, seed + 12), -0.15f, 0.06f, 0.3f);
            float splash = 0.0f;
            for (const auto& drop : drops)
            {
                const float du = (u - drop.u) / drop.radius, dv = (v - drop.v) / drop.radius;
                const float r2 = du * du + dv * dv;
                if (r2 > 4.0f)
                    continue;
                const float wobble = 1.0f + 0.2f * gradient(du * 2.0f, dv * 2.0f, seed + 13);
                const float s = std::sqrt(r2) / wobble;
                splash = std::max(splash, pool(1.0f - s, 0.0f, 0.08f, 0.5f));
            }
            d[1] = 0.85f * splash;
            d[2] = 0.55f * pool(fbm(wu * 2.8f, wv * 2.8f, 4, 0.5f, seed + 14), 0.32f, 0.05f, 0.45f);
            break;
        }
        default: // diagonal strokes of a wide brush
        {
            const float along = (wu + wv) * 0.7071f, across = (wu - wv) * 0.7071f;
            const float band = std::sin(across * 9.0f + 2.0f * fbm(along * 2.0f, across, 3, 0.5f, seed + 15));
            const float stroke = pool(band + 0.3f * fbm(wu * 6.0f, wv * 6.0f, 3, 0.5f, seed + 16), 0.15f, 0.07f, 0.4f);
            d[0] = 0.8f * stroke;
            const float band2 = std::sin(across * 6.0f + 1.7f + 2.0f * fbm(along * 2.0f + 4.0f, across, 3, 0.5f, seed + 17));
            d[1] = 0.6f * pool(band2, 0.45f, 0.07f, 0.45f);
            d[2] = 0.4f * smoothstep(0.2f, 0.9f, 0.5f + 0.5f * fbm(wu, wv, 3, 0.5f, seed + 18));
            break;
        }
        }
    };
    const CoarseGrid<3> glazes(width, height, 2, densities);

    SxImageRgbaBytes wash(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float u = ((float) x + 0.5f) / (float) height, v = ((float) y + 0.5f) / (float) height;
            // Pigment settles in the paper's valleys.
            const float granulation = 0.78f + 0.22f * (0.5f + 0.5f * fbm(u * 260.0f, v * 260.0f, 2, 0.5f, seed + 3));
            float d[3];
            glazes.at(x, y, d);
            Rgb c;
            c.glaze(first, granulation * d[0]);
            c.glaze(second, granulation * d[1]);
            c.glaze(third, granulation * d[2]);
            wash.setPixel(SxImageRgbaBytes::packPixel(255, toByte(255.0f * c.r), toByte(255.0f * c.g), toByte(255.0f * c.b)),
                          x, y);
        }
    return wash;
}

// ---- blooms ----------------------------------------------------------------

// Grey values below 128 lighten the paint in the "Normal" style, above darken it.
SxImageAlphaByte drawBloom(int number, int width, int height)
{
    const uint32_t seed = 9000u + (uint32_t) number * 7919u;
    const float aspect = (float) width / (float) height;
    std::vector<float> value((size_t) width * (size_t) height, 0.0f);
    const auto at = [&](int x, int y) -> float& { return value[(size_t) y * (size_t) width + (size_t) x]; };
    const float pixel = 1.0f / (float) height;
    uint32_t counter = 0;
    const auto next = [&] { return hashUnit((int) counter++, number, seed); };

    // Adds a bloom: a pale body whose edge is pushed out in cauliflower lobes,
    // and a narrow dark rim where the water stopped.
    const auto addBloom = [&](float cu, float cv, float radius, float paleness, float rimDarkness, float lobes) {
        const uint32_t s = seed + counter * 31u;
        const int x0 = std::max(0, (int) ((cu - 1.6f * radius) * (float) height));
        const int x1 = std::min(width - 1, (int) ((cu + 1.6f * radius) * (float) height));
        const int y0 = std::max(0, (int) ((cv - 1.6f * radius) * (float) height));
        const int y1 = std::min(height - 1, (int) ((cv + 1.6f * radius) * (float) height));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const float u = ((float) x + 0.5f) * pixel, v = ((float) y + 0.5f) * pixel;
                const float du = (u - cu) / radius, dv = (v - cv) / radius;
                const float d = std::sqrt(du * du + dv * dv);
                if (d > 1.6f)
                    continue;
                // The edge wanders: large lobes, smaller lobes on the lobes.
                const float reach = 1.0f + lobes * (0.26f * fbm(du * 1.6f, dv * 1.6f, 3, 0.5f, s)
                                                    + 0.11f * fbm(du * 6.0f, dv * 6.0f, 3, 0.5f, s + 1)
                                                    + 0.04f * fbm(du * 22.0f, dv * 22.0f, 2, 0.5f, s + 2));
                const float t = d / reach;
                if (t > 1.25f)
                    continue;
                const float body = 1.0f - smoothstep(0.85f, 1.0f, t);
                // The rim is uneven: heavier where more paint was pushed out.
                const float rimWeight = 0.55f + 0.45f * gradient(du * 4.0f, dv * 4.0f, s + 3);
                const float rim = rimWeight * std::exp(-((t - 0.99f) * (t - 0.99f)) / 0.0007f);
                // The body is palest near the rim, where the water pushed the paint out,
                // and mottled where it dried unevenly.
                const float mottled = 0.75f + 0.25f * fbm(u * 9.0f, v * 9.0f, 2, 0.5f, s + 4);
                const float pale = paleness * body * mottled * (0.55f + 0.45f * smoothstep(0.1f, 0.95f, t));
                at(x, y) = std::min(at(x, y), -pale) + rimDarkness * rim * (t > 0.9f ? 1.0f : 0.0f);
            }
    };

    // Salt: small pale stars where salt crystals drew the paint away.
    const auto addSalt = [&](int count, float size) {
        for (int i = 0; i < count; ++i)
        {
            const float cu = next() * aspect, cv = next(), radius = size * (0.4f + next());
            const int x0 = std::max(0, (int) ((cu - 2.0f * radius) * (float) height));
            const int x1 = std::min(width - 1, (int) ((cu + 2.0f * radius) * (float) height));
            const int y0 = std::max(0, (int) ((cv - 2.0f * radius) * (float) height));
            const int y1 = std::min(height - 1, (int) ((cv + 2.0f * radius) * (float) height));
            const float spin = next() * 6.283f;
            const int points = 5 + (int) (next() * 4.0f);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    const float du = (((float) x + 0.5f) * pixel - cu) / radius;
                    const float dv = (((float) y + 0.5f) * pixel - cv) / radius;
                    const float d = std::sqrt(du * du + dv * dv);
                    // A soft burst with feathered points.
                    const float star = 0.78f + 0.14f * std::cos((float) points * std::atan2(dv, du) + spin)
                                       + 0.12f * gradient(du * 5.0f, dv * 5.0f, seed + (uint32_t) i);
                    const float t = d / star;
                    const float pale = 55.0f * (1.0f - smoothstep(0.15f, 1.0f, t));
                    at(x, y) = std::min(at(x, y), -pale) + 10.0f * std::exp(-((t - 1.05f) * (t - 1.05f)) / 0.01f);
                }
        }
    };

    const int kind = (number - 1) % 6;
    switch (kind)
    {
    case 0: // a few large blooms
        for (int i = 0, n = 3 + (int) (next() * 3.0f); i < n; ++i)
            addBloom(next() * aspect, next(), 0.16f + 0.2f * next(), 60.0f + 30.0f * next(), 95.0f, 1.0f);
        break;
    case 1: // many medium blooms
        for (int i = 0, n = 10 + (int) (next() * 10.0f); i < n; ++i)
            addBloom(next() * aspect, next(), 0.06f + 0.1f * next(), 50.0f + 30.0f * next(), 80.0f, 1.0f);
        break;
    case 2: // salt over a couple of soft blooms
        for (int i = 0; i < 2; ++i)
            addBloom(next() * aspect, next(), 0.25f + 0.15f * next(), 35.0f, 45.0f, 0.8f);
        addSalt(70 + (int) (next() * 90.0f), 0.016f + 0.012f * next());
        break;
    case 3: // backruns: huge blooms whose centres lie outside the picture
        for (int i = 0, n = 2 + (int) (next() * 2.0f); i < n; ++i)
        {
            const float side = next();
            const float cu = side < 0.5f ? (side < 0.25f ? -0.3f : aspect + 0.3f) : next() * aspect;
            const float cv = side < 0.5f ? next() : (side < 0.75f ? -0.3f : 1.3f);
            addBloom(cu, cv, 0.6f + 0.4f * next(), 55.0f, 100.0f, 1.2f);
        }
        break;
    case 4: // blooms inside blooms
        for (int i = 0, n = 3 + (int) (next() * 2.0f); i < n; ++i)
        {
            const float cu = next() * aspect, cv = next(), r = 0.2f + 0.15f * next();
            addBloom(cu, cv, r, 45.0f, 80.0f, 1.0f);
            addBloom(cu + (next() - 0.5f) * r, cv + (next() - 0.5f) * r, r * 0.45f, 75.0f, 90.0f, 1.1f);
        }
        break;
    default: // a few blooms and a scatter of small ones
        for (int i = 0, n = 2 + (int) (next() * 2.0f); i < n; ++i)
            addBloom(next() * aspect, next(), 0.18f + 0.15f * next(), 55.0f, 90.0f, 1.0f);
        for (int i = 0, n = 25 + (int) (next() * 20.0f); i < n; ++i)
            addBloom(next() * aspect, next(), 0.015f + 0.03f * next(), 45.0f, 60.0f, 0.7f);
        break;
    }

    // The paint's own unevenness under the blooms.
    const CoarseGrid<1> mottle(width, height, 4, [&](float x, float y, float* out) {
        out[0] = 12.0f * fbm((x + 0.5f) * pixel * 3.0f, (y + 0.5f) * pixel * 3.0f, 4, 0.5f, seed + 99);
    });
    SxImageAlphaByte mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float unevenness;
            mottle.at(x, y, &unevenness);
            mask.setPixel(toByte(128.0f + at(x, y) + unevenness), x, y);
        }
    return mask;
}

// ---- entries ---------------------------------------------------------------

// The centre square of a picture drawn at twice the thumbnail's height,
// averaged down to the thumbnail.
template <typename Pixel, typename Image, typename Draw>
juce::MemoryBlock thumbnailOf(Draw draw, Pixel readPixel)
{
    const int side = 2 * kThumbnailSize;
    const int width = side * kWashWidth / kWashHeight;
    const Image whole = draw(width, side);
    const int x0 = (width - side) / 2;
    Image thumbnail(kThumbnailSize, kThumbnailSize);
    for (int y = 0; y < kThumbnailSize; ++y)
        for (int x = 0; x < kThumbnailSize; ++x)
            readPixel(thumbnail, whole, x, y, x0 + 2 * x, 2 * y);
    return encodePng(thumbnail);
}

void averageRgba(SxImageRgbaBytes& out, const SxImageRgbaBytes& in, int x, int y, int sx, int sy)
{
    int sums[4] = {};
    for (int k = 0; k < 4; ++k)
    {
        const uint8_t* p = in.rowPointer(sy + k / 2) + 4 * (sx + k % 2);
        for (int c = 0; c < 4; ++c)
            sums[c] += p[c];
    }
    out.setPixel(SxImageRgbaBytes::packPixel((uint32_t) ((sums[0] + 2) / 4), (uint32_t) ((sums[1] + 2) / 4),
                                             (uint32_t) ((sums[2] + 2) / 4), (uint32_t) ((sums[3] + 2) / 4)),
                 x, y);
}

// Blooms are shown with their contrast raised, so that the faint masks read.
void averageMask(SxImageAlphaByte& out, const SxImageAlphaByte& in, int x, int y, int sx, int sy)
{
    const int sum = in.getPixel(sx, sy) + in.getPixel(sx + 1, sy) + in.getPixel(sx, sy + 1) + in.getPixel(sx + 1, sy + 1);
    out.setPixel(toByte(128.0f + 1.6f * ((float) sum / 4.0f - 128.0f)), x, y);
}

const char* const washNames[] = { "A10", "A14", "A17", "B03", "B08", "B15", "C05", "C12", "C19", "D02", "D09",
                                  "D16", "E04", "E11", "E20", "F06", "F13", "F18", "G01", "G07", "G22" };
constexpr int kBloomCount = 30;

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    for (int i = 1; i <= 6; ++i)
        generators.add(ResourceEntryDescription::archiveEntry("Rinsewell_Textures",
                                                              juce::String::formatted("paper-%02d.jpg", i),
                                                              31000u + (uint32_t) i, 2400, 1800),
                       makePaper);

    for (const char* name : washNames)
    {
        const juce::String file = juce::String(name) + ".jpg";
        generators.add(ResourceEntryDescription::archiveEntry("Rinsewell_Washes", file, 0, kWashWidth, kWashHeight),
                       [](const ResourceEntryDescription& desc) {
                           return encodeJpeg(drawWash(desc.name.upToFirstOccurrenceOf(".", false, false), desc.width,
                                                      desc.height),
                                             0.92f);
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Rinsewell_Thumbnail_Washes", file, 0, kThumbnailSize,
                                                              kThumbnailSize),
                       [](const ResourceEntryDescription& desc) {
                           const juce::String wash = desc.name.upToFirstOccurrenceOf(".", false, false);
                           return thumbnailOf<decltype(&averageRgba), SxImageRgbaBytes>(
                               [&wash](int w, int h) { return drawWash(wash, w, h); }, &averageRgba);
                       });
    }

    for (int i = 1; i <= kBloomCount; ++i)
    {
        const juce::String file = juce::String::formatted("bloom-%02d.png", i);
        generators.add(ResourceEntryDescription::archiveEntry("Rinsewell_Blooms", file, (uint32_t) i, kWashWidth,
                                                              kWashHeight),
                       [](const ResourceEntryDescription& desc) {
                           return encodePng(drawBloom((int) desc.seed, desc.width, desc.height));
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Rinsewell_Thumbnail_Blooms", file, (uint32_t) i,
                                                              kThumbnailSize, kThumbnailSize),
                       [](const ResourceEntryDescription& desc) {
                           const int number = (int) desc.seed;
                           return thumbnailOf<decltype(&averageMask), SxImageAlphaByte>(
                               [number](int w, int h) { return drawBloom(number, w, h); }, &averageMask);
                       });
    }
    return true;
}();
}
