// The comics styles' resources: the printing papers of "Benzik_Textures"
// (newsprint, pulp and card stocks; "00_Gray" a grey card for the margin) with
// their thumbnails, the clip-art of "Fun Stuff" and the speech bubbles of
// "Bubbles", each bubble with a "_m" mask of its text area beside it.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

#include <juce_graphics/juce_graphics.h>

using namespace grungenoise;

namespace
{
constexpr int kPaperWidth = 1024;
constexpr int kPaperHeight = 768;
// Doubles as the marker for thumbnails: the generators compare desc.width with it, so no full-size
// width may have this value.
constexpr int kThumbnailSize = 130;
// Clip-art and bubbles are drawn on a square of this size even when a thumbnail is wanted, so
// pixel measures such as outline widths suit this canvas.
constexpr int kArtSize = 400;

// Recipe for one paper. The name is also the file name without its extension, and the colours run
// from 0 to 255.
struct PaperStock
{
    const char* name;
    float r, g, b;  // stock colour
    float mottle;   // cloudy variation
    float fibres;   // strength of the fibre streaks
    // Stock "01" with 0.4 gets 0.4 * 786432 / 1000, cut to 314 specks.
    float specks;   // dark pulp specks per thousand pixels
    // Scales the blend towards the aged colour; 0 leaves the stock colour unaged.
    float yellowing;
};

// The order matters twice: the first row is the fallback of stockNamed(), and the seeds are handed
// out by position. Inserting a row changes the seeds of the stocks after it and of all clip-art
// and bubbles.
const PaperStock kStocks[] = {
    { "01", 242, 236, 220, 0.05f, 0.05f, 0.4f, 0.10f }, { "02", 247, 245, 240, 0.03f, 0.03f, 0.15f, 0.0f },
    { "03", 236, 224, 196, 0.07f, 0.06f, 0.6f, 0.25f }, { "04", 228, 208, 170, 0.10f, 0.07f, 0.8f, 0.45f },
    { "05", 232, 226, 214, 0.06f, 0.10f, 2.0f, 0.05f }, { "06", 244, 228, 222, 0.05f, 0.05f, 0.3f, 0.05f },
    { "07", 218, 216, 208, 0.07f, 0.08f, 1.2f, 0.0f },  { "14", 214, 186, 140, 0.12f, 0.09f, 1.0f, 0.6f },
    { "00_Gray", 150, 150, 152, 0.06f, 0.04f, 0.3f, 0.0f },
};

// "00_Gray.jpg" is looked up as "00_Gray"; a name without a match gets the first stock.
const PaperStock& stockNamed(const juce::String& fileName)
{
    const juce::String name = fileName.upToLastOccurrenceOf(".", false, false);
    for (const auto& stock : kStocks)
        if (name == stock.name)
            return stock;
    return kStocks[0];
}

// Draws fibres and specks into two separate fields, then combines them per pixel with noise into a
// darkening and a yellowing amount. The size is fixed by the constants, not taken from desc.
SxImageRgbaBytes paintPaper(const ResourceEntryDescription& desc)
{
    const PaperStock& stock = stockNamed(desc.name);
    const uint32_t seed = desc.seed;
    Dice dice(seed);
    const int w = kPaperWidth, h = kPaperHeight;
    Field streaks(w, h);
    for (int i = 0; i < 1800; ++i)
    {
        const float x = dice.range(0.0f, (float) w), y = dice.range(0.0f, (float) h);
        // The angle stays within 0.3 radians, about 17 degrees, of horizontal, which gives the
        // sheet a grain direction.
        const float a = dice.range(-0.3f, 0.3f), len = dice.range(4.0f, 22.0f);
        streaks.line(x, y, x + len * std::cos(a), y + len * std::sin(a), 0.8f, dice.range(0.3f, 1.0f));
    }
    Field specks(w, h);
    const int speckCount = (int) (stock.specks * (float) (w * h) / 1000.0f);
    for (int i = 0; i < speckCount; ++i)
        specks.disc(dice.range(0.0f, (float) w), dice.range(0.0f, (float) h), 0.5f + 1.2f * dice.next() * dice.next(),
                    dice.range(0.2f, 0.8f), 0.3f);
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The divisors set the scale: clouds vary over about 180 pixels, grain over little
            // more than one. The shifted seed keeps the two patterns from being the same noise.
            const float cloud = fbm((float) x / 180.0f, (float) y / 180.0f, 5, 0.55f, seed);
            const float grain = fbm((float) x / 1.3f, (float) y / 1.3f, 1, 0.5f, seed + 3u);
            // Maps the sheet to -1..1 on both axes, with 0 in the middle.
            const float u = (float) x / (float) (w - 1) * 2.0f - 1.0f, v = (float) y / (float) (h - 1) * 2.0f - 1.0f;
            // The fifth power keeps the centre clear: halfway out gives 0.03, at 0.9 it is 0.59,
            // and at the border 1.
            const float edge = std::pow(std::max(std::fabs(u), std::fabs(v)), 5.0f);
            const float dark = stock.mottle * (0.5f + 0.5f * cloud) + 0.03f * grain
                               + stock.fibres * streaks.at(x, y) + 0.5f * specks.at(x, y);
            // For stock "04" at the border with cloud 0 this is 0.45 * (0.175 + 0.5), about 0.30.
            const float yellow = stock.yellowing * (0.35f * (0.5f + 0.5f * cloud) + 0.5f * edge);
            const auto channel = [&](float paper, float aged)
            {
                // Ages first, then darkens. With yellow 0.30 a blue of 170 moves towards 100 and
                // becomes 149; with dark 0.1 it ends at 134. The clamp is needed because the
                // summed terms can leave 0..255.
                const float tinted = paper + (aged - paper) * yellow;
                return (uint32_t) std::clamp((int) std::lround(tinted * (1.0f - dark)), 0, 255);
            };
            image.setPixel(SxImageRgbaBytes::packPixel(255, channel(stock.r, 196.0f), channel(stock.g, 160.0f),
                                                       channel(stock.b, 100.0f)),
                           x, y);
        }
    return image;
}

