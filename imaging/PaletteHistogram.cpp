/*
 * Counts the colours of an image into a weighted histogram for the palette search.
 * buildImportanceMap gives flat areas more weight than busy ones, and buildColourHistogram then
 * hashes the pixels with those weights, starting again with coarser channels whenever too many
 * different colours turn up. The finished hash table is unpacked into histogram items in the
 * quantiser's premultiplied scale. The map is used up on the way, so it has to be rebuilt before
 * another weighted count of the same view.
 */
#include "imaging/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kStandardGamma = 0.45455;

void fillGammaTable(float* table, double gamma)
{
    // With the standard gamma the exponent is about 1.21, which darkens the middle tones; 0 and
    // 255 stay exactly 0 and 1.
    const double exponent = 0.5499 / gamma;
    for (int i = 0; i < 256; ++i)
        table[i] = (float) std::pow(i / 255.0, exponent);
}

struct StandardGammaTable
{
    StandardGammaTable() { fillGammaTable(values, kStandardGamma); }
    float values[256];
};

inline uint8_t posterise(uint32_t c, uint32_t k)
{
    if (k == 0)
        return (uint8_t) c;
    // Clears the low k bits and fills them with the top k bits, so that 0 stays 0 and 255 stays
    // 255. With k = 2, 181 becomes 180 | 2 = 182.
    const uint32_t lowMask = (1u << k) - 1u;
    return (uint8_t) ((c & ~lowMask) | (c >> (8 - k)));
}

inline float absf(float v)
{
    return v < 0.0f ? -v : v;
}

// How far the centre departs from the straight line between its two neighbours, for the channel
// where this is largest. An even ramp 0.2, 0.4, 0.6 gives 0, while a centre of 0.2 between 0.2 and
// 0.6 gives 0.4.
inline float channelContrast(const FloatPixel& p, const FloatPixel& q, const FloatPixel& c)
{
    const float a = absf(p.a + q.a - 2.0f * c.a);
    const float r = absf(p.r + q.r - 2.0f * c.r);
    const float g = absf(p.g + q.g - 2.0f * c.g);
    const float b = absf(p.b + q.b - 2.0f * c.b);
    return std::max(std::max(a, r), std::max(g, b));
}

}

// Box mean over 2 size values along each row of the source, written transposed.
void boxBlurPassTransposed(const float* source, float* destination, uint32_t lineLength, uint32_t lineCount,
                           uint32_t size)
{
    const float divisor = (float) (2 * size);
    const long last = (long) lineLength - 1;
    for (uint32_t line = 0; line < lineCount; ++line)
    {
        const float* p = source + (size_t) line * lineLength;
        // The sum starts as the window of position -1: size copies of the first value for the
        // places before the line, then the first size values. Needs size and lineLength of at
        // least 1.
        float sum = (float) size * p[0];
        for (uint32_t i = 0; i < size; ++i)
            sum += p[std::min<long>((long) i, last)];
        for (long i = 0; i < (long) lineLength; ++i)
        {
            sum -= p[std::max<long>(i - (long) size, 0)];
            sum += p[std::min<long>(i + (long) size, last)];
            // Writing transposed lets a second call with the lengths swapped blur the other
            // direction and restore the orientation.
            destination[(size_t) i * lineCount + line] = sum / divisor;
        }
    }
}

const float* buildGammaTable(double gamma)
{
    // The standard table is built once and shared by all threads, as initialisation of a function
    // static is thread-safe.
    if (gamma == kStandardGamma)
    {
        static const StandardGammaTable standard;
        return standard.values;
    }
    // One table per thread for other gammas. A call with a different such gamma refills it, so a
    // pointer obtained earlier on that thread then shows the new values.
    thread_local float table[256];
    thread_local double tableGamma = 0.0;
    if (tableGamma != gamma)
    {
        fillGammaTable(table, gamma);
        tableGamma = gamma;
    }
    return table;
}

FloatPixel toFloatPixel(const float* gammaTable, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    FloatPixel p;
    p.a = a / 255.0f;
    // Premultiplying makes a fully transparent pixel zero in all channels, whatever colour its
    // bytes hold.
    p.r = gammaTable[r] * p.a;
    p.g = gammaTable[g] * p.a;
    p.b = gammaTable[b] * p.a;
    return p;
}

