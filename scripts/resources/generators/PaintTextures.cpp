// Brush tips and the relief textures of the painterly passes: bristle-streaked
// brush strokes (straight, flat and curved), gouache patches and portrait
// canvas. Each is drawn dark on white; the passes invert them into height maps.
#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "Dice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265358979f;

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A smoothed random profile sampled at [0, 1): bristles across a stroke.
class Profile
{
public:
    Profile(Dice& dice, int samples, float contrast, int smoothing)
    {
        values.resize((size_t) samples);
        for (auto& v : values)
            v = dice.range(-contrast, contrast);
        for (int pass = 0; pass < smoothing; ++pass)
        {
            std::vector<float> s(values.size());
            for (size_t i = 0; i < values.size(); ++i)
            {
                const float a = values[i == 0 ? 0 : i - 1], b = values[i], c = values[std::min(i + 1, values.size() - 1)];
                s[i] = 0.25f * a + 0.5f * b + 0.25f * c;
            }
            values.swap(s);
        }
    }

    float at(float u) const
    {
        const float f = std::clamp(u, 0.0f, 0.9999f) * (float) (values.size() - 1);
        const size_t i = (size_t) f;
        const float t = f - (float) i;
        return values[i] * (1.0f - t) + values[std::min(i + 1, values.size() - 1)] * t;
    }

private:
    std::vector<float> values;
};

// Grey canvas of floats (0 black, 1 white) painted with "over".
struct Canvas
{
    int width, height;
    std::vector<float> value;

    Canvas(int w, int h, float base) : width(w), height(h), value((size_t) w * (size_t) h, base) {}

    void paint(int x, int y, float grey, float alpha)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0f)
            return;
        float& v = value[(size_t) y * (size_t) width + (size_t) x];
        v += (grey - v) * std::min(alpha, 1.0f);
    }

    SxImageAlphaByte toMask() const
    {
        SxImageAlphaByte mask(width, height);
        for (size_t i = 0; i < value.size(); ++i)
            mask.data[i] = (uint8_t) std::clamp((int) std::lround(value[i] * 255.0f), 0, 255);
        return mask;
    }
};

// A brush stroke: position along it (0..1) and across it (-1..1) give its grey
// and coverage. The grey is dark paint with bristle streaks; both ends and
// both sides fade.
struct StrokeStyle
{
    float grey;          // mean paint grey
    float bristle;       // streak contrast
    int bristleSamples;  // streaks across the stroke
    float sideSoftness;  // fraction of the half width that fades
    float endSoftness;   // fraction of the length that fades
    float dryEnd;        // how much the tail breaks up into separate bristles
};

float strokeCoverage(const StrokeStyle& style, const Profile& bristles, const Profile& dryness, float along,
                     float across, float& grey)
{
    const float a = std::fabs(across);
    if (a >= 1.0f || along < 0.0f || along > 1.0f)
        return 0.0f;
    const float u = 0.5f * (across + 1.0f);
    const float streak = bristles.at(u);
    grey = std::clamp(style.grey + streak, 0.0f, 1.0f);

    float cover = 1.0f - smoothstep(1.0f - style.sideSoftness, 1.0f, a);
    cover *= smoothstep(0.0f, style.endSoftness, along);
    cover *= 1.0f - smoothstep(1.0f - style.endSoftness, 1.0f, along);
    // The tail runs dry: bristles with less paint stop earlier.
    const float stop = 1.0f - style.dryEnd * (0.5f + dryness.at(u));
    cover *= 1.0f - smoothstep(stop - 0.08f, stop, along);
    return cover;
}

void paintStraightStroke(Canvas& canvas, Dice& dice, const StrokeStyle& style, float cx, float cy, float angle,
                         float length, float width)
{
    const Profile bristles(dice, style.bristleSamples, style.bristle, 1);
    const Profile dryness(dice, style.bristleSamples, 0.5f, 1);
    const float c = std::cos(angle), s = std::sin(angle);
    const float reach = 0.5f * std::sqrt(length * length + width * width) + 2.0f;
    const int x0 = (int) std::floor(cx - reach), x1 = (int) std::ceil(cx + reach);
    const int y0 = (int) std::floor(cy - reach), y1 = (int) std::ceil(cy + reach);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const float dx = (float) x - cx, dy = (float) y - cy;
            const float along = (dx * c + dy * s) / length + 0.5f;
            const float across = (-dx * s + dy * c) / (0.5f * width);
            float grey = 0.0f;
            const float cover = strokeCoverage(style, bristles, dryness, along, across, grey);
            canvas.paint((x % canvas.width + canvas.width) % canvas.width,
                         (y % canvas.height + canvas.height) % canvas.height, grey, cover);
        }
}

