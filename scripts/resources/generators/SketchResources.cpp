// The materials of the pencil sketch, with the thumbnails of the three lists:
//
//  - "Sketch_SketchPapers": sketch01 .. sketch31, drawing papers (bright and
//    natural whites, creams, greys, tans, a blue-grey, newsprint and an aged
//    sheet; smooth, vellum, medium, rough and laid surfaces), lit from the
//    upper left.
//  - "Sketch_Strokes": grey masks of pencil shading, white where graphite
//    lies: cross-hatching, diagonal and broad hatching, scribbles, the broad
//    side-of-the-lead shading "Shade_broad1" .. "Shade_broad5", a smudge and a
//    stipple.
//  - "Sketch_SketchEdges": "0a-none" (white: no edge) and "Pictora-01" ..
//    "Pictora-10", white where the sketch shows, fading out at the borders in
//    pencil strokes.
//  - "PhotoPictora_Sketch_General": "cross-hatch", the hatching of the
//    shadows, and "SketchPaper", a seamless 512 x 512 tile of paper tooth
//    (bright on the ridges that take the lead, darker in the pits).
//
// Strokes are laid with a pencil model: a slightly bent line whose pressure
// rises and falls along it, its deposit broken by the tooth of the paper;
// strokes over one another build up like graphite does.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "CoarseGrid.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace grungenoise;

namespace
{
// The paper, pattern and edge sizes below are all 4:3. The thumbnail helpers take a square out of
// them, cropThumbnail from the middle and squeezedThumbnail with the height as its side, so they
// expect pictures at least as wide as they are high.
constexpr int kPaperWidth = 1600, kPaperHeight = 1200;
// Patterns are designed at 1600 pixels wide and stored smaller.
constexpr int kPatternDesignWidth = 1600;
// A design width of 1600 stored at 1400 gives a scale of 0.875, so a hatch spacing written as 15
// comes out at about 13.1 pixels.
constexpr int kPatternWidth = 1400, kPatternHeight = 1050;
constexpr int kEdgeWidth = 1024, kEdgeHeight = 768;
constexpr int kGrainSize = 512;
// Must differ from the texture widths above, because addPair tells a thumbnail request from a
// texture request by the width alone.
constexpr int kThumbnailSize = 130;

// Rounds first and clamps before the cast: 254.6 gives 255, 300 gives 255 and -3 gives 0. Without
// the clamp the cast would wrap, and 256 would turn black.
uint8_t toByte(float v)
{
    return (uint8_t) std::clamp((int) std::lround(v), 0, 255);
}

// ---- the pencil -------------------------------------------------------------

// A grey field that takes pencil strokes. Within one stroke the deposit is
// the largest stamp that reached a pixel; strokes combine like layers of
// graphite: 1 - (1 - a)(1 - b).
class PencilCanvas
{
public:
    // The tooth is worked out once and kept for the life of the canvas, so separate strokes break
    // up over the same bumps. Owner starts at -1, which matches no stroke, since the first stroke
    // has number 1.
    PencilCanvas(int w, int h, float toothScale, uint32_t seed)
        : field(w, h, 0.0f), tooth((size_t) w * (size_t) h), before((size_t) w * (size_t) h),
          current((size_t) w * (size_t) h), owner((size_t) w * (size_t) h, -1)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float fx = (float) x / toothScale, fy = (float) y / toothScale;
                // Coarse noise, noise 2.7 times finer and a per-pixel jitter are summed around
                // 0.5. The clamp afterwards matters to stamp, which mixes the tooth with the grip
                // and would otherwise lay more than the full pressure or less than nothing.
                const float t = 0.5f + 0.45f * gradient(fx, fy, seed) + 0.25f * gradient(fx * 2.7f, fy * 2.7f, seed + 5)
                                + 0.22f * (hashUnit(x, y, seed + 9) - 0.5f);
                tooth[(size_t) y * (size_t) w + (size_t) x] = std::clamp(t, 0.0f, 1.0f);
            }
    }

    int width() const { return field.width; }
    int height() const { return field.height; }

    // A stroke from a to b bent sideways by bend pixels at its middle, width
    // pixels wide, at the given pressure (0..1). grip: how much the tooth
    // breaks the deposit (0 none, 1 strongly).
    void stroke(float ax, float ay, float bx, float by, float bend, float width, float pressure, float grip)
    {
        // A new number for each call lets stamp tell the dabs of this stroke from marks left by
        // earlier ones. It has to change before the first stamp.
        ++strokeCount;
        const float dx = bx - ax, dy = by - ay;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Anything shorter than half a pixel leaves no mark, which also keeps the divisions by
        // length below away from zero.
        if (length < 0.5f)
            return;
        // The path is a quadratic Bezier curve whose control point lies bend pixels off the
        // midpoint, along the normal. The curve itself passes at half that distance, so a bend of
        // 4 moves its middle by 2 pixels.
        const float nx = -dy / length, ny = dx / length;
        const float mx = 0.5f * (ax + bx) + nx * bend, my = 0.5f * (ay + by) + ny * bend;
        // Dabs lie about 0.6 pixels apart along the straight line from a to b, close enough to
        // merge into a line. The minimum of two steps gives even the shortest stroke a dab at t =
        // 0.5, where the taper is 1.
        const int steps = std::max(2, (int) (length / 0.6f));
        for (int s = 0; s <= steps; ++s)
        {
            const float t = (float) s / (float) steps;
            const float u = 1.0f - t;
            const float px = u * u * ax + 2.0f * u * t * mx + t * t * bx;
            const float py = u * u * ay + 2.0f * u * t * my + t * t * by;
            // Pressure rises quickly, holds, and lifts off towards the end.
            const float taper = std::min({ 1.0f, t / 0.1f, (1.0f - t) / 0.22f });
            const float p = pressure * (0.3f + 0.7f * smooth(std::clamp(taper, 0.0f, 1.0f)));
            // Both ends keep 65 percent of the half width: a stroke 4 pixels wide has a radius of
            // 2 in the middle and 1.3 at its ends. The start widens over the first tenth, the end
            // narrows over the last 22 percent.
            const float radius = 0.5f * width * (0.65f + 0.35f * taper);
            // The smallest radius of 0.35 keeps hair-thin strokes from breaking up. With the soft
            // rim in stamp it reaches 0.95 pixels, while the nearest pixel centre is at most about
            // 0.71 away.
            stamp(px, py, std::max(radius, 0.35f), p, grip);
        }
    }

    // Parallel strokes at angle (radians) filling the canvas: rows spacing
    // apart, each made of strokes of lengthMin .. lengthMax with small gaps.
    void hatch(Dice& dice, float angle, float spacing, float lengthMin, float lengthMax, float strokeWidth,
               float pressure, float grip, float bendMax, float wobble)
    {
        // (ux, uy) runs along the strokes and (vx, vy) across the rows. Rows are laid out in these
        // turned coordinates and changed back to pixels in the call to stroke.
        const float ux = std::cos(angle), uy = std::sin(angle);
        const float vx = -uy, vy = ux;
        const float w = (float) width(), h = (float) height();
        // The canvas corners projected onto both directions.
        float alongMin = 1e9f, alongMax = -1e9f, acrossMin = 1e9f, acrossMax = -1e9f;
        // The extremes of the four corners bound the whole canvas in the turned frame. At 45
        // degrees on 1400 x 1050, along runs from 0 to about 1732 and across from about -990 to
        // 742.
        for (const auto& corner : { std::pair { 0.0f, 0.0f }, std::pair { w, 0.0f }, std::pair { 0.0f, h }, std::pair { w, h } })
        {
            const float a = corner.first * ux + corner.second * uy, c = corner.first * vx + corner.second * vy;
            alongMin = std::min(alongMin, a);
            alongMax = std::max(alongMax, a);
            acrossMin = std::min(acrossMin, c);
            acrossMax = std::max(acrossMax, c);
        }
        // One extra row on either side covers the corners despite the wobble. Each step is 80 to
        // 120 percent of spacing, which therefore must be above zero or the loop would not end.
        for (float across = acrossMin - spacing; across < acrossMax + spacing; across += spacing * dice.range(0.8f, 1.2f))
        {
            // Starting up to one full stroke length ahead of the canvas staggers the rows, so
            // their stroke ends don't line up along the border.
            float along = alongMin - dice.range(0.0f, lengthMax);
            while (along < alongMax)
            {
                const float length = dice.range(lengthMin, lengthMax);
                // The second offset builds on the first, so the far end can lie up to twice the
                // wobble from its row, while the near end stays within one.
                const float c0 = across + dice.range(-wobble, wobble), c1 = c0 + dice.range(-wobble, wobble);
                const float a1 = along + length;
                stroke(along * ux + c0 * vx, along * uy + c0 * vy, a1 * ux + c1 * vx, a1 * uy + c1 * vy,
                       dice.range(-bendMax, bendMax), strokeWidth * dice.range(0.8f, 1.2f),
                       pressure * dice.range(0.7f, 1.0f), grip);
                // A negative factor overlaps the next stroke with this one, a positive one leaves
                // a gap. After a stroke of 100 pixels the next starts 80 to 130 pixels further on,
                // so the row advances as long as lengthMin is above zero.
                along = a1 + length * dice.range(-0.2f, 0.3f);
            }
        }
    }

    // A continuous loopy line drawn without lifting the pencil.
    void scribble(Dice& dice, float x, float y, int segments, float step, float turn, float strokeWidth,
                  float pressure, float grip)
    {
        // The heading is a random walk: each segment turns by up to turn radians from the last
        // one. A small turn gives long loops, a large one a tight tangle.
        float heading = dice.range(0.0f, 2.0f * kPi);
        for (int i = 0; i < segments; ++i)
        {
            heading += dice.range(-turn, turn);
            const float nx = x + std::cos(heading) * step, ny = y + std::sin(heading) * step;
            // Each segment counts as a stroke of its own, so where segments meet or the line
            // crosses itself the deposits add up as separate layers.
            stroke(x, y, nx, ny, dice.range(-0.2f, 0.2f) * step, strokeWidth, pressure * dice.range(0.75f, 1.0f), grip);
            // Keep the scribble on the canvas.
            if (nx < 0.0f || ny < 0.0f || nx > (float) width() || ny > (float) height())
                heading += kPi;
            // A point outside the canvas is still kept as the next start, so the line stays
            // unbroken. The half turn just made sends the next segment roughly back, and stamp
            // clips whatever lies outside.
            x = nx;
            y = ny;
        }
    }

    float value(int x, int y) const { return field.at(x, y); }
    // Changes made through this reference, such as a blur or a raised floor, become the ground for
    // later strokes, because stamp reads the field again when a new stroke first touches a pixel.
    // The painters move the field out at the end and are then done with the canvas.
    Field& result() { return field; }