float leastColourDifference(const FloatPixel& x, const FloatPixel& y)
{
    // c is a channel's difference on black and c + s the one on white. Taking the smaller for each
    // channel gives a result never above colourDifference: opaque white against full transparency
    // yields 0 here, because both look white on white, but 3 there.
    const double s = (double) y.a - (double) x.a;
    const double k[3] = { (double) x.r - (double) y.r, (double) x.g - (double) y.g, (double) x.b - (double) y.b };
    double sum = 0.0;
    for (double c : k)
        sum += std::min(c * c, (c + s) * (c + s));
    return (float) sum;
}

namespace
{
// Each output value is the pick (maximum or minimum) of the value and its four
// neighbours, coordinates clamped to the plane.
template <typename Pick>
void crossFilter(const float* source, float* destination, uint32_t width, uint32_t height, Pick pick)
{
    // Neighbours are read from the source after earlier outputs are written, so source and
    // destination must be different planes. At a border the clamped neighbour is the value itself
    // and does not affect the pick.
    for (uint32_t y = 0; y < height; ++y)
    {
        const float* row = source + (size_t) y * width;
        const float* above = source + (size_t) (y > 0 ? y - 1 : 0) * width;
        const float* below = source + (size_t) std::min(y + 1, height - 1) * width;
        float* out = destination + (size_t) y * width;
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t left = x > 0 ? x - 1 : 0;
            const uint32_t right = std::min(x + 1, width - 1);
            float v = row[x];
            v = pick(v, row[left]);
            v = pick(v, row[right]);
            v = pick(v, above[x]);
            v = pick(v, below[x]);
            out[x] = v;
        }
    }
}
}

void maxFilterCross(const float* source, float* destination, uint32_t width, uint32_t height)
{
    crossFilter(source, destination, width, height, [](float a, float b) { return std::max(a, b); });
}

void minFilterCross(const float* source, float* destination, uint32_t width, uint32_t height)
{
    crossFilter(source, destination, width, height, [](float a, float b) { return std::min(a, b); });
}

void boxBlurPlane(float* plane, float* scratch, uint32_t width, uint32_t height, uint32_t size)
{
    // The window must be shorter than both sides, otherwise the plane stays as it is. For size 3
    // both sides need at least 7 values.
    if (!(2 * size < width && 2 * size < height))
        return;
    boxBlurPassTransposed(plane, scratch, width, height, size);
    // The transposed scratch now has lines of the original height, so this pass blurs vertically
    // and leaves the result in plane, the right way round.
    boxBlurPassTransposed(scratch, plane, height, width, size);
}

void buildImportanceMap(QuantImage& image, unsigned speed)
{
    image.importanceMap.clear();
    const uint32_t w = image.width, h = image.height;
    // Leaves the map empty for high speeds and tiny images; hashImageColours then counts each
    // pixel with weight 1.
    if (!(speed <= 7 && w >= 4 && h >= 4))
        return;

    const float* gamma = buildGammaTable(image.gamma);
    std::vector<float> map((size_t) w * h);
    std::vector<FloatPixel> previous(w), current(w), next(w);
    auto convertRow = [&](uint32_t y, std::vector<FloatPixel>& out) {
        const uint8_t* p = image.rows[y];
        for (uint32_t x = 0; x < w; ++x, p += 4)
            out[x] = toFloatPixel(gamma, p[0], p[1], p[2], p[3]);
    };

    convertRow(0, current);
    // The first row stands in for the missing row above it, as the last one does for the row
    // below.
    previous = current;
    for (uint32_t y = 0; y < h; ++y)
    {
        if (y + 1 < h)
            convertRow(y + 1, next);
        else
            next = current;
        float* out = map.data() + (size_t) y * w;
        for (uint32_t x = 0; x < w; ++x)
        {
            const FloatPixel& c = current[x];
            const FloatPixel& l = current[x > 0 ? x - 1 : 0];
            const FloatPixel& r = current[std::min(x + 1, w - 1)];
            const float horizontal = channelContrast(l, r, c);
            const float vertical = channelContrast(previous[x], next[x], c);
            const float edge = std::max(horizontal, vertical);
            // Comes out as the mean of the two contrasts, which is never below their minimum: 0.4
            // and 0.2 give 0.4 - 0.1 = 0.3.
            const float m = std::max(std::min(horizontal, vertical), edge - absf(horizontal - vertical) / 2.0f);
            // The fourth power makes the value fall quickly with contrast: 0.3 leaves 0.7^4 =
            // 0.24. As m lies between 0 and 2, the result stays within 0 and 1.
            float z = 1.0f - m;
            z *= z;
            z *= z;
            out[x] = z;
        }
        // Rotates the three buffers without copying: current becomes previous, next becomes
        // current, and the oldest is free for the next conversion.
        std::swap(previous, current);
        std::swap(current, next);
    }

    std::vector<float> scratch(map.size());
    // Two maximum passes reach two steps away, so a low value survives only where everything
    // within that reach is low too; thin edges vanish and broad texture stays.
    maxFilterCross(map.data(), scratch.data(), w, h);
    maxFilterCross(scratch.data(), map.data(), w, h);
    boxBlurPlane(map.data(), scratch.data(), w, h, 3);
    // One more maximum and three minimum passes balance the number of widenings and shrinkings.
    // Each filter swaps the roles of map and scratch, and their even number leaves the result in
    // map.
    maxFilterCross(map.data(), scratch.data(), w, h);
    minFilterCross(scratch.data(), map.data(), w, h);
    minFilterCross(map.data(), scratch.data(), w, h);
    minFilterCross(scratch.data(), map.data(), w, h);

    image.importanceMap = std::move(map);
}