void paintArcStroke(Canvas& canvas, Dice& dice, const StrokeStyle& style, float cx, float cy, float radius,
                    float startAngle, float sweep, float width)
{
    const Profile bristles(dice, style.bristleSamples, style.bristle, 1);
    const Profile dryness(dice, style.bristleSamples, 0.5f, 1);
    const float reach = radius + 0.5f * width + 2.0f;
    for (int y = (int) std::floor(cy - reach); y <= (int) std::ceil(cy + reach); ++y)
        for (int x = (int) std::floor(cx - reach); x <= (int) std::ceil(cx + reach); ++x)
        {
            const float dx = (float) x - cx, dy = (float) y - cy;
            const float r = std::sqrt(dx * dx + dy * dy);
            float theta = std::atan2(dy, dx) - startAngle;
            while (theta < 0.0f)
                theta += 2.0f * kPi;
            const float along = theta / sweep;
            const float across = (r - radius) / (0.5f * width);
            float grey = 0.0f;
            const float cover = strokeCoverage(style, bristles, dryness, along, across, grey);
            canvas.paint((x % canvas.width + canvas.width) % canvas.width,
                         (y % canvas.height + canvas.height) % canvas.height, grey, cover);
        }
}

// Fine grain of the canvas under the paint.
void addGrain(Canvas& canvas, Dice& dice, float amount)
{
    for (auto& v : canvas.value)
        v = std::clamp(v + dice.range(-amount, amount), 0.0f, 1.0f);
}

// A field of random strokes on a 1024-pixel texture (sizes scale with the
// texture): paint grey and dryness, length and width ranges, and either one
// main direction with a spread, any direction, or arcs.
struct StrokeField
{
    int count;
    float greyLow, greyHigh, bristle;
    int bristleSamples;
    float sideSoftness, endSoftness, dryLow, dryHigh;
    float lengthLow, lengthHigh, widthLow, widthHigh; // arcs: radius and width
    float angleSpread;                                // negative: any direction
    bool arcs;
};

void paintStrokes(Canvas& canvas, Dice& dice, const StrokeField& field)
{
    const float scale = (float) canvas.width / 1024.0f;
    const float direction = dice.range(0.0f, kPi);
    const int strokes = (int) ((float) field.count * scale * scale);
    for (int i = 0; i < strokes; ++i)
    {
        const StrokeStyle style { dice.range(field.greyLow, field.greyHigh), field.bristle, field.bristleSamples,
                                  field.sideSoftness, field.endSoftness, dice.range(field.dryLow, field.dryHigh) };
        const float x = dice.range(0.0f, (float) canvas.width), y = dice.range(0.0f, (float) canvas.height);
        const float length = dice.range(field.lengthLow, field.lengthHigh) * scale;
        const float width = dice.range(field.widthLow, field.widthHigh) * scale;
        if (field.arcs)
        {
            const float start = dice.range(0.0f, 2.0f * kPi);
            paintArcStroke(canvas, dice, style, x, y, length, start, dice.range(1.6f, 4.2f), width);
            continue;
        }
        const float angle = field.angleSpread < 0.0f ? dice.range(0.0f, kPi)
                                                     : direction + dice.range(-field.angleSpread, field.angleSpread);
        paintStraightStroke(canvas, dice, style, x, y, angle, length, width);
    }
}

juce::MemoryBlock strokeTexture(const ResourceEntryDescription& desc, const StrokeField& field, float base, float grain)
{
    Dice dice(desc.seed);
    Canvas canvas(desc.width, desc.height, base);
    paintStrokes(canvas, dice, field);
    addGrain(canvas, dice, grain);
    return encodePng(canvas.toMask());
}