private:
    // Lays one round dab. The box is cut to the canvas, and for a dab wholly outside the lower
    // bound exceeds the upper one, so a loop body doesn't run. The margin of one pixel makes room
    // for the soft rim.
    void stamp(float cx, float cy, float radius, float pressure, float grip)
    {
        const int x0 = std::max(0, (int) std::floor(cx - radius - 1.0f));
        const int x1 = std::min(field.width - 1, (int) std::ceil(cx + radius + 1.0f));
        const int y0 = std::max(0, (int) std::floor(cy - radius - 1.0f));
        const int y1 = std::min(field.height - 1, (int) std::ceil(cy + radius + 1.0f));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const float d = std::sqrt(((float) x - cx) * ((float) x - cx) + ((float) y - cy) * ((float) y - cy));
                // The rim is 1.2 pixels wide and centred on the radius. For a radius of 2 the
                // cover is full up to 1.4 pixels, half at 2 and gone at 2.6.
                const float cover = 1.0f - smoothstep(radius - 0.6f, radius + 0.6f, d);
                if (cover <= 0.0f)
                    continue;
                const size_t i = (size_t) y * (size_t) field.width + (size_t) x;
                // The tooth takes away at most the share given by grip. With pressure 0.85, full
                // cover, grip 0.6 and tooth 0.5 the deposit is 0.85 * (0.4 + 0.3) = 0.595.
                const float deposit = pressure * cover * (1.0f - grip + grip * tooth[i]);
                // On the first touch by this stroke the grey below it is saved and its own deposit
                // starts at nothing. Doing this per pixel avoids clearing both buffers for the
                // whole canvas before each stroke.
                if (owner[i] != strokeCount)
                {
                    owner[i] = strokeCount;
                    before[i] = field.value[i];
                    current[i] = 0.0f;
                }
                current[i] = std::max(current[i], deposit);
                // The pixel is worked out anew from the saved ground, so the many overlapping dabs
                // of one stroke don't darken or lighten it step by step. Ground 0.5 under a
                // deposit of 0.6 gives 1 - 0.5 * 0.4 = 0.8, however often that dab is repeated.
                field.value[i] = 1.0f - (1.0f - before[i]) * (1.0f - current[i]);
            }
    }

    Field field;
    // These run parallel to field.value, row by row. The entries of before and current mean
    // something only for the stroke named in owner at the same index.
    std::vector<float> tooth, before, current;
    std::vector<int> owner;
    int strokeCount = 0;
};

