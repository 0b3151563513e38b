// The grunge overlays of "Grimewell_Overlays" and their thumbnails: grey
// textures, light where the grunge marks are and black elsewhere. "Overlay_NN"
// are grime, splatter, scratches, cracks, worn concrete, stains, dust, peeling
// paint, creases and corrosion; "h-texture_NN" horizontal streaks and grain;
// "v-scratch_NN" the vertical scratches and dust of old film; "a-none" is
// empty (black) and leaves the picture alone.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

using namespace grungenoise;

namespace
{
// Paints grunge textures as light marks on black and encodes them as a full-size JPEG and a square
// thumbnail. A static initialiser registers two entries a name, both served by makeOverlay, which
// gives texturepairs::take a function making both encodings from one painting. paintOverlay
// chooses the painter by the name's prefix and number. Painters that compute every pixel overwrite
// the field, so they do that first and add dust, scratches or pits afterwards through calls that
// only lighten. One Dice runs through a whole painting, so an added or removed draw changes all
// that follows it.
constexpr int kOverlayWidth = 1024;
constexpr int kOverlayHeight = 768;
// Also the mark by which makeOverlay recognises a thumbnail entry, so it must differ from
// kOverlayWidth.
constexpr int kThumbnailSize = 130;
constexpr int kOverlayCount = 80;
constexpr int kHorizontalCount = 15;
constexpr int kVerticalCount = 8;

// Fine specks of dust scattered over the field.
void addDust(Field& f, Dice& dice, int count, float maxRadius, float lo, float hi)
{
    for (int i = 0; i < count; ++i)
    {
        // The product of two draws favours small specks. maxRadius comes on top of the 0.4
        // minimum, so 2.2 allows radii up to 2.6.
        const float r = 0.4f + maxRadius * dice.next() * dice.next();
        f.disc(dice.range(0.0f, (float) f.width), dice.range(0.0f, (float) f.height), r, dice.range(lo, hi), 0.3f);
    }
}

// A wandering line: a scratch or a hair.
void addScratch(Field& f, Dice& dice, float x, float y, float angle, float length, float width, float value,
                float wander)
{
    const float step = 2.0f;
    float turn = 0.0f;
    for (float s = 0.0f; s < length; s += step)
    {
        // The bend builds up from small random pushes and decays by 8% a step, which makes smooth
        // curves instead of jitter. It cannot exceed 11.5 x wander: about 0.03 radians a step for
        // a scratch of 0.0025, but 1.4 for a curling hair of 0.12.
        turn += dice.range(-wander, wander);
        turn *= 0.92f;
        angle += turn;
        const float nx = x + std::cos(angle) * step, ny = y + std::sin(angle) * step;
        // Scratches fade at both ends and skip now and then.
        const float along = s / length;
        // A scratch of length 100 is at full strength from 12 to 80. At its very ends it still has
        // 60% of the width and 35% of the value, so it thins out without vanishing.
        const float fade = smoothstep(0.0f, 0.12f, along) * (1.0f - smoothstep(0.8f, 1.0f, along));
        // A skipped step still moves the point on, which leaves a short gap instead of shortening
        // the scratch.
        if (dice.next() > 0.03f)
            f.line(x, y, nx, ny, width * (0.6f + 0.4f * fade), value * (0.35f + 0.65f * fade));
        x = nx;
        y = ny;
    }
}

void grime(Field& f, Dice& dice, uint32_t seed)
{
    const float scale = dice.range(160.0f, 340.0f);
    const float level = dice.range(0.08f, 0.3f);
    const float edge = dice.range(0.04f, 0.16f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            // Broad patches with ragged, eaten edges and dirt inside.
            const float broad = fbm((float) x / scale, (float) y / scale, 5, 0.55f, seed);
            const float ragged = fbm((float) x / 22.0f, (float) y / 22.0f, 4, 0.6f, seed + 5u);
            // Broad noise places the patches; the fine noise, weighted 0.22, only shifts the
            // threshold line and so frays their outline.
            const float n = broad + 0.22f * ragged;
            const float patch = smoothstep(level, level + edge, n);
            const float dirt = 0.5f + 0.3f * fbm((float) x / 5.0f, (float) y / 5.0f, 3, 0.65f, seed + 8u)
                               + 0.2f * fbm((float) x / 18.0f, (float) y / 18.0f, 3, 0.6f, seed + 12u);
            // Three ramps read the same n: patch gives the outline, deep brightens slowly towards
            // the core, and haze begins 0.25 below the level to surround the patch with a faint
            // veil.
            const float deep = smoothstep(level, level + 0.45f, n);
            const float haze = 0.2f * smoothstep(level - 0.25f, level, n);
            // With level 0.2, edge 0.1, n 0.3 and dirt 0.5, the patch gives 0.52 and the haze 0.1,
            // so 0.62. Patch and haze can together pass 1, hence the clamp.
            f.at(x, y) = std::clamp(patch * (0.3f + 0.35f * dirt + 0.35f * deep) + haze * dirt, 0.0f, 1.0f);
        }
    addDust(f, dice, 700, 2.2f, 0.35f, 0.9f);
}

void splatter(Field& f, Dice& dice, uint32_t seed)
{
    const int splats = 3 + dice.below(6);
    for (int k = 0; k < splats; ++k)
    {
        const float cx = dice.range(0.0f, (float) f.width), cy = dice.range(0.0f, (float) f.height);
        const float r = dice.range(14.0f, 60.0f);
        const float value = dice.range(0.75f, 1.0f);
        // The blob: a disc whose rim bulges into lobes and fine teeth.
        const int reach = (int) (r * 2.2f);
        for (int y = std::max(0, (int) cy - reach); y < std::min(f.height, (int) cy + reach); ++y)
            for (int x = std::max(0, (int) cx - reach); x < std::min(f.width, (int) cx + reach); ++x)
            {
                const float dx = (float) x - cx, dy = (float) y - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float a = std::atan2(dy, dx);
                // The noise is read on a circle, through cosine and sine and not the angle itself,
                // so the outline closes without a jump where atan2 turns from pi to -pi. The small
                // circle gives broad lobes, the one of radius 8 below fine teeth; k moves the
                // circle so that blobs differ.
                const float bulge = 0.3f * fbm(std::cos(a) * 1.5f + (float) k * 7.0f, std::sin(a) * 1.5f, 2, 0.5f, seed + 3u);
                const float teeth = 0.12f * fbm(std::cos(a) * 8.0f + (float) k * 13.0f, std::sin(a) * 8.0f, 3, 0.6f, seed);
                const float rim = r * (1.0f + bulge + teeth);
                const float cover = 1.0f - smoothstep(rim - 1.2f, rim + 0.6f, d);
                f.lighten(x, y, value * cover);
            }
        // Droplets thrown outwards, some drawn out into tapering streaks.
        const int drops = 30 + dice.below(70);
        for (int i = 0; i < drops; ++i)
        {
            const float a = dice.range(0.0f, 2.0f * kPi);
            // Droplets start just outside the nominal radius and go out to about 5 r; the product
            // of draws crowds them near the blob. Their radius is at most a fifth of the blob's,
            // but not under 0.7, so that they stay visible.
            const float dist = r * (1.05f + 4.0f * dice.next() * dice.next());
            const float dr = std::max(0.7f, r * 0.2f * dice.next() * dice.next());
            const float dx = std::cos(a), dy = std::sin(a);
            const float px = cx + dx * dist, py = cy + dy * dist;
            f.disc(px, py, dr, value, 0.6f);
            if (dice.next() < 0.2f)
            {
                // A tear: from the drop back towards the blob, narrowing.
                const float len = dr * dice.range(2.0f, 6.0f);
                // Six discs step back towards the blob, shrinking from the full radius to a third
                // of it at the last one.
                for (int s = 0; s < 6; ++s)
                {
                    const float t = (float) s / 6.0f;
                    f.disc(px - dx * len * t, py - dy * len * t, dr * (1.0f - 0.8f * t), value, 0.6f);
                }
            }
        }
        // Now and then a drip runs down.
        if (dice.next() < 0.35f)
        {
            // The drip starts at the height of the blob's centre, so its upper end is hidden
            // within the blob.
            float x = cx + dice.range(-0.5f, 0.5f) * r, y = cy;
            const float length = dice.range(60.0f, 280.0f);
            float w = dice.range(0.25f, 0.45f) * r;
            for (float s = 0.0f; s < length; s += 1.5f)
            {
                x += dice.range(-0.3f, 0.3f);
                f.disc(x, y + s, 0.5f * w, value, 0.7f);
                // The width shrinks by 0.2% a step: after the longest run of 280 pixels, some 187
                // steps, about 69% is left. The closing disc is wider than the drip and forms a
                // bead.
                w = std::max(1.5f, w * 0.998f);
            }
            f.disc(x, y + length, 0.8f * w, value, 0.6f);
        }
    }
    addDust(f, dice, 400, 1.8f, 0.3f, 0.8f);
}

void scratches(Field& f, Dice& dice, uint32_t)
{
    const int count = 60 + dice.below(160);
    // Half a turn covers every direction, as a scratch looks the same from either end.
    const float mainAngle = dice.range(0.0f, kPi);
    // Either the scratches keep within 0.35 radians (20 degrees) of one direction, as from wiping,
    // or they run all ways.
    const float spread = dice.next() < 0.5f ? 0.35f : kPi;
    for (int i = 0; i < count; ++i)
    {
        const float angle = mainAngle + dice.range(-spread, spread);
        addScratch(f, dice, dice.range(0.0f, (float) f.width), dice.range(0.0f, (float) f.height), angle,
                   dice.range(30.0f, 520.0f), dice.range(0.6f, 2.0f), dice.range(0.45f, 1.0f), 0.0025f);
    }
    // A few short, deep gouges.
    for (int i = 0; i < 12; ++i)
        addScratch(f, dice, dice.range(0.0f, (float) f.width), dice.range(0.0f, (float) f.height),
                   dice.range(0.0f, 2.0f * kPi), dice.range(10.0f, 60.0f), dice.range(2.0f, 3.5f), 1.0f, 0.01f);
    addDust(f, dice, 700, 1.5f, 0.3f, 0.9f);
}

void cracks(Field& f, Dice& dice, uint32_t seed)
{
    const float cell = dice.range(45.0f, 110.0f);
    const float width = dice.range(0.035f, 0.07f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            // The cell walls, pushed about by noise so they wander.
            const float wx = (float) x + 14.0f * fbm((float) x / 40.0f, (float) y / 40.0f, 3, 0.5f, seed + 3u);
            const float wy = (float) y + 14.0f * fbm((float) x / 40.0f, (float) y / 40.0f, 3, 0.5f, seed + 9u);
            const Cells big = cells(wx / cell, wy / cell, seed);
            const Cells small = cells(wx / (cell * 0.33f), wy / (cell * 0.33f), seed + 31u);
            // f2 - f1 is 0 on a cell wall and is measured in cells. For a cell of 80 and a width
            // of 0.05 the coarse limit is 4 pixels; the fine grid, with smaller cells and 0.7 of
            // the width, ends at about 0.9.
            const float wall = 1.0f - smoothstep(0.0f, width, big.f2 - big.f1);
            const float fine = 0.6f * (1.0f - smoothstep(0.0f, width * 0.7f, small.f2 - small.f1));
            // Not every crack runs all the way.
            const float reach = smoothstep(-0.25f, 0.2f, fbm((float) x / 150.0f, (float) y / 150.0f, 4, 0.5f, seed + 17u));
            // reach counts twice for the fine cracks. Where it is 0 they vanish and the coarse
            // walls drop to 0.35; where it is 1 they stand at 0.6 and 1.
            f.at(x, y) = std::max(wall, fine * reach) * (0.35f + 0.65f * reach);
        }
    addDust(f, dice, 300, 1.5f, 0.3f, 0.7f);
}

void concrete(Field& f, Dice& dice, uint32_t seed)
{
    const float base = dice.range(0.15f, 0.3f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float coarse = fbm((float) x / 220.0f, (float) y / 220.0f, 5, 0.55f, seed);
            const float grain = fbm((float) x / 3.0f, (float) y / 3.0f, 2, 0.5f, seed + 11u);
            const float pitted = smoothstep(0.15f, 0.55f, grain) * 0.6f;
            // The coarse noise both lifts the level and masks it: below -0.5 the concrete is black
            // whatever the grain. With base 0.2, coarse 0 and no pitting the result is 0.2 x 0.68
            // = 0.14.
            f.at(x, y) = std::clamp(base + 0.35f * coarse + pitted, 0.0f, 1.0f) * smoothstep(-0.5f, 0.3f, coarse);
        }
    // Pits and air holes.
    const int pits = 1500 + dice.below(2500);
    for (int i = 0; i < pits; ++i)
    {
        // Three multiplied draws make nearly all holes tiny, while a few approach 4.6 pixels.
        const float r = 0.6f + 4.0f * dice.next() * dice.next() * dice.next();
        f.disc(dice.range(0.0f, (float) f.width), dice.range(0.0f, (float) f.height), r, dice.range(0.55f, 1.0f), 0.4f);
    }
}

void stains(Field& f, Dice& dice, uint32_t seed)
{
    const int rings = 2 + dice.below(5);
    for (int k = 0; k < rings; ++k)
    {
        // Centres may lie up to a tenth outside the picture, so some rings are cut by its sides.
        const float cx = dice.range(-0.1f, 1.1f) * (float) f.width, cy = dice.range(-0.1f, 1.1f) * (float) f.height;
        const float r = dice.range(60.0f, 220.0f);
        const float w = dice.range(2.5f, 7.0f);
        const float value = dice.range(0.55f, 1.0f);
        const float gap = dice.range(0.0f, 2.0f * kPi);
        const int reach = (int) (r + 6.0f * w + 10.0f);
        for (int y = std::max(0, (int) cy - reach); y < std::min(f.height, (int) cy + reach); ++y)
            for (int x = std::max(0, (int) cx - reach); x < std::min(f.width, (int) cx + reach); ++x)
            {
                const float dx = (float) x - cx, dy = (float) y - cy;
                const float a = std::atan2(dy, dx);
                // Reading the noise on a circle of directions closes the ring without a step; k
                // gives each ring another part of the noise.
                const float wobble = r * (1.0f + 0.12f * fbm(std::cos(a) * 2.0f, std::sin(a) * 2.0f + (float) k, 4, 0.55f, seed));
                const float d = std::sqrt(dx * dx + dy * dy) - wobble;
                // The dried rim is dark and sharp outside, soft towards the inside.
                const float rim = d > 0.0f ? std::exp(-d * d / (0.6f * w * w)) : std::exp(-d * d / (2.5f * w * w));
                // A weaker second ring, 18% of the radius further in, like an earlier drying line.
                const float tide = 0.35f * std::exp(-(d + 0.18f * r) * (d + 0.18f * r) / (w * w));
                const float fill = d < 0.0f ? 0.08f * (0.6f + 0.4f * fbm((float) x / 30.0f, (float) y / 30.0f, 3, 0.5f, seed + 7u)) : 0.0f;
                // A ring is rarely whole.
                const float open = smoothstep(0.3f, 1.6f, std::fabs(std::remainder(a - gap, 2.0f * kPi)));
                // Lightening takes the maximum, so crossing rings do not add up to a bright spot.
                f.lighten(x, y, value * ((rim + tide) * open + fill));
            }
    }
    addDust(f, dice, 250, 1.5f, 0.3f, 0.7f);
}

void dust(Field& f, Dice& dice, uint32_t)
{
    // The seed parameter has no name because nothing here reads noise; it stays to fit the Painter
    // signature.
    addDust(f, dice, 5000 + dice.below(6000), 3.0f, 0.35f, 1.0f);
    // Hairs and fibres.
    const int hairs = 20 + dice.below(50);
    for (int i = 0; i < hairs; ++i)
        addScratch(f, dice, dice.range(0.0f, (float) f.width), dice.range(0.0f, (float) f.height),
                   dice.range(0.0f, 2.0f * kPi), dice.range(20.0f, 140.0f), dice.range(0.8f, 1.6f),
                   dice.range(0.5f, 1.0f), 0.12f);
    // A few larger crumbs.
    for (int i = 0; i < 40; ++i)
        f.disc(dice.range(0.0f, (float) f.width), dice.range(0.0f, (float) f.height), dice.range(3.0f, 7.0f),
               dice.range(0.6f, 1.0f), 0.5f);
}

void peelingPaint(Field& f, Dice& dice, uint32_t seed)
{
    const float scale = dice.range(90.0f, 220.0f);
    const float level = dice.range(0.05f, 0.3f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float n = fbm((float) x / scale, (float) y / scale, 6, 0.6f, seed);
            // The narrow threshold gives the flake a hard outline within 0.02 of noise.
            const float inside = smoothstep(level - 0.01f, level + 0.01f, n);
            // The lifted rim of each flake catches more.
            const float rim = std::exp(-(n - level) * (n - level) / 0.0006f);
            const float texture = 0.7f + 0.3f * fbm((float) x / 6.0f, (float) y / 6.0f, 2, 0.5f, seed + 3u);
            f.at(x, y) = std::min(1.0f, inside * 0.8f * texture + rim * 0.9f);
        }
    addDust(f, dice, 500, 2.0f, 0.3f, 0.8f);
}

void creases(Field& f, Dice& dice, uint32_t seed)
{
    // Crumpled paper: a height made of many straight folds (tent shapes) that
    // fade out along their length, lit from one side, so that small facets
    // meet along sharp creases.
    struct Fold
    {
        // (nx, ny) is the unit normal and offset puts the line through a chosen point, so nx * x +
        // ny * y + offset is the signed distance to the fold. A negative height makes a valley.
        float nx, ny, offset, height;
        std::vector<float> depth; // along the fold, one value a pixel
    };
    // The position along a fold is -ny * x + nx * y, which stays below width + height in size, so
    // a table of 2 x span + 1 entries covers every pixel.
    const int span = f.width + f.height;
    std::vector<Fold> folds;
    const int count = 50 + dice.below(50);
    for (int i = 0; i < count; ++i)
    {
        const float a = dice.range(0.0f, kPi);
        const float px = dice.range(0.0f, (float) f.width), py = dice.range(0.0f, (float) f.height);
        Fold fold { std::cos(a), std::sin(a), -(std::cos(a) * px + std::sin(a) * py),
                    dice.range(-1.0f, 1.0f) * dice.range(0.03f, 0.15f), {} };
        // All folds use the same seed; this offset moves each to its own stretch of the noise.
        // Tabulating the depth here saves a noise call for every fold at every pixel.
        const float along = dice.range(0.0f, 100.0f);
        fold.depth.resize((size_t) (2 * span + 1));
        for (int t = -span; t <= span; ++t)
            fold.depth[(size_t) (t + span)] = smoothstep(-0.2f, 0.5f, gradient((float) t / 260.0f + along, along, seed));
        folds.push_back(std::move(fold));
    }
    const float la = dice.range(0.0f, 2.0f * kPi);
    const float lx = std::cos(la), ly = std::sin(la);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            float gx = 0.0f, gy = 0.0f, crease = 0.0f;
            for (const auto& fold : folds)
            {
                const float d = fold.nx * (float) x + fold.ny * (float) y + fold.offset;
                if (std::fabs(d) > 400.0f)
                    continue;
                // Position along the fold decides how deep it is there.
                const int t = (int) std::lround(-fold.ny * (float) x + fold.nx * (float) y);
                const float h = fold.height * fold.depth[(size_t) std::clamp(t + span, 0, 2 * span)];
                // The slope of |d| flips across the fold, softened over a few pixels.
                float sign = d > 0.0f ? 1.0f : -1.0f;
                // tanh(4) is 0.9993, so at 8 pixels the softened sign meets the plain +1 or -1
                // without a visible step, and the crease term has faded to nothing as well.
                if (std::fabs(d) < 8.0f)
                {
                    sign = std::tanh(d / 2.0f);
                    crease = std::max(crease, std::fabs(h) * std::exp(-d * d / 2.0f));
                }
                // The slopes of all folds add up, which forms the facets; of the crease highlights
                // only the strongest is kept.
                gx += h * sign * fold.nx;
                gy += h * sign * fold.ny;
            }
            const float shade = gx * lx + gy * ly;
            const float grain = 0.05f * fbm((float) x / 3.0f, (float) y / 3.0f, 2, 0.5f, seed + 1u);
            // For one fold of 0.1 lit along its normal, without grain, the lit side is 0.15 + 0.09
            // = 0.24, the other 0.06, and the crease itself 0.15 + 0.5 = 0.65. Slopes facing away
            // can go below 0, hence the clamp.
            f.at(x, y) = std::clamp(0.15f + 0.9f * shade + 5.0f * crease + grain, 0.0f, 1.0f);
        }
}