// Long straight strokes around one main direction.
juce::MemoryBlock straightStrokes(const ResourceEntryDescription& desc)
{
    return strokeTexture(desc, { 1400, 0.15f, 0.55f, 0.2f, 24, 0.35f, 0.12f, 0.0f, 0.35f, 70, 190, 16, 34, 0.6f, false },
                         0.92f, 0.02f);
}

// Short, wide square-ended dabs of a flat brush in every direction.
juce::MemoryBlock flatBrushStrokes(const ResourceEntryDescription& desc)
{
    return strokeTexture(desc, { 1700, 0.15f, 0.5f, 0.26f, 40, 0.12f, 0.08f, 0.1f, 0.4f, 38, 90, 34, 58, -1.0f, false },
                         0.92f, 0.02f);
}

// Curved strokes of a round brush.
juce::MemoryBlock circleStrokes(const ResourceEntryDescription& desc)
{
    return strokeTexture(desc, { 1300, 0.15f, 0.55f, 0.2f, 24, 0.3f, 0.15f, 0.0f, 0.3f, 22, 60, 14, 28, -1.0f, true },
                         0.92f, 0.02f);
}

// Soft-edged opaque patches with little bristle and a visible paper grain.
juce::MemoryBlock gouacheStrokes(const ResourceEntryDescription& desc)
{
    return strokeTexture(desc, { 900, 0.3f, 0.75f, 0.1f, 12, 0.6f, 0.25f, 0.0f, 0.15f, 60, 150, 30, 70, -1.0f, false },
                         0.9f, 0.05f);
}

// Canvas weave: warp and weft threads crossing over and under, each thread a
// little thicker or thinner, under a few broad low-contrast brush marks.
juce::MemoryBlock portraitCanvas(const ResourceEntryDescription& desc)
{
    Dice dice(desc.seed);
    const int w = desc.width, h = desc.height;
    const float period = 6.0f + 2.0f * dice.next();
    const int threadsX = (int) ((float) w / period) + 2, threadsY = (int) ((float) h / period) + 2;
    std::vector<float> warp((size_t) threadsX), weft((size_t) threadsY);
    for (auto& t : warp)
        t = dice.range(0.75f, 1.0f);
    for (auto& t : weft)
        t = dice.range(0.75f, 1.0f);

    Canvas canvas(w, h, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float fx = (float) x / period, fy = (float) y / period;
            const int ix = (int) fx, iy = (int) fy;
            const float ux = fx - (float) ix, uy = fy - (float) iy;
            // Thread cross-sections: raised in the middle of each thread.
            const float warpHeight = std::sin(kPi * ux) * warp[(size_t) ix];
            const float weftHeight = std::sin(kPi * uy) * weft[(size_t) iy];
            const bool warpOver = ((ix + iy) & 1) == 0;
            const float over = warpOver ? warpHeight * (0.75f + 0.25f * std::sin(kPi * uy))
                                        : weftHeight * (0.75f + 0.25f * std::sin(kPi * ux));
            const float under = 0.55f * (warpOver ? weftHeight : warpHeight);
            const float height = std::max(over, under);
            canvas.value[(size_t) y * (size_t) w + (size_t) x] = 0.95f - 0.45f * height;
        }

    paintStrokes(canvas, dice, { 160, 0.55f, 0.8f, 0.08f, 16, 0.7f, 0.3f, 0.0f, 0.0f, 120, 300, 50, 110, -1.0f, false });
    addGrain(canvas, dice, 0.03f);
    return encodePng(canvas.toMask());
}

