// The ink-wash product's papers ("Sumiko_Backgrounds", thumbnails in
// "Thumbnail_Sumiko_Backgrounds"), its ink frame borders ("Sumiko_Borders",
// thumbnails in "Sumiko_Thumbnail_Borders") and the "Fibers" texture of
// "PhotoPictora_Sumiko_General".
//
// A paper is stretched over the whole picture, so it is a plain sheet with no
// edge of its own. A border reaches the picture only through the outline
// detection of the ink mask, at about 3000 pixels on the long side: it is a
// grey picture (white paper, black ink) whose shapes, large enough to outlast
// the median filter, become ink lines; "0a-none" is plain white and has none.
// The fibre texture shapes the edges of the wash: 128 leaves an edge as it
// is, brighter fibres carry pigment out along them, darker ones hold it back.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "CoarseGrid.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

using namespace grungenoise;

namespace
{
constexpr int kPaperWidth = 2048;
constexpr int kPaperHeight = 1536;
constexpr int kBorderWidth = 3000;
constexpr int kBorderHeight = 2000;
constexpr int kFibreWidth = 2048;
constexpr int kFibreHeight = 1536;
constexpr int kThumbnailSize = 130;
// The papers the factory presets name.
constexpr const char* kAgedPrefix = "Aged-Paper";
constexpr int kFirstAgedPaper = 13;
constexpr int kLastAgedPaper = 37;

// The number the entry's name ends in ("Pictora-07.jpg", "Aged-Paper21.jpg").
int entryNumber(const ResourceEntryDescription& desc)
{
    const juce::String stem = desc.name.upToLastOccurrenceOf(".", false, false);
    int start = stem.length();
    while (start > 0 && juce::CharacterFunctions::isDigit(stem[start - 1]))
        --start;
    return stem.substring(start).getIntValue();
}

// ---------------------------------------------------------------- papers

struct Sheet
{
    float r, g, b;     // tint
    float tooth;       // size of the grain in pixels
    float relief;      // how strongly the grain is lit
    float rough;       // share of the coarse, irregular tooth
    float mottle;      // cloudy pulp
    int fibres;        // fibre strands
    float fibreLength; // their mean length
    float fibreWidth;
    float fibreShade;  // darkening of a fibre
    float fibreSheen;  // lightening of a fibre
    int specks;        // bark inclusions
};

constexpr int kPaperCount = 10;
constexpr Sheet kSheets[kPaperCount] = {
    { 247, 245, 239, 7.0f, 0.9f, 0.3f, 0.025f, 250, 20.0f, 0.9f, 0.04f, 0.0f, 0 },       // cold-press white
    { 241, 237, 226, 14.0f, 1.4f, 0.7f, 0.045f, 200, 24.0f, 1.0f, 0.05f, 0.0f, 0 },      // rough natural
    { 245, 241, 229, 2.5f, 0.18f, 0.5f, 0.09f, 5200, 110.0f, 0.9f, 0.06f, 0.05f, 6 },    // rice paper
    { 243, 237, 219, 4.0f, 0.25f, 0.2f, 0.035f, 150, 18.0f, 0.8f, 0.03f, 0.0f, 0 },      // hot-press ivory
    { 238, 226, 198, 8.0f, 1.0f, 0.4f, 0.035f, 250, 22.0f, 0.9f, 0.04f, 0.0f, 0 },       // cold-press cream
    { 233, 221, 192, 3.0f, 0.3f, 0.5f, 0.11f, 1900, 240.0f, 2.2f, 0.05f, 0.07f, 140 },   // mulberry
    { 201, 209, 213, 13.0f, 1.25f, 0.6f, 0.04f, 200, 24.0f, 1.0f, 0.05f, 0.0f, 0 },      // rough blue-grey
    { 223, 201, 163, 9.0f, 0.8f, 0.55f, 0.05f, 300, 22.0f, 1.0f, 0.05f, 0.0f, 10 },      // cold-press sand
    { 233, 219, 182, 2.5f, 0.2f, 0.5f, 0.13f, 4200, 120.0f, 1.0f, 0.07f, 0.05f, 40 },    // aged rice paper
    { 215, 211, 203, 8.0f, 0.95f, 0.35f, 0.03f, 250, 22.0f, 0.9f, 0.04f, 0.0f, 0 },      // cold-press warm grey
};

// Height of the paper's tooth 0 .. 1: rounded felt bumps of two sizes and a
// coarse irregular grain.
float toothHeight(float x, float y, const Sheet& sheet, uint32_t seed)
{
    const float s = sheet.tooth;
    const Cells big = cells(x / s, y / s, seed);
    const Cells small = cells(x / (0.45f * s), y / (0.45f * s), seed + 1u);
    const float bumps = 0.7f * (1.0f - smoothstep(0.0f, 1.0f, big.f1)) + 0.3f * (1.0f - smoothstep(0.0f, 1.0f, small.f1));
    const float grain = 0.5f + 0.5f * fbm(x / (1.7f * s), y / (1.7f * s), 3, 0.55f, seed + 2u);
    return (1.0f - sheet.rough) * bumps + sheet.rough * grain;
}

SxImageRgbaBytes paintPaper(const ResourceEntryDescription& desc)
{
    // "Aged-Paper13" .. "Aged-Paper37" are the sheets of the table, yellowed
    // and mottled the more the higher their number.
    const bool aged = desc.name.startsWith(kAgedPrefix);
    const int number = entryNumber(desc);
    Sheet sheet = kSheets[aged ? juce::jlimit(0, kLastAgedPaper - kFirstAgedPaper, number - kFirstAgedPaper) % kPaperCount
                               : juce::jlimit(1, kPaperCount, number) - 1];
    if (aged)
    {
        const float age = (float) (number - kFirstAgedPaper) / (float) (kLastAgedPaper - kFirstAgedPaper);
        sheet.r -= 4.0f + 14.0f * age;
        sheet.g -= 9.0f + 28.0f * age;
        sheet.b -= 18.0f + 50.0f * age;
        sheet.mottle += 0.02f + 0.04f * age;
    }
    const uint32_t seed = desc.seed;
    const int w = kPaperWidth, h = kPaperHeight;

    Field height(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            height.at(x, y) = toothHeight((float) x, (float) y, sheet, seed);

    // Pulp clouds (large and small) and a faint drift of the tint.
    const CoarseGrid<3> clouds(w, h, 8, [seed](float x, float y, float* out) {
        out[0] = fbm(x / 320.0f, y / 320.0f, 5, 0.55f, seed + 3u);
        out[1] = fbm(x / 70.0f, y / 70.0f, 3, 0.5f, seed + 4u);
        out[2] = fbm(x / 500.0f, y / 500.0f, 3, 0.5f, seed + 5u);
    });

    Dice dice(seed);
    Field shade(w, h), sheen(w, h), specks(w, h);
    drawFibres(shade, dice, sheet.fibres, 0.3f * sheet.fibreLength, 1.7f * sheet.fibreLength, sheet.fibreWidth, 0.5f, 1.0f);
    if (sheet.fibreSheen > 0.0f)
        drawFibres(sheen, dice, sheet.fibres / 2, 0.4f * sheet.fibreLength, 2.2f * sheet.fibreLength, 1.4f * sheet.fibreWidth, 0.5f,
                   1.0f);
    for (int i = 0; i < sheet.specks; ++i)
    {
        const float x = dice.range(0.0f, (float) w), y = dice.range(0.0f, (float) h), a = dice.range(0.0f, 2.0f * kPi);
        const float len = dice.range(1.0f, 9.0f);
        specks.line(x, y, x + len * std::cos(a), y + len * std::sin(a), dice.range(1.2f, 2.6f), dice.range(0.35f, 0.8f));
    }

    // Light from the upper left over the tooth; hollows a little darker.
    const float lighting = sheet.relief * 0.07f * sheet.tooth;
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float gx = height.at(std::max(x - 1, 0), y) - height.at(std::min(x + 1, w - 1), y);
            const float gy = height.at(x, std::max(y - 1, 0)) - height.at(x, std::min(y + 1, h - 1));
            float c[3];
            clouds.at(x, y, c);
            const float noise = (hashUnit(x, y, seed + 6u) - 0.5f) * 0.012f;
            const float tone = 1.0f + lighting * 0.5f * (gx + gy) + 0.05f * sheet.relief * (height.at(x, y) - 0.5f)
                             - sheet.mottle * (0.6f * (0.5f + 0.5f * c[0]) + 0.4f * (0.5f + 0.5f * c[1]))
                             - sheet.fibreShade * shade.at(x, y) + sheet.fibreSheen * sheen.at(x, y) + noise;
            const float drift = 4.0f * c[2];
            const float bark = specks.at(x, y);
            const auto channel = [&](float tint, float barkColour)
            {
                const float v = (tint + drift) * tone;
                return (uint32_t) std::clamp((int) std::lround(v + (barkColour - v) * bark), 0, 255);
            };
            image.setPixel(SxImageRgbaBytes::packPixel(255, channel(sheet.r, 112.0f), channel(sheet.g, 84.0f),
                                                       channel(sheet.b, 52.0f)),
                           x, y);
        }
    return image;
}

// A paper thumbnail shows the middle of the sheet a quarter of its size, so
// that its grain and fibres still show.
SxImageRgbaBytes paperThumbnail(const SxImageRgbaBytes& image)
{
    const float side = 4.0f * (float) kThumbnailSize;
    const float left = 0.5f * ((float) image.width - side), top = 0.5f * ((float) image.height - side);
    const float from[4] = { left, top, left + side, top + side };
    const float to[4] = { 0.0f, 0.0f, (float) kThumbnailSize, (float) kThumbnailSize };
    SxImageRgbaBytes thumb(kThumbnailSize, kThumbnailSize);
    thumb.copyScaledRegion(image, from, to, 3);
    return thumb;
}

juce::MemoryBlock makePaper(const ResourceEntryDescription& desc)
{
    return texturepairs::take("sumiko paper " + desc.name, desc.width == kThumbnailSize,
                              [&desc]
                              {
                                  const SxImageRgbaBytes image = paintPaper(desc);
                                  return texturepairs::Encoded { encodeJpeg(image, 0.9f),
                                                                 encodeJpeg(paperThumbnail(image), 0.9f) };
                              });
}

// ---------------------------------------------------------------- borders

// Noise along a closed loop: position a 0 .. 1 around it, period pixels long.
float loopNoise(float a, float period, float across, uint32_t seed)
{
    return (1.0f - a) * fbm(a * period, across, 3, 0.55f, seed) + a * fbm((a - 1.0f) * period, across, 3, 0.55f, seed);
}

struct Stroke
{
    float ax, ay, bx, by;
    float width;
    float wander;  // sideways drift of the centre line
    float dryness; // 0 a wet stroke .. 1 broken into bristle streaks
};

// One stroke of a loaded brush from a to b: it swells after the start and
// thins towards the end, its sides are ragged, and towards its end the
// bristles run dry into streaks along it. Ink darkens the field.
void brushStroke(Field& f, const Stroke& s, uint32_t seed)
{
    const float dx = s.bx - s.ax, dy = s.by - s.ay;
    const float length = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
    const float ux = dx / length, uy = dy / length;
    const float reach = 0.5f * s.width * 1.3f + s.wander + 4.0f;
    const int x0 = std::max(0, (int) std::floor(std::min(s.ax, s.bx) - reach));
    const int x1 = std::min(f.width - 1, (int) std::ceil(std::max(s.ax, s.bx) + reach));
    const int y0 = std::max(0, (int) std::floor(std::min(s.ay, s.by) - reach));
    const int y1 = std::min(f.height - 1, (int) std::ceil(std::max(s.ay, s.by) + reach));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const float px = (float) x - s.ax, py = (float) y - s.ay;
            const float along = px * ux + py * uy;
            if (along < 0.0f || along > length)
                continue;
            const float t = along / length;
            const float across = -px * uy + py * ux - s.wander * fbm(along / 700.0f, 0.37f, 3, 0.5f, seed);
            const float pressure = smoothstep(0.0f, 0.07f, t) * (1.0f - 0.6f * smoothstep(0.72f, 1.0f, t))
                                 * (0.85f + 0.25f * fbm(along / 260.0f, 1.7f, 2, 0.5f, seed + 1u));
            const float half = 0.5f * s.width * pressure;
            if (std::fabs(across) > half + 0.15f * s.width + 3.0f)
                continue;
            const float ragged = 0.07f * s.width * fbm(along / 22.0f, across / 22.0f, 3, 0.6f, seed + 2u);
            float cover = smoothstep(-1.2f, 1.2f, half + ragged - std::fabs(across));
            if (cover <= 0.0f)
                continue;
            if (s.dryness > 0.0f)
            {
                // Bristle streaks: noise stretched far along the stroke.
                const float streak = fbm(along / 900.0f, across / (0.05f * s.width + 2.0f), 3, 0.5f, seed + 3u);
                const float dry = s.dryness * (0.25f + 0.75f * t) * (0.6f + 0.4f * std::fabs(across) / std::max(half, 1.0f));
                const float open = 0.9f - 2.2f * dry;
                cover *= 1.0f - smoothstep(open, open + 0.12f, streak);
            }
            const float ink = 0.04f + 0.08f * (0.5f + 0.5f * fbm((float) x / 140.0f, (float) y / 140.0f, 3, 0.5f, seed + 4u));
            f.darken(x, y, 1.0f - cover * (1.0f - ink));
        }
}

