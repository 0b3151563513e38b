// Papers, old borders and film grain of the vintage styles, with thumbnails:
//
//  - "Vintage_Overlays": worn papers by family (aged, folded, grungy, sketch
//    paper, leather, rough stock, vignetted prints, paper with a printed
//    photo margin), opaque.
//  - "Vintage_OldBorders": borders whose alpha keeps the picture (255) and
//    lets the background colour through (0) beyond a worn, deckled or cut
//    edge and in punched holes; their colour is a light paper with the
//    frame's lines and stains, mid grey where it should leave the paper alone.
//  - "YesterviewSupport" / "VintageGrain": a grey film grain around 127.
//
// The thumbnail groups hold the same names in the same order.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "Dice.h"
#include "GrungeNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace grungenoise;

// Papers and borders are painted at this size even when only a thumbnail is wanted. Noise scales,
// spot sizes and folds are in pixels, so painting straight at 130 by 130 would give a different
// picture, not a smaller one.
constexpr int kWidth = 800, kHeight = 600, kThumbnailSize = 130;

// A name decides the whole paper: its prefix picks the family marks, its hash seeds the noise and
// dice, and its ending picks the encoding. Renaming an entry therefore repaints it.
const char* const overlayNames[] = {
    "Aged-Paper00.jpg", "Aged-Paper01.jpg", "Aged-Paper07.jpg", "Aged-Paper11.jpg", "Aged-Paper13.jpg",
    "Aged-Paper14.jpg", "Aged-Paper21.jpg", "Fold-Paper00.jpg", "Fold-Paper01.jpg", "Fold-Paper02.jpg",
    "Fold-Paper04.jpg", "Paper03.jpg",      "aged-paper-02.png", "grunge-02.png",   "grunge-07.png",
    "leather-02.png",   "overlay-20a.png",  "overlay-23b.png",  "overlay-25.png",   "paper-01.png",
    "paper-02.png",     "paper-02b.png",    "paper-04a.png",    "paper-09a.png",    "photo-border-01b.png",
    "photo-border-01d.png", "photo-border-02.png", "photo-border-03.png", "photo-border-03a.png",
    "photo-border-04.png", "photo-border-04b.png", "rough-03.png", "sketch01.jpg", "sketch02.jpg", "sketch03.jpg",
    "sketch05.jpg", "sketch06.jpg", "sketch08.jpg", "sketch14.jpg", "sketch15.jpg", "vignette-00.png",
    "vignette-01.png", "vignette-02b.png", "vignette-03b.png", "vignette-04b.png", "vintage-01.png",
};

// Some names also stand in the paper list. They get the same seed there but go through a different
// painter, so the pictures are unrelated.
const char* const borderNames[] = {
    "40-border-v3.png", "47-border-v3.png",  "48-border-v3.png",  "49-border-v3.png",     "50-border-v3.png",
    "52c-border-v3.png", "53-border-v3.png", "54-border-v3.png",  "58-border-v3.png",     "aged-paper-02.png",
    "aged-paper-03.png", "aged-paper-04.png", "overlay-20a.png",  "overlay-20b.png",      "overlay-21.png",
    "photo-border-01a.png", "photo-border-01d.png", "photo-border-02.png", "photo-border-03.png",
    "photo-border-03a.png", "photo-border-04.png", "photo-border-04b.png",
};

uint32_t seedOf(const juce::String& name)
{
    // FNV-1a over the UTF-8 bytes, relying on unsigned wrap-around. The cast to uint8_t keeps
    // bytes above 127 from being sign-extended, so the seed does not depend on whether char is
    // signed.
    uint32_t h = 2166136261u;
    for (const char* c = name.toRawUTF8(); *c != 0; ++c)
        h = (h ^ (uint32_t) (uint8_t) *c) * 16777619u;
    return h;
}

uint8_t toByte(float v)
{
    return (uint8_t) std::clamp((int) std::lround(v), 0, 255);
}

