// The papers under the cubist tiles ("Blokkia_Backgrounds" and their
// thumbnails) and the key-shape masks of "Blokkia_Shapes": footprint, side
// shading and top face of a raised key, each soft-edged.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace grungenoise;

namespace
{
constexpr int kPaperWidth = 1024;
constexpr int kPaperHeight = 768;
// makePaper tells a thumbnail request from a full one by comparing the entry's width with this
// number, so it must stay different from kPaperWidth.
constexpr int kThumbnailSize = 130;
// The outlines built from 0.5f * n follow this size, but circleDistance, cubeShade and several
// lambdas in namedShape use the centre 128 as a literal. A change here has to be carried into them
// by hand.
constexpr int kShapeSize = 256;

// Colours are on the 0 to 255 scale. The three strengths are fractions of brightness: a weave of
// 0.07 moves the light by at most 7 percent either way.
struct Paper
{
    const char* name;
    float r, g, b;
    float mottle; // cloudy variation
    float fibre;  // strength of the fibre streaks
    float weave;  // strength of a canvas-like cross weave
};

// The order fixes each paper's noise, because the registration below steps the seed once per row.
// Inserting a row in the middle repaints the papers after it; the first row is also the fallback
// in makePaper.
const Paper papers[] = {
    { "0_White", 246, 245, 241, 0.025f, 0.03f, 0.0f },  { "1_Cream", 240, 230, 205, 0.04f, 0.04f, 0.0f },
    { "2_Gray", 178, 178, 176, 0.05f, 0.04f, 0.0f },    { "3_Kraft", 196, 160, 116, 0.08f, 0.08f, 0.0f },
    { "4_Canvas", 228, 222, 206, 0.04f, 0.02f, 0.07f }, { "5_Charcoal", 62, 62, 66, 0.08f, 0.05f, 0.0f },
};

// Sums the noise layers into one brightness factor and multiplies all three channels by it, so the
// tint holds until a channel clips. For the white paper a light of 1.05 turns red 246 into 258.3,
// which is stored as 255.
SxImageRgbaBytes paintPaper(const Paper& paper, uint32_t seed)
{
    const int w = kPaperWidth, h = kPaperHeight;
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = image.rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            const float cloud = fbm((float) x / 220.0f, (float) y / 220.0f, 5, 0.55f, seed);
            // Dividing x by 2 but y by 14 makes the noise change seven times faster across than
            // down, which draws it out into upright streaks. The seed offsets keep the layers from
            // repeating one another.
            const float fibre = fbm((float) x / 2.0f, (float) y / 14.0f, 2, 0.5f, seed + 3u);
            const float grain = fbm((float) x / 1.3f, (float) y / 1.3f, 1, 0.5f, seed + 5u);
            // The product of two sines repeats about every 4.8 pixels (2 pi / 1.3) in both
            // directions and stays within -1 and 1. It takes no seed, and a paper with weave 0
            // cancels it.
            const float weave = std::sin((float) x * 1.3f) * std::sin((float) y * 1.3f);
            const float light = 1.0f + paper.mottle * cloud + paper.fibre * fibre + 0.02f * grain + paper.weave * weave;
            const float v[3] = { paper.r * light, paper.g * light, paper.b * light };
            // Alpha is the first byte of each pixel here, followed by red, green and blue.
            row[4 * x] = 255;
            for (int c = 0; c < 3; ++c)
                row[4 * x + 1 + c] = (uint8_t) std::clamp((int) std::lround(v[c]), 0, 255);
        }
    }
    return image;
}

// Serves both the full paper and its thumbnail. The key leaves out the size, and the painting
// depends on nothing but the paper and the seed, which both entries share, so the pair comes out
// the same whichever entry asks.
juce::MemoryBlock makePaper(const ResourceEntryDescription& desc)
{
    const juce::String bare = desc.name.upToLastOccurrenceOf(".", false, false);
    // A name that matches no row is painted as the first paper instead of failing.
    const Paper* paper = &papers[0];
    for (const auto& p : papers)
        if (bare == p.name)
            paper = &p;
    return texturepairs::take("blokkia paper " + bare, desc.width == kThumbnailSize,
                              [paper, seed = desc.seed]
                              {
                                  const SxImageRgbaBytes image = paintPaper(*paper, seed);
                                  return texturepairs::Encoded { encodeJpeg(image, 0.9f),
                                                                 encodeJpeg(squareThumbnail(image, kThumbnailSize),
                                                                            0.9f) };
                              });
}