// ---- shade patterns ---------------------------------------------------------

// Lifts the floor of a mask: v becomes floor + (1 - floor) v.
void raiseFloor(Field& field, float floor)
{
    // White stays white while black rises to the floor: with 0.1, the values 0, 0.5 and 1 become
    // 0.1, 0.55 and 1.
    for (auto& v : field.value)
        v = floor + (1.0f - floor) * v;
}

// Paints one mask by its bare name, without extension. A name that matches no branch ends up as
// the stipple, so a new entry in patternNames needs its own branch here.
Field paintPattern(const juce::String& name, int w, int h, uint32_t seed)
{
    Dice dice(seed);
    // Lengths and spacings below are in design pixels and are multiplied by k. The small constants
    // added to several stroke widths are not, which keeps the lines from vanishing on a small
    // canvas.
    const float k = (float) w / (float) kPatternDesignWidth;
    // The lower limit on the scale holds the tooth at 1.1 pixels or more, since finer bumps could
    // not be told from per-pixel noise.
    PencilCanvas canvas(w, h, 2.2f * std::max(k, 0.5f), seed + 1);
    const float rad = kPi / 180.0f;
    if (name == "Cross_Large" || name == "Cross_Medium" || name == "Cross_Small")
    {
        // One factor scales spacing, length, width and bend together, so the three sizes look like
        // the same hatching seen from nearer or further. At k = 0.875 the small one has lines
        // about 1.9 pixels wide.
        const float size = name == "Cross_Large" ? 1.0f : (name == "Cross_Medium" ? 0.7f : 0.45f);
        canvas.hatch(dice, 45.0f * rad, 15.0f * size * k, 120.0f * size * k, 260.0f * size * k, 3.2f * size * k + 0.6f,
                     0.85f, 0.6f, 4.0f * size * k, 1.5f * k);
        // Set at -40 degrees against 45, the two directions cross at 85 degrees and not at an
        // exact right angle.
        canvas.hatch(dice, -40.0f * rad, 15.0f * size * k, 120.0f * size * k, 260.0f * size * k,
                     3.2f * size * k + 0.6f, 0.8f, 0.6f, 4.0f * size * k, 1.5f * k);
        raiseFloor(canvas.result(), 0.08f);
    }
    else if (name == "Diagonal_Fine")
    {
        canvas.hatch(dice, 50.0f * rad, 6.0f * k, 70.0f * k, 160.0f * k, 1.6f * k + 0.4f, 0.85f, 0.55f, 3.0f * k, 1.0f * k);
        raiseFloor(canvas.result(), 0.1f);
    }
    else if (name == "Diagonal_Loose")
    {
        canvas.hatch(dice, 62.0f * rad, 13.0f * k, 90.0f * k, 300.0f * k, 2.6f * k + 0.5f, 0.9f, 0.6f, 22.0f * k,
                     5.0f * k);
        // A second pass at twice the spacing, with less pressure and a lean 7 degrees different,
        // breaks the regularity of the first one.
        canvas.hatch(dice, 55.0f * rad, 26.0f * k, 60.0f * k, 180.0f * k, 2.0f * k + 0.5f, 0.6f, 0.6f, 18.0f * k,
                     7.0f * k);
        raiseFloor(canvas.result(), 0.06f);
    }
    else if (name == "Hatch_Broad")
    {
        canvas.hatch(dice, 78.0f * rad, 10.0f * k, 90.0f * k, 220.0f * k, 7.0f * k + 0.8f, 0.75f, 0.85f, 6.0f * k,
                     2.0f * k);
        raiseFloor(canvas.result(), 0.12f);
    }
    else if (name == "Hatch_Fine")
    {
        canvas.hatch(dice, 20.0f * rad, 5.0f * k, 60.0f * k, 140.0f * k, 1.3f * k + 0.4f, 0.85f, 0.5f, 2.0f * k,
                     0.8f * k);
        // 160 degrees is the mirror image of the first direction. Wider rows and lower pressure
        // keep it a faint undertone.
        canvas.hatch(dice, 160.0f * rad, 9.0f * k, 50.0f * k, 120.0f * k, 1.2f * k + 0.4f, 0.5f, 0.5f, 2.0f * k,
                     0.8f * k);
        raiseFloor(canvas.result(), 0.1f);
    }
    else if (name.startsWith("Scribble_"))
    {
        const bool tight = name.endsWith("02");
        // The number of lines follows the area, so the density holds at other sizes. At k = 0.875
        // the tight version gets 84 + 4 = 88 lines and the loose one 45 + 4 = 49.
        const int loops = (int) ((tight ? 110.0f : 60.0f) * k * k) + 4;
        for (int i = 0; i < loops; ++i)
            canvas.scribble(dice, dice.range(0.0f, (float) w), dice.range(0.0f, (float) h), tight ? 260 : 180,
                            (tight ? 7.0f : 14.0f) * k, tight ? 1.1f : 0.7f, (tight ? 1.6f : 2.4f) * k + 0.4f, 0.8f,
                            0.6f);
        raiseFloor(canvas.result(), 0.1f);
    }
    else if (name.startsWith("Shade_broad"))
    {
        // The side of the lead: wide strokes laid back and forth, the tooth
        // showing through, over a light even tone.
        const int variant = juce::jlimit(1, 5, name.getTrailingIntValue());
        // The five variants lie at 37, 64, 91, 118 and 145 degrees, and their strokes are 13, 16,
        // 19, 22 and 25 design pixels wide.
        const float angle = (float) (10 + 27 * variant) * rad;
        const float width = (10.0f + 3.0f * (float) variant) * k;
        canvas.hatch(dice, angle, width * 0.75f, 150.0f * k, 420.0f * k, width, 0.55f, 0.95f, 30.0f * k, 6.0f * k);
        // A lighter pass turned by about 20 degrees for even variants and 17 the other way for odd
        // ones. Its rows are twice as far apart as its strokes are wide, so it shows as separate
        // bands.
        canvas.hatch(dice, angle + (variant % 2 == 0 ? 0.35f : -0.3f), width * 1.6f, 100.0f * k, 300.0f * k,
                     width * 0.8f, 0.35f, 0.95f, 40.0f * k, 10.0f * k);
        // The floor rises with the variant: 0.40, 0.45, 0.50, 0.55 and then 0.62 for the last,
        // which has the least contrast.
        raiseFloor(canvas.result(), variant == 5 ? 0.62f : 0.35f + 0.05f * (float) variant);
    }
    else if (name == "Smudge_Soft")
    {
        // Graphite rubbed with a stump: soft clouds with faint strokes left in them.
        canvas.hatch(dice, 35.0f * rad, 18.0f * k, 150.0f * k, 400.0f * k, 16.0f * k, 0.35f, 0.5f, 40.0f * k, 8.0f * k);
        Field& field = canvas.result();
        // The blur has to come after the hatching and before the clouds, so that only the strokes
        // are smeared. The radius comes to 5 at k = 0.875 and is held at 1 or more for small
        // canvases.
        field.blur(std::max(1, (int) (6.0f * k)), 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float cloud = 0.5f + 0.5f * fbm((float) x / (260.0f * k), (float) y / (260.0f * k), 4, 0.55f,
                                                      seed + 3);
                float& v = field.at(x, y);
                // The constant 0.45 does here what raiseFloor does in the other branches. A cloud
                // of 0.5 over a stroke value of 0.2 gives 0.45 + 0.175 + 0.09 = 0.715.
                v = std::clamp(0.45f + 0.35f * cloud + 0.45f * v, 0.0f, 1.0f);
            }
    }
    else // "Stipple"
    {
        // The dot count follows the area too: at k = 0.875 it is 39812.
        const int dots = (int) (52000.0f * k * k);
        for (int i = 0; i < dots; ++i)
        {
            const float x = dice.range(0.0f, (float) w), y = dice.range(0.0f, (float) h);
            const float r = dice.range(0.6f, 1.6f) * k + 0.3f;
            // Each dot is a stroke about a pixel long, so it gets the same tooth and layering as
            // the lines. The width is twice r because stroke takes a full width.
            canvas.stroke(x, y, x + dice.range(-0.8f, 0.8f), y + dice.range(-0.8f, 0.8f), 0.0f, 2.0f * r,
                          dice.range(0.6f, 1.0f), 0.4f);
        }
        raiseFloor(canvas.result(), 0.08f);
    }
    // result returns a reference, so without the move the whole field would be copied. The canvas
    // ends here anyway.
    return std::move(canvas.result());
}