// Four strokes, one along each side, inset from the sides and running past
// the corners; each side drawn in its own direction like a hand-made frame.
void frameStrokes(Field& f, Dice& dice, float inset, float width, float wander, float dryness, float overshoot,
                  uint32_t seed)
{
    const float w = (float) f.width, h = (float) f.height;
    const float jitter = 0.25f * inset + 6.0f;
    const Stroke sides[4] = {
        { -overshoot, inset + dice.range(-jitter, jitter), w + overshoot, inset + dice.range(-jitter, jitter), width,
          wander, dryness },
        { w - inset + dice.range(-jitter, jitter), -overshoot, w - inset + dice.range(-jitter, jitter), h + overshoot,
          width, wander, dryness },
        { w + overshoot, h - inset + dice.range(-jitter, jitter), -overshoot, h - inset + dice.range(-jitter, jitter),
          width, wander, dryness },
        { inset + dice.range(-jitter, jitter), h + overshoot, inset + dice.range(-jitter, jitter), -overshoot, width,
          wander, dryness },
    };
    for (int i = 0; i < 4; ++i)
        brushStroke(f, sides[i], seed + 101u * (uint32_t) i);
}

// Ink drops: a few splashes with satellite droplets, more of them towards
// the sides.
void spatter(Field& f, Dice& dice, int splashes, float reach, uint32_t seed)
{
    Field marks(f.width, f.height);
    for (int i = 0; i < splashes; ++i)
    {
        const float x = dice.range(0.0f, (float) f.width), y = dice.range(0.0f, (float) f.height);
        const float d = sideDistance((int) x, (int) y, f.width, f.height);
        if (dice.next() > std::exp(-d / reach))
            continue;
        const float r = 6.0f + 34.0f * dice.next() * dice.next();
        marks.disc(x, y, r, 1.0f, 0.75f);
        const int satellites = 2 + dice.below(7);
        const float a = dice.range(0.0f, 2.0f * kPi);
        for (int k = 0; k < satellites; ++k)
        {
            const float ak = a + dice.range(-0.6f, 0.6f), dk = r * dice.range(1.4f, 4.0f);
            marks.disc(x + dk * std::cos(ak), y + dk * std::sin(ak), r * dice.range(0.12f, 0.4f), 1.0f, 0.7f);
        }
    }
    // Ragged drop edges.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float m = marks.at(x, y);
            if (m > 0.0f)
                f.darken(x, y, 1.0f - 0.92f * smoothstep(0.35f, 0.65f, m + 0.15f * gradient((float) x / 7.0f, (float) y / 7.0f, seed)));
        }
}

