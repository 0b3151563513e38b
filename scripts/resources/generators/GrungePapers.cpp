// The aged papers of "Grimewell_Backgrounds" and their thumbnails: old stock
// in cream, ivory, yellowed, tan, kraft and grey tints, mottled and browned
// towards the edges, with fibres, foxing spots, water stains and folds.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

using namespace grungenoise;

namespace
{
// Registers twelve papers, each as a full-size JPEG entry and a thumbnail entry, with makePaper
// producing both. paintPaper builds the sheet from separate float layers (shade, browning, fibres,
// spots, stains, folds) and merges them into pixels in its last loop. The stock table sets tint
// and strengths, chosen by the number at the end of the entry name, while the entry seed drives
// the noise and the random marks. Both entries of a paper carry the same name and seed, so they
// describe the same sheet.
constexpr int kPaperWidth = 1024;
constexpr int kPaperHeight = 768;
constexpr int kThumbnailSize = 130;
// Sizes the table, the index clamp and the registration loop together. A count larger than the
// number of rows would leave zeroed stocks, which paint black paper.
constexpr int kPaperCount = 12;

struct Stock
{
    float r, g, b;  // paper tint
    float mottle;   // cloudy variation
    float browning; // darkening towards the edges
    // Sets the amount, not the exact total: 60 gives three clusters of 20 plus 30 loose spots, 90
    // in all.
    int foxing;     // number of brown spots
    int stains;     // water stains
    int folds;      // fold lines
};

const Stock stocks[kPaperCount] = {
    { 232, 214, 178, 0.10f, 0.35f, 60, 1, 0 },  { 240, 229, 200, 0.07f, 0.25f, 25, 0, 1 },
    { 221, 196, 150, 0.13f, 0.45f, 120, 2, 0 }, { 214, 186, 140, 0.12f, 0.5f, 80, 1, 2 },
    { 236, 226, 208, 0.06f, 0.2f, 15, 1, 0 },   { 198, 168, 122, 0.14f, 0.55f, 150, 2, 1 },
    { 226, 218, 200, 0.09f, 0.3f, 40, 0, 2 },   { 230, 205, 160, 0.11f, 0.4f, 90, 3, 0 },
    { 188, 160, 118, 0.12f, 0.5f, 60, 1, 1 },   { 243, 236, 220, 0.05f, 0.18f, 10, 0, 0 },
    { 208, 196, 176, 0.1f, 0.35f, 50, 2, 1 },   { 224, 192, 138, 0.15f, 0.6f, 200, 2, 2 },
};

SxImageRgbaBytes paintPaper(const ResourceEntryDescription& desc)
{
    // The extension has to go first, since the number must end the string: "Aged-Paper07.jpg"
    // becomes "Aged-Paper07" and yields 7.
    const int index = desc.name.upToLastOccurrenceOf(".", false, false).getTrailingIntValue();
    const Stock& stock = stocks[juce::jlimit(0, kPaperCount - 1, index)];
    const uint32_t seed = desc.seed;
    // One random sequence feeds fibres, spots, stains and folds in that order, so an extra draw in
    // an early step changes every later mark. The fbm noise takes the seed directly and is
    // unaffected.
    Dice dice(seed);
    const int w = kPaperWidth, h = kPaperHeight;

    // Darkening (0 none .. 1 dark) and browning (shift towards brown) per pixel.
    Field dark(w, h), brown(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float cloud = fbm((float) x / 260.0f, (float) y / 260.0f, 6, 0.55f, seed);
            // Dividing x by 1.8 but y by 9 stretches this noise vertically, giving the sheet a
            // grain direction.
            const float fibreNoise = fbm((float) x / 1.8f, (float) y / 9.0f, 2, 0.5f, seed + 4u);
            const float grain = fbm((float) x / 1.2f, (float) y / 1.2f, 1, 0.5f, seed + 5u);
            // Dividing by w - 1 and h - 1 puts the outermost pixels at exactly -1 and 1.
            const float u = (float) x / (float) (w - 1) * 2.0f - 1.0f, v = (float) y / (float) (h - 1) * 2.0f - 1.0f;
            // The larger of the two distances gives a rectangular border, and the sixth power
            // keeps the middle clear: 0.5 gives about 0.016, 0.9 about 0.53. The noise factor
            // makes the border uneven.
            const float edge = std::pow(std::max(std::fabs(u), std::fabs(v)), 6.0f)
                               * (0.7f + 0.6f * fbm((float) x / 120.0f, (float) y / 120.0f, 4, 0.6f, seed + 6u));
            dark.at(x, y) = stock.mottle * (0.5f + 0.5f * cloud) + 0.025f * fibreNoise + 0.02f * grain
                            + stock.browning * 0.45f * edge;
            // Only positive cloud adds brown, so the browner patches coincide with those the cloud
            // term darkens above.
            brown.at(x, y) = stock.browning * edge + 0.3f * stock.mottle * std::max(0.0f, cloud);
        }

    // Fibres: short curved strokes, a little darker.
    Field fibres(w, h);
    for (int i = 0; i < 2500; ++i)
    {
        float x = dice.range(0.0f, (float) w), y = dice.range(0.0f, (float) h), a = dice.range(0.0f, 2.0f * kPi);
        const float len = dice.range(6.0f, 30.0f), v = dice.range(0.02f, 0.07f);
        // Steps of two pixels turn a length of 6 to 30 into three to fifteen segments.
        for (float s = 0.0f; s < len; s += 2.0f)
        {
            // The heading changes by at most 0.25 radians per step and the changes add up, which
            // bends the fibre without sharp corners.
            a += dice.range(-0.25f, 0.25f);
            const float nx = x + 2.0f * std::cos(a), ny = y + 2.0f * std::sin(a);
            fibres.line(x, y, nx, ny, 0.9f, v);
            x = nx;
            y = ny;
        }
    }

    // Foxing: rust-brown spots in loose clusters.
    Field spots(w, h);
    // Integer division gives one cluster per 20 foxing, and the minimum of one means even a stock
    // with foxing 10 gets a full cluster of 20 spots.
    for (int c = 0; c < std::max(1, stock.foxing / 20); ++c)
    {
        const float cx = dice.range(0.0f, (float) w), cy = dice.range(0.0f, (float) h);
        for (int i = 0; i < 20; ++i)
        {
            // Multiplying two draws favours small radii, so large spots stay rare. The same trick
            // below pulls spots towards the cluster centre.
            const float r = 1.0f + 7.0f * dice.next() * dice.next();
            spots.disc(cx + dice.range(-120.0f, 120.0f) * dice.next(), cy + dice.range(-90.0f, 90.0f) * dice.next(), r,
                       dice.range(0.15f, 0.55f), 0.1f);
        }
    }
    for (int i = 0; i < stock.foxing / 2; ++i)
        spots.disc(dice.range(0.0f, (float) w), dice.range(0.0f, (float) h), 0.8f + 3.0f * dice.next() * dice.next(),
                   dice.range(0.1f, 0.4f), 0.2f);
    spots.blur(1);

    // Water stains: irregular tide marks with a faintly darker inside.
    Field stains(w, h);
    for (int k = 0; k < stock.stains; ++k)
    {
        const float cx = dice.range(0.0f, (float) w), cy = dice.range(0.0f, (float) h), r = dice.range(80.0f, 260.0f);
        // The outline reaches 1.22 r when the noise is at 1, so 1.4 r leaves room for the tide
        // mark to fade: with r = 80 that is 112 against 97.6 pixels.
        const int reach = (int) (r * 1.4f);
        for (int y = std::max(0, (int) cy - reach); y < std::min(h, (int) cy + reach); ++y)
            for (int x = std::max(0, (int) cx - reach); x < std::min(w, (int) cx + reach); ++x)
            {
                const float dx = (float) x - cx, dy = (float) y - cy;
                const float a = std::atan2(dy, dx);
                // The noise is sampled around a circle, so the angles -pi and pi meet at the same
                // point and the outline closes without a seam. Adding k gives each stain its own
                // shape.
                const float edge = r * (1.0f + 0.22f * fbm(std::cos(a) * 1.6f + (float) k, std::sin(a) * 1.6f, 3, 0.45f, seed + 8u));
                const float d = std::sqrt(dx * dx + dy * dy) - edge;
                // The mark peaks on the outline and falls to about 4 percent ten pixels away. Its
                // strength swings between 0.15 and 0.35 three times around the stain.
                const float tide = std::exp(-d * d / 30.0f) * (0.15f + 0.2f * (0.5f + 0.5f * std::sin(a * 3.0f + (float) k)));
                const float inside = d < 0.0f ? 0.05f * (0.5f + 0.5f * fbm((float) x / 60.0f, (float) y / 60.0f, 3, 0.5f, seed + 10u)) : 0.0f;
                stains.lighten(x, y, tide + inside);
            }
    }
    stains.blur(2);

    // Folds: a darker crease with a light ridge beside it.
    Field folds(w, h), ridges(w, h);
    for (int k = 0; k < stock.folds; ++k)
    {
        // True places the fold at a position across the width, so the crease itself runs from top
        // to bottom.
        const bool across = dice.next() < 0.5f;
        const float at = dice.range(0.3f, 0.7f) * (float) (across ? w : h), tilt = dice.range(-12.0f, 12.0f);
        if (across)
        {
            folds.line(at, 0.0f, at + tilt, (float) h, 2.0f, 0.18f);
            // Shares the crease's tilt, so the ridge stays parallel to it, 2.5 pixels to the side.
            ridges.line(at + 2.5f, 0.0f, at + tilt + 2.5f, (float) h, 2.0f, 0.12f);
        }
        else
        {
            folds.line(0.0f, at, (float) w, at + tilt, 2.0f, 0.18f);
            ridges.line(0.0f, at + 2.5f, (float) w, at + tilt + 2.5f, 2.0f, 0.12f);
        }
    }
    folds.blur(1);
    ridges.blur(1);

    const float brownR = 120.0f, brownG = 72.0f, brownB = 30.0f;
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The limit of 0.9 keeps at least a tenth of the paper tint under the heaviest
            // staining.
            const float b = std::clamp(brown.at(x, y) + 0.8f * spots.at(x, y) + 0.6f * stains.at(x, y), 0.0f, 0.9f);
            // Ridges are subtracted, so the sum can go below zero and brighten the paper, by a
            // fifth at most.
            const float d = std::clamp(dark.at(x, y) + fibres.at(x, y) + 0.35f * spots.at(x, y)
                                           + 0.25f * stains.at(x, y) + folds.at(x, y) - ridges.at(x, y),
                                       -0.2f, 0.9f);
            const auto channel = [&](float paper, float burnt)
            {
                // Shifts the tint towards brown first and darkens afterwards: paper 232, burnt
                // 120, b 0.5 gives 176, and d 0.25 then gives 132. The clamp below is needed
                // because a negative d can lift a light tint past 255.
                const float tinted = paper + (burnt - paper) * b;
                return (uint32_t) std::clamp((int) std::lround(tinted * (1.0f - d)), 0, 255);
            };
            image.setPixel(SxImageRgbaBytes::packPixel(255, channel(stock.r, brownR), channel(stock.g, brownG),
                                                       channel(stock.b, brownB)),
                           x, y);
        }
    return image;
}