// Distance of (x, y) from the nearest side, as a fraction of the shorter side.
float edgeDistance(int x, int y, int w, int h)
{
    // Both outermost pixels of a row or column count as 0, and the largest value is just under
    // 0.5. Dividing by the shorter side gives bands equal pixel width on all four sides: 0.07 of
    // 600 is 42 pixels.
    return (float) std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y)) / (float) std::min(w, h);
}

// One worn paper: a base tint with cloudy mottle, fibres, browned edges, and
// the family's marks.
SxImageRgbaBytes paintPaper(const juce::String& name, int w, int h)
{
    const uint32_t seed = seedOf(name);
    // The dice are drawn in code order, so adding, removing or moving a draw changes the later
    // ones for that name. Sketch papers skip the draws for mottle, browning and spot count.
    Dice dice(seed);
    // The tests are case-sensitive and a name may match none of them: "Aged-Paper00.jpg" or
    // "vintage-01.png" gets only the common mottle, fibres, browning and spots.
    const bool sketch = name.startsWith("sketch"), leather = name.startsWith("leather");
    const bool fold = name.startsWith("Fold"), grunge = name.startsWith("grunge") || name.startsWith("overlay");
    const bool vignette = name.startsWith("vignette"), photoMargin = name.startsWith("photo-border");
    const bool rough = name.startsWith("rough");
    // One draw moves all three channels together, so the tint stays a paper colour: 0 gives (222,
    // 204, 168) and 1 gives (240, 220, 192).
    const float warm = dice.range(0.0f, 1.0f);
    const float baseR = sketch ? 238.0f : 222.0f + 18.0f * warm, baseG = sketch ? 234.0f : 204.0f + 16.0f * warm;
    const float baseB = sketch ? 222.0f : 168.0f + 24.0f * warm;
    const float mottle = sketch ? 0.04f : dice.range(0.07f, 0.16f), browning = sketch ? 0.15f : dice.range(0.3f, 0.65f);

    // Darkness collected from every mark before any colour is made: 0 leaves the base tint, 1 is
    // full brown. Sums may leave that range, since fold ridges subtract; the colour loop clamps
    // them.
    Field dark(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float fx = (float) x, fy = (float) y;
            float v = mottle * (0.5f + 0.5f * fbm(fx / 220.0f, fy / 220.0f, 5, 0.55f, seed));
            // The smaller divisor across than down stretches the noise vertically, which makes it
            // read as fibres.
            v += 0.03f * fbm(fx / 1.7f, fy / 8.0f, 2, 0.5f, seed + 3u);                 // fibres
            v += (sketch ? 0.05f : 0.02f) * fbm(fx / 1.1f, fy / 1.1f, 1, 0.5f, seed + 4u); // tooth
            // 1 at the paper's edge, falling to 0 at 0.18 of the shorter side, which is 108 pixels
            // in at a height of 600.
            const float edge = 1.0f - smoothstep(0.0f, 0.18f, edgeDistance(x, y, w, h));
            v += browning * edge * (0.6f + 0.5f * fbm(fx / 90.0f, fy / 90.0f, 3, 0.6f, seed + 5u));
            if (leather)
            {
                // Adds 0.2 where the two values are equal, rising to 0.45 where they differ by
                // 0.25 or more.
                const Cells c = cells(fx / 14.0f, fy / 14.0f, seed + 6u);
                v += 0.25f * smoothstep(0.0f, 0.25f, c.f2 - c.f1) + 0.2f;
            }
            // Only ridges above 0.35 darken; the max keeps lower values from lightening the paper.
            // A ridge of 0.85 adds 0.11 for grunge and 0.06 for rough stock.
            if (grunge || rough)
                v += (grunge ? 0.22f : 0.12f) * std::max(0.0f, ridged(fx / 140.0f, fy / 140.0f, 5, seed + 7u) - 0.35f);
            if (vignette)
            {
                // Each offset is a fraction of its own side, so the vignette is an ellipse on a
                // wide picture. A corner gives 0.707 * 1.2 = 0.85, past 0.75, and gets the full
                // 0.55; the middle of a side gives 0.6 and gets about 0.43.
                const float u = fx / (float) w - 0.5f, t = fy / (float) h - 0.5f;
                v += 0.55f * smoothstep(0.25f, 0.75f, std::sqrt(u * u + t * t) * 1.2f);
            }
            dark.at(x, y) = v;
        }
    // Foxing spots and stains.
    const int spots = sketch ? 8 : dice.below(90) + 20;
    for (int i = 0; i < spots; ++i)
    {
        const float cx = dice.range(0.0f, (float) w), cy = dice.range(0.0f, (float) h), r = dice.range(1.0f, 6.0f);
        const float depth = dice.range(0.08f, 0.25f);
        // The box around the spot is clipped to the picture, so spots centred near a side never
        // index outside the field.
        for (int y = std::max(0, (int) (cy - r - 2)); y < std::min(h, (int) (cy + r + 2)); ++y)
            for (int x = std::max(0, (int) (cx - r - 2)); x < std::min(w, (int) (cx + r + 2)); ++x)
            {
                const float d = std::hypot((float) x - cx, (float) y - cy);
                // Full depth out to 0.4 of the radius, then fading to nothing at the radius.
                // Overlapping spots add up.
                dark.at(x, y) += depth * (1.0f - smoothstep(r * 0.4f, r, d));
            }
    }
    // Folds: a dark crease with a light ridge beside it.
    if (fold)
        for (int i = 0; i < 2; ++i)
        {
            // The first fold runs down the picture, the second across it, each somewhere in the
            // middle third or so.
            const bool vertical = i == 0;
            const float at = dice.range(0.35f, 0.65f) * (float) (vertical ? w : h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // Signed distance from the crease. The noise is read along the crease only, so
                    // every pixel across it shifts alike and the line bends without breaking up.
                    const float d = (vertical ? (float) x : (float) y) - at
                                    + 3.0f * fbm((float) (vertical ? y : x) / 60.0f, 0.5f, 2, 0.5f, seed + 9u);
                    // The crease is darkest at d = 0, about 0.21 in sum. The light ridge sits four
                    // pixels to the positive side, where the sum is about -0.06.
                    dark.at(x, y) += 0.22f * std::exp(-d * d / 3.0f) - 0.06f * std::exp(-(d - 4.0f) * (d - 4.0f) / 8.0f);
                }
        }

    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float v = dark.at(x, y);
            // A printed photo margin: a light band and a thin grey line inside it.
            float margin = 0.0f;
            if (photoMargin)
            {
                // At a height of 600 the margin is about 42 pixels wide, and the line covers the
                // pixels 44 to 46 from the edge.
                const float e = edgeDistance(x, y, w, h);
                margin = e < 0.07f ? 1.0f : 0.0f;
                if (std::fabs(e - 0.075f) < 0.003f)
                    v += 0.35f;
            }
            // The tint fades out as brown comes in. With v = 0.5 and a base red of 222, keep is
            // 0.5 and brown 0.7, so red is 111 + 38.5, about 150; from v = 1 on the colour is
            // (110, 72, 40).
            const float keep = std::clamp(1.0f - v, 0.0f, 1.0f);
            const float brown = std::clamp(v * 1.4f, 0.0f, 1.0f);
            float r = baseR * keep + 110.0f * brown * (1.0f - keep);
            float g = baseG * keep + 72.0f * brown * (1.0f - keep);
            float b = baseB * keep + 40.0f * brown * (1.0f - keep);
            if (leather)
            {
                r *= 0.62f;
                g *= 0.46f;
                b *= 0.34f;
            }
            // Blended after the browning, so a fifth of the wear still shows through the margin: a
            // red of 150 becomes 230.
            r += margin * (250.0f - r) * 0.8f;
            g += margin * (247.0f - g) * 0.8f;
            b += margin * (238.0f - b) * 0.8f;
            image.setPixel(SxImageRgbaBytes::packPixel(255, toByte(r), toByte(g), toByte(b)), x, y);
        }
    return image;
}