// Signed distance to a rounded rectangle (negative inside), in pixels.
float roundedBoxDistance(float x, float y, float left, float top, float right, float bottom, float radius)
{
    const float cx = 0.5f * (left + right), cy = 0.5f * (top + bottom);
    // Shrinking the half extents by the radius leaves a box whose corners are the centres of the
    // rounding arcs; the radius must not exceed half the shorter side.
    const float hx = 0.5f * (right - left) - radius, hy = 0.5f * (bottom - top) - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The root measures outside the shrunken box, the min term inside it, and taking off the
    // radius grows the box back. For the box 4 to 252 with radius 30, the centre gives -94 - 30 =
    // -124 and the corner point (4, 4) gives 42.4 - 30 = 12.4.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage of a soft edge: 1 inside, 0 beyond softness pixels outside.
float softCoverage(float distance, float softness)
{
    // The ramp is centred on the edge: with softness 3 the coverage is 1 at -1.5 pixels, 0.5 on
    // the edge and 0 at 1.5. The softness must not be zero.
    return std::clamp(0.5f - distance / softness, 0.0f, 1.0f);
}

// The key: the footprint fills the square, the top face sits inset and a
// little towards the top; the sides between them are lit from the upper left.
enum class KeyPart
{
    footprint,
    shade,
    top
};

// All three parts are measured from the same two rounded boxes, which is what keeps the separate
// masks aligned.
SxImageAlphaByte paintKey(KeyPart part)
{
    const float n = (float) kShapeSize;
    const float outer[4] = { 4.0f, 4.0f, n - 4.0f, n - 4.0f };
    // Leaves sides 30 pixels wide at left and right, 18 above and 46 below, so the lower side
    // shows most.
    const float inner[4] = { 34.0f, 22.0f, n - 34.0f, n - 50.0f };
    SxImageAlphaByte mask(kShapeSize, kShapeSize);
    for (int y = 0; y < kShapeSize; ++y)
        for (int x = 0; x < kShapeSize; ++x)
        {
            // Distances are taken at the pixel's centre, so the shapes sit symmetrically in the
            // square.
            const float px = (float) x + 0.5f, py = (float) y + 0.5f;
            const float dOuter = roundedBoxDistance(px, py, outer[0], outer[1], outer[2], outer[3], 30.0f);
            const float dInner = roundedBoxDistance(px, py, inner[0], inner[1], inner[2], inner[3], 22.0f);
            float v = 0.0f;
            switch (part)
            {
                case KeyPart::footprint:
                    v = softCoverage(dOuter, 3.0f);
                    break;
                case KeyPart::top:
                    v = softCoverage(dInner, 4.0f);
                    break;
                case KeyPart::shade:
                {
                    // The side's facing: from the top face's nearest point outwards.
                    const float nx = std::clamp(px, inner[0] + 22.0f, inner[2] - 22.0f);
                    const float ny = std::clamp(py, inner[1] + 22.0f, inner[3] - 22.0f);
                    float dx = px - nx, dy = py - ny;
                    const float len = std::sqrt(dx * dx + dy * dy);
                    // The length is zero for pixels within the clamped area, where dividing would
                    // give NaN. They lie on the top face and get its flat value further down.
                    if (len > 0.0f)
                    {
                        dx /= len;
                        dy /= len;
                    }
                    // The light vector is almost of unit length, so facing stays between 0 and 1.
                    // The upper side gets 0.945 and a value near 229, the lower side 0.055 and
                    // about 51, before the darkening by depth.
                    const float facing = 0.5f + 0.5f * (-0.45f * dx - 0.89f * dy);
                    // Darker towards the foot of each side.
                    const float depth = std::clamp(dInner / 30.0f, 0.0f, 1.0f);
                    v = (40.0f + 200.0f * facing) * (1.0f - 0.25f * depth) / 255.0f;
                    if (dInner < 0.0f)
                        v = 235.0f / 255.0f;
                    // A step, not a ramp: pixels that the footprint covers only in part keep their
                    // full shade.
                    v *= softCoverage(dOuter, 3.0f) > 0.0f ? 1.0f : 0.0f;
                    break;
                }
            }
            mask.setPixel((uint8_t) std::clamp((int) std::lround(v * 255.0f), 0, 255), x, y);
        }
    // Soften the shading so the sides blend into each other.
    if (part == KeyPart::shade)
    {
        // The mean goes to a second image because later pixels still need their neighbours'
        // unblurred values.
        SxImageAlphaByte soft(kShapeSize, kShapeSize);
        for (int y = 0; y < kShapeSize; ++y)
            for (int x = 0; x < kShapeSize; ++x)
            {
                // The 5 by 5 window is cut off at the image border, so the divisor is counted: 25
                // inside, 9 in a corner, and never zero since the pixel itself always counts.
                int sum = 0, count = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (x + dx >= 0 && y + dy >= 0 && x + dx < kShapeSize && y + dy < kShapeSize)
                        {
                            sum += mask.getPixel(x + dx, y + dy);
                            ++count;
                        }
                soft.setPixel((uint8_t) (sum / count), x, y);
            }
        return SxImageAlphaByte(soft);
    }
    return mask;
}


// ---- flat and bevelled shapes ----------------------------------------------

struct Vec
{
    float x, y;
};

// Signed distance to a convex polygon (negative inside), with the outward
// normal of the nearest edge; vertices clockwise on screen.
float polygonDistance(const std::vector<Vec>& poly, float px, float py, Vec* normal)
{
    float inside = -1.0e9f;
    Vec best { 0.0f, 0.0f };
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const Vec a = poly[i], b = poly[(i + 1) % poly.size()];
        // With y pointing down, this turns a clockwise edge's direction outwards: a top edge
        // running right gets the normal (0, -1).
        float nx = b.y - a.y, ny = -(b.x - a.x);
        const float len = std::sqrt(nx * nx + ny * ny);
        nx /= len;
        ny /= len;
        const float d = (px - a.x) * nx + (py - a.y) * ny;
        // On a tie the earlier edge keeps its normal, which settles the pixels along a bevel's
        // mitre.
        if (d > inside)
        {
            inside = d;
            best = { nx, ny };
        }
    }
    if (normal != nullptr)
        *normal = best;
    return inside;
}