// Each name picks the branch in paintPattern and, with its extension, the file name and the seed.
// Renaming an entry therefore changes its picture even if the branch stays the same.
const char* const patternNames[] = { "Cross_Large",  "Cross_Medium", "Cross_Small",  "Diagonal_Fine",
                                     "Diagonal_Loose", "Hatch_Broad", "Hatch_Fine",  "Scribble_01",
                                     "Scribble_02",  "Shade_broad1", "Shade_broad2", "Shade_broad3",
                                     "Shade_broad4", "Shade_broad5", "Smudge_Soft",  "Stipple" };

// The cross-hatch of the shadows: three directions of firm hatching.
Field paintCrossHatch(int w, int h, uint32_t seed)
{
    Dice dice(seed);
    const float k = (float) w / (float) kPatternDesignWidth;
    PencilCanvas canvas(w, h, 2.2f, seed + 1);
    const float rad = kPi / 180.0f;
    // The first two directions cross at a right angle with nearly equal weight. The third, almost
    // level, is wider spaced and lighter, so it deepens the tone without hiding the cross.
    canvas.hatch(dice, 48.0f * rad, 9.0f * k, 110.0f * k, 240.0f * k, 2.2f * k + 0.5f, 0.9f, 0.55f, 5.0f * k, 1.2f * k);
    canvas.hatch(dice, -42.0f * rad, 10.0f * k, 110.0f * k, 240.0f * k, 2.2f * k + 0.5f, 0.85f, 0.55f, 5.0f * k,
                 1.2f * k);
    canvas.hatch(dice, 3.0f * rad, 14.0f * k, 90.0f * k, 200.0f * k, 1.8f * k + 0.5f, 0.6f, 0.55f, 4.0f * k, 1.2f * k);
    raiseFloor(canvas.result(), 0.12f);
    return std::move(canvas.result());
}

// ---- the grain tile -----------------------------------------------------------

// Gradient noise repeating every period lattice cells.
float periodicGradient(float x, float y, int period, uint32_t seed)
{
    const int x0 = (int) std::floor(x), y0 = (int) std::floor(y);
    const float fx = x - (float) x0, fy = y - (float) y0;
    const Directions& d = directions();
    // In C++ the remainder of a negative number is negative, hence the second step: with period
    // 16, -1 becomes 15 and 16 becomes 0. The period must be above zero.
    const auto wrap = [period](int i) { return ((i % period) + period) % period; };
    const auto corner = [&](int ix, int iy, float dx, float dy)
    {
        // The wrapped lattice point is hashed, so opposite borders get the same direction, and
        // this is what makes the noise repeat. The top six bits of the hash give an index from 0
        // to 63 into the direction table.
        const uint32_t i = hash(wrap(ix), wrap(iy), seed) >> 26;
        return d.x[i] * dx + d.y[i] * dy;
    };
    const float n00 = corner(x0, y0, fx, fy), n10 = corner(x0 + 1, y0, fx - 1.0f, fy);
    const float n01 = corner(x0, y0 + 1, fx, fy - 1.0f), n11 = corner(x0 + 1, y0 + 1, fx - 1.0f, fy - 1.0f);
    const float u = smooth(fx), v = smooth(fy);
    const float top = n00 + (n10 - n00) * u, bottom = n01 + (n11 - n01) * u;
    return 1.41f * (top + (bottom - top) * v);
}