// One old border. Alpha: 255 where the picture stays, 0 beyond the worn edge
// and in the holes. Colour: mid grey (neutral under soft light) with darker
// frame lines and stains and a light margin.
SxImageRgbaBytes paintBorder(const juce::String& name, int w, int h)
{
    const uint32_t seed = seedOf(name);
    Dice dice(seed);
    const bool photo = name.startsWith("photo-border"), aged = name.startsWith("aged-paper");
    const bool grungy = name.startsWith("overlay");
    // Fixed by the name, and shared by several choices: even styles round the corners of photo
    // borders, style 3 punches holes in the others, and styles 2 and 3 give those others a second
    // frame line.
    const int style = (int) (seed % 4u);
    const float inset = photo ? dice.range(0.02f, 0.05f) : dice.range(0.015f, 0.04f);
    // Depth of the edge's wobble, again as a fraction of the shorter side. Photo borders take a
    // constant 0.004, about 2 pixels at 600, and so look cut, not torn.
    const float ragged = aged || grungy ? dice.range(0.015f, 0.035f) : photo ? 0.004f : dice.range(0.006f, 0.02f);
    const float corner = photo && style % 2 == 0 ? 0.06f : 0.0f;
    const bool holes = ! photo && style == 3;
    SxImageRgbaBytes image(w, h);
    const float shorter = (float) std::min(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float fx = (float) x, fy = (float) y;
            float e = edgeDistance(x, y, w, h);
            // Rounded corners of a print.
            if (corner > 0.0f)
            {
                // Inside the corner square, e becomes the distance inwards from a quarter circle:
                // 0 on the arc and about -0.025 at the very corner, which makes it transparent. On
                // the square's inner sides it equals the plain edge distance, so no seam shows.
                const float cx = std::min(fx, (float) w - 1.0f - fx) / shorter, cy = std::min(fy, (float) h - 1.0f - fy) / shorter;
                if (cx < corner && cy < corner)
                    e = std::min(e, corner - std::hypot(corner - cx, corner - cy));
            }
            const float wobble = ragged * (0.5f + 0.5f * fbm(fx / 25.0f, fy / 25.0f, 4, 0.6f, seed));
            // The ramp is 0.006 wide, under 4 pixels at a height of 600, which smooths the edge.
            float alpha = smoothstep(inset + wobble - 0.004f, inset + wobble + 0.002f, e);
            if (holes)
            {
                // Punched holes along the long sides.
                const float pitch = shorter * 0.06f;
                // Offset from the middle of the current pitch. At a height of 600 the pitch is 36
                // pixels, so holes are centred at x = 18, 54, 90 and so on, with a radius of about
                // 7.
                const float along = std::fmod(fx, pitch) - pitch * 0.5f;
                const float across = std::min(fy, (float) h - 1.0f - fy) - shorter * (inset + 0.035f);
                if (std::hypot(along, across) < shorter * 0.012f)
                    alpha = 0.0f;
            }
            float grey = 128.0f + 10.0f * fbm(fx / 60.0f, fy / 60.0f, 3, 0.5f, seed + 2u);
            // Depth measured from the straight inset, not from the wobbling edge, so frame lines
            // stay straight while the worn edge eats into them.
            const float band = e - inset;
            if (photo)
                grey += 90.0f * (1.0f - smoothstep(0.05f, 0.055f, band)) * (band > 0.0f ? 1.0f : 0.0f);
            else
            {
                // Frame lines and a darker band inside the edge.
                grey -= 60.0f * std::exp(-std::pow((band - 0.02f) / 0.004f, 2.0f));
                // Strongest at the inset and gone 0.06 further in. On the frame line at 0.02 it
                // still takes about 26, so with the line's 60 the grey drops from 128 to about 42.
                grey -= 35.0f * (1.0f - smoothstep(0.0f, 0.06f, band));
                if (style >= 2)
                    grey -= 45.0f * std::exp(-std::pow((band - 0.05f) / 0.002f, 2.0f));
            }
            if (aged || grungy)
                grey -= 40.0f * std::max(0.0f, ridged(fx / 120.0f, fy / 120.0f, 4, seed + 5u) - 0.45f)
                        * (1.0f - smoothstep(0.0f, 0.2f, band));
            const uint8_t g = toByte(grey);
            // Slightly warm: a grey of 128 is stored as (128, 124, 115). The colour is not
            // multiplied by alpha, so whoever draws the border has to do the blending.
            image.setPixel(SxImageRgbaBytes::packPixel(toByte(alpha * 255.0f), g, toByte(grey * 0.97f), toByte(grey * 0.9f)),
                           x, y);
        }
    return image;
}

