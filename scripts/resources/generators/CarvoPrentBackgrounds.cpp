// The papers of "Carvo_Prent_Backgrounds" and their thumbnails, which the
// woodblock styles print their colours onto with a multiply blend: six wood
// surfaces (pale pine, birch ply, oak with its pores, cherry, weathered grey
// boards and knotty cedar, each with its growth rings, cathedral figure and
// fibre streaks) and six papers and cloths (fibrous washi, rice paper, kraft,
// graph paper, primed canvas and a coarse linen weave).

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "CoarseGrid.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

using namespace grungenoise;

namespace
{
constexpr int kWidth = 1800;
constexpr int kHeight = 1200;
constexpr int kThumbnailSize = 130;

struct Rgb
{
    float r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

Rgb scaled(const Rgb& c, float k)
{
    return { c.r * k, c.g * k, c.b * k };
}

uint32_t packed(const Rgb& c)
{
    const auto byte = [](float v) { return (uint32_t) std::clamp((int) std::lround(v), 0, 255); };
    return SxImageRgbaBytes::packPixel(255, byte(c.r), byte(c.g), byte(c.b));
}

// ---------------------------------------------------------------------------
// Wood.

struct Wood
{
    Rgb early, late;   // the light spring wood and the dark summer band of each ring
    float spacing;     // ring spacing in pixels
    float lateShare;   // how much of the ring the dark band takes (0..1)
    float contrast;    // strength of the rings
    float figure;      // how strongly the rings arch into a cathedral figure
    float streaks;     // fibre streaks along the grain
    float pores;       // open pores (oak)
    int knots;         // knots on the board
    int boards;        // boards side by side (joints between them)
    float weathering;  // grey, raised grain and checks of old boards
};

// clang-format off
const Wood kWoods[6] = {
    { { 232, 210, 170 }, { 196, 150, 98 },  26.0f, 0.35f, 0.75f, 1.0f, 0.35f, 0.0f, 1, 1, 0.0f },  // pine
    { { 236, 220, 190 }, { 214, 188, 148 }, 44.0f, 0.45f, 0.55f, 1.6f, 0.25f, 0.0f, 0, 1, 0.0f },  // birch ply
    { { 220, 192, 148 }, { 172, 134, 88 },  15.0f, 0.3f,  0.7f,  0.7f, 0.45f, 1.0f, 0, 2, 0.0f },  // oak
    { { 228, 180, 140 }, { 188, 124, 88 },  21.0f, 0.35f, 0.6f,  0.9f, 0.3f,  0.2f, 0, 1, 0.0f },  // cherry
    { { 206, 200, 190 }, { 146, 140, 130 }, 18.0f, 0.4f,  0.8f,  0.6f, 0.7f,  0.0f, 1, 3, 1.0f },  // weathered boards
    { { 234, 204, 172 }, { 198, 144, 112 }, 30.0f, 0.4f,  0.7f,  1.2f, 0.35f, 0.0f, 3, 1, 0.0f },  // cedar
};
// clang-format on

struct Knot
{
    float x, y, radius;
};

SxImageRgbaBytes paintWood(const Wood& wood, uint32_t seed)
{
    Dice dice(seed);
    const int w = kWidth, h = kHeight;
    std::vector<Knot> knots;
    for (int k = 0; k < wood.knots; ++k)
        knots.push_back({ dice.range(0.15f, 0.85f) * (float) w, dice.range(0.2f, 0.8f) * (float) h,
                          dice.range(18.0f, 34.0f) });
    const float boardHeight = (float) h / (float) wood.boards;
    std::vector<float> boardOffset, boardShade, boardHeart;
    for (int b = 0; b < wood.boards; ++b)
    {
        boardOffset.push_back(dice.range(0.0f, 40.0f));
        boardShade.push_back(dice.range(0.95f, 1.04f));
        // Each board's heart lies beyond one of its ends, so its rings arch
        // once across it.
        boardHeart.push_back(dice.next() < 0.5f ? dice.range(-0.9f, -0.3f) * (float) w
                                                : dice.range(1.3f, 1.9f) * (float) w);
    }

    // Slow fields: the wander of the grain, colour bands along the board,
    // the weathering.
    const CoarseGrid<3> slow(w, h, 6, [seed](float x, float y, float* out) {
        out[0] = 30.0f * fbm(x / 900.0f, y / 300.0f, 4, 0.5f, seed + 1u);
        out[1] = fbm(x / 1400.0f, y / 45.0f, 4, 0.55f, seed + 2u);
        out[2] = fbm(x / 240.0f, y / 90.0f, 4, 0.6f, seed + 3u);
    });

    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
    {
        const int board = std::min(wood.boards - 1, (int) ((float) y / boardHeight));
        const float boardY = (float) y - (float) board * boardHeight;
        for (int x = 0; x < w; ++x)
        {
            float field[3];
            slow.at(x, y, field);
            const float fx = (float) x, fy = (float) y;

            // The grain flows round each knot like a stream round a stone.
            float across = boardY - 0.5f * boardHeight + field[0]
                           + 3.0f * fbm(fx / 200.0f, fy / 40.0f, 3, 0.5f, seed + 4u);
            float knotRing = -1.0f, knotCore = 0.0f;
            for (const auto& knot : knots)
            {
                const float dx = (fx - knot.x) * 0.45f, dy = fy - knot.y;
                const float r2 = dx * dx + dy * dy, R = knot.radius * 1.6f;
                if (r2 > R * R)
                    across -= dy * R * R / r2;
                else
                    across -= dy;
                const float r = std::sqrt(r2);
                if (r < knot.radius * 1.25f)
                {
                    knotRing = r / (knot.radius * 0.22f);
                    knotCore = std::max(knotCore, 1.0f - smoothstep(knot.radius * 0.8f, knot.radius * 1.25f, r));
                }
            }

            // Distance from the heart of the log, squeezed along the grain;
            // rings of uneven width, year after year.
            const float along = (fx - boardHeart[(size_t) board]) / (float) w;
            const float distance = std::sqrt(across * across + wood.figure * wood.figure * along * along * 4.0e4f);
            float rings = distance / wood.spacing + boardOffset[(size_t) board]
                          + 1.2f * fbm(distance / (wood.spacing * 7.0f), (float) board * 3.1f, 3, 0.5f, seed + 5u);
            if (knotCore > 0.0f)
                rings = rings * (1.0f - knotCore) + knotRing * knotCore;

            // Spring wood lightens at the ring's start; the dark summer band
            // comes on quickly and ends sharply at the next ring.
            const float ring = rings - std::floor(rings);
            const float late = smoothstep(1.0f - wood.lateShare, 1.0f - wood.lateShare * 0.55f, ring)
                               * (1.0f - smoothstep(0.965f, 1.0f, ring));
            Rgb c = mix(wood.early, wood.late, late * wood.contrast);

            // Fibres: fine lines and streaks along the grain.
            const float streak = fbm(fx / 260.0f, fy / 2.4f, 3, 0.55f, seed + 6u);
            // Two staggered lattices, so that no lattice column shows.
            const float line = std::max(0.0f, 0.7f * (gradient(fx / 120.0f, fy / 0.9f, seed + 7u)
                                                      + gradient(fx / 120.0f + 0.5f, fy / 0.9f + 17.3f, seed + 10u))
                                                  - 0.35f);
            c = scaled(c, 1.0f - wood.streaks * (0.09f * streak + 0.22f * line));
            // Pores: short dark dashes in the spring wood.
            if (wood.pores > 0.0f)
            {
                const float pore = gradient(fx / 7.0f, fy / 1.1f, seed + 8u);
                if (pore > 0.5f)
                    c = scaled(c, 1.0f - wood.pores * 0.22f * (pore - 0.5f) / 0.5f * (1.0f - 0.6f * late));
            }
            c = scaled(c, (1.0f + 0.06f * field[1]) * boardShade[(size_t) board]);
            if (knotCore > 0.0f)
                c = mix(c, scaled(mix(c, wood.late, 0.8f), 0.85f), knotCore * 0.6f);

            if (wood.weathering > 0.0f)
            {
                // Greyed and raised grain, with fine checks along it.
                const float grey = (c.r + c.g + c.b) / 3.0f;
                c = mix(c, { grey, grey, grey * 0.98f }, 0.55f * wood.weathering);
                const float check = 1.0f - std::fabs(gradient(fx / 520.0f, fy / 3.0f, seed + 9u));
                const float open = smoothstep(0.1f, 0.5f, field[2]);
                c = scaled(c, 1.0f - 0.45f * open * smoothstep(0.95f, 0.99f, check));
                c = scaled(c, 1.0f + 0.05f * field[2]);
            }

            // Joints between the boards.
            if (wood.boards > 1)
            {
                const float joint = std::min(boardY, boardHeight - boardY);
                c = scaled(c, 0.5f + 0.5f * smoothstep(0.0f, 3.5f, joint));
            }
            image.setPixel(packed(c), x, y);
        }
    }
    return image;
}

// ---------------------------------------------------------------------------
// Papers and cloths.

// Cloudy formation of paper and a faint grain of pulp.
float formation(float x, float y, uint32_t seed, float cloud, float grain)
{
    return cloud * fbm(x / 160.0f, y / 160.0f, 5, 0.55f, seed) + grain * (hashUnit((int) x, (int) y, seed + 9u) - 0.5f);
}

SxImageRgbaBytes paintFibrePaper(const Rgb& tint, uint32_t seed, int longFibres, int shortFibres, float cloud,
                                 int flecks, float fibreDepth)
{
    Dice dice(seed);
    const int w = kWidth, h = kHeight;
    Field light(w, h), dark(w, h);
    // Long kozo-like fibres show lighter and a little darker than the sheet.
    drawFibres(light, dice, longFibres, 60.0f, 260.0f, 1.3f, 0.3f, 0.7f);
    drawFibres(dark, dice, longFibres / 3, 40.0f, 180.0f, 1.1f, 0.2f, 0.5f);
    drawFibres(dark, dice, shortFibres, 6.0f, 24.0f, 0.9f, 0.15f, 0.4f);
    for (int i = 0; i < flecks; ++i)
        dark.disc(dice.range(0.0f, (float) w), dice.range(0.0f, (float) h), dice.range(0.6f, 2.2f),
                  dice.range(0.4f, 0.9f), 0.3f);
    light.blur(1);
    const CoarseGrid<1> clouds(w, h, 4, [seed, cloud](float x, float y, float* out) {
        out[0] = cloud * fbm(x / 160.0f, y / 160.0f, 5, 0.55f, seed);
    });
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float c0;
            clouds.at(x, y, &c0);
            const float k = 1.0f + c0 + 0.012f * (hashUnit(x, y, seed + 9u) - 0.5f) + 0.05f * light.at(x, y)
                            - fibreDepth * dark.at(x, y);
            image.setPixel(packed(scaled(tint, k)), x, y);
        }
    return image;
}

SxImageRgbaBytes paintGraphPaper(uint32_t seed)
{
    const Rgb paper { 246, 244, 235 }, ink { 132, 182, 196 };
    const float cell = 24.0f;
    SxImageRgbaBytes image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const float fx = (float) x + 0.5f, fy = (float) y + 0.5f;
            const auto lineCover = [cell](float v, float width)
            {
                const float d = std::fabs(v - cell * std::round(v / cell));
                return 1.0f - smoothstep(0.5f * width - 0.5f, 0.5f * width + 0.5f, d);
            };
            const auto majorCover = [cell](float v)
            {
                const float major = cell * 5.0f;
                const float d = std::fabs(v - major * std::round(v / major));
                return 1.0f - smoothstep(0.4f, 1.4f, d);
            };
            // Printed lines are a little uneven where the ink took.
            const float take = 0.75f + 0.25f * fbm(fx / 30.0f, fy / 30.0f, 3, 0.5f, seed + 1u);
            const float minor = std::max(lineCover(fx, 1.0f), lineCover(fy, 1.0f)) * 0.55f;
            const float major = std::max(majorCover(fx), majorCover(fy));
            const float cover = std::clamp(std::max(minor, major) * take, 0.0f, 1.0f);
            const float k = 1.0f + formation(fx, fy, seed, 0.025f, 0.015f);
            image.setPixel(packed(scaled(mix(paper, ink, cover), k)), x, y);
        }
    return image;
}

