// Paper thumbnails of the group "Sample_Thumbnail_Papers": the list that the
// image-list tests and the component demo show. Twelve papers, 130 x 130
// pixels (65-pixel thumbnails at double density): tinted stock with soft
// mottling, fibres and a few flecks.
#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"

#include <cmath>
#include <vector>

namespace
{
// Smooth value noise over a lattice of the given cell size.
class ValueNoise
{
public:
    // A grid of cells needs one more point than cells per side, so 4 cells hold 25 values. The
    // count member must stay declared before values, whose size is computed from it.
    ValueNoise(juce::Random& random, int cells) : count(cells + 1), values((size_t) (count * count))
    {
        for (auto& v : values)
            v = random.nextFloat();
    }

    // u, v in 0..1.
    float at(float u, float v) const
    {
        const float x = u * (float) (count - 1), y = v * (float) (count - 1);
        // Stopping at count - 2 keeps the neighbour at x0 + 1 on the lattice. With 4 cells, u = 1
        // gives x = 4, x0 = 3 and a fraction of 1, which selects the last point.
        const int x0 = juce::jlimit(0, count - 2, (int) x), y0 = juce::jlimit(0, count - 2, (int) y);
        const float fx = smooth(x - (float) x0), fy = smooth(y - (float) y0);
        const float top = lerp(value(x0, y0), value(x0 + 1, y0), fx);
        const float bottom = lerp(value(x0, y0 + 1), value(x0 + 1, y0 + 1), fx);
        return lerp(top, bottom, fy);
    }

private:
    // The slope is zero at 0 and 1, so neighbouring cells join without visible creases.
    static float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
    static float lerp(float a, float b, float t) { return a + (b - a) * t; }
    // Rows are stored one after another. There is no range check here; the clamps in at() keep the
    // indices valid.
    float value(int x, int y) const { return values[(size_t) (y * count + x)]; }

    int count;
    std::vector<float> values;
};

struct PaperStock
{
    float r, g, b;     // base tint 0..255
    float mottle;      // strength of the cloudy variation
    float fibreAmount; // fibres per pixel
    float speckle;     // flecks per pixel
};

const PaperStock stocks[12] = {
    { 246, 242, 232, 10, 0.010f, 0.0008f }, { 238, 228, 204, 14, 0.014f, 0.0015f }, { 232, 232, 228, 8, 0.020f, 0.0004f },
    { 226, 210, 182, 18, 0.012f, 0.0030f }, { 240, 236, 222, 12, 0.030f, 0.0010f }, { 214, 206, 190, 16, 0.016f, 0.0020f },
    { 244, 236, 214, 22, 0.008f, 0.0006f }, { 222, 226, 230, 10, 0.018f, 0.0010f }, { 236, 220, 196, 26, 0.024f, 0.0040f },
    { 250, 248, 244, 6, 0.006f, 0.0002f },  { 206, 192, 166, 20, 0.020f, 0.0050f }, { 230, 222, 210, 14, 0.040f, 0.0012f },
};

juce::MemoryBlock makePaper(const ResourceEntryDescription& desc)
{
    // The seed also selects the stock, and the modulo keeps any seed inside the table.
    const auto& stock = stocks[desc.seed % 12];
    juce::Random random((juce::int64) (desc.seed * 7919 + 17));
    // All three lattices draw from the same generator in declaration order, before the fibres and
    // flecks, so reordering them or changing a cell count alters the whole paper.
    const ValueNoise coarse(random, 4), medium(random, 12), fine(random, 40);
    const int w = desc.width, h = desc.height;
    // Holds a signed offset in colour levels per pixel, later added equally to red, green and
    // blue.
    std::vector<float> shade((size_t) (w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Width and height must be at least 2, or these divisors become zero.
            const float u = (float) x / (float) (w - 1), v = (float) y / (float) (h - 1);
            // The weights add up to 1, so n stays within 0..1 and the next line maps it to plus or
            // minus mottle: n = 0.75 with mottle 10 gives +5.
            const float n = 0.55f * coarse.at(u, v) + 0.3f * medium.at(u, v) + 0.15f * fine.at(u, v);
            shade[(size_t) (y * w + x)] = (n - 0.5f) * 2.0f * stock.mottle;
        }
    // Fibres: short, slightly curved strokes a little darker or lighter than the stock.
    const int fibres = (int) (stock.fibreAmount * (float) (w * h));
    for (int i = 0; i < fibres; ++i)
    {
        float x = random.nextFloat() * (float) w, y = random.nextFloat() * (float) h;
        float angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
        const int length = 4 + random.nextInt(12);
        // About seven in ten fibres are darker than the stock, the rest lighter, by 4 to 10
        // levels.
        const float tone = (random.nextFloat() < 0.7f ? -1.0f : 1.0f) * (4.0f + 6.0f * random.nextFloat());
        for (int s = 0; s < length; ++s)
        {
            const int px = (int) x, py = (int) y;
            // A fibre may wander off the sheet. Those steps are skipped but the walk goes on, so
            // it can come back in.
            if (px >= 0 && py >= 0 && px < w && py < h)
                shade[(size_t) (py * w + px)] += tone;
            angle += (random.nextFloat() - 0.5f) * 0.5f;
            x += std::cos(angle);
            y += std::sin(angle);
        }
    }
    const int flecks = (int) (stock.speckle * (float) (w * h));
    for (int i = 0; i < flecks; ++i)
    {
        // nextInt stays below its argument, so the position needs no bounds check.
        const int px = random.nextInt(w), py = random.nextInt(h);
        shade[(size_t) (py * w + px)] -= 25.0f + 30.0f * random.nextFloat();
    }

    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float d = shade[(size_t) (y * w + x)];
            // Offsets can push a light stock out of range, for example 250 + 10, so the result is
            // limited to 0..255.
            const auto channel = [d](float base) { return (uint32_t) juce::jlimit(0, 255, (int) std::lround(base + d)); };
            image.setPixel(SxImageRgbaBytes::packPixel(255, channel(stock.r), channel(stock.g), channel(stock.b)), x, y);
        }
    return encodePng(image);
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    // The index serves as the seed and so picks the table row, while names count from one: "paper
    // 01.png" has seed 0 and uses the first stock.
    for (uint32_t i = 0; i < 12; ++i)
        generators.add(ResourceEntryDescription::archiveEntry("Sample_Thumbnail_Papers",
                                                       juce::String::formatted("paper %02d.png", (int) i + 1), i, 130,
                                                       130),
                       makePaper);
    return true;
}();
}
