/*
 * Recolours images from a palette, by nearest entry or as a gradient over lightness, and also
 * blends several versions of an image by a mask and fills polygons into a mask. Colours travel as
 * packed values with A in the lowest byte, then R, G and B. Nearest matching uses one weighted
 * distance, either directly or through a caching searcher that each band of rows creates for
 * itself. Functions given a sort flag reorder the caller's palette before mapping, which also
 * decides who wins between equally near entries.
 */
#include "imaging/PaletteMapping.h"

#include "core/Geometry.h"
#include "core/PixelMath.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Blurs.h"
#include "imaging/ReplaceColorsInImageThread.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Above any distance that can occur, about 29274 between black and white, so the first entry
// always replaces it.
constexpr int kDistanceBound = 16581375;

inline int channelR(uint32_t c) { return (int) ((c >> 8) & 255u); }
inline int channelG(uint32_t c) { return (int) ((c >> 16) & 255u); }
inline int channelB(uint32_t c) { return (int) (c >> 24); }

// Nearest-entry search over a palette held as separate channel arrays, so
// that the distances to all entries are computed side by side, with a small
// cache of recent answers (photos repeat colours).
class NearestSearcher
{
public:
    explicit NearestSearcher(const std::vector<uint32_t>& palette)
        : count(palette.size()), reds(count), greens(count), blues(count), distances(count)
    {
        for (size_t k = 0; k < count; ++k)
        {
            reds[k] = channelR(palette[k]);
            greens[k] = channelG(palette[k]);
            blues[k] = channelB(palette[k]);
        }
        // Real keys use only 24 bits, so this value marks an empty slot.
        std::fill(std::begin(cacheKeys), std::end(cacheKeys), 0xFFFFFFFFu);
    }

    int nearest(int r, int g, int b)
    {
        const uint32_t key = (uint32_t) r | ((uint32_t) g << 8) | ((uint32_t) b << 16);
        // The top 14 bits of the product choose one of 16384 slots; key 1 lands in slot 10125. The
        // full key is compared afterwards, so colours sharing a slot only push each other out and
        // never get a wrong answer.
        const uint32_t slot = (key * 2654435761u) >> (32 - kCacheBits);
        if (cacheKeys[slot] == key)
            return cacheValues[slot];

        const double dr0 = r, dg0 = g, db0 = b;
        const double* pr = reds.data();
        const double* pg = greens.data();
        const double* pb = blues.data();
        int* d = distances.data();
        for (size_t k = 0; k < count; ++k)
        {
            // The weights apply before squaring, so green counts most. Ten steps of red cost 3 x 3
            // = 9, while five steps of green cost 2.95 squared, cut to 8.
            const double dr = (dr0 - pr[k]) * 0.3, dg = (dg0 - pg[k]) * 0.59, db = (db0 - pb[k]) * 0.11;
            d[k] = (int) (dr * dr + dg * dg + db * db);
        }
        int best = 0;
        int least = kDistanceBound;
        for (size_t k = 0; k < count; ++k)
        {
            // Strictly less, so of equally near entries the one with the lowest index wins. The
            // cut to whole numbers makes such ties more common.
            if (d[k] < least)
            {
                least = d[k];
                best = (int) k;
            }
        }
        cacheKeys[slot] = key;
        cacheValues[slot] = best;
        return best;
    }

private:
    static constexpr int kCacheBits = 14;
    // Declared ahead of the arrays because their sizes are initialised from it, and members are
    // initialised in order of declaration.
    size_t count;
    std::vector<double> reds, greens, blues;
    std::vector<int> distances;
    uint32_t cacheKeys[1 << kCacheBits];
    int cacheValues[1 << kCacheBits] = {};
};

}

double paletteLuminance(uint32_t colour)
{
    // The weights add up to 1, so the result runs from 0 to 255; pure green gives 150.45. Alpha
    // plays no part.
    return channelR(colour) * 0.3 + channelG(colour) * 0.59 + channelB(colour) * 0.11;
}

void sortPaletteByLuminance(std::vector<uint32_t>& palette)
{
    // An exchange sort in place, darkest first. Its time grows with the square of the palette
    // size.
    for (size_t i = 0; i + 1 < palette.size(); ++i)
        for (size_t j = i + 1; j < palette.size(); ++j)
            if (paletteLuminance(palette[j]) < paletteLuminance(palette[i]))
                std::swap(palette[i], palette[j]);
}

