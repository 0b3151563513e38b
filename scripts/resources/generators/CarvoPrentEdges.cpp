// The edge masks of "Carvo_Prent_Edges" and their thumbnails: white where the
// block printed its ink, black where the bare paper shows. Hand-cut blocks
// with slightly crooked sides, roller-streaked and rounded blocks, deckled
// and dry-brushed edges, uneven pressure, an oval, chipped corners, a block
// set a little askew and a cloudy wash edge; every edge is starved of ink in
// specks near its border, as a hand-pulled print is.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

using namespace grungenoise;

namespace
{
constexpr int kEdgeWidth = 1536;
constexpr int kEdgeHeight = 1024;
constexpr int kThumbnailSize = 130;
constexpr int kEdgeCount = 10;

// The inside of a quadrilateral given by its four corners (clockwise from
// top left): the smallest signed distance to its sides, positive inside.
float insideQuad(float x, float y, const float (&c)[4][2])
{
    float inside = 1.0e9f;
    for (int i = 0; i < 4; ++i)
    {
        const float ax = c[i][0], ay = c[i][1], bx = c[(i + 1) % 4][0], by = c[(i + 1) % 4][1];
        const float dx = bx - ax, dy = by - ay;
        const float length = std::sqrt(dx * dx + dy * dy);
        inside = std::min(inside, ((x - ax) * dy - (y - ay) * dx) / -length);
    }
    return inside;
}

// Corners of a block inset by margin, each moved by up to jitter pixels.
void blockCorners(float (&c)[4][2], Dice& dice, float margin, float jitter, int w, int h)
{
    const float xs[4] = { margin, (float) w - margin, (float) w - margin, margin };
    const float ys[4] = { margin, margin, (float) h - margin, (float) h - margin };
    for (int i = 0; i < 4; ++i)
    {
        c[i][0] = xs[i] + dice.range(-jitter, jitter);
        c[i][1] = ys[i] + dice.range(-jitter, jitter) * 0.7f;
    }
}

// Ink of a printed edge from the signed distance d to its line (positive
// inside): a short soft transition whose line wanders with noise, and specks
// of missing ink that grow denser towards the border.
float printedEdge(float d, float x, float y, uint32_t seed, float roughness, float speckReach)
{
    const float wander = roughness * fbm(x / 22.0f, y / 22.0f, 4, 0.6f, seed);
    const float fine = 0.4f * roughness * fbm(x / 3.0f, y / 3.0f, 2, 0.5f, seed + 1u);
    const float e = d + wander + fine;
    float ink = smoothstep(-1.2f, 1.2f, e);
    if (speckReach > 0.0f && e > 0.0f && e < speckReach)
    {
        const float chance = 1.0f - e / speckReach;
        const float speck = gradient(x / 2.6f, y / 2.6f, seed + 2u);
        if (speck > 0.75f - 0.45f * chance)
            ink *= 0.15f + 0.85f * smoothstep(0.75f - 0.45f * chance + 0.12f, 0.75f - 0.45f * chance, speck);
    }
    return ink;
}

void handCutBlock(Field& f, Dice& dice, uint32_t seed)
{
    float c[4][2];
    blockCorners(c, dice, dice.range(40.0f, 70.0f), 12.0f, f.width, f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            f.at(x, y) = printedEdge(insideQuad((float) x, (float) y, c), (float) x, (float) y, seed, 3.0f, 26.0f);
}

void rollerStreaks(Field& f, Dice& dice, uint32_t seed)
{
    const float margin = dice.range(36.0f, 60.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float fx = (float) x, fy = (float) y;
            // The roller runs left to right: its ink thins out in streaks at both ends.
            const float streak = fbm(fx / 900.0f, fy / 3.5f, 3, 0.55f, seed + 3u);
            const float sideReach = margin + 40.0f + 60.0f * streak;
            const float horizontal = std::min(fx, (float) f.width - 1.0f - fx) - sideReach;
            const float vertical = std::min(fy, (float) f.height - 1.0f - fy) - margin;
            const float fade = smoothstep(-30.0f, 40.0f, horizontal);
            const float top = printedEdge(vertical, fx, fy, seed, 4.0f, 18.0f);
            f.at(x, y) = std::clamp(std::min(top, fade), 0.0f, 1.0f);
        }
}

void roundedBlock(Field& f, Dice& dice, uint32_t seed)
{
    const float margin = dice.range(40.0f, 64.0f), radius = dice.range(40.0f, 90.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float d = -roundedInset((float) x, (float) y, f.width, f.height, margin, radius);
            f.at(x, y) = printedEdge(d, (float) x, (float) y, seed, 2.5f, 22.0f);
        }
}

void deckledEdge(Field& f, Dice& dice, uint32_t seed)
{
    const float margin = dice.range(30.0f, 50.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float d = sideDistance(x, y, f.width, f.height) - margin;
            const float u = alongEdge(x, y, f.width, f.height);
            // Fibres of the deckle: short spikes along the edge.
            const float fibres = 9.0f * fbm(u / 5.0f, d / 40.0f, 4, 0.7f, seed + 4u);
            const float slow = 14.0f * fbm(u / 120.0f, 0.5f, 3, 0.5f, seed + 5u);
            f.at(x, y) = printedEdge(d + fibres + slow, (float) x, (float) y, seed, 1.5f, 14.0f);
        }
}

void dryBrushEdge(Field& f, Dice& dice, uint32_t seed)
{
    const float margin = dice.range(50.0f, 80.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float dx = (float) std::min(x, f.width - 1 - x) - margin;
            const float dy = (float) std::min(y, f.height - 1 - y) - margin;
            // Bristle marks run along each side, and reach further in some places.
            const float reachX = 30.0f * fbm((float) y / 180.0f, 0.3f, 3, 0.5f, seed + 6u);
            const float reachY = 30.0f * fbm((float) x / 180.0f, 0.7f, 3, 0.5f, seed + 7u);
            const float bristleX = 0.5f + 0.5f * fbm(dx / 40.0f, (float) y / 2.0f, 2, 0.5f, seed + 8u);
            const float bristleY = 0.5f + 0.5f * fbm((float) x / 2.0f, dy / 40.0f, 2, 0.5f, seed + 9u);
            const float vx = smoothstep(-40.0f * bristleX, 6.0f, dx + reachX);
            const float vy = smoothstep(-40.0f * bristleY, 6.0f, dy + reachY);
            f.at(x, y) = std::min(vx, vy);
        }
}

void unevenPressure(Field& f, Dice& dice, uint32_t seed)
{
    float c[4][2];
    blockCorners(c, dice, dice.range(36.0f, 56.0f), 6.0f, f.width, f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float fx = (float) x, fy = (float) y;
            const float d = insideQuad(fx, fy, c);
            // The baren pressed harder in the middle: lighter patches towards the edge.
            const float patches = fbm(fx / 70.0f, fy / 70.0f, 5, 0.6f, seed + 10u);
            const float nearEdge = 1.0f - smoothstep(10.0f, 150.0f, d);
            const float ink = 1.0f - nearEdge * std::max(0.0f, patches) * 0.6f;
            f.at(x, y) = printedEdge(d, fx, fy, seed, 3.5f, 34.0f) * std::clamp(ink, 0.0f, 1.0f);
        }
}

void ovalBlock(Field& f, Dice& dice, uint32_t seed)
{
    const float rx = (float) f.width * dice.range(0.44f, 0.47f), ry = (float) f.height * dice.range(0.42f, 0.46f);
    const float cx = (float) f.width * 0.5f, cy = (float) f.height * 0.5f;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float u = ((float) x - cx) / rx, v = ((float) y - cy) / ry;
            const float r = std::sqrt(u * u + v * v);
            const float d = (1.0f - r) * std::min(rx, ry);
            f.at(x, y) = printedEdge(d, (float) x, (float) y, seed, 5.0f, 30.0f);
        }
}

void chippedBlock(Field& f, Dice& dice, uint32_t seed)
{
    float c[4][2];
    blockCorners(c, dice, dice.range(44.0f, 66.0f), 8.0f, f.width, f.height);
    struct Chip
    {
        float x, y, r;
    };
    std::vector<Chip> chips;
    // Bites out of the block's border, larger at the corners.
    for (int i = 0; i < 4; ++i)
        chips.push_back({ c[i][0], c[i][1], dice.range(20.0f, 45.0f) });
    for (int i = 0; i < 14; ++i)
    {
        const int side = dice.below(4);
        const float t = dice.next();
        const float x = c[side][0] + (c[(side + 1) % 4][0] - c[side][0]) * t;
        const float y = c[side][1] + (c[(side + 1) % 4][1] - c[side][1]) * t;
        chips.push_back({ x, y, dice.range(5.0f, 16.0f) });
    }
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float fx = (float) x, fy = (float) y;
            float d = insideQuad(fx, fy, c);
            for (const auto& chip : chips)
            {
                const float dist = std::sqrt((fx - chip.x) * (fx - chip.x) + (fy - chip.y) * (fy - chip.y));
                const float jag = 3.0f * fbm(fx / 6.0f, fy / 6.0f, 2, 0.5f, seed + 11u);
                d = std::min(d, dist - chip.r + jag);
            }
            f.at(x, y) = printedEdge(d, fx, fy, seed, 2.0f, 20.0f);
        }
}