// A border's thumbnail: the border drawn small over a plain light picture and
// a dark background.
SxImageRgbaBytes borderThumbnail(const SxImageRgbaBytes& border)
{
    SxImageRgbaBytes small = squareThumbnail(border, kThumbnailSize);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
        {
            // Alpha is the lowest byte, followed by red, green and blue upwards.
            const uint32_t p = small.getPixel(x, y);
            const float a = (float) (p & 255u) / 255.0f;
            // Ordinary blending over the background: a channel of 128 at alpha 128 over 40 gives
            // 84.
            const auto mix = [a](uint32_t c, float background) {
                return (uint32_t) toByte(background * (1.0f - a) + (float) c * a);
            };
            small.setPixel(SxImageRgbaBytes::packPixel(255, mix((p >> 8) & 255u, 40.0f), mix((p >> 16) & 255u, 40.0f),
                                                       mix(p >> 24, 44.0f)),
                           x, y);
        }
    return small;
}

SxImageRgbaBytes paintGrain(int w, int h)
{
    // The noise seeds are constants, so the grain varies only with the size asked for.
    Field f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.at(x, y) = 0.7f * hashUnit(x, y, 77u) + 0.3f * fbm((float) x / 2.5f, (float) y / 2.5f, 2, 0.5f, 78u);
    // Must come before the scaling below, which then makes 28 the standard deviation in grey
    // levels: a value of -1 gives 99.
    f.normaliseToUnitSpread();
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t g = toByte(127.0f + 28.0f * f.at(x, y));
            image.setPixel(SxImageRgbaBytes::packPixel(255, g, g, g), x, y);
        }
    return image;
}