// Both registrations of a stock pass the same key, because it holds the name but neither group nor
// size. They also share a seed, so the sheet is the same whichever of them paints it. The callback
// encodes the full picture and its thumbnail from a single painting.
juce::MemoryBlock makePaper(const ResourceEntryDescription& desc)
{
    return texturepairs::take("benzik paper " + desc.name, desc.width == kThumbnailSize,
                              [&desc]
                              {
                                  const SxImageRgbaBytes image = paintPaper(desc);
                                  return texturepairs::Encoded { encodeJpeg(image, 0.9f),
                                                                 encodeJpeg(squareThumbnail(image, kThumbnailSize), 0.9f) };
                              });
}

// ---------------------------------------------------------------------------
// Clip-art and bubbles, drawn as filled paths with a heavy ink outline.

const juce::Colour kInk(20, 18, 22);

// The outline goes on after the fill and is centred on the path, so a width of 8 reaches 4 pixels
// to each side. Shapes near the canvas edge need that margin.
void inkPath(juce::Graphics& g, const juce::Path& path, juce::Colour fill, float outline)
{
    g.setColour(fill);
    g.fillPath(path);
    g.setColour(kInk);
    g.strokePath(path, juce::PathStrokeType(outline, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Builds a jagged star by alternating outer and inner corners; 14 points give 28 corners, about
// 12.9 degrees apart. Spikes survive the jitter only while inner * 1.1 stays below outer * 0.82,
// as with 0.33 and 0.39 for the larger "Boom" burst.
juce::Path burstPath(juce::Point<float> c, int points, float inner, float outer, uint32_t seed)
{
    Dice dice(seed);
    juce::Path path;
    for (int i = 0; i < 2 * points; ++i)
    {
        const float a = (float) i / (float) (2 * points) * juce::MathConstants<float>::twoPi;
        const float r = (i % 2 == 0 ? outer * dice.range(0.82f, 1.0f) : inner * dice.range(0.85f, 1.1f));
        const juce::Point<float> p(c.x + r * std::cos(a), c.y + r * std::sin(a));
        if (i == 0)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
    }
    path.closeSubPath();
    return path;
}

// Starts at the bottom tip, climbs the left side to the notch at (0.5, 0.28) and returns down the
// right. The control points mirror each other about x = 0.5, so a change on one side needs its
// twin on the other.
juce::Path heartPath(float s)
{
    juce::Path path;
    path.startNewSubPath(0.5f * s, 0.9f * s);
    path.cubicTo(0.05f * s, 0.6f * s, 0.0f, 0.25f * s, 0.27f * s, 0.15f * s);
    path.cubicTo(0.4f * s, 0.1f * s, 0.48f * s, 0.2f * s, 0.5f * s, 0.28f * s);
    path.cubicTo(0.52f * s, 0.2f * s, 0.6f * s, 0.1f * s, 0.73f * s, 0.15f * s);
    path.cubicTo(1.0f * s, 0.25f * s, 0.95f * s, 0.6f * s, 0.5f * s, 0.9f * s);
    path.closeSubPath();
    return path;
}

// Points are fractions of s: (0.58, 0.04) at 400 lands on (232, 16).
juce::Path polygon(std::initializer_list<juce::Point<float>> points, float s)
{
    juce::Path path;
    bool first = true;
    for (auto p : points)
    {
        if (first)
            path.startNewSubPath(p * s);
        else
            path.lineTo(p * s);
        first = false;
    }
    path.closeSubPath();
    return path;
}

// Halftone dots laid over a shape as shading, lower right heavier.
void shadeDots(juce::Graphics& g, const juce::Path& clip, juce::Colour colour, float s)
{
    // Restores the clip region on return, so that whatever the caller draws next is not cut to
    // this shape.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(clip);
    g.setColour(colour);
    for (float y = 0.0f; y < s; y += 12.0f)
        for (float x = 0.0f; x < s; x += 12.0f)
        {
            // The radius grows along the diagonal from 1 at the top left through 2.28 where x + y
            // = s to at most 4.2. Even the largest dot is 8.4 wide on a 12 pixel grid, so dots
            // never merge.
            const float r = 1.0f + 3.2f * juce::jlimit(0.0f, 1.0f, (x + y) / (2.0f * s) * 1.4f - 0.3f);
            g.fillEllipse(x - r, y - r, 2.0f * r, 2.0f * r);
        }
}

// Picks the drawing by name. A name without a branch falls through to the drops at the end, so a
// new entry in kClipArt needs a branch here.
void drawClipArt(juce::Graphics& g, const juce::String& name, float s, uint32_t seed)
{
    const juce::Point<float> c(0.5f * s, 0.5f * s);
    if (name == "Boom")
    {
        const auto outer = burstPath(c, 14, 0.3f * s, 0.48f * s, seed);
        inkPath(g, outer, juce::Colour(236, 40, 36), 7.0f);
        // The next seed gives the inner burst its own jitter instead of repeating that of the
        // outer one.
        const auto inner = burstPath(c, 11, 0.18f * s, 0.32f * s, seed + 1u);
        inkPath(g, inner, juce::Colour(255, 214, 0), 5.0f);
        shadeDots(g, inner, juce::Colour(240, 140, 0), s);
    }
    else if (name == "Star")
    {
        juce::Path star;
        star.addStar(c, 5, 0.2f * s, 0.46f * s, 0.0f);
        inkPath(g, star, juce::Colour(255, 220, 20), 8.0f);
        shadeDots(g, star, juce::Colour(235, 150, 0), s);
    }
    else if (name == "Heart")
    {
        const auto heart = heartPath(s);
        inkPath(g, heart, juce::Colour(238, 48, 92), 8.0f);
        shadeDots(g, heart, juce::Colour(170, 20, 60), s);
        // The highlight on the left lobe comes after the dots, which would otherwise cover it.
        g.setColour(juce::Colours::white.withAlpha(0.85f));
        g.fillEllipse(0.22f * s, 0.25f * s, 0.12f * s, 0.08f * s);
    }
    else if (name == "Lightning")
    {
        const auto bolt = polygon({ { 0.58f, 0.04f }, { 0.22f, 0.55f }, { 0.46f, 0.55f }, { 0.34f, 0.96f },
                                    { 0.8f, 0.4f }, { 0.55f, 0.4f }, { 0.7f, 0.04f } },
                                  s);
        inkPath(g, bolt, juce::Colour(255, 230, 40), 8.0f);
        shadeDots(g, bolt, juce::Colour(250, 160, 0), s);
    }
    else if (name == "Exclamation")
    {
        juce::Path mark;
        mark.addRoundedRectangle(0.4f * s, 0.06f * s, 0.2f * s, 0.6f * s, 0.08f * s);
        mark.addEllipse(0.39f * s, 0.74f * s, 0.22f * s, 0.2f * s);
        inkPath(g, mark, juce::Colour(20, 150, 230), 8.0f);
        shadeDots(g, mark, juce::Colour(10, 80, 160), s);
    }
    else if (name == "Sparkles")
    {
        Dice dice(seed);
        for (int i = 0; i < 5; ++i)
        {
            // Centres keep 0.2 s from the edge and radii stay within 0.18 s, which leaves at least
            // 8 pixels at size 400 for the outline.
            const juce::Point<float> p(dice.range(0.2f, 0.8f) * s, dice.range(0.2f, 0.8f) * s);
            const float r = dice.range(0.08f, 0.18f) * s;
            juce::Path star;
            star.addStar(p, 4, 0.22f * r, r, 0.0f);
            inkPath(g, star, i % 2 == 0 ? juce::Colour(255, 255, 255) : juce::Colour(130, 220, 255), 4.0f);
        }
    }
    else if (name == "Speed_Lines")
    {
        Dice dice(seed);
        g.setColour(kInk);
        for (int i = 0; i < 18; ++i)
        {
            const float y = dice.range(0.1f, 0.9f) * s, len = dice.range(0.3f, 0.8f) * s;
            // The right end falls between 0.85 s and s, and the left end never before 0.05 s. Each
            // line is a thin triangle with its point on the left, 4 to 12 pixels thick at the
            // right.
            const float x = s - len - dice.range(0.0f, 0.15f) * s;
            juce::Path line;
            line.addTriangle(x, y, x + len, y - dice.range(2.0f, 6.0f), x + len, y + dice.range(2.0f, 6.0f));
            g.fillPath(line);
        }
    }
    else
    {
        // "Sweat_Drops": three drops of worry.
        for (int i = 0; i < 3; ++i)
        {
            // At size 400 the drops start at x = 60, 172 and 284 and are 112 wide, so the last
            // ends by 396. The middle one hangs 48 pixels lower.
            const float ox = (0.15f + 0.28f * (float) i) * s, oy = (0.2f + 0.12f * (float) (i % 2)) * s, d = 0.28f * s;
            juce::Path drop;
            drop.startNewSubPath(ox + 0.5f * d, oy);
            drop.cubicTo(ox + 0.9f * d, oy + 0.6f * d, ox + d, oy + 1.2f * d, ox + 0.5f * d, oy + 1.3f * d);
            drop.cubicTo(ox, oy + 1.2f * d, ox + 0.1f * d, oy + 0.6f * d, ox + 0.5f * d, oy);
            drop.closeSubPath();
            inkPath(g, drop, juce::Colour(120, 200, 255), 5.0f);
        }
    }
}

// A bubble's outline; the text area is the inside of the bubble.
juce::Path bubblePath(const juce::String& name, float s, uint32_t seed)
{
    juce::Path path;
    // Name and seed alone decide the outline, so a bubble, its mask and its thumbnail agree as
    // long as they pass the same pair. An unmatched name gives the speech oval.
    if (name == "Bubble_Thought")
    {
        Dice dice(seed);
        // A ring of puffs on an ellipse. Neighbouring centres are at most about 0.17 s apart and
        // the smallest puff is 0.2 s wide, so the ring has no gaps.
        for (int i = 0; i < 12; ++i)
        {
            const float a = (float) i / 12.0f * juce::MathConstants<float>::twoPi;
            const float r = dice.range(0.1f, 0.14f) * s;
            path.addEllipse(0.5f * s + 0.33f * s * std::cos(a) - r, 0.42f * s + 0.24f * s * std::sin(a) - r, 2.0f * r,
                            2.0f * r);
        }
        // Fills the middle of the ring; the two small ellipses after it are the trail leading away
        // from the bubble.
        path.addEllipse(0.2f * s, 0.2f * s, 0.6f * s, 0.44f * s);
        path.addEllipse(0.2f * s, 0.76f * s, 0.09f * s, 0.08f * s);
        path.addEllipse(0.12f * s, 0.87f * s, 0.06f * s, 0.05f * s);
    }
    else if (name == "Bubble_Shout")
    {
        Dice dice(seed);
        for (int i = 0; i < 28; ++i)
        {
            const float a = (float) i / 28.0f * juce::MathConstants<float>::twoPi;
            // Even corners reach outwards and odd ones inwards, making 14 spikes.
            const float r = i % 2 == 0 ? dice.range(1.0f, 1.12f) : dice.range(0.82f, 0.9f);
            juce::Point<float> p(0.5f * s + 0.42f * s * r * std::cos(a), 0.45f * s + 0.34f * s * r * std::sin(a));
            // Corner 9, at the lower left, becomes the tip of the tail, which therefore slants
            // across to the right. Its random radius has been drawn already, so the corners after
            // it are unaffected.
            if (i == 9)
                p = { 0.72f * s, 0.98f * s };
            if (i == 0)
                path.startNewSubPath(p);
            else
                path.lineTo(p);
        }
        path.closeSubPath();
    }
    else if (name == "Bubble_Box")
    {
        path.addRoundedRectangle(0.06f * s, 0.1f * s, 0.88f * s, 0.6f * s, 0.05f * s);
        // The tail starts at 0.69 s, just inside the box that ends at 0.7 s, so the two fills
        // overlap without a seam.
        path.startNewSubPath(0.3f * s, 0.69f * s);
        path.lineTo(0.22f * s, 0.94f * s);
        path.lineTo(0.46f * s, 0.69f * s);
        path.closeSubPath();
    }
    else
    {
        // "Bubble_Speech": the classic oval with a curved tail.
        path.addEllipse(0.05f * s, 0.08f * s, 0.9f * s, 0.64f * s);
        // Both ends of the tail's root lie inside the oval, which joins the fills.
        path.startNewSubPath(0.32f * s, 0.66f * s);
        path.quadraticTo(0.3f * s, 0.86f * s, 0.14f * s, 0.96f * s);
        path.quadraticTo(0.42f * s, 0.9f * s, 0.52f * s, 0.7f * s);
        path.closeSubPath();
    }
    return path;
}

SxImageRgbaBytes fromPicture(const juce::Image& picture)
{
    return SxImageRgbaBytes(picture);
}

juce::MemoryBlock makeClipArt(const ResourceEntryDescription& desc)
{
    // Only the final scaling depends on this; the drawing is the same for both sizes.
    const bool thumbnail = desc.width == kThumbnailSize;
    const juce::String name = desc.name.upToLastOccurrenceOf(".", false, false);
    // Cleared to transparent. The software image type makes JUCE render with its own code instead
    // of the platform's graphics system.
    juce::Image picture(juce::Image::ARGB, kArtSize, kArtSize, true, juce::SoftwareImageType());
    {
        juce::Graphics g(picture);
        drawClipArt(g, name, (float) kArtSize, desc.seed);
    }
    const SxImageRgbaBytes image = fromPicture(picture);
    return encodePng(thumbnail ? squareThumbnail(image, kThumbnailSize) : image);
}

juce::MemoryBlock makeBubble(const ResourceEntryDescription& desc)
{
    const bool thumbnail = desc.width == kThumbnailSize;
    juce::String name = desc.name.upToLastOccurrenceOf(".", false, false);
    // "Bubble_Box_m.png" loses its extension, is recognised as a mask and then loses "_m". With
    // the suffix left on, bubblePath() would match no name and return the speech oval.
    const bool mask = name.endsWith("_m");
    if (mask)
        name = name.dropLastCharacters(2);
    const float s = (float) kArtSize;
    const juce::Path outline = bubblePath(name, s, desc.seed);
    juce::Image picture(juce::Image::ARGB, kArtSize, kArtSize, true, juce::SoftwareImageType());
    {
        juce::Graphics g(picture);
        if (mask)
        {
            // The text area: the bubble's inside, shrunk away from the ink.
            g.setColour(juce::Colours::white);
            // The bounds include the tail, hence the height cap. For the speech bubble at 400 the
            // shrunken box would run from y = 72 to 344; capped at 168 it ends at 240, above the
            // oval's bottom at 288.
            const auto box = outline.getBounds().reduced(0.16f * s, 0.1f * s);
            g.fillRect(box.withHeight(juce::jmin(box.getHeight(), 0.42f * s)));
        }
        else
        {
            g.setColour(juce::Colours::black.withAlpha(0.35f));
            // The shadow is drawn first, shifted right and down, so that the bubble covers all but
            // its edge.
            g.fillPath(outline, juce::AffineTransform::translation(6.0f, 7.0f));
            inkPath(g, outline, juce::Colours::white, 7.0f);
        }
    }
    const SxImageRgbaBytes image = fromPicture(picture);
    if (mask)
    {
        SxImageAlphaByte alpha(kArtSize, kArtSize);
        // Opaque white has 255 in all four bytes, so the low byte can serve as the mask value
        // whichever channel it holds.
        for (int y = 0; y < kArtSize; ++y)
            for (int x = 0; x < kArtSize; ++x)
                alpha.setPixel((uint8_t) (image.getPixel(x, y) & 0xFFu), x, y);
        return encodePng(alpha);
    }
    return encodePng(thumbnail ? squareThumbnail(image, kThumbnailSize) : image);
}

// Names must match the branches of drawClipArt(), and the position decides the seed. Adding one
// also shifts the seeds of the bubbles.
const char* const kClipArt[] = { "Boom", "Star", "Heart", "Lightning", "Exclamation", "Sparkles", "Speed_Lines",
                                 "Sweat_Drops" };
// Names must match the branches of bubblePath().
const char* const kBubbles[] = { "Bubble_Speech", "Bubble_Thought", "Bubble_Shout", "Bubble_Box" };

// Runs during static initialisation and only records descs and functions; no picture is painted
// until the registry calls the generators.
const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    // One running counter serves all three loops: the papers get 23141 to 23469, clip-art starts
    // at 23512 and bubbles at 23860.
    uint32_t seed = 23100u;
    for (const auto& stock : kStocks)
    {
        const juce::String file = juce::String(stock.name) + ".jpg";
        // Advanced once per stock, so the paper and its thumbnail get the same seed.
        seed += 41u;
        generators.add(ResourceEntryDescription::archiveEntry("Benzik_Textures", file, seed, kPaperWidth, kPaperHeight),
                       makePaper);
        generators.add(ResourceEntryDescription::archiveEntry("Benzik_Thumbnail_Textures", file, seed, kThumbnailSize,
                                                              kThumbnailSize),
                       makePaper);
    }
    for (const char* art : kClipArt)
    {
        const juce::String file = juce::String(art) + ".png";
        seed += 43u;
        generators.add(ResourceEntryDescription::archiveEntry("Fun Stuff", file, seed, kArtSize, kArtSize), makeClipArt);
        generators.add(ResourceEntryDescription::archiveEntry("Thumbnail_Fun Stuff", file, seed, kThumbnailSize,
                                                              kThumbnailSize),
                       makeClipArt);
    }
    for (const char* bubble : kBubbles)
    {
        // Shared by the bubble, its mask and its thumbnail. The thought and shout outlines are
        // random, so with different seeds the mask would no longer fit its bubble.
        seed += 47u;
        generators.add(ResourceEntryDescription::archiveEntry("Bubbles", juce::String(bubble) + ".png", seed, kArtSize,
                                                              kArtSize),
                       makeBubble);
        generators.add(ResourceEntryDescription::archiveEntry("Bubbles", juce::String(bubble) + "_m.png", seed,
                                                              kArtSize, kArtSize),
                       makeBubble);
        generators.add(ResourceEntryDescription::archiveEntry("Thumbnail_Bubbles", juce::String(bubble) + ".png", seed,
                                                              kThumbnailSize, kThumbnailSize),
                       makeBubble);
    }
    return true;
}();
}
