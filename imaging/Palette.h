#pragma once

// Palette quantiser: colour histogram with importance weights, weighted
// median cut with feedback and Voronoi refinement, nearest-colour search, and
// the two entry points that give effects a palette of a photograph.

#include "core/SxImageRgbaBytes.h"
#include "imaging/MemoryPool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Colour of the quantiser: opacity a in [0, 1] and perceptual r, g, b
// premultiplied by a.
struct FloatPixel
{
    float a = 0.0f;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// The quantiser's view of an image whose pixels are in byte order R, G, B, A.
struct QuantImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    double gamma = 0.45455;
    std::vector<uint8_t*> rows;
    std::vector<float> importanceMap; // width x height, or empty for none
};

// A container's element count that reads as data (palette.count); assigning
// resizes the container, new elements zeroed.
template <typename Container>
class ContainerCount
{
public:
    explicit ContainerCount(Container& owner) : container(&owner) {}
    ContainerCount(const ContainerCount&) = default;
    ContainerCount& operator=(const ContainerCount& other) { return *this = (uint32_t) other; }

    operator uint32_t() const { return (uint32_t) container->size(); }
    ContainerCount& operator=(uint32_t n)
    {
        container->resize(n);
        return *this;
    }

private:
    Container* container;
};

struct HistogramItem
{
    FloatPixel colour;
    float adjustedWeight = 0.0f;
    float perceptualWeight = 0.0f;
    float colourWeight = 0.0f;
    uint32_t sortValue = 0;
};

struct ColourHistogram
{
    ColourHistogram() = default;
    ColourHistogram(const ColourHistogram& other)
        : items(other.items), totalPerceptualWeight(other.totalPerceptualWeight) {}
    ColourHistogram(ColourHistogram&& other) noexcept
        : items(std::move(other.items)), totalPerceptualWeight(other.totalPerceptualWeight) {}
    ColourHistogram& operator=(const ColourHistogram& other)
    {
        items = other.items;
        totalPerceptualWeight = other.totalPerceptualWeight;
        return *this;
    }
    ColourHistogram& operator=(ColourHistogram&& other) noexcept
    {
        items = std::move(other.items);
        totalPerceptualWeight = other.totalPerceptualWeight;
        return *this;
    }

    std::vector<HistogramItem> items;
    ContainerCount<std::vector<HistogramItem>> count { items };
    double totalPerceptualWeight = 0.0;
};

struct ColourWeightPair
{
    uint32_t key;
    float weight;
};

struct ColourHashBucket
{
    uint32_t firstKey;
    float firstWeight;
    uint32_t secondKey;
    float secondWeight;
    uint32_t colourCount;
    uint32_t overflowCapacity;
    ColourWeightPair* overflow;
};

struct ColourHashTable
{
    explicit ColourHashTable(size_t poolSize) : pool(poolSize) {}

    MemoryPool pool;
    uint32_t hashSize = 0;
    ColourHashBucket* buckets = nullptr;
    uint32_t posterisation = 0;
    uint32_t colourLimit = 0;
    uint32_t colourCount = 0;
    ColourWeightPair* freeArrays[511] = {};
    uint32_t freeArrayCount = 0;
};

struct PaletteEntry
{
    FloatPixel colour;
    float popularity = 0.0f;
};

struct Palette
{
    Palette() = default;
    Palette(Palette&& other) noexcept : entries(std::move(other.entries)), subset(std::move(other.subset)) {}
    Palette& operator=(Palette&& other) noexcept
    {
        entries = std::move(other.entries);
        subset = std::move(other.subset);
        return *this;
    }

    std::vector<PaletteEntry> entries;
    ContainerCount<std::vector<PaletteEntry>> count { entries };
    std::unique_ptr<Palette> subset;
};

struct MedianCutBox
{
    FloatPixel colour;
    float variance[4] = {}; // a, r, g, b
    double weightSum = 0.0;
    double maximumError = 0.0;
    uint32_t firstItem = 0;
    uint32_t itemCount = 0;
};

struct NearestCandidate
{
    FloatPixel colour;
    uint32_t paletteIndex;
};

struct NearestHead
{
    FloatPixel centre;
    float radius = 0.0f;
    uint32_t candidateCount = 0;
    NearestCandidate* candidates = nullptr;
};

struct NearestColourMap
{
    NearestColourMap() : pool(0) {}

    NearestHead* heads = nullptr;
    uint32_t headCount = 0;
    MemoryPool pool;
};

struct IndexedImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> indices;
    uint32_t paletteCount = 0;
    uint8_t rgb[256][3] = {};
    uint8_t alpha[256] = {};
};