std::unique_ptr<ColourHashTable> buildColourHash(uint32_t colourLimit, uint32_t pixelCount, uint32_t posterisation)
{
    // A guess that about one pixel in four brings a new colour, fewer once posterised. A 250 x 250
    // sample gives 15625, hence 6673 buckets; the guess sizes the table and its pool but is no
    // limit.
    const uint32_t expected = std::min(colourLimit, pixelCount / (posterisation + 4));
    const uint32_t hashSize = expected < 66000 ? 6673 : (expected < 200000 ? 12011 : 24019);
    const size_t bucketBytes = sizeof(ColourHashBucket) * hashSize;
    const size_t poolSize = bucketBytes + 64 + (size_t) expected * sizeof(ColourWeightPair);

    auto table = std::make_unique<ColourHashTable>(poolSize);
    table->hashSize = hashSize;
    // hashImageColours reads a bucket's count, capacity and overflow pointer before it writes
    // them, so the buckets must start zeroed.
    table->buckets = table->pool.allocateArray<ColourHashBucket>(hashSize);
    table->posterisation = posterisation;
    table->colourLimit = colourLimit;
    table->colourCount = 0;
    return table;
}

// Adds the weight of each pixel to its colour. A bucket keeps its first two colours inline and
// later ones in an overflow array, where colour number n sits at n - 2. On false the table is only
// partly filled and the caller has to drop it.
bool hashImageColours(ColourHashTable& table, uint8_t* const* rows, uint32_t width, uint32_t height,
                      const float* importanceMap)
{
    const uint32_t k = table.posterisation;
    const size_t growHint = (size_t) std::max<uint32_t>(table.colourLimit / 8, 1024) * sizeof(ColourWeightPair);
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* p = rows[y];
        for (uint32_t x = 0; x < width; ++x, p += 4)
        {
            // The pointer must advance once for every pixel, so this stands ahead of all the
            // continue statements. A map value from 0 to 1 becomes a weight from 0.5 to 1.5.
            const float weight = importanceMap != nullptr ? *importanceMap++ + 0.5f : 1.0f;
            // All fully transparent pixels share key 0, so their invisible colours do not take up
            // entries.
            uint32_t key = 0;
            if (p[3] != 0)
                key = (uint32_t) posterise(p[0], k) | ((uint32_t) posterise(p[1], k) << 8)
                      | ((uint32_t) posterise(p[2], k) << 16) | ((uint32_t) posterise(p[3], k) << 24);
            ColourHashBucket& bucket = table.buckets[key % table.hashSize];

            // The count is tested along with the key because 0 is a valid key and would also match
            // an empty slot.
            if (bucket.colourCount > 0 && bucket.firstKey == key)
            {
                bucket.firstWeight += weight;
                continue;
            }
            if (bucket.colourCount > 1 && bucket.secondKey == key)
            {
                bucket.secondWeight += weight;
                continue;
            }
            bool found = false;
            const uint32_t overflowUsed = bucket.colourCount > 2 ? bucket.colourCount - 2 : 0;
            for (uint32_t i = 0; i < overflowUsed; ++i)
            {
                if (bucket.overflow[i].key == key)
                {
                    bucket.overflow[i].weight += weight;
                    found = true;
                    break;
                }
            }
            if (found)
                continue;

            if (bucket.colourCount == 0)
            {
                bucket.firstKey = key;
                bucket.firstWeight = weight;
                bucket.colourCount = 1;
                ++table.colourCount;
                continue;
            }
            if (bucket.colourCount == 1)
            {
                bucket.secondKey = key;
                bucket.secondWeight = weight;
                bucket.colourCount = 2;
                ++table.colourCount;
                continue;
            }
            if (overflowUsed < bucket.overflowCapacity)
            {
                bucket.overflow[overflowUsed] = { key, weight };
                ++bucket.colourCount;
                ++table.colourCount;
                continue;
            }

            // Tested only when an array has to be created or enlarged, so colours that fit into
            // free slots are accepted even beyond the limit.
            if (table.colourCount + 1 > table.colourLimit)
            {
                ++table.colourCount;
                return false;
            }
            if (bucket.overflow == nullptr)
            {
                // Arrays given up by growing buckets are used again first. Each has room for at
                // least 8 pairs, which is all that gets recorded below.
                if (table.freeArrayCount > 0)
                    bucket.overflow = table.freeArrays[--table.freeArrayCount];
                else
                    bucket.overflow = table.pool.allocateArray<ColourWeightPair>(8, growHint);
                bucket.overflowCapacity = 8;
            }
            else
            {
                // Capacities run 8, 32, 80, 176. Growth happens only when the array is full, so
                // the copy moves each of its pairs.
                const uint32_t capacity = bucket.overflowCapacity * 2 + 16;
                ColourWeightPair* grown = table.pool.allocateArray<ColourWeightPair>(capacity, growHint);
                std::memcpy(grown, bucket.overflow, sizeof(ColourWeightPair) * overflowUsed);
                // Once the list of free arrays is full, the old array simply stays unused in the
                // pool.
                if (table.freeArrayCount < 511)
                    table.freeArrays[table.freeArrayCount++] = bucket.overflow;
                bucket.overflow = grown;
                bucket.overflowCapacity = capacity;
            }
            bucket.overflow[overflowUsed] = { key, weight };
            ++bucket.colourCount;
            ++table.colourCount;
        }
    }
    return true;
}