// A woven cloth of period pixels per thread: round threads passing over and
// under each other, uneven in thickness, with slubs and dark gaps.
SxImageRgbaBytes paintWeave(const Rgb& thread, const Rgb& gap, float period, float unevenness, float slubs,
                            float gapShare, uint32_t seed)
{
    SxImageRgbaBytes image(kWidth, kHeight);
    const CoarseGrid<2> wander(kWidth, kHeight, 8, [seed, period](float x, float y, float* out) {
        out[0] = 0.35f * period * fbm(x / 300.0f, y / 300.0f, 3, 0.5f, seed + 1u);
        out[1] = 0.35f * period * fbm(x / 300.0f, y / 300.0f, 3, 0.5f, seed + 2u);
    });
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            float shift[2];
            wander.at(x, y, shift);
            const float u = ((float) x + shift[0]) / period, v = ((float) y + shift[1]) / period;
            const float iu = std::floor(u), iv = std::floor(v);
            const float fu = u - iu, fv = v - iv;
            const int i = (int) iu, j = (int) iv;
            // Thread thickness varies from thread to thread and along it.
            const float warpWidth = 1.0f - gapShare * (0.6f + unevenness * hashUnit(i, 0, seed + 3u))
                                    + slubs * 0.25f * fbm(v / 3.0f, (float) i, 2, 0.5f, seed + 4u);
            const float weftWidth = 1.0f - gapShare * (0.6f + unevenness * hashUnit(0, j, seed + 5u))
                                    + slubs * 0.25f * fbm(u / 3.0f, (float) j, 2, 0.5f, seed + 6u);
            const auto profile = [](float f, float width)
            {
                const float d = std::fabs(f - 0.5f) * 2.0f / std::max(width, 0.05f);
                return d >= 1.0f ? 0.0f : std::sqrt(1.0f - d * d);
            };
            const float warp = profile(fu, warpWidth), weft = profile(fv, weftWidth);
            const bool warpOnTop = ((i + j) & 1) == 0;
            // The thread on top is lit and dips where it passes under the next.
            // Each thread is spun a little lighter or darker than its neighbours.
            float light, shade;
            if (warpOnTop && warp > 0.0f)
            {
                light = warp * (0.75f + 0.25f * std::sin(kPi * fv));
                shade = hashUnit(i, 7, seed + 8u);
            }
            else if (weft > 0.0f)
            {
                light = weft * (0.75f + 0.25f * std::sin(kPi * fu));
                shade = hashUnit(7, j, seed + 9u);
            }
            else
            {
                light = warp * 0.7f;
                shade = hashUnit(i, 7, seed + 8u);
            }
            const float fibre = 0.06f * fbm((float) x / 1.5f, (float) y / 1.5f, 2, 0.5f, seed + 7u);
            Rgb c = mix(gap, thread, std::clamp(light, 0.0f, 1.0f));
            c = scaled(c, 1.0f + fibre + unevenness * 0.16f * (shade - 0.5f)
                              + formation((float) x, (float) y, seed, 0.03f, 0.0f));
            image.setPixel(packed(c), x, y);
        }
    return image;
}

