// The ink-wash product's watercolour brush atlas ("Sumiko_Brush_Atlas") and its
// sprite description ("Sumiko_Color_Brush_Atlas"): sixteen marks in a 4 x 4 grid
// of 256-pixel cells - round and oval washes and long strokes - each in its own
// pigment, with ragged edges, darker pooled rims, blooms and granulation.
//
// The multiply brush paints a texel (rgb, a) as dst x (rgb + 1 - a). The atlas
// is opaque, each texel the factor it multiplies by: 1 - c + c x the pigment's
// transmittance for the coverage c, so white wherever nothing was painted (a
// transparent atlas would lose its faint edges to premultiplied decoding).
#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"

#include "core/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int kAtlasSize = 1024;
constexpr int kCell = 256;
constexpr int kGrid = kAtlasSize / kCell;
constexpr uint32_t kSeed = 4711;
constexpr float kTwoPi = 6.2831853f;

// Transmittance of each pigment at full density (R, G, B).
constexpr float kPigments[16][3] = {
    { 0.32f, 0.42f, 0.82f },   // ultramarine
    { 0.40f, 0.70f, 0.88f },   // cerulean
    { 0.48f, 0.66f, 0.30f },   // sap green
    { 0.30f, 0.62f, 0.55f },   // viridian
    { 0.80f, 0.45f, 0.28f },   // burnt sienna
    { 0.90f, 0.72f, 0.35f },   // yellow ochre
    { 0.82f, 0.28f, 0.38f },   // alizarin
    { 0.92f, 0.52f, 0.62f },   // rose
    { 0.42f, 0.47f, 0.55f },   // grey
    { 0.55f, 0.40f, 0.70f },   // violet
    { 0.98f, 0.86f, 0.30f },   // yellow
    { 0.92f, 0.40f, 0.28f },   // vermilion
    { 0.30f, 0.34f, 0.55f },   // indigo
    { 0.60f, 0.52f, 0.40f },   // umber
    { 0.40f, 0.78f, 0.75f },   // teal
    { 0.90f, 0.62f, 0.22f },   // gold
};