// Tooth of drawing paper that tiles without a seam: ridges (bright) and pits.
SxImageAlphaByte paintGrain(int size, uint32_t seed)
{
    SxImageAlphaByte grain(size, size);
    // On a tile of 512 pixels these give cells of 32, 16, 8 and 4 pixels. The second layer has the
    // largest weight, so bumps of about 16 pixels dominate.
    const int periods[4] = { 16, 32, 64, 128 };
    const float weights[4] = { 0.3f, 0.45f, 0.35f, 0.18f };
    std::vector<float> height((size_t) size * (size_t) size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float v = 0.0f;
            for (int o = 0; o < 4; ++o)
            {
                // The tile spans exactly periods[o] cells, which the seam depends on. For the
                // first layer x = 512 would land on cell 16, which wraps to cell 0, so the right
                // border continues into the left one.
                const float cells = (float) periods[o] / (float) size;
                v += weights[o] * periodicGradient((float) x * cells, (float) y * cells, periods[o], seed + (uint32_t) o);
            }
            height[(size_t) y * (size_t) size + (size_t) x] = v;
        }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float v = height[(size_t) y * (size_t) size + (size_t) x];
            // The lead catches the tops of the tooth; the pits stay paper.
            const float ridge = smoothstep(-0.55f, 0.35f, v);
            // Specks are single pixels with no neighbour to match, so they need no wrapping to
            // keep the tile seamless.
            const float speck = hashUnit(x, y, seed + 11) < 0.012f ? 0.5f : 1.0f;
            // Apart from the specks the tile runs from 107 in the pits to 255 on the ridges. A
            // height of -0.1 lies midway in the ramp and gives about 181.
            grain.setPixel(toByte(255.0f * (0.42f + 0.58f * ridge) * speck), x, y);
        }
    return grain;
}

// ---- papers --------------------------------------------------------------------

struct PaperFamily
{
    float r, g, b;
    float mottle; // cloudiness of the pulp, fraction of the colour
    int flecks;   // dark specks per megapixel
    int fibres;   // visible fibres per megapixel
    bool aged;    // foxing and darkened borders
};

// Paper recipes refer to these rows by position, so inserting or moving a row would change
// existing papers. New families belong at the end.
const PaperFamily paperFamilies[] = {
    { 248, 247, 243, 0.010f, 2, 30, false },  // 0 bright white
    { 244, 241, 232, 0.014f, 4, 60, false },  // 1 natural white
    { 243, 236, 216, 0.018f, 5, 60, false },  // 2 cream
    { 241, 234, 216, 0.022f, 6, 80, false },  // 3 ivory
    { 229, 229, 226, 0.016f, 6, 50, false },  // 4 light grey
    { 227, 221, 210, 0.020f, 8, 70, false },  // 5 warm grey
    { 224, 208, 180, 0.030f, 18, 90, false }, // 6 tan
    { 214, 192, 156, 0.035f, 40, 160, false }, // 7 light kraft
    { 219, 225, 229, 0.018f, 5, 40, false },  // 8 blue-grey
    { 233, 229, 215, 0.026f, 120, 220, false }, // 9 newsprint
    { 236, 223, 192, 0.040f, 25, 90, true },  // 10 aged sheet
};

struct PaperSurface
{
    // Sizes are in pixels of a sheet 1800 wide. paintPaper scales them to the real width, so the
    // 4.5 of the medium surface becomes 4 at 1600.
    float toothSize;     // pixels between the bumps
    float toothContrast; // grey levels of light and shade on the tooth
    float coarseSize;    // a second bump size (0: none)
    float coarseContrast;
    float grain; // fine surface grain, grey levels
    float laid;  // laid lines, grey levels (0: none)
};

// The values serve as indices into paperSurfaces, so both lists must keep the same order.
enum Surface
{
    smoothSurface,
    vellum,
    medium,
    rough,
    laid
};

const PaperSurface paperSurfaces[] = {
    { 2.0f, 3.0f, 0.0f, 0.0f, 1.0f, 0.0f },    // smooth (bristol)
    { 3.0f, 6.0f, 0.0f, 0.0f, 1.2f, 0.0f },    // vellum
    { 4.5f, 10.0f, 14.0f, 4.0f, 1.4f, 0.0f },  // medium
    { 7.0f, 15.0f, 24.0f, 8.0f, 1.6f, 0.0f },  // rough
    { 3.0f, 6.0f, 0.0f, 0.0f, 1.2f, 9.0f },    // laid
};

// Family and surface of sketch01 .. sketch31.
const int paperRecipes[31][2] = {
    { 0, medium }, { 1, vellum }, { 2, medium }, { 0, rough },  { 3, laid },   { 4, medium }, { 1, rough },
    { 5, vellum }, { 6, medium }, { 0, smoothSurface }, { 9, vellum }, { 2, rough }, { 8, medium }, { 10, medium },
    { 3, vellum }, { 1, medium }, { 7, rough }, { 4, laid },   { 0, vellum }, { 5, medium }, { 2, laid },
    { 6, vellum }, { 1, smoothSurface }, { 8, rough }, { 9, medium }, { 3, rough }, { 10, laid }, { 0, laid },
    { 4, rough }, { 7, medium }, { 2, vellum },
};

// Bumps of the given size (about -1 .. 1).
float bumps(float x, float y, float size, uint32_t seed)
{
    // The cell part is 1 at the middle of a bump and falls to -1 at a distance of 0.85 cells.
    // Dividing y by a smaller size makes the bumps slightly flatter than they are wide.
    const float cell = 1.0f - 2.0f * smoothstep(0.0f, 0.85f, cells(x / size, y / (size * 0.85f), seed).f1);
    return 0.55f * cell + 0.45f * fbm(x / size, y / size, 2, 0.5f, seed + 3);
}