// Growing angles run clockwise on screen because y points down, which is the order polygonDistance
// needs. A start angle of -pi/2 puts the first vertex at the top, 0 puts it at the right.
std::vector<Vec> regularPolygon(int sides, float radius, float startAngle)
{
    std::vector<Vec> poly;
    const float c = 0.5f * (float) kShapeSize;
    for (int i = 0; i < sides; ++i)
    {
        const float a = startAngle + 2.0f * kPi * (float) i / (float) sides;
        poly.push_back({ c + radius * std::cos(a), c + radius * std::sin(a) });
    }
    return poly;
}

// Calls coverage once per pixel centre and expects 0 to 1; anything outside is clamped. It
// finishes before returning, so callers may capture locals by reference.
template <typename Coverage>
SxImageAlphaByte paintMask(Coverage coverage)
{
    SxImageAlphaByte mask(kShapeSize, kShapeSize);
    for (int y = 0; y < kShapeSize; ++y)
        for (int x = 0; x < kShapeSize; ++x)
        {
            const float v = coverage((float) x + 0.5f, (float) y + 0.5f);
            mask.setPixel((uint8_t) std::clamp((int) std::lround(v * 255.0f), 0, 255), x, y);
        }
    return mask;
}

SxImageAlphaByte polygonMask(const std::vector<Vec>& poly)
{
    return paintMask([&](float x, float y) { return softCoverage(polygonDistance(poly, x, y, nullptr), 2.5f); });
}

// Overlay shading of a bevelled polygon: 181 (no change once squared) on the
// face, lighter on edges facing the upper left, darker on the others.
SxImageAlphaByte polygonBevelShade(const std::vector<Vec>& poly, float bevel)
{
    return paintMask([&](float x, float y) {
        Vec n;
        const float d = polygonDistance(poly, x, y, &n);
        // The limit lies just beyond the 1.25 pixels to which polygonMask fades, so each pixel
        // that mask touches has a shade value.
        if (d > 1.5f)
            return 0.0f;
        float v = 181.0f;
        // The light vector (-0.6, -0.8) has length 1, which keeps the result between 111 and 251.
        // On the square the top bevel gets 237, the left 223, the right 139 and the bottom 125.
        if (d > -bevel)
            v = 181.0f + 70.0f * (-0.6f * n.x - 0.8f * n.y);
        return v / 255.0f;
    });
}

// The first vertex is the top one, and the upper two slanted corners lie 30 degrees above the
// centre, which cubeShade relies on.
const std::vector<Vec> cubeOutline = regularPolygon(6, 124.0f, -0.5f * kPi);