juce::MemoryBlock encodeAs(const juce::String& name, const SxImageRgbaBytes& image)
{
    // JPEG cannot hold alpha, which is fine for the opaque papers. Borders bypass this choice and
    // are encoded as PNG.
    return name.endsWith(".jpg") ? encodeJpeg(image, 0.9f) : encodePng(image);
}

// Initialising this constant runs the registration; its value carries nothing. The lambdas capture
// nothing and work from the description they are given.
const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    for (const char* name : overlayNames)
    {
        // The seed here is informative for the painter: it hashes the name again, so changing this
        // argument alone leaves the picture as it is.
        generators.add(ResourceEntryDescription::archiveEntry("Vintage_Overlays", name, seedOf(name), kWidth, kHeight),
                       [](const ResourceEntryDescription& desc) {
                           return encodeAs(desc.name, paintPaper(desc.name, desc.width, desc.height));
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Vintage_Thumbnail_Overlays", name, seedOf(name),
                                                              kThumbnailSize, kThumbnailSize),
                       [](const ResourceEntryDescription& desc) {
                           // Repaints the paper at full size and shrinks it, so the thumbnail
                           // shows the same folds and spots as the entry above.
                           return encodeAs(desc.name, squareThumbnail(paintPaper(desc.name, kWidth, kHeight), desc.width));
                       });
    }
    for (const char* name : borderNames)
    {
        generators.add(ResourceEntryDescription::archiveEntry("Vintage_OldBorders", name, seedOf(name), kWidth, kHeight),
                       [](const ResourceEntryDescription& desc) {
                           return encodePng(paintBorder(desc.name, desc.width, desc.height));
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Vintage_Thumbnail_OldBorders", name, seedOf(name),
                                                              kThumbnailSize, kThumbnailSize),
                       [](const ResourceEntryDescription& desc) {
                           return encodePng(borderThumbnail(paintBorder(desc.name, kWidth, kHeight)));
                       });
    }
    generators.add(ResourceEntryDescription::archiveEntry("YesterviewSupport", "VintageGrain.png", 1u, 1024, 768),
                   [](const ResourceEntryDescription& desc) {
                       return encodePng(paintGrain(desc.width, desc.height));
                   });
    return true;
}();
}
