// The edge textures of "Grimewell_Borders" and their thumbnails: white where
// the picture shows, dark where the edge colour covers it. Torn and burnt
// edges, dry-brush frames, film frames, deckled paper, splattered and cracked
// borders, vignettes and worn lines; "0a-none" is white (no edge).

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

using namespace grungenoise;

namespace
{
// Paints a grey edge texture from an entry's name and seed, and encodes it as a full-size JPEG and
// a square thumbnail. At static initialisation two entries a name go into the shared registry,
// both served by makeBorder, which hands texturepairs::take a function making both encodings from
// one painting. paintBorder starts from a white field and picks a painter by the number in the
// name. The painters share one signature: shape values come from the dice, noise from the seed,
// and mostly the distance to the nearest side decides how dark a pixel is.
constexpr int kBorderWidth = 1024;
constexpr int kBorderHeight = 768;
constexpr int kThumbnailSize = 130;
constexpr int kBorderCount = 39; // Border_00 .. Border_38

void tornEdge(Field& f, Dice& dice, uint32_t seed)
{
    const float width = dice.range(18.0f, 60.0f), ragged = dice.range(10.0f, 30.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float d = sideDistance(x, y, f.width, f.height);
            // alongEdge gives the four sides separate number ranges (for height 768: left from 0,
            // right from 768, top from 1536, bottom from 2560), so they don't repeat each other's
            // tear.
            const float u = alongEdge(x, y, f.width, f.height);
            const float edge = width + ragged * fbm(u / 60.0f, d / 60.0f, 5, 0.6f, seed);
            // A lighter torn fringe just inside the tear.
            const float fringe = 0.55f + 0.45f * smoothstep(edge, edge + 6.0f, d);
            // With width 40, ragged 20 and noise 0.5 the tear lies at 50: a pixel there gets 0.5 x
            // 0.55 = 0.275, and from 56 inwards the picture is fully white.
            f.at(x, y) = smoothstep(edge - 1.0f, edge + 1.0f, d) * fringe;
        }
}

void burntEdge(Field& f, Dice& dice, uint32_t seed)
{
    const float width = dice.range(40.0f, 120.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float d = sideDistance(x, y, f.width, f.height);
            const float n = fbm((float) x / 70.0f, (float) y / 70.0f, 6, 0.6f, seed);
            const float edge = width * (1.0f + 0.6f * n);
            // Both ramps scale with the local edge. For an edge of 100 the char is black up to 35
            // and over by 55, while the scorch lasts until 140, so a pixel at 55 is still only
            // about 0.36.
            const float char_ = smoothstep(edge * 0.35f, edge * 0.55f, d);
            const float scorch = 0.35f + 0.65f * smoothstep(edge * 0.5f, edge * 1.4f, d);
            f.at(x, y) = char_ * scorch;
        }
    for (int i = 0; i < 160; ++i)
    {
        const float x = dice.range(0.0f, (float) f.width), y = dice.range(0.0f, (float) f.height);
        // Specks of soot: the ten steps cover a 3 x 3 block and one pixel below it. Multiplying
        // keeps black parts black and lets overlapping specks deepen; the clamps hold the block
        // inside the picture.
        if (sideDistance((int) x, (int) y, f.width, f.height) < width * 1.5f)
            for (int k = 0; k < 10; ++k)
                f.value[(size_t) std::clamp((int) y + k / 3, 0, f.height - 1) * (size_t) f.width
                        + (size_t) std::clamp((int) x + k % 3, 0, f.width - 1)] *= 0.2f;
    }
}

void dryBrushFrame(Field& f, Dice& dice, uint32_t seed)
{
    const float width = dice.range(25.0f, 70.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            // Left/right and top/bottom distances are kept apart, since each pair of sides has its
            // own streaks, slow along the side and quick across it.
            const float dx = (float) std::min(x, f.width - 1 - x), dy = (float) std::min(y, f.height - 1 - y);
            // Bristle streaks run along each side: stretched noise across them.
            const float sx = width * (1.0f + 0.8f * fbm((float) y / 140.0f, dx / 3.0f, 4, 0.6f, seed));
            const float sy = width * (1.0f + 0.8f * fbm((float) x / 140.0f, dy / 3.0f, 4, 0.6f, seed + 9u));
            const float bristle = 0.5f + 0.5f * fbm(dx / 1.5f + (float) y / 400.0f, (float) y / 90.0f, 2, 0.5f, seed + 3u);
            // The bristle noise moves the start of the ramp outwards by up to about 6 pixels, so
            // some strokes end softly and others abruptly.
            const float vx = smoothstep(sx - 6.0f * bristle, sx + 2.0f, dx);
            const float vy = smoothstep(sy - 6.0f * bristle, sy + 2.0f, dy);
            // The darker of the two wins, so the strokes cross in the corners without a seam.
            f.at(x, y) = std::min(vx, vy);
        }
}

void filmFrame(Field& f, Dice& dice, uint32_t seed)
{
    const float margin = dice.range(22.0f, 55.0f), radius = dice.range(6.0f, 30.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float jitter = 1.5f * fbm((float) x / 8.0f, (float) y / 8.0f, 2, 0.5f, seed);
            // The distance is negative inside the rounded window, hence the inverted ramp below;
            // the jitter roughens the outline by about 1.5 pixels.
            const float d = roundedInset((float) x, (float) y, f.width, f.height, margin, radius) + jitter;
            f.at(x, y) = 1.0f - smoothstep(-1.0f, 1.0f, d);
        }
    // Dust and scratches caught on the frame.
    for (int i = 0; i < 500; ++i)
    {
        const float x = dice.range(0.0f, (float) f.width), y = dice.range(0.0f, (float) f.height);
        // Only marks centred on the frame are drawn. One that reaches over the window changes
        // nothing there, because disc can only lighten.
        if (sideDistance((int) x, (int) y, f.width, f.height) < margin)
            f.disc(x, y, dice.range(0.5f, 2.0f), dice.range(0.3f, 0.8f), 0.4f);
    }
}

void deckledEdge(Field& f, Dice& dice, uint32_t seed)
{
    const float width = dice.range(8.0f, 20.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float d = sideDistance(x, y, f.width, f.height);
            const float u = alongEdge(x, y, f.width, f.height);
            // The second coordinate is fixed, so the cut depends on the position along the side
            // alone and leaves no loose islands. It is 0.5 and not 0 because gradient noise is
            // zero at whole-numbered points, which would pin the first octave every 9 pixels.
            const float edge = width * (1.0f + 0.7f * fbm(u / 9.0f, 0.5f, 4, 0.65f, seed));
            const float shadow = 0.8f + 0.2f * smoothstep(edge, edge + 12.0f, d);
            f.at(x, y) = smoothstep(edge - 0.8f, edge + 0.8f, d) * shadow;
        }
}

void splatteredBorder(Field& f, Dice& dice, uint32_t seed)
{
    std::fill(f.value.begin(), f.value.end(), 1.0f);
    // disc can only lighten, so the dark marks are drawn light on a black field of their own and
    // inverted when combined.
    Field marks(f.width, f.height);
    const float reach = dice.range(50.0f, 130.0f);
    for (int i = 0; i < 900; ++i)
    {
        const float x = dice.range(0.0f, (float) f.width), y = dice.range(0.0f, (float) f.height);
        const float d = sideDistance((int) x, (int) y, f.width, f.height);
        // A draw above exp(-d / reach) drops the mark. The limit is 1 at the side and 0.37 at d =
        // reach, so marks thin out inwards; the same factor shrinks their radius.
        if (dice.next() > std::exp(-d / reach))
            continue;
        const float r = 0.8f + 16.0f * dice.next() * dice.next() * std::exp(-d / reach);
        marks.disc(x, y, r, 1.0f, 0.6f);
    }
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float d = sideDistance(x, y, f.width, f.height);
            const float base = smoothstep(4.0f, 10.0f + 8.0f * fbm((float) x / 30.0f, (float) y / 30.0f, 3, 0.5f, seed), d);
            f.at(x, y) = std::min(base, 1.0f - marks.at(x, y));
        }
}