// Gathers the slow fields, the tooth height and the marks first, then combines them per pixel. The
// height must be complete before that last pass, which reads the neighbours on all four sides.
SxImageRgbaBytes paintPaper(int number, int w, int h, uint32_t seed)
{
    // Numbers outside 1 to 31 fall back to the first or last recipe. Sheet 5 uses entry 4: ivory
    // with laid lines.
    const int recipe = juce::jlimit(0, 30, number - 1);
    const PaperFamily& family = paperFamilies[paperRecipes[recipe][0]];
    const PaperSurface& surface = paperSurfaces[paperRecipes[recipe][1]];
    const float k = (float) w / 1800.0f;
    const size_t count = (size_t) w * (size_t) h;

    // Slow fields: the pulp's formation and, for the aged sheet, its stains.
    const CoarseGrid<2> slow(w, h, 4, [&](float x, float y, float* out) {
        out[0] = 0.7f * fbm(x / (300.0f * k), y / (300.0f * k), 3, 0.5f, seed + 1)
                 + 0.3f * fbm(x / (60.0f * k), y / (60.0f * k), 2, 0.5f, seed + 2);
        // Read only for aged families, so the others store a plain zero and are spared the noise.
        out[1] = family.aged ? fbm(x / (220.0f * k), y / (220.0f * k), 4, 0.6f, seed + 4) : 0.0f;
    });

    std::vector<float> height(count);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float fx = (float) x, fy = (float) y;
            float v = bumps(fx, fy, surface.toothSize * k, seed + 10);
            // The light is later multiplied by toothContrast, so the coarse bumps are weighted by
            // the ratio of the two contrasts: 4 / 10 = 0.4 for medium. The lower limit of 1 keeps
            // the divisor from zero.
            if (surface.coarseSize > 0.0f)
                v += (surface.coarseContrast / std::max(surface.toothContrast, 1.0f))
                     * bumps(fx, fy, surface.coarseSize * k, seed + 20);
            height[(size_t) y * (size_t) w + (size_t) x] = v;
        }

    // Fibres and flecks as grey offsets.
    std::vector<float> marks(count, 0.0f);
    // Fibres and flecks draw from this one sequence, fibres first. Changing the number of fibres
    // therefore moves the flecks as well.
    Dice dice(seed + 30);
    const float megapixels = (float) count / 1.0e6f;
    // Counts are per megapixel, and a sheet of 1600 x 1200 has 1.92: 30 fibres become 57 after
    // truncation.
    for (int i = 0, n = (int) ((float) family.fibres * megapixels); i < n; ++i)
    {
        float x = dice.range(0.0f, (float) w), y = dice.range(0.0f, (float) h), angle = dice.range(0.0f, 2.0f * kPi);
        const float length = dice.range(8.0f, 40.0f) * k, tone = (dice.next() < 0.6f ? -5.0f : 4.0f) * dice.range(0.5f, 1.5f);
        // The fibre is walked in half-pixel steps with a slightly wandering angle. The sine fades
        // its tone to nothing at both ends, and steps that fall on the same pixel add up.
        for (float s = 0.0f; s < length; s += 0.5f)
        {
            const int px = (int) x, py = (int) y;
            if (px >= 0 && py >= 0 && px < w && py < h)
                marks[(size_t) py * (size_t) w + (size_t) px] += tone * std::sin(kPi * s / length);
            angle += dice.range(-0.15f, 0.15f);
            x += 0.5f * std::cos(angle);
            y += 0.5f * std::sin(angle);
        }
    }
    for (int i = 0, n = (int) ((float) family.flecks * megapixels); i < n; ++i)
    {
        const float cx = dice.range(0.0f, (float) w), cy = dice.range(0.0f, (float) h);
        const float radius = dice.range(0.5f, 1.6f) * std::max(k, 0.6f), tone = -dice.range(20.0f, 70.0f);
        // The box may reach past the sheet when a fleck lies near the border, so each pixel is
        // tested before it is written.
        for (int y = (int) (cy - radius - 1); y <= (int) (cy + radius + 1); ++y)
            for (int x = (int) (cx - radius - 1); x <= (int) (cx + radius + 1); ++x)
                if (x >= 0 && y >= 0 && x < w && y < h)
                {
                    const float d = std::hypot((float) x - cx, (float) y - cy);
                    marks[(size_t) y * (size_t) w + (size_t) x] += tone * (1.0f - smoothstep(radius - 0.5f, radius + 0.5f, d));
                }
    }

    SxImageRgbaBytes paper(w, h);
    // Coordinates beyond the sheet take the height of the nearest border pixel, which lets the
    // slope below be worked out at the edges without special cases.
    const auto heightAt = [&](int x, int y)
    { return height[(size_t) std::clamp(y, 0, h - 1) * (size_t) w + (size_t) std::clamp(x, 0, w - 1)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float field[2];
            slow.at(x, y, field);
            // Light from the upper left on the tooth.
            const float slope = (heightAt(x + 1, y) - heightAt(x - 1, y)) + (heightAt(x, y + 1) - heightAt(x, y - 1));
            // Larger bumps have gentler slopes per pixel, so multiplying by the tooth size evens
            // out the shading. tanh limits it to toothContrast: on the medium paper at 1600 wide,
            // a slope of 0.5 changes the grey by about 7 of the 10 levels.
            const float light = -std::tanh(0.9f * slope * surface.toothSize * k * 0.5f) * surface.toothContrast;
            float offset = light + surface.grain * (hashUnit(x, y, seed + 40) - 0.5f) * 2.0f
                           + marks[(size_t) y * (size_t) w + (size_t) x];
            if (surface.laid > 0.0f)
            {
                const float wobble = 3.0f * fbm((float) x / 300.0f, (float) y / 300.0f, 2, 0.5f, seed + 50);
                // The noise bends the lines a little, since ruler-straight ones would look
                // printed. At 1600 wide they repeat about every 6.2 pixels and swing 4.5 levels to
                // either side.
                offset += surface.laid * 0.5f * std::sin(2.0f * kPi * ((float) y + wobble) / (7.0f * k));
                const float chain = std::fmod((float) x + 0.5f * wobble, 120.0f * k);
                // One dark line sits in the middle of each 120-unit column, so about 107 pixels
                // apart at 1600 wide. It takes off the full 9 levels at its centre and fades out
                // within some 2.2 pixels.
                offset -= surface.laid * (1.0f - smoothstep(0.0f, 2.5f * k, std::fabs(chain - 60.0f * k)));
            }
            // The mottle multiplies the colour and so keeps its hue, whereas offset adds the same
            // grey to all channels. For the tan sheet a field of 0.5 gives 1.015, lifting red from
            // 224 to about 227.
            float scale = 1.0f + family.mottle * field[0];
            float warm = 0.0f;
            if (family.aged)
            {
                // Darker, yellower borders and a few foxing stains.
                const float border = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y)) / (0.18f * (float) h);
                // The darkening is full on the outermost pixels and ends 18 percent of the height
                // inwards, 216 pixels on a sheet of 1200.
                const float edge = 1.0f - smoothstep(0.0f, 1.0f, border);
                const float fox = smoothstep(0.55f, 0.8f, field[1]);
                scale -= 0.07f * edge + 0.06f * fox;
                warm = 10.0f * edge + 12.0f * fox;
            }
            // Warmth is taken mainly out of blue. On the border of the aged sheet, away from
            // stains, warm is 10: red gains 3, green loses 1 and blue loses 9.
            const float r = family.r * scale + offset + 0.3f * warm;
            const float g = family.g * scale + offset - 0.1f * warm;
            const float b = family.b * scale + offset - 0.9f * warm;
            paper.setPixel(SxImageRgbaBytes::packPixel(255, toByte(r), toByte(g), toByte(b)), x, y);
        }
    return paper;
}

