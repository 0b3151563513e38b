// Resources of the chalkboard style, with thumbnails of the same names:
//
//  - "Chalkboard-Textures2": chalk-01 .. chalk-06, grey grain of chalk laid on
//    a board (bright where the chalk sticks, dark in the pits), from fine dust
//    to coarse side-of-the-stick strokes.
//  - "Chalkboard-Smudges": smudge-01 .. smudge-08, half-erased chalk: white
//    eraser wipes, arcs and clouds of dust on black.
//  - "Chalkboard-Fun Stuff": clip-art line drawings in white on black (stars,
//    hearts, arrows, banners, frames, a flower, a sun, a cup ...).
//  - "Chalkboard_Edges": "edge-round" (an oval vignette) and "edge-01b" (a
//    rough-edged rectangle), grey masks 255 inside.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "GrungeNoise.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
using grungenoise::fbm;
using grungenoise::hashUnit;
using grungenoise::smoothstep;

// Side in pixels of the square thumbnails. It reaches the generators as desc.width, so the drawing
// code below never reads this constant and follows whatever size the entry was registered with.
constexpr int kThumbnail = 130;
constexpr float kPi = 3.14159265358979f;

// Rounds to the nearest integer before clamping, so 127.5 gives 128, and noise that pushes a value
// below 0 or above 255 saturates instead of wrapping around in the cast to a byte.
uint8_t toByte(float v)
{
    return (uint8_t) std::clamp((int) std::lround(v), 0, 255);
}

// ---- chalk textures -----------------------------------------------------------

SxImageAlphaByte drawTexture(int number, int w, int h)
{
    // The three noise layers use seed, seed + 5 and seed + 11. The step of 31 between textures is
    // larger than those offsets, so no two textures share a layer.
    const uint32_t seed = 7100u + (uint32_t) number * 31u;
    // Grain size and streak direction vary per texture.
    const float grain = 3.0f + 1.5f * (float) (number % 3);
    const float angle = 0.35f * (float) number;
    const float ca = std::cos(angle), sa = std::sin(angle);
    const float streak = 0.15f + 0.12f * (float) (number % 4);
    SxImageAlphaByte mask(w, h);
    // Coordinates are divided by this to get a 1024-unit space that does not depend on the output
    // size. At 512 pixels unit is 0.5 and pixel 100 samples position 200, the same spot as pixel
    // 200 of the 1024 texture, so a thumbnail shows the pattern of the full picture.
    const float unit = (float) std::max(w, h) / 1024.0f;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = mask.rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            const float px = (float) x / unit, py = (float) y / unit;
            // Along and across the streak direction: stretched noise gives strokes.
            const float u = px * ca + py * sa, v = -px * sa + py * ca;
            // The noise changes slowly along u (90 units) and quickly across v (6 units for even
            // numbers, 10 for odd ones), which draws it out into strokes along the angle of the
            // texture.
            const float strokes = fbm(u / 90.0f, v / (6.0f + 4.0f * (float) (number % 2)), 4, 0.55f, seed);
            const float body = fbm(px / 160.0f, py / 160.0f, 4, 0.5f, seed + 5u);
            // The integer casts give a whole cell one random value, so the dust has hard little
            // grains instead of soft noise. A cell is grain / 2 units wide: 1.5, 2.25 or 3
            // depending on the texture.
            const float dust = hashUnit((int) (px / grain * 2.0f), (int) (py / grain * 2.0f), seed + 11u);
            // With both noises at zero the value is 0.55, three quarters of the way up the 0.1 to
            // 0.7 ramp below. The board is therefore mostly bright, and only clearly negative
            // noise opens dark gaps.
            float value = 0.55f + 0.35f * body + streak * strokes;
            value = smoothstep(0.1f, 0.7f, value);
            // Pits of the board where no chalk sticks.
            value *= 0.62f + 0.38f * dust;
            row[x] = toByte(255.0f * value);
        }
    }
    return mask;
}

// ---- smudges -------------------------------------------------------------------