SxImageAlphaByte cubeShade()
{
    return paintMask([](float x, float y) {
        if (polygonDistance(cubeOutline, x, y, nullptr) > 1.5f)
            return 0.0f;
        const float dx = x - 128.0f, dy = y - 128.0f;
        // 0.577 is the tangent of 30 degrees, so the two lines run from the centre to the upper
        // side corners. Above them is the top face at 232; below, the left face gets 181 and the
        // right 118.
        float v = dy < -std::fabs(dx) * 0.577f ? 232.0f : dx < 0.0f ? 181.0f : 118.0f;
        // A fine light line along the cube's inner edges.
        const float edge = std::min({ std::fabs(dy + std::fabs(dx) * 0.577f), dy > 0.0f ? std::fabs(dx) : 99.0f });
        if (edge < 2.0f)
            v = 245.0f;
        return v / 255.0f;
    });
}

// Like the two outlines below, lists its corners clockwise on screen, as polygonDistance requires.
std::vector<Vec> squareOutline(float inset)
{
    const float n = (float) kShapeSize;
    return { { inset, inset }, { n - inset, inset }, { n - inset, n - inset }, { inset, n - inset } };
}

std::vector<Vec> triangleOutline()
{
    const float n = (float) kShapeSize;
    return { { 0.5f * n, 6.0f }, { n - 4.0f, n - 6.0f }, { 4.0f, n - 6.0f } };
}

std::vector<Vec> diamondOutline()
{
    const float n = (float) kShapeSize;
    return { { 0.5f * n, 3.0f }, { n - 3.0f, 0.5f * n }, { 0.5f * n, n - 3.0f }, { 3.0f, 0.5f * n } };
}

// A radius of 0 gives the plain distance from the centre, which the bullseye uses.
float circleDistance(float x, float y, float radius)
{
    return std::sqrt((x - 128.0f) * (x - 128.0f) + (y - 128.0f) * (y - 128.0f)) - radius;
}

// Names are compared exactly, and whatever matches no branch ends up as the circle. A new entry in
// flatShapes without a branch here therefore becomes a circle without any error.
SxImageAlphaByte namedShape(const juce::String& name)
{
    if (name == "cube")
        return polygonMask(cubeOutline);
    if (name == "cube-shade")
        return cubeShade();
    if (name == "Square3d-Mask")
        return polygonMask(squareOutline(3.0f));
    if (name == "Square3d")
        return polygonBevelShade(squareOutline(3.0f), 26.0f);
    if (name == "Triangle3d-Mask")
        return polygonMask(triangleOutline());
    if (name == "Triangle3d")
        return polygonBevelShade(triangleOutline(), 24.0f);
    if (name == "Diamond3d-Mask")
        return polygonMask(diamondOutline());
    if (name == "Diamond3d")
        return polygonBevelShade(diamondOutline(), 24.0f);
    if (name == "square")
        return polygonMask(squareOutline(3.0f));
    if (name == "triangle")
        return polygonMask(triangleOutline());
    if (name == "hexagon")
        return polygonMask(regularPolygon(6, 125.0f, 0.0f));
    if (name == "square-rounded")
        return paintMask([](float x, float y) {
            return softCoverage(roundedBoxDistance(x, y, 3.0f, 3.0f, 253.0f, 253.0f, 48.0f), 2.5f);
        });
    if (name == "sun")
        return paintMask([](float x, float y) {
            const float a = std::atan2(y - 128.0f, x - 128.0f);
            // The cosine gives twelve rays between radius 96 and 124. The cube narrows them:
            // halfway between tip and valley the radius is only 96 + 28 * 0.125 = 99.5.
            const float radius = 96.0f + 28.0f * std::pow(0.5f + 0.5f * std::cos(12.0f * a), 3.0f);
            return softCoverage(circleDistance(x, y, radius), 2.5f);
        });
    if (name == "flower")
        return paintMask([](float x, float y) {
            const float a = std::atan2(y - 128.0f, x - 128.0f);
            // The absolute value folds the cosine into a lobe every 72 degrees, hence five petals
            // reaching from 62 to 124.
            const float radius = 62.0f + 62.0f * std::fabs(std::cos(2.5f * a));
            return softCoverage(circleDistance(x, y, radius), 2.5f);
        });
    if (name == "puff ball")
        return paintMask([](float x, float y) {
            float d = circleDistance(x, y, 78.0f);
            for (int i = 0; i < 9; ++i)
            {
                const float a = 2.0f * kPi * (float) i / 9.0f;
                const float cx = 128.0f + 80.0f * std::cos(a), cy = 128.0f + 80.0f * std::sin(a);
                // The minimum of the distances is the union of the discs. The nine outer ones
                // overlap, with centres about 55 pixels apart against a radius of 44, and reach 80
                // + 44 = 124.
                d = std::min(d, std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - 44.0f);
            }
            return softCoverage(d, 2.5f);
        });
    if (name == "random shape")
        return paintMask([](float x, float y) {
            const float a = std::atan2(y - 128.0f, x - 128.0f);
            // Fixed phases give the same blob on each run. The whole-number multiples of the angle
            // let the outline close where atan2 jumps from pi to -pi, and the radius stays within
            // 72 and 128.
            const float radius = 100.0f + 14.0f * std::sin(3.0f * a + 0.7f) + 9.0f * std::sin(5.0f * a + 2.1f)
                                 + 5.0f * std::cos(7.0f * a);
            return softCoverage(circleDistance(x, y, radius), 2.5f);
        });
    if (name == "bullseye2")
        return paintMask([](float x, float y) {
            const float r = circleDistance(x, y, 0.0f);
            const float outer = softCoverage(r - 125.0f, 2.5f);
            // Rings 18 pixels wide, every other one lighter.
            const float ring = std::fmod(r, 36.0f) < 18.0f ? 1.0f : 0.55f;
            return outer * ring;
        });
    // "circle"
    return paintMask([](float x, float y) { return softCoverage(circleDistance(x, y, 125.0f), 2.5f); });
}