void corrosion(Field& f, Dice& dice, uint32_t seed)
{
    const float scale = dice.range(100.0f, 240.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float qx = fbm((float) x / scale, (float) y / scale, 4, 0.5f, seed + 1u);
            const float qy = fbm((float) x / scale + 5.2f, (float) y / scale + 1.3f, 4, 0.5f, seed + 2u);
            // The two noises above displace the point at which this one is read, by up to about
            // three times its scale, which pulls round clouds into winding, eaten shapes.
            const float n = fbm((float) x / scale + 3.0f * qx, (float) y / scale + 3.0f * qy, 6, 0.55f, seed);
            const float spots = fbm((float) x / 12.0f, (float) y / 12.0f, 3, 0.6f, seed + 9u);
            f.at(x, y) = std::clamp(smoothstep(-0.1f, 0.5f, n) * (0.6f + 0.5f * spots), 0.0f, 1.0f);
        }
    addDust(f, dice, 1200, 2.5f, 0.4f, 1.0f);
}

void horizontalTexture(Field& f, Dice& dice, uint32_t seed)
{
    // The kind follows from the seed and so from the name. The dice values below are drawn for all
    // three kinds, even where one does not use them.
    const int kind = (int) (seed % 3u);
    const float stretch = dice.range(40.0f, 120.0f);
    // Radians a row, not a length: the divisor is the band spacing, 7 to 16 rows.
    const float period = 2.0f * kPi / dice.range(7.0f, 16.0f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            float v;
            if (kind == 0) // brushed streaks
                v = smoothstep(0.0f, 0.6f, fbm((float) x / (stretch * 6.0f), (float) y / 2.5f, 4, 0.6f, seed));
            else if (kind == 1) // grain in bands, as of wood or rough board
                v = 0.5f + 0.5f * std::sin((float) y * period
                                           + 9.0f * fbm((float) x / (stretch * 4.0f), (float) y / 60.0f, 4, 0.5f, seed));
            else // banding and scan lines
                v = smoothstep(0.1f, 0.7f, fbm((float) x / 900.0f, (float) y / 6.0f, 3, 0.5f, seed))
                    * (0.6f + 0.4f * hashUnit(0, y / 2, seed));
            const float grit = 0.75f + 0.25f * fbm((float) x / 3.0f, (float) y / 3.0f, 2, 0.5f, seed + 4u);
            f.at(x, y) = std::clamp(v * grit, 0.0f, 1.0f);
        }
    // The sine leaves grey between the bands, so values up to 0.55 become black and the rest is
    // spread up to 0.9; 0.775 becomes 0.45. This must come before the scratches and dust, which
    // would be remapped too.
    if (kind == 1)
        for (auto& v : f.value)
            v = smoothstep(0.55f, 1.0f, v) * 0.9f;
    // Horizontal scratches on top.
    const int lines = 10 + dice.below(40);
    // The angles are close to 0, so the scratches run rightwards; those starting up to 100 pixels
    // left of the picture enter through its side.
    for (int i = 0; i < lines; ++i)
        addScratch(f, dice, dice.range(-100.0f, (float) f.width), dice.range(0.0f, (float) f.height),
                   dice.range(-0.03f, 0.03f), dice.range(100.0f, 900.0f), dice.range(0.6f, 1.8f), dice.range(0.4f, 1.0f),
                   0.002f);
    addDust(f, dice, 300, 1.5f, 0.3f, 0.8f);
}