// Follows the same weights, cut and tie rule as NearestSearcher without its cache. A change to one
// must be made in the other for their answers to agree. An empty palette gives 0, which is then no
// valid index.
int nearestPaletteIndex(const std::vector<uint32_t>& palette, int r, int g, int b)
{
    int best = 0;
    int least = kDistanceBound;
    for (size_t k = 0; k < palette.size(); ++k)
    {
        const double dr = (r - channelR(palette[k])) * 0.3;
        const double dg = (g - channelG(palette[k])) * 0.59;
        const double db = (b - channelB(palette[k])) * 0.11;
        const int d = (int) (dr * dr + dg * dg + db * db);
        if (d < least)
        {
            least = d;
            best = (int) k;
        }
    }
    return best;
}

void mapPixelsToPalette(SxImageRgbaBytes& image, const std::vector<uint32_t>& palette)
{
    if (palette.empty() || image.data == nullptr)
        return;
    // The searcher's cache only saves work: one searcher per band.
    parallelRows(0, image.height, (int64_t) image.width * (int64_t) (4 + palette.size()), [&](int y0, int y1) {
        // The searcher holds 128 KiB of cache, so it goes on the heap and not on a worker's stack.
        // As nearest() writes to that cache, bands sharing one searcher would race.
        auto searcher = std::make_unique<NearestSearcher>(palette);
        for (int y = y0; y < y1; ++y)
        {
            // The whole packed value is replaced, so a pixel takes its alpha from the palette
            // entry as well.
            uint32_t* row = reinterpret_cast<uint32_t*>(image.rowPointer(y));
            for (int x = 0, end = image.width; x < end; ++x)
                row[x] = palette[(size_t) searcher->nearest(channelR(row[x]), channelG(row[x]), channelB(row[x]))];
        }
    });
}

void mapToNearestPaletteColor(SxImageRgbaBytes& image, std::vector<uint32_t>& palette, bool sortByLuminance)
{
    if (palette.empty())
        return;
    // Sorting comes before the mapping, so that ties between equally near entries go to the darker
    // one.
    if (sortByLuminance && palette.size() > 1)
        sortPaletteByLuminance(palette);
    mapPixelsToPalette(image, palette);
}

void replaceColorsThreaded(SxImageRgbaBytes& image, std::vector<uint32_t>& palette, bool sortByLuminance)
{
    if (palette.empty() || image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    if (sortByLuminance && palette.size() > 1)
        sortPaletteByLuminance(palette);

    // An odd row goes to the lower half: 7 rows split into 3 and 4, and a single row leaves the
    // upper half empty.
    const int topRows = image.height / 2;
    SxRef<SxImageRgbaBytes> top(new SxImageRgbaBytes(image.width, topRows, image.data));
    SxRef<SxImageRgbaBytes> bottom(new SxImageRgbaBytes(image.width, image.height - topRows, image.rowPointer(topRows)));
    {
        auto first = std::make_unique<ReplaceColorsInImageThread>(*top, palette);
        auto second = std::make_unique<ReplaceColorsInImageThread>(*bottom, palette);
        // A half whose thread cannot start is done here.
        if (! first->startThread())
            first->run();
        if (! second->startThread())
            second->run();
        // Both halves must be finished before the block destroys the thread objects and the two
        // half images are released. A timeout of -1 waits without limit.
        first->waitForThreadToExit(-1);
        second->waitForThreadToExit(-1);
    }
}

void applyGradientMap(SxImageRgbaBytes& image, const std::vector<uint32_t>& palette)
{
    const size_t n = palette.size();
    // More than 256 colours would make the step count below 0 and leave the ramp empty.
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 || n == 0 || n > 256)
        return;

    std::vector<uint32_t> ramp;
    if (n == 1)
    {
        ramp.push_back(palette[0]);
    }
    else
    {
        // Whole steps per pair of neighbouring colours: 3 colours give 2 x 127 = 254 entries, 5
        // give 4 x 63 = 252.
        const int steps = 255 / (int) (n - 1);
        for (size_t segment = 0; segment + 1 < n; ++segment)
        {
            const uint32_t p = palette[segment], q = palette[segment + 1];
            for (int i = 0; i < steps; ++i)
            {
                // t stays below 1, so the colour where two segments meet is entered once, by the
                // second of them. Alpha is mixed like the other channels.
                const float t = (float) i / (float) steps;
                auto mix = [&](int shift) {
                    const float v = (float) ((p >> shift) & 255u) * (1.0f - t) + (float) ((q >> shift) & 255u) * t;
                    return (uint32_t) clamp255((int) v);
                };
                ramp.push_back(SxImageRgbaBytes::packPixel(mix(0), mix(8), mix(16), mix(24)));
            }
        }
    }

    // Lightness needs a plane of its own because the sharpening works on it as a whole before any
    // pixel of the image is overwritten.
    SxRef<SxImageAlphaByte> lightness(new SxImageAlphaByte(image.width, image.height));
    parallelRows(0, image.height, (int64_t) image.width * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* p = image.rowPointer(y);
            uint8_t* out = lightness->rowPointer(y);
            for (int x = 0, end = image.width; x < end; ++x, p += 4)
                out[x] = (uint8_t) ((p[1] + p[2] + p[3]) / 3);
        }
    });
    // Grows with the longer side, so that the effect keeps its proportion to the picture: 1024
    // pixels give 80, 2048 give 160.
    const double radius = (double) std::max(image.width, image.height) / 1024.0 * 80.0;
    sharpenAlpha(*lightness, *lightness, radius, 1.0);

    const float k = (float) ramp.size() / 255.0f;
    // With a single palette colour this is 0, and the clamp sends each pixel to that colour
    // whatever its lightness.
    const int last = (int) ramp.size() - 1;
    parallelRows(0, image.height, (int64_t) image.width * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* l = lightness->rowPointer(y);
            uint32_t* row = reinterpret_cast<uint32_t*>(image.rowPointer(y));
            for (int x = 0, end = image.width; x < end; ++x)
                row[x] = ramp[(size_t) std::min(std::max((int) ((float) l[x] / k), 0), last)];
        }
    });
}