// 1: a loose dry-brush frame.
void dryBrushFrame(Field& f, Dice& dice, uint32_t seed)
{
    frameStrokes(f, dice, 40.0f, 300.0f, 22.0f, 0.5f, 160.0f, seed);
}

// 2: one brushed line inset from the sides, crossing at the corners.
void brushedLine(Field& f, Dice& dice, uint32_t seed)
{
    frameStrokes(f, dice, 130.0f, 36.0f, 12.0f, 0.12f, -60.0f, seed);
}

// 3: a watercolour wash round the picture with a pooled, darker rim.
void washRim(Field& f, Dice&, uint32_t seed)
{
    const int w = f.width, h = f.height;
    const CoarseGrid<2> slow(w, h, 6, [seed, w, h](float x, float y, float* out) {
        const int xi = std::min((int) x, w - 1), yi = std::min((int) y, h - 1);
        out[0] = 180.0f * (1.0f + 0.5f * fbm(alongEdge(xi, yi, w, h) / 380.0f, 0.5f, 4, 0.55f, seed));
        out[1] = fbm(x / 160.0f, y / 160.0f, 4, 0.55f, seed + 1u);
    });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float s[2];
            slow.at(x, y, s);
            const float d = sideDistance(x, y, w, h) + 10.0f * fbm((float) x / 30.0f, (float) y / 30.0f, 2, 0.5f, seed + 2u);
            const float inside = d - s[0]; // > 0 on the clean paper
            if (inside > 2.0f)
                continue;
            const float wash = 0.6f + 0.12f * s[1] + 0.05f * gradient((float) x / 5.0f, (float) y / 5.0f, seed + 3u);
            const float rim = 0.32f * std::exp(-(inside + 10.0f) * (inside + 10.0f) / 160.0f);
            const float v = wash - rim;
            f.at(x, y) = 1.0f + (v - 1.0f) * smoothstep(2.0f, -2.0f, inside);
        }
}