SxImageRgbaBytes drawSmudge(int number, int w, int h)
{
    // Paints white wipes and rubbed zigzags on black, then goes over the pixels once more to break
    // them up with noise. Positions and widths are fractions of w, h and the shorter side s, so
    // the same number at another size of equal proportions gives the same composition.
    juce::Image canvas(juce::Image::ARGB, w, h, true);
    {
        // The inner block ends the life of g before canvas is read, so all drawing has reached the
        // image by the time it is converted.
        juce::Graphics g(canvas);
        g.fillAll(juce::Colours::black);
        // Seeded from the number alone, so a smudge and its thumbnail draw the same run of random
        // values. Adding or removing a nextFloat call changes everything drawn after it.
        juce::Random random(9000 + number);
        const float s = (float) std::min(w, h);
        // Eraser wipes: wide soft arcs.
        const int wipes = 5 + number % 4;
        for (int k = 0; k < wipes; ++k)
        {
            juce::Path arc;
            const float cx = random.nextFloat() * (float) w, cy = random.nextFloat() * (float) h;
            const float radius = s * (0.2f + 0.5f * random.nextFloat());
            const float start = random.nextFloat() * 2.0f * kPi;
            arc.addCentredArc(cx, cy, radius, radius * (0.4f + 0.6f * random.nextFloat()), random.nextFloat() * kPi,
                              start, start + 1.0f + 2.0f * random.nextFloat(), true);
            const float width = s * (0.05f + 0.08f * random.nextFloat());
            // Six strokes of the same arc, each narrower and more opaque than the last, stand in
            // for a blur. The rim gets only the first layer at 5% white, while the core lies under
            // all six and builds up to about 47%.
            for (int layer = 0; layer < 6; ++layer)
            {
                g.setColour(juce::Colours::white.withAlpha(0.05f + 0.02f * (float) layer));
                g.strokePath(arc, juce::PathStrokeType(width * (1.0f - 0.14f * (float) layer), juce::PathStrokeType::curved,
                                                       juce::PathStrokeType::rounded));
            }
        }
        // Back-and-forth rubbing.
        for (int k = 0; k < 3; ++k)
        {
            juce::Path zigzag;
            float x = random.nextFloat() * (float) w, y = random.nextFloat() * (float) h;
            zigzag.startNewSubPath(x, y);
            for (int step = 0; step < 8; ++step)
            {
                x += s * (random.nextFloat() - 0.5f) * 0.4f;
                // Even steps go up by 0.12 s and odd ones come back down by the same amount, so
                // the line returns to its starting height every second step while x drifts at
                // random by at most 0.2 s a step.
                y += s * ((step % 2) != 0 ? 0.12f : -0.12f);
                zigzag.lineTo(x, y);
            }
            g.setColour(juce::Colours::white.withAlpha(0.12f));
            g.strokePath(zigzag, juce::PathStrokeType(s * 0.06f, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
        }
    }
    SxImageRgbaBytes image(canvas);
    // Dust: noise modulates the wipes so they look powdery.
    const uint32_t seed = 8800u + (uint32_t) number;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = image.rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            const float n = 0.6f + 0.4f * fbm((float) x / 40.0f, (float) y / 40.0f, 3, 0.5f, seed);
            // The max drops the negative half of the noise, so the cloud can only add dust, also
            // on bare black where there was no wipe. It never darkens a stroke.
            const float cloud = 0.12f * std::max(0.0f, fbm((float) x / 300.0f, (float) y / 300.0f, 4, 0.5f, seed + 3u));
            const float v = std::min(1.0f, (float) row[4 * x + 1] / 255.0f * n + cloud);
            // Byte 0 of a pixel is alpha and the next three are colour. Only white was painted on
            // black, so the colour channels are equal and reading byte 1 above is enough to get
            // the grey level.
            row[4 * x] = 255;
            row[4 * x + 1] = row[4 * x + 2] = row[4 * x + 3] = toByte(255.0f * v);
        }
    }
    return image;
}

// ---- clip-art ----------------------------------------------------------------

using Drawing = std::function<void(juce::Graphics&, float w, float h)>;