// Lattice value noise in [0, 1] with smooth interpolation, from an integer hash.
float latticeValue(int x, int y, uint32_t seed)
{
    uint32_t h = (uint32_t) x * 374761393u + (uint32_t) y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (float) ((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float valueNoise(float x, float y, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = (int) fx, iy = (int) fy;
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float top = latticeValue(ix, iy, seed) + (latticeValue(ix + 1, iy, seed) - latticeValue(ix, iy, seed)) * tx;
    const float bottom = latticeValue(ix, iy + 1, seed)
                       + (latticeValue(ix + 1, iy + 1, seed) - latticeValue(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Fractal sum of octaves, in [0, 1].
float fractalNoise(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * valueNoise(x, y, seed + (uint32_t) i * 101u);
        total += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / total;
}

float ramp(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

enum class MarkShape { roundWash, ovalWash, stroke };

struct Mark
{
    MarkShape shape = MarkShape::roundWash;
    int cellX = 0, cellY = 0;
    float halfWidth = 100.0f, halfHeight = 100.0f;   // pixels
    float density = 0.7f;
    float strokeWidthScale = 1.0f;
    uint32_t seed = 0;
    const float* pigment = nullptr;

    // The drawn box inside the atlas (a margin of soft edge around the shape).
    int left() const { return cellX * kCell + kCell / 2 - (int) halfWidth - kMargin; }
    int top() const { return cellY * kCell + kCell / 2 - (int) halfHeight - kMargin; }
    int width() const { return 2 * ((int) halfWidth + kMargin); }
    int height() const { return 2 * ((int) halfHeight + kMargin); }
    static constexpr int kMargin = 14;
};

// The layout both entries share.
std::vector<Mark> layoutMarks(uint32_t seed)
{
    juce::Random random((juce::int64) seed);
    std::vector<Mark> marks;
    for (int i = 0; i < kGrid * kGrid; ++i)
    {
        Mark mark;
        mark.cellX = i % kGrid;
        mark.cellY = i / kGrid;
        mark.shape = i % 3 == 0 ? MarkShape::roundWash : (i % 3 == 1 ? MarkShape::ovalWash : MarkShape::stroke);
        switch (mark.shape)
        {
            case MarkShape::roundWash:
                mark.halfWidth = 88.0f + 18.0f * random.nextFloat();
                mark.halfHeight = mark.halfWidth * (0.85f + 0.15f * random.nextFloat());
                break;
            case MarkShape::ovalWash:
                mark.halfWidth = 96.0f + 12.0f * random.nextFloat();
                mark.halfHeight = 58.0f + 22.0f * random.nextFloat();
                break;
            case MarkShape::stroke:
                mark.halfWidth = 102.0f + 6.0f * random.nextFloat();
                mark.halfHeight = 26.0f + 16.0f * random.nextFloat();
                break;
        }
        mark.density = 0.4f + 0.3f * random.nextFloat();
        mark.strokeWidthScale = mark.shape == MarkShape::stroke ? 1.0f : 1.0f + 0.25f * random.nextFloat();
        mark.seed = seed * 977u + (uint32_t) i * 7919u;
        mark.pigment = kPigments[(i * 7) % 16];
        marks.push_back(mark);
    }
    return marks;
}

// Coverage and density of one mark at a pixel relative to its centre.
void paintMark(const Mark& mark, float dx, float dy, float& coverage, float& density)
{
    const uint32_t s = mark.seed;
    // Domain warp for a ragged, uneven outline.
    const float wx = dx + 14.0f * (fractalNoise(dx / 40.0f, dy / 40.0f, s + 1, 3) - 0.5f);
    const float wy = dy + 14.0f * (fractalNoise(dx / 40.0f, dy / 40.0f, s + 2, 3) - 0.5f);
    const float u = wx / mark.halfWidth, v = wy / mark.halfHeight;
    const float angle = std::atan2(v, u);

    float r = 0.0f;
    float boundary = 1.0f;
    if (mark.shape == MarkShape::stroke)
    {
        // A flat stroke: square-ish sides, ends that thin and break up.
        r = std::pow(std::pow(std::fabs(u), 6.0f) + std::pow(std::fabs(v), 2.0f), 0.5f);
        boundary = 1.0f - 0.25f * ramp(0.6f, 1.0f, std::fabs(u)) * fractalNoise(dx / 9.0f, dy / 3.0f, s + 3, 2);
    }
    else
    {
        r = std::sqrt(u * u + v * v);
        boundary = 0.9f + 0.1f * std::sin(3.0f * angle + (float) (s % 17)) * 0.6f
                 + 0.12f * (fractalNoise(std::cos(angle) * 2.0f + 5.0f, std::sin(angle) * 2.0f + 5.0f, s + 4, 3) - 0.5f);
    }
    const float scale = std::min(mark.halfWidth, mark.halfHeight);
    float inside = (boundary - r) * scale;   // pixels inside the outline
    inside += 2.0f * (fractalNoise(dx / 3.0f, dy / 3.0f, s + 5, 2) - 0.5f);
    coverage = ramp(-0.8f, 1.2f, inside);

    // Pigment pooled at the rim, blooms, granulation and, for strokes, dry streaks.
    float d = mark.density;
    d += 0.45f * std::exp(-std::max(inside, 0.0f) / 5.0f);
    d += 0.35f * (fractalNoise(dx / 55.0f, dy / 55.0f, s + 6, 3) - 0.5f);
    d += 0.16f * (valueNoise(dx / 1.7f, dy / 1.7f, s + 7) - 0.5f);
    if (mark.shape == MarkShape::stroke)
    {
        const float streak = fractalNoise(dx / 60.0f + 0.02f * dy, dy / 3.5f, s + 8, 3);
        d *= 0.75f + 0.5f * streak;
        coverage *= 1.0f - ramp(0.55f, 0.8f, streak) * ramp(0.35f, 1.0f, std::fabs(u)) * 0.75f;
    }
    density = std::max(d, 0.08f);
}

juce::MemoryBlock makeAtlas(const ResourceEntryDescription& desc)
{
    SxImageRgbaBytes image(desc.width, desc.height);
    image.fill(0xffffffffu);
    for (const Mark& mark : layoutMarks(desc.seed))
    {
        const float cx = (float) (mark.cellX * kCell + kCell / 2) + 0.5f;
        const float cy = (float) (mark.cellY * kCell + kCell / 2) + 0.5f;
        const int x0 = std::max(0, mark.left()), y0 = std::max(0, mark.top());
        const int x1 = std::min(desc.width, mark.left() + mark.width());
        const int y1 = std::min(desc.height, mark.top() + mark.height());
        for (int y = y0; y < y1; ++y)
        {
            uint8_t* row = image.rowPointer(y);
            for (int x = x0; x < x1; ++x)
            {
                float coverage = 0.0f, density = 0.0f;
                paintMark(mark, (float) x + 0.5f - cx, (float) y + 0.5f - cy, coverage, density);
                uint8_t* p = row + 4 * x;
                for (int c = 0; c < 3; ++c)
                {
                    const float transmittance = std::pow(mark.pigment[c], density);
                    p[1 + c] = (uint8_t) std::lround(255.0f * (1.0f - coverage + coverage * transmittance));
                }
            }
        }
    }
    return encodePng(image);
}

juce::MemoryBlock makeDescription(const ResourceEntryDescription& desc)
{
    static const char* const kShapeNames[] = { "round", "oval", "stroke" };
    SxPropertySet set;
    const std::vector<Mark> marks = layoutMarks(desc.seed);
    set.setInt("count", (int) marks.size());
    for (size_t i = 0; i < marks.size(); ++i)
    {
        const Mark& mark = marks[i];
        const juce::String n(i + 1);
        set.setString(n + "_name", juce::String(kShapeNames[(int) mark.shape]) + "_" + juce::String(i + 1).paddedLeft('0', 2));
        set.setFloat(n + "_strokeWidthScale", mark.strokeWidthScale);
        set.setInt(n + "_x", std::max(0, mark.left()));
        set.setInt(n + "_y", std::max(0, mark.top()));
        set.setInt(n + "_width", mark.width());
        set.setInt(n + "_height", mark.height());
    }
    const juce::String text = set.toXml()->toString();
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    generators.add(ResourceEntryDescription::archiveEntry("Sumiko_Brush_Atlas", "Sumiko_Brush_Atlas.png", kSeed, kAtlasSize,
                                                   kAtlasSize),
                   makeAtlas);
    generators.add(ResourceEntryDescription::archiveEntry("Sumiko_Brush_Atlas", "Sumiko_Color_Brush_Atlas.plist", kSeed,
                                                   kAtlasSize, kAtlasSize),
                   makeDescription);
    return true;
}();
}