// ---- edges ------------------------------------------------------------------------

// 1 inside the shape the sketch keeps, 0 outside, with the boundary made of
// pencil strokes. Signed distance d > 0 inside.
Field paintEdge(int number, int w, int h, uint32_t seed)
{
    Field solid(w, h, 1.0f);
    if (number <= 0)
        return solid;
    Dice dice(seed);
    // The five shapes repeat, so numbers 1 and 6 are both rounded rectangles. They differ in
    // margin, band and raggedness through their seeds.
    const int kind = (number - 1) % 5;
    const float fw = (float) w, fh = (float) h;
    // The random draws below form one sequence, so adding or reordering one changes the edges that
    // follow from it.
    const float margin = dice.range(0.07f, 0.11f) * fh;
    const float band = dice.range(0.05f, 0.09f) * fh;
    const float ragged = dice.range(0.02f, 0.05f) * fh;

    // The shape's signed distance: 0 rounded rectangle, 1 oval, 2 open top and
    // bottom, 3 cloud, 4 rectangle with cut corners.
    const auto distance = [&](float x, float y)
    {
        const float cx = x - 0.5f * fw, cy = y - 0.5f * fh;
        float d;
        switch (kind)
        {
            case 1:
            {
                const float rx = 0.5f * fw - margin, ry = 0.5f * fh - margin;
                const float q = std::sqrt((cx * cx) / (rx * rx) + (cy * cy) / (ry * ry));
                // Only an approximation of the distance, exact along the shorter axis. With radii
                // 448 and 320, a point 44.8 pixels inside on the long axis gets 32.
                d = (1.0f - q) * std::min(rx, ry);
                break;
            }
            case 2:
                d = 0.5f * fw - margin * 1.6f - std::fabs(cx);
                break;
            case 3:
            {
                const float rx = 0.5f * fw - margin, ry = 0.5f * fh - margin;
                const float q = std::sqrt((cx * cx) / (rx * rx) + (cy * cy) / (ry * ry));
                d = (1.0f - q) * std::min(rx, ry) + 0.12f * fh * fbm(x / (0.25f * fh), y / (0.25f * fh), 3, 0.5f, seed + 7);
                break;
            }
            case 4:
            {
                const float box = std::min(0.5f * fw - margin - std::fabs(cx), 0.5f * fh - margin - std::fabs(cy));
                // A line at 45 degrees, set so that it cuts 0.2 of the height off both sides of
                // each corner, about 154 pixels at 768. The factor 0.7071 turns the sum of offsets
                // into a distance at right angles to that line.
                const float corner = (0.5f * fw + 0.5f * fh - 2.0f * margin - 0.2f * fh - std::fabs(cx) - std::fabs(cy)) * 0.7071f;
                d = std::min(box, corner);
                break;
            }
            default:
            {
                const float radius = 0.08f * fh;
                const float qx = std::fabs(cx) - (0.5f * fw - margin - radius), qy = std::fabs(cy) - (0.5f * fh - margin - radius);
                const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
                // In the straight parts outside is zero and the result is the radius minus the
                // larger of qx and qy. Near a corner it becomes the distance from the centre of
                // the arc, which rounds it.
                d = radius - outside - std::min(std::max(qx, qy), 0.0f);
                break;
            }
        }
        // The same ragged boundary serves the choice of strokes and the fill below, so the two
        // stay together.
        return d + ragged * fbm(x / (0.09f * fh), y / (0.09f * fh), 4, 0.55f, seed + 3);
    };

    // Pencil strokes across the boundary: dense inside the band, thinning out.
    PencilCanvas strokes(w, h, 2.0f, seed + 11);
    const float angle = dice.range(0.6f, 1.0f) * (dice.next() < 0.5f ? 1.0f : -1.0f);
    const float ux = std::cos(angle), uy = std::sin(angle);
    // These are candidates, 3024 at 1024 x 768. Points away from the boundary are dropped, so the
    // strokes laid are fewer.
    const int count = (int) (fw * fh / 260.0f);
    for (int i = 0; i < count; ++i)
    {
        const float x = dice.range(0.0f, fw), y = dice.range(0.0f, fh);
        const float d = distance(x, y);
        // Strokes start near the boundary, more of them inside it.
        if (d < -band || d > band * 1.2f)
            continue;
        // The chance to keep a stroke is zero at one band outside, about 74 percent on the
        // boundary itself and certain from half a band inside.
        const float keep = smoothstep(-band, band * 0.5f, d);
        if (dice.next() > keep)
            continue;
        const float length = dice.range(0.03f, 0.09f) * fh;
        strokes.stroke(x - ux * length * 0.5f, y - uy * length * 0.5f, x + ux * length * 0.5f, y + uy * length * 0.5f,
                       dice.range(-4.0f, 4.0f), dice.range(1.4f, 3.0f), dice.range(0.55f, 0.95f), 0.55f);
    }

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float d = distance((float) x, (float) y);
            // The fill starts a fifth of a band inside the boundary, so at the boundary and beyond
            // it only strokes are seen.
            const float inside = smoothstep(0.2f * band, band * 1.1f, d);
            // Strokes give way as the fill rises. A stroke of 0.8 where the fill is 0.25 leaves
            // 0.6; where the fill is 0.5 it would leave 0.4, so the fill wins.
            solid.at(x, y) = std::max(inside, strokes.value(x, y) * (1.0f - inside));
        }
    return solid;
}

// The two digits are part of the name and so of the seed. The registration reads the number back
// from them, and "0a-none" counts as 0.
juce::StringArray edgeNames()
{
    juce::StringArray names { "0a-none" };
    for (int i = 1; i <= 10; ++i)
        names.add(juce::String::formatted("Pictora-%02d", i));
    return names;
}