// Curved joints and rounded ends keep corners and loose line ends blunt, like a stick of chalk.
// The drawings pass a width relative to their own size so that lines thin out with the thumbnail.
juce::PathStrokeType chalkLine(float width)
{
    return juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// The points reach 0.45 of the shorter side and half the line adds 0.015, which leaves a small gap
// to the border. On 1200 x 1200 the radii are 240 and 540 and the line is 36 wide.
void star(juce::Graphics& g, float w, float h)
{
    juce::Path p;
    p.addStar({ w / 2, h / 2 }, 5, std::min(w, h) * 0.2f, std::min(w, h) * 0.45f);
    g.strokePath(p, chalkLine(std::min(w, h) * 0.03f));
}

// Two curves mirrored about the vertical middle: from the bottom tip up the left side to the notch
// at 0.3 h, then down the right side back to the tip. Moving a control point on one side needs the
// matching change on the other.
void heart(juce::Graphics& g, float w, float h)
{
    juce::Path p;
    p.startNewSubPath(w * 0.5f, h * 0.88f);
    p.cubicTo(w * 0.05f, h * 0.55f, w * 0.1f, h * 0.1f, w * 0.5f, h * 0.3f);
    p.cubicTo(w * 0.9f, h * 0.1f, w * 0.95f, h * 0.55f, w * 0.5f, h * 0.88f);
    g.strokePath(p, chalkLine(w * 0.03f));
}

// Shaft and head are separate subpaths of one path, stroked together, so the overlap near the tip
// is painted once in the same weight.
void arrow(juce::Graphics& g, float w, float h)
{
    juce::Path p;
    p.startNewSubPath(w * 0.05f, h * 0.5f);
    p.quadraticTo(w * 0.5f, h * 0.2f, w * 0.9f, h * 0.5f);
    p.startNewSubPath(w * 0.8f, h * 0.25f);
    p.lineTo(w * 0.92f, h * 0.5f);
    p.lineTo(w * 0.75f, h * 0.72f);
    g.strokePath(p, chalkLine(h * 0.06f));
}

// The body is a closed shape with its top and bottom bowed upwards. Each tail is an open line that
// starts on a side of the body, with the side itself serving as its fourth edge.
void banner(juce::Graphics& g, float w, float h)
{
    juce::Path p;
    p.startNewSubPath(w * 0.12f, h * 0.25f);
    p.quadraticTo(w * 0.5f, h * 0.1f, w * 0.88f, h * 0.25f);
    p.lineTo(w * 0.88f, h * 0.7f);
    p.quadraticTo(w * 0.5f, h * 0.55f, w * 0.12f, h * 0.7f);
    p.closeSubPath();
    p.startNewSubPath(w * 0.12f, h * 0.35f);
    p.lineTo(w * 0.02f, h * 0.4f);
    p.lineTo(w * 0.06f, h * 0.6f);
    p.lineTo(w * 0.02f, h * 0.82f);
    p.lineTo(w * 0.12f, h * 0.78f);
    p.startNewSubPath(w * 0.88f, h * 0.35f);
    p.lineTo(w * 0.98f, h * 0.4f);
    p.lineTo(w * 0.94f, h * 0.6f);
    p.lineTo(w * 0.98f, h * 0.82f);
    p.lineTo(w * 0.88f, h * 0.78f);
    g.strokePath(p, chalkLine(h * 0.04f));
}

void frame(juce::Graphics& g, float w, float h)
{
    const float s = std::min(w, h);
    juce::Path p;
    p.addRoundedRectangle(w * 0.08f, h * 0.08f, w * 0.84f, h * 0.84f, s * 0.08f);
    g.strokePath(p, chalkLine(s * 0.025f));
    juce::Path inner;
    inner.addRoundedRectangle(w * 0.14f, h * 0.14f, w * 0.72f, h * 0.72f, s * 0.04f);
    g.strokePath(inner, chalkLine(s * 0.012f));
    for (int k = 0; k < 4; ++k)
    {
        // The low bit of k picks left or right and the high bit top or bottom: k = 1 is top right,
        // k = 2 bottom left. The centres at 0.14 and 0.86 are the corners of the inner rectangle,
        // so both must move together.
        const float cx = (k % 2) != 0 ? w * 0.86f : w * 0.14f, cy = k / 2 != 0 ? h * 0.86f : h * 0.14f;
        g.fillEllipse(cx - s * 0.03f, cy - s * 0.03f, s * 0.06f, s * 0.06f);
    }
}

void flower(juce::Graphics& g, float w, float h)
{
    const float s = std::min(w, h);
    for (int k = 0; k < 6; ++k)
    {
        juce::Path petal;
        // The petal is built pointing up from the origin, between 0.04 s and 0.3 s away from it.
        // The transform first turns it by k times 60 degrees and then moves it to the flower's
        // centre; in the other order the petals would scatter over the picture.
        petal.addEllipse(-s * 0.09f, -s * 0.3f, s * 0.18f, s * 0.26f);
        g.strokePath(petal, chalkLine(s * 0.02f),
                     juce::AffineTransform::rotation((float) k * kPi / 3.0f).translated(w / 2, h * 0.42f));
    }
    g.drawEllipse(w / 2 - s * 0.06f, h * 0.42f - s * 0.06f, s * 0.12f, s * 0.12f, s * 0.02f);
    juce::Path stem;
    stem.startNewSubPath(w / 2, h * 0.5f + s * 0.02f);
    stem.quadraticTo(w * 0.45f, h * 0.75f, w / 2, h * 0.95f);
    g.strokePath(stem, chalkLine(s * 0.02f));
}

void sun(juce::Graphics& g, float w, float h)
{
    const float s = std::min(w, h);
    g.drawEllipse(w / 2 - s * 0.2f, h / 2 - s * 0.2f, s * 0.4f, s * 0.4f, s * 0.025f);
    for (int k = 0; k < 12; ++k)
    {
        // Twelve rays, 30 degrees apart. They start at 0.27 s, clear of the disc of radius 0.2 s,
        // and end at 0.44 s, inside the picture.
        const float a = (float) k * kPi / 6.0f;
        g.drawLine(w / 2 + std::cos(a) * s * 0.27f, h / 2 + std::sin(a) * s * 0.27f, w / 2 + std::cos(a) * s * 0.44f,
                   h / 2 + std::sin(a) * s * 0.44f, s * 0.025f);
    }
}

void cup(juce::Graphics& g, float w, float h)
{
    const float s = std::min(w, h);
    juce::Path p;
    p.startNewSubPath(w * 0.2f, h * 0.35f);
    p.lineTo(w * 0.28f, h * 0.85f);
    p.lineTo(w * 0.62f, h * 0.85f);
    p.lineTo(w * 0.7f, h * 0.35f);
    p.closeSubPath();
    // JUCE measures arc angles clockwise from the top, so 0.2 to 2.9 radians is the right-hand
    // half: the handle. The final true starts a new subpath; without it a line would join the arc
    // to the cup.
    p.addCentredArc(w * 0.72f, h * 0.55f, s * 0.1f, s * 0.12f, 0.0f, 0.2f, 2.9f, true);
    for (int k = 0; k < 3; ++k)
    {
        const float x = w * (0.33f + 0.12f * (float) k);
        p.startNewSubPath(x, h * 0.28f);
        p.cubicTo(x - s * 0.05f, h * 0.2f, x + s * 0.05f, h * 0.14f, x, h * 0.06f);
    }
    g.strokePath(p, chalkLine(s * 0.025f));
}

void swirl(juce::Graphics& g, float w, float h)
{
    juce::Path p;
    p.startNewSubPath(w * 0.02f, h * 0.5f);
    for (int k = 1; k <= 200; ++k)
    {
        const float t = (float) k / 200.0f;
        // Two full sine waves whose height grows from zero at the ends to its largest in the
        // middle. At t = 0.125 the sine is 1 and the envelope 0.25, so the line lies 0.075 h below
        // the centre line. At t = 0.5 it crosses the centre line, near the dot.
        p.lineTo(w * (0.02f + 0.96f * t), h * (0.5f + 0.3f * std::sin(t * 4.0f * kPi) * (1.0f - std::abs(2.0f * t - 1.0f))));
    }
    g.strokePath(p, chalkLine(h * 0.05f));
    g.fillEllipse(w * 0.47f, h * 0.44f, h * 0.12f, h * 0.12f);
}

void cloud(juce::Graphics& g, float w, float h)
{
    const float s = std::min(w, h);
    juce::Path p;
    // With angles clockwise from the top, the three arcs are a left half, a wide cap of 126
    // degrees to either side of the top, and a right half. The base is a separate subpath drawn
    // afterwards.
    p.addCentredArc(w * 0.3f, h * 0.58f, s * 0.16f, s * 0.16f, 0.0f, kPi, 2.0f * kPi, true);
    p.addCentredArc(w * 0.5f, h * 0.45f, s * 0.22f, s * 0.22f, 0.0f, -1.4f * kPi / 2.0f, 1.4f * kPi / 2.0f, true);
    p.addCentredArc(w * 0.72f, h * 0.58f, s * 0.15f, s * 0.15f, 0.0f, 0.0f, kPi, true);
    p.startNewSubPath(w * 0.14f, h * 0.58f);
    p.quadraticTo(w * 0.12f, h * 0.75f, w * 0.3f, h * 0.75f);
    p.lineTo(w * 0.75f, h * 0.75f);
    p.quadraticTo(w * 0.88f, h * 0.72f, w * 0.87f, h * 0.58f);
    g.strokePath(p, chalkLine(s * 0.025f));
}

void house(juce::Graphics& g, float w, float h)
{
    const float s = std::min(w, h);
    juce::Path p;
    p.startNewSubPath(w * 0.1f, h * 0.5f);
    p.lineTo(w * 0.5f, h * 0.12f);
    p.lineTo(w * 0.9f, h * 0.5f);
    // Each rectangle opens its own subpath, so the roof stays an open line. The door ends at 0.65
    // + 0.25 = 0.9 of the height, exactly on the bottom edge of the walls.
    p.addRectangle(w * 0.2f, h * 0.45f, w * 0.6f, h * 0.45f);
    p.addRectangle(w * 0.43f, h * 0.65f, w * 0.14f, h * 0.25f);
    p.addRectangle(w * 0.26f, h * 0.55f, w * 0.1f, h * 0.1f);
    p.addRectangle(w * 0.64f, h * 0.55f, w * 0.1f, h * 0.1f);
    g.strokePath(p, chalkLine(s * 0.022f));
}

void leaf(juce::Graphics& g, float w, float h)
{
    const float s = std::min(w, h);
    juce::Path p;
    p.startNewSubPath(w * 0.15f, h * 0.85f);
    p.cubicTo(w * 0.1f, h * 0.3f, w * 0.6f, h * 0.1f, w * 0.88f, h * 0.12f);
    p.cubicTo(w * 0.9f, h * 0.45f, w * 0.65f, h * 0.9f, w * 0.15f, h * 0.85f);
    p.startNewSubPath(w * 0.15f, h * 0.85f);
    p.lineTo(w * 0.7f, h * 0.3f);
    for (int k = 1; k < 5; ++k)
    {
        const float t = (float) k / 5.0f;
        // Steps along the midrib, which runs from (0.15, 0.85) to (0.7, 0.3), so that both veins
        // start on it. For t = 0.2 the point is (0.26, 0.74). If the midrib moves, these factors
        // must follow.
        const float x = w * (0.15f + 0.55f * t), y = h * (0.85f - 0.55f * t);
        p.startNewSubPath(x, y);
        p.lineTo(x - s * 0.08f, y - s * 0.1f);
        p.startNewSubPath(x, y);
        p.lineTo(x + s * 0.1f, y + s * 0.06f);
    }
    g.strokePath(p, chalkLine(s * 0.02f));
}

void divider(juce::Graphics& g, float w, float h)
{
    juce::Path p;
    p.startNewSubPath(w * 0.02f, h * 0.5f);
    p.lineTo(w * 0.4f, h * 0.5f);
    p.addEllipse(w * 0.45f, h * 0.3f, h * 0.4f, h * 0.4f);
    // Leaves the same gap of 0.05 w right of the circle as there is on its left. On 3000 x 600 the
    // first line ends at 1200, the circle spans 1350 to 1590 and the second line starts at 1740.
    p.startNewSubPath(w * 0.45f + h * 0.4f + w * 0.05f, h * 0.5f);
    p.lineTo(w * 0.98f, h * 0.5f);
    g.strokePath(p, chalkLine(h * 0.08f));
}

// One row of the drawing table. The name plus ".png" becomes the resource name, the size is that
// of the full picture, and draw receives the actual target size, which is smaller for thumbnails.
struct ClipArt
{
    const char* name;
    int width, height;
    void (*draw)(juce::Graphics&, float, float);
};

const ClipArt clipArts[] = {
    { "arrow", 1800, 900, arrow },       { "banner", 2400, 800, banner }, { "cloud", 1200, 900, cloud },
    { "coffee-cup", 1000, 1200, cup },   { "divider", 3000, 600, divider }, { "flower", 1000, 1200, flower },
    { "frame", 1200, 900, frame },       { "heart", 1200, 1100, heart },  { "house", 1200, 1200, house },
    { "leaf", 1100, 1100, leaf },        { "star", 1200, 1200, star },    { "sun", 1200, 1200, sun },
    { "swirl", 2400, 700, swirl },
};

// Sets the white colour once for every drawing, and the drawing functions rely on it because none
// of them sets its own. Proportions are not protected here: the caller has to pass w and h in the
// ratio of the table row.
SxImageRgbaBytes drawClipArt(const ClipArt& art, int w, int h)
{
    juce::Image canvas(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(canvas);
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colours::white);
        art.draw(g, (float) w, (float) h);
    }
    return SxImageRgbaBytes(canvas);
}