// 4: a torn ink edge with spattered drops.
void spatteredEdge(Field& f, Dice& dice, uint32_t seed)
{
    const int w = f.width, h = f.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float d = sideDistance(x, y, w, h);
            if (d > 200.0f)
                continue;
            const float u = alongEdge(x, y, w, h);
            const float edge = 60.0f + 45.0f * fbm(u / 140.0f, d / 140.0f, 5, 0.6f, seed);
            f.at(x, y) = std::min(f.at(x, y), 0.06f + 0.94f * smoothstep(edge - 1.5f, edge + 1.5f, d));
        }
    spatter(f, dice, 900, 260.0f, seed + 1u);
}

// 5: a heavy line and a thin one inside it.
void doubleLine(Field& f, Dice& dice, uint32_t seed)
{
    frameStrokes(f, dice, 75.0f, 64.0f, 14.0f, 0.25f, -40.0f, seed);
    frameStrokes(f, dice, 165.0f, 22.0f, 9.0f, 0.1f, -90.0f, seed + 7u);
}

// 6: a wide, fast sumi frame torn open by flying white.
void flyingWhiteFrame(Field& f, Dice& dice, uint32_t seed)
{
    frameStrokes(f, dice, 0.0f, 540.0f, 30.0f, 0.7f, 200.0f, seed);
}