void vignette(Field& f, Dice& dice, uint32_t seed)
{
    const float inner = dice.range(0.45f, 0.7f), outer = dice.range(0.95f, 1.25f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float u = ((float) x / (float) (f.width - 1)) * 2.0f - 1.0f;
            const float v = ((float) y / (float) (f.height - 1)) * 2.0f - 1.0f;
            // Both axes run from -1 to 1, so the shape is an ellipse fitted to the picture. The
            // middle of a side lies at 0.95 and a corner at 1.34, so corners darken first.
            const float r = std::sqrt(u * u * 0.9f + v * v * 0.9f);
            const float mottle = 0.12f * fbm((float) x / 90.0f, (float) y / 90.0f, 5, 0.6f, seed);
            f.at(x, y) = 1.0f - smoothstep(inner, outer, r + mottle);
        }
}

void wornLines(Field& f, Dice& dice, uint32_t seed)
{
    const float outer = dice.range(14.0f, 30.0f), gap = dice.range(8.0f, 18.0f), line = dice.range(2.0f, 5.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float d = sideDistance(x, y, f.width, f.height);
            const float wear = smoothstep(-0.3f, 0.3f, fbm((float) x / 25.0f, (float) y / 25.0f, 4, 0.6f, seed));
            float v = smoothstep(outer - 1.0f, outer + 1.0f, d);
            const float inner = outer + gap;
            const float stroke = 1.0f - smoothstep(0.5f * line - 0.8f, 0.5f * line + 0.8f, std::fabs(d - inner));
            // One wear value drives line and band: where it is 0 the line only darkens to 0.6, and
            // the band may brighten to nearly 0.5.
            v = std::min(v, 1.0f - stroke * (0.4f + 0.6f * wear));
            // The outer band is worn through in places.
            if (d < outer)
                v = std::max(v, 0.5f * (1.0f - wear) * smoothstep(0.0f, outer, d));
            f.at(x, y) = v;
        }
}