// ---- edges ---------------------------------------------------------------------

SxImageAlphaByte drawEdge(bool round, int w, int h)
{
    SxImageAlphaByte mask(w, h);
    const uint32_t seed = round ? 6100u : 6200u;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = mask.rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            // Maps pixel centres to -1..1 on each axis, symmetric about the middle: in a width of
            // 1024 the outer columns land at about -0.999 and 0.999. Since each axis is scaled by
            // itself, the round shape becomes an oval when the picture is not square.
            const float u = 2.0f * ((float) x + 0.5f) / (float) w - 1.0f, v = 2.0f * ((float) y + 0.5f) / (float) h - 1.0f;
            // Shifts the distance before the ramp rather than the brightness after it, so the
            // border itself wanders in and out while the middle stays fully white and the outer
            // corners stay black.
            const float rough = 0.04f * fbm((float) x / 30.0f, (float) y / 30.0f, 4, 0.55f, seed);
            float inside;
            if (round)
                inside = 1.0f - smoothstep(0.72f, 0.98f, std::sqrt(u * u + v * v) + rough);
            else
                inside = 1.0f - smoothstep(0.82f, 0.97f, std::max(std::abs(u), std::abs(v)) + rough);
            row[x] = toByte(255.0f * inside);
        }
    }
    return mask;
}