std::unique_ptr<ColourHistogram> histogramFromHash(const ColourHashTable& table, double gamma)
{
    const float* gammaTable = buildGammaTable(gamma);
    auto histogram = std::make_unique<ColourHistogram>();
    histogram->items.reserve(table.colourCount);
    double total = 0.0;
    auto add = [&](uint32_t key, float weight) {
        // Unpacks the key in the order in which it was built, R in the lowest byte. Both weights
        // start equal, and the colours are copied out, so the table is not needed afterwards.
        HistogramItem item;
        item.colour = toFloatPixel(gammaTable, (uint8_t) key, (uint8_t) (key >> 8), (uint8_t) (key >> 16),
                                   (uint8_t) (key >> 24));
        item.adjustedWeight = weight;
        item.perceptualWeight = weight;
        histogram->items.push_back(item);
        total += weight;
    };
    for (uint32_t i = 0; i < table.hashSize; ++i)
    {
        const ColourHashBucket& bucket = table.buckets[i];
        if (bucket.colourCount > 0)
            add(bucket.firstKey, bucket.firstWeight);
        if (bucket.colourCount > 1)
            add(bucket.secondKey, bucket.secondWeight);
        for (uint32_t j = 2; j < bucket.colourCount; ++j)
            add(bucket.overflow[j - 2].key, bucket.overflow[j - 2].weight);
    }
    histogram->totalPerceptualWeight = total;
    return histogram;
}

std::unique_ptr<ColourHistogram> buildColourHistogram(QuantImage& image, unsigned speed)
{
    // The number of low bits dropped from each channel. Speeds above 7 start with one, and these
    // also have no importance map.
    uint32_t k = speed > 7 ? 1 : 0;
    // At least 65536, the colours left at posterisation 4, so that the retries end.
    const uint32_t limit = (uint32_t) std::max(2752512 - 262144 * (long) std::min(speed, 100u), 65536L);
    const float* map = image.importanceMap.empty() ? nullptr : image.importanceMap.data();
    std::unique_ptr<ColourHashTable> table;
    for (;;)
    {
        table = buildColourHash(limit, image.width * image.height, k);
        if (hashImageColours(*table, image.rows.data(), image.width, image.height, map))
            break;
        // Too many colours: the count begins again from the pixels with one bit less per channel,
        // which merges similar colours.
        table.reset();
        ++k;
    }
    image.importanceMap.clear();
    image.importanceMap.shrink_to_fit();
    return histogramFromHash(*table, image.gamma);
}