void verticalScratches(Field& f, Dice& dice, uint32_t seed)
{
    const int lines = 6 + dice.below(26);
    for (int i = 0; i < lines; ++i)
    {
        float x = dice.range(0.0f, (float) f.width);
        const float width = dice.range(0.6f, 2.6f);
        const float value = dice.range(0.5f, 1.0f);
        // About the start and end alike, one draw decides between the picture's side and a random
        // height; the end is drawn from top downwards, so it never lies above the start.
        const float top = dice.next() < 0.5f ? 0.0f : dice.range(0.0f, (float) f.height);
        const float bottom = dice.next() < 0.5f ? (float) f.height : dice.range(top, (float) f.height);
        float drift = 0.0f;
        for (float y = top; y < bottom; y += 3.0f)
        {
            drift += dice.range(-0.08f, 0.08f);
            // The decay limits the sideways drift to about 2.6 pixels for every 3 down, so the
            // line wanders but stays upright.
            drift *= 0.97f;
            const float nx = x + drift;
            // The scratch flickers along its length.
            const float flicker = 0.5f + 0.5f * gradient((float) i * 7.0f, y / 25.0f, seed);
            if (flicker > 0.2f)
                f.line(x, y, nx, y + 3.0f, width, value * flicker);
            x = nx;
        }
    }
    addDust(f, dice, 600 + dice.below(1600), 3.5f, 0.4f, 1.0f);
    for (int i = 0; i < 12; ++i)
        addScratch(f, dice, dice.range(0.0f, (float) f.width), dice.range(0.0f, (float) f.height),
                   dice.range(0.0f, 2.0f * kPi), dice.range(15.0f, 70.0f), 1.0f, dice.range(0.5f, 1.0f), 0.15f);
}