// Repeats the mask value in all three colour channels with full alpha, because the thumbnail step
// works on colour images.
SxImageRgbaBytes maskAsImage(const SxImageAlphaByte& mask)
{
    SxImageRgbaBytes image(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const uint32_t v = mask.getPixel(x, y);
            image.setPixel(SxImageRgbaBytes::packPixel(255, v, v, v), x, y);
        }
    return image;
}

// The initializer runs once while the program's static objects are set up and only registers the
// entries; pictures are drawn when a generator is called. The lambdas capture nothing, so the
// texture or smudge number, or the table index, travels in the seed of the description.
const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    for (int i = 1; i <= 6; ++i)
    {
        const juce::String file = juce::String::formatted("chalk-%02d.png", i);
        generators.add(ResourceEntryDescription::archiveEntry("Chalkboard-Textures2", file, (uint32_t) i, 1024, 1024),
                       [](const ResourceEntryDescription& desc) {
                           return encodePng(drawTexture((int) desc.seed, desc.width, desc.height));
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Chalkboard-Thumbnail_Textures2", file, (uint32_t) i,
                                                              kThumbnail, kThumbnail),
                       [](const ResourceEntryDescription& desc) {
                           // Draws at 512 and shrinks the result, which averages the fine dust
                           // instead of picking single grains. The pattern matches the full
                           // texture because drawTexture scales its coordinates.
                           return encodePng(grungenoise::squareThumbnail(
                               maskAsImage(drawTexture((int) desc.seed, 512, 512)), desc.width));
                       });
    }
    for (int i = 1; i <= 8; ++i)
    {
        const juce::String file = juce::String::formatted("smudge-%02d.jpg", i);
        generators.add(ResourceEntryDescription::archiveEntry("Chalkboard-Smudges", file, (uint32_t) i, 1600, 1200),
                       [](const ResourceEntryDescription& desc) {
                           return encodeJpeg(drawSmudge((int) desc.seed, desc.width, desc.height), 0.9f);
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Chalkboard-Thumbnail_Smudges", file, (uint32_t) i,
                                                              kThumbnail, kThumbnail),
                       [](const ResourceEntryDescription& desc) {
                           // 400 x 300 keeps the 4:3 shape of the full 1600 x 1200 picture, so the
                           // wipes fall in the same places.
                           return encodePng(grungenoise::squareThumbnail(drawSmudge((int) desc.seed, 400, 300),
                                                                         desc.width));
                       });
    }
    for (size_t i = 0; i < std::size(clipArts); ++i)
    {
        const ClipArt& art = clipArts[i];
        const juce::String file = juce::String(art.name) + ".png";
        generators.add(ResourceEntryDescription::archiveEntry("Chalkboard-Fun Stuff", file, (uint32_t) i, art.width,
                                                              art.height),
                       [](const ResourceEntryDescription& desc) {
                           // The seed is the row's index in clipArts, so it must stay below the
                           // length of the table. Rows can be added or reordered freely, since
                           // registration and lookup use the same table.
                           return encodePng(drawClipArt(clipArts[desc.seed], desc.width, desc.height));
                       });
        generators.add(ResourceEntryDescription::archiveEntry("Chalkboard-Thumbnail_Fun Stuff", file, (uint32_t) i,
                                                              kThumbnail, kThumbnail),
                       [](const ResourceEntryDescription& desc) {
                           const ClipArt& a = clipArts[desc.seed];
                           // Fits the longer side to the thumbnail and keeps the proportions. The
                           // banner of 2400 x 800 gets a height of 800 * 130 / 2400 = 43, and the
                           // lower limit of 1 keeps a very flat drawing from vanishing.
                           const float f = (float) desc.width / (float) std::max(a.width, a.height);
                           const int w = std::max(1, (int) ((float) a.width * f));
                           const int h = std::max(1, (int) ((float) a.height * f));
                           // Drawn at twice the final size and then scaled down, which smooths
                           // thin lines.
                           SxImageRgbaBytes small = drawClipArt(a, w * 2, h * 2);
                           SxImageRgbaBytes thumb(desc.width, desc.width);
                           // Opaque black, the same as the background of the drawings, so the bars
                           // beside or above and below a picture that is not square do not show.
                           thumb.fill(SxImageRgbaBytes::packPixel(255, 0, 0, 0));
                           const float src[4] = { 0.0f, 0.0f, (float) (small.width - 1), (float) (small.height - 1) };
                           const float x0 = (float) ((desc.width - w) / 2), y0 = (float) ((desc.width - h) / 2);
                           // Both rectangles name their last pixel, not the one after it, hence
                           // the - 1 here and in src. The integer halving of the offset puts an
                           // odd spare pixel on the right or bottom: a height of 43 starts at row
                           // 43 and leaves 44 rows below.
                           const float dst[4] = { x0, y0, x0 + (float) w - 1.0f, y0 + (float) h - 1.0f };
                           thumb.copyScaledRegion(small, src, dst, 3);
                           return encodePng(thumb);
                       });
    }
    generators.add(ResourceEntryDescription::archiveEntry("Chalkboard_Edges", "edge-round.png", 1, 1024, 1024),
                   [](const ResourceEntryDescription& desc) { return encodePng(drawEdge(true, desc.width, desc.height)); });
    // Which of the two shapes is drawn is fixed by the flag in the lambda, not by the seed. These
    // masks are registered at full size only.
    generators.add(ResourceEntryDescription::archiveEntry("Chalkboard_Edges", "edge-01b.png", 2, 1024, 1024),
                   [](const ResourceEntryDescription& desc) {
                       return encodePng(drawEdge(false, desc.width, desc.height));
                   });
    return true;
}();
}