void blendByMaskLevels(SxImageRgbaBytes& image, const SxImageRgbaBytes& full, const SxImageRgbaBytes& half,
                       const SxImageRgbaBytes& quarter, const SxImageAlphaByte& mask)
{
    if (image.data == nullptr)
        return;
    parallelRows(0, image.height, (int64_t) image.width * 8, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint32_t* row = reinterpret_cast<uint32_t*>(image.rowPointer(y));
            for (int x = 0, end = image.width; x < end; ++x)
            {
                // The mask picks a pair of neighbouring levels and the position between them. From
                // 0 to 1 the result passes from the image itself to quarter at 0.25, half at 0.5
                // and full at 1. The pairs meet without a jump: at 0.5 the weight is 0 over half,
                // just below it nearly 1 towards half. All inputs are read at the image's own x,
                // y.
                const float a = (float) mask.getPixel(x, y) / 255.0f;
                uint32_t base, top;
                float weight;
                if (a >= 0.5f)
                {
                    base = half.getPixel(x, y);
                    top = full.getPixel(x, y);
                    weight = (a - 0.5f) * 2.0f;
                }
                else if (a >= 0.25f)
                {
                    base = quarter.getPixel(x, y);
                    top = half.getPixel(x, y);
                    weight = (a - 0.25f) * 4.0f;
                }
                else
                {
                    base = row[x];
                    top = quarter.getPixel(x, y);
                    weight = a * 4.0f;
                }
                // Coverage is the upper level's alpha scaled by the weight. For an opaque pixel
                // and mask 191 it is about 127 of 255. At the two ends a whole pixel is taken
                // over, alpha included, with no blending.
                const int e = (int) ((float) (top & 255u) * weight);
                if (e <= 0)
                    row[x] = base;
                else if (e >= 255)
                    row[x] = top;
                else
                {
                    uint8_t pixel[4];
                    std::memcpy(pixel, &base, 4);
                    overWithCoverage(pixel, e, (int) ((top >> 8) & 255u), (int) ((top >> 16) & 255u), (int) (top >> 24));
                    std::memcpy(&row[x], pixel, 4);
                }
            }
        }
    });
}

void fillPolygonAlpha(SxImageAlphaByte& mask, std::vector<SxStrokePoint>& points, float value)
{
    // Up to 1 the value is a fraction, above that a byte level: 0.5 gives 127, 1 gives 255, 2
    // stays 2. Negative values end at 0 and those over 255 at 255.
    const float scaled = value <= 1.0f ? value * 255.0f : value;
    const int byte = std::min(std::max((int) scaled, 0), 255);
    fillPolygonMask(points, mask, (uint8_t) byte);
}