// Each name must match a branch of namedShape, apart from "circle", which is its fallback. The
// position sets the registered seed, though makeNamedShape does not read it.
const char* const flatShapes[] = { "cube",      "cube-shade", "Square3d-Mask", "Square3d",     "Triangle3d-Mask",
                                   "Triangle3d", "Diamond3d-Mask", "Diamond3d", "circle",      "square-rounded",
                                   "hexagon",   "sun",        "random shape",  "flower",       "puff ball",
                                   "bullseye2", "square",     "triangle" };

juce::MemoryBlock makeNamedShape(const ResourceEntryDescription& desc)
{
    return encodePng(namedShape(desc.name.upToLastOccurrenceOf(".", false, false)));
}

// Ignores its entry, as the next two do: the size and geometry come from paintKey alone.
juce::MemoryBlock makeKeyFootprint(const ResourceEntryDescription&)
{
    return encodePng(paintKey(KeyPart::footprint));
}

juce::MemoryBlock makeKeyShade(const ResourceEntryDescription&)
{
    return encodePng(paintKey(KeyPart::shade));
}

juce::MemoryBlock makeKeyTop(const ResourceEntryDescription&)
{
    return encodePng(paintKey(KeyPart::top));
}

// The lambda runs while static objects are initialised, and filling the registry is its purpose;
// the bool merely gives it something to initialise. The tables and cubeOutline stand above it and
// so are ready first.
const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    uint32_t seed = 35100u;
    for (const auto& paper : papers)
    {
        const juce::String name = juce::String(paper.name) + ".jpg";
        generators.add(ResourceEntryDescription::archiveEntry("Blokkia_Backgrounds", name, seed, kPaperWidth,
                                                              kPaperHeight),
                       makePaper);
        generators.add(ResourceEntryDescription::archiveEntry("Blokkia_Thumbnail_Backgrounds", name, seed,
                                                              kThumbnailSize, kThumbnailSize),
                       makePaper);
        // Stepped only after both entries are added, so that a paper and its thumbnail carry the
        // same seed.
        seed += 41u;
    }
    generators.add(ResourceEntryDescription::archiveEntry("Blokkia_Shapes", "Keyshape_Mask5.png", 35200u, kShapeSize,
                                                          kShapeSize),
                   makeKeyFootprint);
    generators.add(ResourceEntryDescription::archiveEntry("Blokkia_Shapes", "Keyshape_Shade5.png", 35201u, kShapeSize,
                                                          kShapeSize),
                   makeKeyShade);
    generators.add(ResourceEntryDescription::archiveEntry("Blokkia_Shapes", "Keyshape-top_Mask5.png", 35202u,
                                                          kShapeSize, kShapeSize),
                   makeKeyTop);
    uint32_t shapeSeed = 35300u;
    for (const char* name : flatShapes)
        generators.add(ResourceEntryDescription::archiveEntry("Blokkia_Shapes", juce::String(name) + ".png",
                                                              shapeSeed++, kShapeSize, kShapeSize),
                       makeNamedShape);
    return true;
}();
}