void scratchedFrame(Field& f, Dice& dice, uint32_t seed)
{
    const float width = dice.range(30.0f, 80.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float d = sideDistance(x, y, f.width, f.height);
            const float edge = width + 12.0f * fbm((float) x / 40.0f, (float) y / 40.0f, 5, 0.6f, seed);
            f.at(x, y) = smoothstep(edge - 2.0f, edge + 2.0f, d);
        }
    // Light scratches over the dark frame.
    for (int i = 0; i < 140; ++i)
    {
        float x = dice.range(0.0f, (float) f.width), y = dice.range(0.0f, (float) f.height);
        float a = dice.range(0.0f, 2.0f * kPi);
        const float len = dice.range(20.0f, 160.0f), v = dice.range(0.3f, 0.8f);
        for (float s = 0.0f; s < len; s += 2.0f)
        {
            a += dice.range(-0.03f, 0.03f);
            const float nx = x + 2.0f * std::cos(a), ny = y + 2.0f * std::sin(a);
            // The walk goes on over the picture without drawing, so a scratch can come back onto
            // the frame further along. Steps outside the picture are clipped by line.
            if (sideDistance((int) x, (int) y, f.width, f.height) < width)
                f.line(x, y, nx, ny, 1.0f, v);
            x = nx;
            y = ny;
        }
    }
}

void crackedEdge(Field& f, Dice& dice, uint32_t seed)
{
    const float width = dice.range(40.0f, 110.0f), cell = dice.range(25.0f, 50.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float d = sideDistance(x, y, f.width, f.height);
            const Cells c = cells((float) x / cell, (float) y / cell, seed);
            // f2 - f1 is 0 on the wall between two cells. It is measured in cells, so 0.06 means
            // 2.4 pixels for a cell of 40.
            const float crack = 1.0f - smoothstep(0.0f, 0.06f, c.f2 - c.f1);
            // Cracks fade inwards: for width 100 they are full up to 30 and gone at 100, and at 65
            // they darken only to 0.5.
            const float near = 1.0f - smoothstep(width * 0.3f, width, d);
            const float solid = smoothstep(width * 0.15f, width * 0.3f + 6.0f * fbm((float) x / 20.0f, (float) y / 20.0f, 3, 0.5f, seed + 2u), d);
            f.at(x, y) = std::min(solid, 1.0f - crack * near);
        }
}

using Painter = void (*)(Field&, Dice&, uint32_t);

// The position in this table is the last digit of the border's number, so reordering it changes
// which border gets which edge. Its length must match the % 10 in paintBorder.
const Painter borderPainters[10] = { tornEdge,         burntEdge, dryBrushFrame, filmFrame,      deckledEdge,
                                     splatteredBorder, vignette,  wornLines,     scratchedFrame, crackedEdge };

SxImageRgbaBytes paintBorder(const ResourceEntryDescription& desc)
{
    Field field(kBorderWidth, kBorderHeight, 1.0f);
    const juce::String name = desc.name.upToLastOccurrenceOf(".", false, false);
    if (name.startsWith("Border_"))
    {
        Dice dice(desc.seed);
        // "Border_17" gives 17 % 10 = 7, wornLines. Borders with the same last digit share a
        // painter and differ by their seed.
        borderPainters[name.fromLastOccurrenceOf("_", false, false).getIntValue() % 10](field, dice, desc.seed);
    }
    return field.toGreyImage();
}

juce::MemoryBlock makeBorder(const ResourceEntryDescription& desc)
{
    // The key holds the name without the size, so both entries of a border share it; the width
    // tells which of the two encodings is wanted.
    return texturepairs::take("border " + desc.name, desc.width == kThumbnailSize,
                              [&desc]
                              {
                                  const SxImageRgbaBytes image = paintBorder(desc);
                                  // Squeezing keeps all four edges in the thumbnail, where a
                                  // centred square crop would lose 128 pixels at the left and
                                  // right.
                                  return texturepairs::Encoded { encodeJpeg(image, 0.9f),
                                                                 encodeJpeg(squeezedThumbnail(image, kThumbnailSize), 0.9f) };
                              });
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    juce::StringArray names { "0a-none" };
    for (int i = 0; i < kBorderCount; ++i)
        names.add(juce::String::formatted("Border_%02d", i));
    for (const auto& name : names)
    {
        // Both entries get the same seed, so either one asked for first paints the same border for
        // the pair.
        const uint32_t seed = (uint32_t) name.hashCode() & 0x7FFFFFFFu;
        generators.add(ResourceEntryDescription::archiveEntry("Grimewell_Borders", name + ".jpg", seed, kBorderWidth,
                                                              kBorderHeight),
                       makeBorder);
        generators.add(ResourceEntryDescription::archiveEntry("Grimewell_Thumbnail_Borders", name + ".jpg", seed,
                                                              kThumbnailSize, kThumbnailSize),
                       makeBorder);
    }
    return true;
}();
}