using Painter = void (*)(Field&, Dice&, uint32_t);

// Indexed by (number - 1) % 10, so "Overlay_01" is grime and "Overlay_10" corrosion. Reordering
// the table changes what existing names show.
const Painter overlayPainters[10] = { grime,  splatter,     scratches, cracks,  concrete,
                                      stains, dust,         peelingPaint, creases, corrosion };

// The painter of an entry: by the name's prefix and number.
SxImageRgbaBytes paintOverlay(const ResourceEntryDescription& desc)
{
    // The field starts black, and a name that fits none of the prefixes below leaves it so.
    Field field(kOverlayWidth, kOverlayHeight);
    Dice dice(desc.seed);
    const juce::String name = desc.name.upToLastOccurrenceOf(".", false, false);
    const int number = name.fromLastOccurrenceOf("_", false, false).getIntValue();
    if (name.startsWith("Overlay_"))
    {
        overlayPainters[(number - 1) % 10](field, dice, desc.seed);
        // The later overlays lay a fainter second kind of wear over the first.
        if (number > 40)
        {
            Field second(kOverlayWidth, kOverlayHeight);
            // Picks a painter other than the first. 41 has grime first and 124 % 10 = 4, concrete,
            // second. For numbers ending in 4 or 9 the formula hits the first painter again, as 44
            // does with 133 % 10 = 3; then number % 10, the next in the table, is used.
            const int other = (number * 3 + 1) % 10 == (number - 1) % 10 ? number % 10 : (number * 3 + 1) % 10;
            // The shifted seed gives the second layer its own noise, and the dice carry on from
            // where the first painter stopped.
            overlayPainters[other](second, dice, desc.seed + 101u);
            for (size_t i = 0; i < field.value.size(); ++i)
                field.value[i] = std::max(field.value[i], 0.6f * second.value[i]);
        }
    }
    else if (name.startsWith("h-texture_"))
        horizontalTexture(field, dice, desc.seed);
    else if (name.startsWith("v-scratch_"))
        verticalScratches(field, dice, desc.seed);
    return field.toGreyImage();
}