// 7: an oval opening brushed round the picture.
void ovalOpening(Field& f, Dice&, uint32_t seed)
{
    const float cx = 0.5f * (float) f.width, cy = 0.5f * (float) f.height;
    const float rx = 0.45f * (float) f.width, ry = 0.42f * (float) f.height;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float u = ((float) x - cx) / rx, v = ((float) y - cy) / ry;
            const float rho = std::sqrt(u * u + v * v);
            if (rho < 0.8f)
                continue;
            const float a = (std::atan2(v, u) + kPi) / (2.0f * kPi);
            const float edge = 1.0f + 0.045f * loopNoise(a, 9.0f, 0.3f, seed);
            const float d = (rho - edge) * ry; // pixels outside the opening
            float cover = smoothstep(-1.5f, 1.5f, d + 8.0f * fbm((float) x / 20.0f, (float) y / 20.0f, 2, 0.5f, seed + 1u));
            if (d > 0.0f && d < 220.0f)
            {
                // Dry streaks running round the oval near its edge.
                const float streak = loopNoise(a, 3.0f, d / 14.0f, seed + 2u);
                const float open = -0.1f + d / 220.0f;
                cover *= 1.0f - smoothstep(open, open + 0.1f, streak);
            }
            f.darken(x, y, 1.0f - 0.93f * cover);
        }
}

// 8: brush strokes at the four corners and a few drops.
void cornerStrokes(Field& f, Dice& dice, uint32_t seed)
{
    const float w = (float) f.width, h = (float) f.height;
    const float corners[4][2] = { { 0.0f, 0.0f }, { w, 0.0f }, { w, h }, { 0.0f, h } };
    for (int i = 0; i < 4; ++i)
    {
        const float sx = i == 1 || i == 2 ? -1.0f : 1.0f, sy = i >= 2 ? -1.0f : 1.0f;
        const float x = corners[i][0], y = corners[i][1];
        const float inset = dice.range(70.0f, 110.0f), across = dice.range(620.0f, 820.0f), down = dice.range(420.0f, 560.0f);
        const float width = dice.range(80.0f, 110.0f);
        brushStroke(f, { x - sx * 60.0f, y + sy * inset, x + sx * across, y + sy * (inset + dice.range(-25.0f, 25.0f)), width,
                         10.0f, 0.45f },
                    seed + (uint32_t) i * 13u);
        brushStroke(f, { x + sx * inset, y - sy * 60.0f, x + sx * (inset + dice.range(-25.0f, 25.0f)), y + sy * down, width,
                         10.0f, 0.45f },
                    seed + (uint32_t) i * 13u + 5u);
    }
    spatter(f, dice, 260, 180.0f, seed + 77u);
}