// Linen: a fine plain weave of uneven threads, each thread thickening and
// thinning along its length (slubs), without brush marks.
juce::MemoryBlock portraitLinen(const ResourceEntryDescription& desc)
{
    Dice dice(desc.seed);
    const int w = desc.width, h = desc.height;
    const float period = 3.5f + dice.next();
    const int threadsX = (int) ((float) w / period) + 2, threadsY = (int) ((float) h / period) + 2;
    // Per thread: a base thickness and the phase and length of its slubs.
    struct Thread
    {
        float thickness, phase, slubLength;
    };
    std::vector<Thread> warp((size_t) threadsX), weft((size_t) threadsY);
    for (auto* threads : { &warp, &weft })
        for (auto& t : *threads)
            t = { dice.range(0.6f, 1.0f), dice.range(0.0f, 6.2831853f), dice.range(18.0f, 70.0f) };

    Canvas canvas(w, h, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float fx = (float) x / period, fy = (float) y / period;
            const int ix = (int) fx, iy = (int) fy;
            const float ux = fx - (float) ix, uy = fy - (float) iy;
            const Thread& a = warp[(size_t) ix];
            const Thread& b = weft[(size_t) iy];
            const float slubA = 0.8f + 0.2f * std::sin((float) y / a.slubLength + a.phase);
            const float slubB = 0.8f + 0.2f * std::sin((float) x / b.slubLength + b.phase);
            const float warpHeight = std::sin(kPi * ux) * a.thickness * slubA;
            const float weftHeight = std::sin(kPi * uy) * b.thickness * slubB;
            const bool warpOver = ((ix + iy) & 1) == 0;
            const float height = warpOver ? std::max(warpHeight, 0.6f * weftHeight)
                                          : std::max(weftHeight, 0.6f * warpHeight);
            canvas.value[(size_t) y * (size_t) w + (size_t) x] = 0.95f - 0.5f * height;
        }
    addGrain(canvas, dice, 0.05f);
    return encodePng(canvas.toMask());
}

// The oil brush tip: bristle clumps along the height, bright where they carry
// paint, with ragged ends.
juce::MemoryBlock oilBrushTip(const ResourceEntryDescription& desc)
{
    Dice dice(desc.seed);
    const int w = desc.width, h = desc.height;
    const Profile bristles(dice, w / 3, 0.45f, 1);
    const Profile clumps(dice, 9, 0.25f, 2);
    const Profile ends(dice, w / 3, 0.12f, 1);
    SxImageAlphaByte tip(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float u = ((float) x + 0.5f) / (float) w;
            const float v = ((float) y + 0.5f) / (float) h;
            const float body = std::clamp(0.72f + bristles.at(u) + clumps.at(u), 0.0f, 1.0f);
            const float top = 0.06f + ends.at(u), bottom = 0.94f - ends.at(1.0f - u);
            const float cover = smoothstep(top - 0.05f, top + 0.05f, v) * (1.0f - smoothstep(bottom - 0.05f, bottom + 0.05f, v));
            const float grain = dice.range(-0.06f, 0.06f);
            tip.setPixel((uint8_t) std::clamp((int) std::lround((body + grain) * cover * 255.0f), 0, 255), x, y);
        }
    return encodePng(tip);
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    const juce::String oil = "Oil_Effect_General";
    generators.add(ResourceEntryDescription::archiveEntry(oil, "OilBrush.png", 7101, 128, 128), oilBrushTip);
    generators.add(ResourceEntryDescription::archiveEntry("Likenista_Effect_General", "Canvas_2.png", 7161, 1024, 1024),
                   portraitCanvas);
    generators.add(ResourceEntryDescription::archiveEntry("Likenista_Effect_General", "Canvas_3.png", 7162, 1024, 1024),
                   portraitLinen);
    for (int i = 1; i <= 4; ++i)
    {
        const juce::String n(i);
        generators.add(ResourceEntryDescription::archiveEntry(oil, "Black_Straight" + n + ".png", 7110 + (uint32_t) i, 1024, 1024),
                       straightStrokes);
        generators.add(ResourceEntryDescription::archiveEntry(oil, "Black_Flatbrush" + n + ".png", 7120 + (uint32_t) i, 1024, 1024),
                       flatBrushStrokes);
        generators.add(ResourceEntryDescription::archiveEntry(oil, "Black_Circle" + n + ".png", 7130 + (uint32_t) i, 1024, 1024),
                       circleStrokes);
        generators.add(ResourceEntryDescription::archiveEntry(oil, "Gouche" + n + ".png", 7140 + (uint32_t) i, 1024, 1024),
                       gouacheStrokes);
        generators.add(ResourceEntryDescription::archiveEntry("Likenista_Effect_General", "Realism-" + n + ".png",
                                                       7150 + (uint32_t) i, 1024, 1024),
                       portraitCanvas);
    }
    return true;
}();
}