juce::MemoryBlock makeOverlay(const ResourceEntryDescription& desc)
{
    // The key holds the name but not the size, so the full picture and the thumbnail share one
    // painting; the width says which is wanted.
    return texturepairs::take("overlay " + desc.name, desc.width == kThumbnailSize,
                              [&desc]
                              {
                                  const SxImageRgbaBytes image = paintOverlay(desc);
                                  // The thumbnail is cut from the middle 768 x 768 pixels, so the
                                  // marks keep their proportions and 128 pixels at the left and
                                  // right are left out.
                                  return texturepairs::Encoded { encodeJpeg(image, 0.9f),
                                                                 encodeJpeg(squareThumbnail(image, kThumbnailSize), 0.9f) };
                              });
}

uint32_t seedOf(const juce::String& name)
{
    // The mask clears the top bit, so the seed also fits a signed 32-bit integer.
    return (uint32_t) name.hashCode() & 0x7FFFFFFFu;
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    juce::StringArray names { "a-none" };
    for (int i = 1; i <= kOverlayCount; ++i)
        names.add(juce::String::formatted("Overlay_%02d", i));
    for (int i = 1; i <= kHorizontalCount; ++i)
        names.add(juce::String::formatted("h-texture_%02d", i));
    for (int i = 1; i <= kVerticalCount; ++i)
        names.add(juce::String::formatted("v-scratch_%02d", i));
    for (const auto& name : names)
    {
        // One seed serves both entries of a name, so it does not matter which is asked for first.
        const uint32_t seed = seedOf(name);
        generators.add(ResourceEntryDescription::archiveEntry("Grimewell_Overlays", name + ".jpg", seed, kOverlayWidth,
                                                              kOverlayHeight),
                       makeOverlay);
        generators.add(ResourceEntryDescription::archiveEntry("Grimewell_Thumbnail_Overlays", name + ".jpg", seed,
                                                              kThumbnailSize, kThumbnailSize),
                       makeOverlay);
    }
    return true;
}();
}