// ---- thumbnails ---------------------------------------------------------------------

SxImageRgbaBytes grey(const Field& field)
{
    return field.toGreyImage();
}

// The middle crop of side crop, averaged down to the thumbnail.
SxImageRgbaBytes cropThumbnail(const SxImageRgbaBytes& image, int crop)
{
    // The crop must fit within both sides of the picture. For 390 out of 1600 x 1200 it takes x
    // from 605 to 994 and y from 405 to 794, three source pixels to one of the thumbnail.
    SxImageRgbaBytes middle(crop, crop);
    const float from[4] = { (float) ((image.width - crop) / 2), (float) ((image.height - crop) / 2),
                            (float) ((image.width - crop) / 2 + crop - 1), (float) ((image.height - crop) / 2 + crop - 1) };
    const float at[2] = { 0.0f, 0.0f };
    middle.copyRegion(image, from, at);
    return squareThumbnail(middle, kThumbnailSize);
}

// The whole picture squeezed into the square.
SxImageRgbaBytes squeezedThumbnail(const SxImageRgbaBytes& image)
{
    // A crop from the middle of an edge mask would show plain white, so the full width is narrowed
    // to the height first, 1024 x 768 to 768 x 768, and the border remains visible.
    SxImageRgbaBytes squeezed(image.height, image.height);
    const float from[4] = { 0.0f, 0.0f, (float) image.width, (float) image.height };
    const float to[4] = { 0.0f, 0.0f, (float) image.height, (float) image.height };
    squeezed.copyScaledRegion(image, from, to, 3);
    return squareThumbnail(squeezed, kThumbnailSize);
}

// The seed comes from the file name, so a picture stays the same until its file is renamed. The
// mask clears the top bit.
uint32_t seedOf(const juce::String& name)
{
    return (uint32_t) name.hashCode() & 0x7FFFFFFFu;
}

// The extension must go before the number is read, because getTrailingIntValue needs the digits at
// the very end: "sketch05.jpg" becomes "sketch05" and gives 5.
juce::String bareName(const juce::String& file)
{
    return file.upToLastOccurrenceOf(".", false, false);
}

// A texture and its thumbnail, painted once.
void addPair(const juce::String& group, const juce::String& thumbnailGroup, const juce::String& file, int w, int h,
             std::function<texturepairs::Encoded(const ResourceEntryDescription&)> paint)
{
    auto& generators = ResourceGenerators::registry();
    // Both entries share this generator and build the same key from the texture's group, so
    // texturepairs can match the two halves. The captures are copies because the registry keeps
    // the function after addPair returns.
    const auto make = [paint, w, group](const ResourceEntryDescription& desc)
    { return texturepairs::take(group + " " + desc.name, desc.width != w, [&] { return paint(desc); }); };
    generators.add(ResourceEntryDescription::archiveEntry(group, file, seedOf(file), w, h), make);
    generators.add(ResourceEntryDescription::archiveEntry(thumbnailGroup, file, seedOf(file), kThumbnailSize,
                                                          kThumbnailSize),
                   make);
}

// The lambda runs while static objects are initialised, and the constant exists only to trigger
// it.
const bool registered = [] {
    for (int i = 1; i <= 31; ++i)
        addPair("Sketch_SketchPapers", "Sketch_Thumbnail_SketchPapers", juce::String::formatted("sketch%02d.jpg", i),
                kPaperWidth, kPaperHeight,
                [](const ResourceEntryDescription& desc)
                {
                    const int number = bareName(desc.name).getTrailingIntValue();
                    // The size comes from the constants and not from desc, which may describe the
                    // 130-pixel thumbnail. Both halves of the pair must come from the full-size
                    // sheet. The patterns and edges follow the same rule.
                    const SxImageRgbaBytes paper = paintPaper(number, kPaperWidth, kPaperHeight, desc.seed);
                    return texturepairs::Encoded { encodeJpeg(paper, 0.86f), encodeJpeg(cropThumbnail(paper, 390), 0.9f) };
                });

    for (const char* name : patternNames)
        addPair("Sketch_Strokes", "Sketch_Thumbnail_Strokes", juce::String(name) + ".jpg", kPatternWidth,
                kPatternHeight,
                [](const ResourceEntryDescription& desc)
                {
                    const SxImageRgbaBytes pattern = grey(paintPattern(bareName(desc.name), kPatternWidth,
                                                                       kPatternHeight, desc.seed));
                    return texturepairs::Encoded { encodeJpeg(pattern, 0.88f),
                                                   encodeJpeg(cropThumbnail(pattern, 460), 0.9f) };
                });

    for (const auto& name : edgeNames())
        addPair("Sketch_SketchEdges", "Sketch_Thumbnail_SketchEdges", name + ".jpg", kEdgeWidth, kEdgeHeight,
                [](const ResourceEntryDescription& desc)
                {
                    const juce::String bare = bareName(desc.name);
                    const int number = bare.startsWith("Pictora-") ? bare.fromLastOccurrenceOf("-", false, false).getIntValue() : 0;
                    const SxImageRgbaBytes edge = grey(paintEdge(number, kEdgeWidth, kEdgeHeight, desc.seed));
                    return texturepairs::Encoded { encodeJpeg(edge, 0.9f), encodeJpeg(squeezedThumbnail(edge), 0.9f) };
                });

    auto& generators = ResourceGenerators::registry();
    // These last two have no thumbnail, so they bypass addPair and paint at the size in desc.
    // Their seeds are fixed numbers, so a new file name would not alter them.
    generators.add(ResourceEntryDescription::archiveEntry("PhotoPictora_Sketch_General", "cross-hatch.jpg", 5101u,
                                                          kPatternWidth, kPatternHeight),
                   [](const ResourceEntryDescription& desc)
                   { return encodeJpeg(grey(paintCrossHatch(desc.width, desc.height, desc.seed)), 0.88f); });
    generators.add(ResourceEntryDescription::archiveEntry("PhotoPictora_Sketch_General", "SketchPaper.png", 5102u,
                                                          kGrainSize, kGrainSize),
                   [](const ResourceEntryDescription& desc) { return encodePng(paintGrain(desc.width, desc.seed)); });
    return true;
}();
}