SxImageRgbaBytes paintBackground(const ResourceEntryDescription& desc)
{
    const juce::String name = desc.name.upToLastOccurrenceOf(".", false, false);
    const int number = name.getIntValue();
    if (number >= 1 && number <= 6)
        return paintWood(kWoods[number - 1], desc.seed);
    switch (number)
    {
        case 7: return paintFibrePaper({ 240, 233, 216 }, desc.seed, 1400, 2500, 0.03f, 10, 0.16f);
        case 8: return paintFibrePaper({ 247, 243, 232 }, desc.seed, 350, 4000, 0.018f, 25, 0.12f);
        case 9: return paintFibrePaper({ 204, 172, 128 }, desc.seed, 120, 14000, 0.04f, 900, 0.09f);
        case 10: return paintGraphPaper(desc.seed);
        case 11: return paintWeave({ 232, 222, 200 }, { 176, 164, 140 }, 7.0f, 0.3f, 0.4f, 0.12f, desc.seed);
        default: return paintWeave({ 214, 196, 160 }, { 120, 104, 78 }, 13.0f, 0.5f, 1.0f, 0.22f, desc.seed);
    }
}

juce::MemoryBlock makeBackground(const ResourceEntryDescription& desc)
{
    return texturepairs::take("carvo prent background " + desc.name, desc.width == kThumbnailSize,
                              [&desc]
                              {
                                  const SxImageRgbaBytes image = paintBackground(desc);
                                  return texturepairs::Encoded { encodeJpeg(image, 0.9f),
                                                                 encodeJpeg(squareThumbnail(image, kThumbnailSize),
                                                                            0.9f) };
                              });
}

const bool registered = []
{
    const char* const names[] = { "01-Wood1",  "02-Wood2",  "03-Wood3", "04-Wood4",   "05-Wood5",   "06-Wood6",
                                   "07-Paper1", "08-Paper2", "09-Paper3", "10-Graph", "11-Canvas", "12-Textile" };
    auto& generators = ResourceGenerators::registry();
    for (const char* name : names)
    {
        const juce::String file = juce::String(name) + ".jpg";
        const uint32_t seed = (uint32_t) juce::String(name).hashCode() & 0x7FFFFFFFu;
        generators.add(ResourceEntryDescription::archiveEntry("Carvo_Prent_Backgrounds", file, seed, kWidth, kHeight),
                       makeBackground);
        generators.add(ResourceEntryDescription::archiveEntry("Carvo_Prent_Thumbnail_Backgrounds", file, seed,
                                                              kThumbnailSize, kThumbnailSize),
                       makeBackground);
    }
    return true;
}();
}