using BorderPainter = void (*)(Field&, Dice&, uint32_t);
constexpr int kBorderCount = 8;
const BorderPainter kBorderPainters[kBorderCount] = { dryBrushFrame, brushedLine,      washRim,     spatteredEdge,
                                                      doubleLine,    flyingWhiteFrame, ovalOpening, cornerStrokes };

SxImageRgbaBytes paintBorder(const ResourceEntryDescription& desc)
{
    Field field(kBorderWidth, kBorderHeight, 1.0f);
    if (desc.name.startsWith("border-"))
    {
        Dice dice(desc.seed);
        kBorderPainters[juce::jlimit(1, kBorderCount, entryNumber(desc)) - 1](field, dice, desc.seed);
    }
    return field.toGreyImage();
}

juce::MemoryBlock makeBorder(const ResourceEntryDescription& desc)
{
    return texturepairs::take("sumiko border " + desc.name, desc.width == kThumbnailSize,
                              [&desc]
                              {
                                  const SxImageRgbaBytes image = paintBorder(desc);
                                  return texturepairs::Encoded { encodeJpeg(image, 0.9f),
                                                                 encodeJpeg(squeezedThumbnail(image, kThumbnailSize), 0.9f) };
                              });
}

// ---------------------------------------------------------------- fibres

// Mid grey with a faint cloud, bright strands where the pulp's fibres lie
// and a few darker ones.
juce::MemoryBlock makeFibres(const ResourceEntryDescription& desc)
{
    const int w = desc.width, h = desc.height;
    Dice dice(desc.seed);
    Field bright(w, h), dark(w, h);
    drawFibres(bright, dice, 5200, 45.0f, 255.0f, 1.5f, 0.4f, 1.0f);
    drawFibres(dark, dice, 1800, 33.0f, 190.0f, 1.3f, 0.4f, 1.0f);
    const CoarseGrid<1> cloud(w, h, 8, [&desc](float x, float y, float* out) {
        out[0] = fbm(x / 110.0f, y / 110.0f, 4, 0.55f, desc.seed + 1u);
    });
    SxImageAlphaByte mask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float c;
            cloud.at(x, y, &c);
            const float v = 128.0f + 14.0f * c + 8.0f * gradient((float) x / 3.0f, (float) y / 3.0f, desc.seed + 2u)
                          + 115.0f * bright.at(x, y) - 75.0f * dark.at(x, y);
            mask.setPixel((uint8_t) std::clamp((int) std::lround(v), 0, 255), x, y);
        }
    return encodePng(mask);
}

const bool registered = []
{
    auto& generators = ResourceGenerators::registry();
    struct Paper
    {
        juce::String name;
        uint32_t seed;
    };
    juce::Array<Paper> papers;
    for (int i = kFirstAgedPaper; i <= kLastAgedPaper; ++i)
        papers.add({ kAgedPrefix + juce::String(i) + ".jpg", 0xA9EDu + 104729u * (uint32_t) i });
    for (int i = 1; i <= kPaperCount; ++i)
        papers.add({ juce::String::formatted("Pictora-%02d.jpg", i), 0x5A1Au + 104729u * (uint32_t) i });
    for (const auto& [name, seed] : papers)
    {
        generators.add(ResourceEntryDescription::archiveEntry("Sumiko_Backgrounds", name, seed, kPaperWidth, kPaperHeight),
                       makePaper);
        generators.add(ResourceEntryDescription::archiveEntry("Thumbnail_Sumiko_Backgrounds", name, seed, kThumbnailSize,
                                                              kThumbnailSize),
                       makePaper);
    }
    juce::StringArray borders { "0a-none" };
    for (int i = 1; i <= kBorderCount; ++i)
        borders.add(juce::String::formatted("border-%02d", i));
    for (const auto& name : borders)
    {
        const uint32_t seed = 0xB0D3u + ((uint32_t) name.hashCode() & 0xFFFFu);
        generators.add(ResourceEntryDescription::archiveEntry("Sumiko_Borders", name + ".jpg", seed, kBorderWidth,
                                                              kBorderHeight),
                       makeBorder);
        generators.add(ResourceEntryDescription::archiveEntry("Sumiko_Thumbnail_Borders", name + ".jpg", seed,
                                                              kThumbnailSize, kThumbnailSize),
                       makeBorder);
    }
    generators.add(ResourceEntryDescription::archiveEntry("PhotoPictora_Sumiko_General", "Fibers.png", 0xF1B3u,
                                                          kFibreWidth, kFibreHeight),
                   makeFibres);
    return true;
}();
}