void askewBlock(Field& f, Dice& dice, uint32_t seed)
{
    // The block set down a little turned on the paper.
    const float angle = dice.range(0.006f, 0.012f) * (dice.next() < 0.5f ? -1.0f : 1.0f);
    const float margin = dice.range(56.0f, 76.0f);
    const float cx = (float) f.width * 0.5f, cy = (float) f.height * 0.5f;
    const float hx = cx - margin, hy = cy - margin;
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float px = (float) x - cx, py = (float) y - cy;
            const float u = px * ca + py * sa, v = -px * sa + py * ca;
            const float d = std::min(hx - std::fabs(u), hy - std::fabs(v));
            f.at(x, y) = printedEdge(d, (float) x, (float) y, seed, 3.0f, 24.0f);
        }
}

void washEdge(Field& f, Dice&, uint32_t seed)
{
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float fx = (float) x, fy = (float) y;
            const float d = sideDistance(x, y, f.width, f.height);
            // A cloudy border that reaches in and out like a wash.
            const float reach = 70.0f + 55.0f * fbm(fx / 160.0f, fy / 160.0f, 5, 0.6f, seed + 12u);
            const float soft = smoothstep(reach - 30.0f, reach + 8.0f, d);
            const float granules = 0.12f * fbm(fx / 4.0f, fy / 4.0f, 2, 0.5f, seed + 13u);
            f.at(x, y) = std::clamp(soft + 4.0f * granules * soft * (1.0f - soft), 0.0f, 1.0f);
        }
}