// Perceptual conversion. The table holds (i / 255)^(0.5499 / gamma); the
// pointer stays valid for the calling thread.
const float* buildGammaTable(double gamma);
FloatPixel toFloatPixel(const float* gammaTable, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Squared difference of two colours blended on black and on white.
inline float colourDifference(const FloatPixel& x, const FloatPixel& y)
{
    const float s = y.a - x.a;
    const float kr = x.r - y.r, kg = x.g - y.g, kb = x.b - y.b;
    const float wr = kr + s, wg = kg + s, wb = kb + s;
    return (kr * kr + wr * wr) + (kg * kg + wg * wg) + (kb * kb + wb * wb);
}

float leastColourDifference(const FloatPixel& x, const FloatPixel& y);

// Histogram of a sample image.
void buildImportanceMap(QuantImage& image, unsigned speed);
std::unique_ptr<ColourHistogram> buildColourHistogram(QuantImage& image, unsigned speed);
std::unique_ptr<ColourHashTable> buildColourHash(uint32_t colourLimit, uint32_t pixelCount, uint32_t posterisation);
bool hashImageColours(ColourHashTable& table, uint8_t* const* rows, uint32_t width, uint32_t height,
                      const float* importanceMap);
std::unique_ptr<ColourHistogram> histogramFromHash(const ColourHashTable& table, double gamma);

// The importance map filters (exposed for tests).
void maxFilterCross(const float* source, float* destination, uint32_t width, uint32_t height);
void minFilterCross(const float* source, float* destination, uint32_t width, uint32_t height);
void boxBlurPlane(float* plane, float* scratch, uint32_t width, uint32_t height, uint32_t size);
// One pass of boxBlurPlane: the mean of the 2 size values around each position
// of every line (lineCount lines of lineLength), edges repeated, written transposed.
void boxBlurPassTransposed(const float* source, float* destination, uint32_t lineLength, uint32_t lineCount,
                           uint32_t size);

// Palette search.
std::unique_ptr<Palette> findBestPalette(ColourHistogram& histogram, uint32_t wantedColours, int speed);
std::unique_ptr<Palette> medianCut(ColourHistogram& histogram, uint32_t wantedColours, double errorLimit);
double voronoiIterate(ColourHistogram& histogram, Palette& palette, bool weightFeedback);
void sortPaletteByPopularity(Palette& palette);

// Steps of the median cut on items ordered by sort value, largest first.
// partialSortRange leaves at start ... start + length - 1 what a full descending
// sort would put there. selectHalfWeight returns the item at which the running
// sum of colour weights, starting from runningSum, passes half (null when none does).
void partialSortRange(HistogramItem* base, long long len, long long start, long long length);
HistogramItem* selectHalfWeight(HistogramItem* base, uint32_t len, double runningSum, double half);
std::array<float, 4> boxVariance(const HistogramItem* items, const MedianCutBox& box);

// Nearest-colour search.
std::unique_ptr<NearestColourMap> buildNearestMap(const Palette& palette);
// One head of the nearest-colour map; its candidates live in a pool of the
// calling thread that lasts as long as the thread.
NearestHead buildNearestHead(const FloatPixel& centre, const Palette& palette, uint32_t wantedCandidates,
                             std::vector<uint8_t>& skipMarks, uint32_t& skippedCount);
uint32_t nearestSearch(const NearestColourMap& map, const FloatPixel& colour, float* difference = nullptr);

// Per-entry sums of a Voronoi step: a, r, g, b and the weight, five doubles an
// entry. Entries with weight move to their means; popularity becomes the
// weight for every entry (keepUnchosenPopularity leaves unchosen ones alone).
void moveEntriesToMeans(Palette& palette, const std::vector<double>& sums, bool keepUnchosenPopularity);

// Remaps an image (pixels R, G, B, A) onto the palette; moves the palette
// entries to the means of the pixels that chose them.
std::unique_ptr<IndexedImage> remapToPalette(Palette& palette, const QuantImage& image);

// The pixels extractPalette reads (owned by the caller): the image itself when
// both sides are under 500, else a 250 x 250 nearest-pixel resampling of it.
// extractPalette of this sample gives the palette of the image.
SxImageRgbaBytes* paletteSample(const SxImageRgbaBytes& image);

// Entry points. Colours are packed A + 256 R + 65536 G + 16777216 B with A = 255.
void extractPalette(std::vector<uint32_t>& colours, const SxImageRgbaBytes& image, int wantedColours,
                    bool sortByBrightness, int speed);
void extractPaletteRefined(std::vector<uint32_t>& colours, SxImageRgbaBytes& target, int wantedColours,
                           bool flag, const SxImageRgbaBytes& paletteSource);