juce::MemoryBlock makePaper(const ResourceEntryDescription& desc)
{
    // The key is the same for both entries of a paper, and the flag tells which of the two images
    // is wanted. The callback paints once at full size and encodes both from that image, so the
    // thumbnail matches its paper. It holds desc by reference and must run before this function
    // returns.
    return texturepairs::take("paper " + desc.name, desc.width == kThumbnailSize,
                              [&desc]
                              {
                                  const SxImageRgbaBytes image = paintPaper(desc);
                                  return texturepairs::Encoded { encodeJpeg(image, 0.9f),
                                                                 encodeJpeg(squareThumbnail(image, kThumbnailSize), 0.9f) };
                              });
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    for (int i = 0; i < kPaperCount; ++i)
    {
        const juce::String name = juce::String::formatted("Aged-Paper%02d", i);
        // Steps of 37 exceed the largest noise offset, 10, so no two papers pass the same seed to
        // fbm. Paper 3 gets 9211.
        const uint32_t seed = 9100u + (uint32_t) i * 37u;
        generators.add(ResourceEntryDescription::archiveEntry("Grimewell_Backgrounds", name + ".jpg", seed, kPaperWidth,
                                                              kPaperHeight),
                       makePaper);
        generators.add(ResourceEntryDescription::archiveEntry("Grimewell_Thumbnail_Backgrounds", name + ".jpg", seed,
                                                              kThumbnailSize, kThumbnailSize),
                       makePaper);
    }
    return true;
}();
}