using Painter = void (*)(Field&, Dice&, uint32_t);

const Painter kPainters[kEdgeCount] = { handCutBlock, rollerStreaks, roundedBlock, deckledEdge,  dryBrushEdge,
                                        unevenPressure, ovalBlock,   chippedBlock, askewBlock,   washEdge };

SxImageRgbaBytes paintEdge(const ResourceEntryDescription& desc)
{
    Field field(kEdgeWidth, kEdgeHeight, 1.0f);
    const int number =
        desc.name.upToLastOccurrenceOf(".", false, false).fromLastOccurrenceOf("-", false, false).getIntValue();
    Dice dice(desc.seed);
    kPainters[juce::jlimit(1, kEdgeCount, number) - 1](field, dice, desc.seed);
    return field.toGreyImage();
}

juce::MemoryBlock makeEdge(const ResourceEntryDescription& desc)
{
    return texturepairs::take("carvo prent edge " + desc.name, desc.width == kThumbnailSize,
                              [&desc]
                              {
                                  const SxImageRgbaBytes image = paintEdge(desc);
                                  return texturepairs::Encoded { encodeJpeg(image, 0.92f),
                                                                 encodeJpeg(squeezedThumbnail(image, kThumbnailSize), 0.92f) };
                              });
}

const bool registered = []
{
    auto& generators = ResourceGenerators::registry();
    for (int i = 1; i <= kEdgeCount; ++i)
    {
        const juce::String name = juce::String::formatted("Pictora-%02d.jpg", i);
        const uint32_t seed = 0x7C4Du + 104729u * (uint32_t) i;
        generators.add(ResourceEntryDescription::archiveEntry("Carvo_Prent_Edges", name, seed, kEdgeWidth, kEdgeHeight),
                       makeEdge);
        generators.add(ResourceEntryDescription::archiveEntry("Carvo_Prent_Thumbnail_Edges", name, seed,
                                                              kThumbnailSize, kThumbnailSize),
                       makeEdge);
    }
    return true;
}();
}
