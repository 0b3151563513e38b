/*
 * Reduces a weighted colour histogram to a small palette by repeated median cuts, each refined by
 * moving the entries to the means of the items they attract. A cut reorders the histogram items in
 * place, so that every box is one contiguous span, and splits the box with the highest score until
 * enough colours exist. The error of each trial feeds back into the items' adjusted weights, which
 * steer the next cut, while the perceptual weights stay fixed and measure the error. Searches and
 * per-item work run on the row engine, but floating-point sums are taken in item order, so they do
 * not depend on how the work was divided.
 */
#include "imaging/Palette.h"

#include "core/RowBands.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
constexpr size_t kItemBlock = 256;

// Items [0, count) in blocks of kItemBlock on the row engine; workPerItem is
// a rough cost of one item, so that small boxes stay on the calling thread.
void forItemBlocks(size_t count, int64_t workPerItem, const std::function<void(size_t begin, size_t end)>& body)
{
    const int blocks = (int) ((count + kItemBlock - 1) / kItemBlock);
    parallelRows(0, blocks, (int64_t) kItemBlock * workPerItem, [&](int first, int end) {
        body((size_t) first * kItemBlock, std::min(count, (size_t) end * kItemBlock));
    });
}

// Weighted mean of items; colours far from mid-grey count more.
FloatPixel weightedAverage(const HistogramItem* items, uint32_t count)
{
    double a = 0.0, r = 0.0, g = 0.0, b = 0.0, total = 0.0;
    float maximumAlpha = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const FloatPixel& c = items[i].colour;
        const double dr = 0.5 - c.r, dg = 0.5 - c.g, db = 0.5 - c.b;
        // The factor runs from 1 at mid-grey to 1.75 at black or white (three times 0.25 added),
        // so extremes are not washed out by the averaging.
        const double w = (1.0 + dr * dr + dg * dg + db * db) * (double) items[i].adjustedWeight;
        total += w;
        a += c.a * w;
        r += c.r * w;
        g += c.g * w;
        b += c.b * w;
        maximumAlpha = std::max(maximumAlpha, c.a);
    }
    // With no weight at all the sums are zero too; dividing by 1 then gives an all-zero colour
    // instead of a NaN.
    if (total == 0.0)
        total = 1.0;
    FloatPixel mean;
    mean.a = (float) (a / total);
    mean.r = (float) (r / total);
    mean.g = (float) (g / total);
    mean.b = (float) (b / total);
    // Brings an alpha that rounding pushed above 1 back to exactly 1.
    if (mean.a >= 1.0f && maximumAlpha >= 255.0f / 256.0f)
        mean.a = 1.0f;
    return mean;
}

// The largest difference from the box colour: the maximum of the spans'
// maxima, which is the same in any order.
double maximumError(const HistogramItem* items, const MedianCutBox& box)
{
    const size_t blocks = ((size_t) box.itemCount + kItemBlock - 1) / kItemBlock;
    // At least one slot, so that max_element has something to read when the box is empty.
    std::vector<double> worst(std::max<size_t>(blocks, 1), 0.0);
    forItemBlocks(box.itemCount, 12, [&](size_t begin, size_t end) {
        for (size_t first = begin; first < end; first += kItemBlock)
        {
            double w = 0.0;
            const size_t last = std::min(end, first + kItemBlock);
            for (size_t i = first; i < last; ++i)
                w = std::max(w, (double) colourDifference(box.colour, items[box.firstItem + i].colour));
            // Each block has its own slot, so the workers need no lock.
            worst[first / kItemBlock] = w;
        }
    });
    return *std::max_element(worst.begin(), worst.end());
}

void completeBox(const HistogramItem* items, MedianCutBox& box)
{
    // The colour has to be set first: the variance and the maximum error are both measured from
    // it.
    box.colour = weightedAverage(items + box.firstItem, box.itemCount);
    const auto variance = boxVariance(items, box);
    std::copy(variance.begin(), variance.end(), box.variance);
    box.maximumError = maximumError(items, box);
}

// Both halves of a split at once: they read and write disjoint items.
void completeBoxes(const HistogramItem* items, MedianCutBox& first, MedianCutBox& second)
{
    MedianCutBox* boxes[2] = { &first, &second };
    // The cost is taken from the smaller half, since that is all a second thread could save.
    // completeBox itself calls the row engine through maximumError, so parallelRows is entered
    // from within its own body here.
    const int64_t work = (int64_t) std::min(first.itemCount, second.itemCount) * 40;
    parallelRows(0, 2, work, [&](int begin, int end) {
        for (int b = begin; b < end; ++b)
            completeBox(items, *boxes[b]);
    });
}

// Partitions by sort value, largest first; returns the pivot's final place.
uint32_t partitionItems(HistogramItem* base, uint32_t len)
{
    if (len < 2)
        return 0;
    uint32_t pivot = 0;
    if (len >= 8)
    {
        // From 32 items on, the pivot is the median of the values at 8, len / 2 and len - 1; from
        // 8 to 31 it is the middle item, and below that the first.
        pivot = len / 2;
        if (len >= 32)
        {
            const uint32_t a = base[8].sortValue, b = base[len / 2].sortValue, c = base[len - 1].sortValue;
            if (a < b)
                pivot = b < c ? len / 2 : (a < c ? len - 1 : 8);
            else
                pivot = b > c ? len / 2 : (a < c ? 8 : len - 1);
        }
    }
    std::swap(base[0], base[pivot]);
    const uint32_t v = base[0].sortValue;
    uint32_t l = 1, r = len;
    // Items from 1 up to l are at least v, and those from r on are at most v. Sort values 5, 9, 2,
    // 7 with pivot 5 become 5, 9, 7, 2 and, after the final swap, 7, 9, 5, 2 with 2 returned as
    // the pivot's place.
    while (l < r)
    {
        if (base[l].sortValue >= v)
        {
            ++l;
        }
        else
        {
            do
                --r;
            while (r > l && base[r].sortValue <= v);
            std::swap(base[l], base[r]);
        }
    }
    --l;
    std::swap(base[0], base[l]);
    return l;
}

}

// Puts the items that a full descending sort would place at start ... start + length - 1 there.
void partialSortRange(HistogramItem* base, long long len, long long start, long long length)
{
    for (;;)
    {
        const long long l = partitionItems(base, (uint32_t) len);
        const long long r = l + 1;
        // Recurses into the larger values only if the wanted range can reach them; the part after
        // the pivot is handled by the loop.
        if (start + length > 0 && l >= start && l > 0)
            partialSortRange(base, l, start, length);
        if (len > r && r < start + length && len > start)
        {
            base += r;
            len -= r;
            // May turn negative, hence the signed type: start 2 and length 2 with the pivot at 2
            // continue at start -1, which leaves one wanted item, the new first one.
            start -= r;
        }
        else
        {
            return;
        }
    }
}

// The item at which the running sum of colour weights passes half. Past the
// end of a recursive range lies the enclosing pivot; end is the box's end,
// which the outermost call never reads.
namespace
{
HistogramItem* selectHalfWeightWithin(HistogramItem* base, uint32_t len, double& runningSum, double half,
                                      const HistogramItem* end)
{
    for (;;)
    {
        const uint32_t l = partitionItems(base, len);
        const uint32_t r = l + 1;
        // runningSum holds the weight of everything before base. The trial sum t stops as soon as
        // it reaches half, so it can be kept only when the whole part up to the pivot stays below
        // half.
        double t = runningSum;
        for (uint32_t i = 0; i <= l && t < half; ++i)
            t += base[i].colourWeight;
        if (t < half)
        {
            runningSum = t;
        }
        else if (l > 0)
        {
            // Half is reached at or before the pivot, so the search narrows to the items ahead of
            // it. When that call finds nothing it has already added both those items and the pivot
            // to runningSum, so this level goes straight on behind the pivot.
            if (HistogramItem* found = selectHalfWeightWithin(base, l, runningSum, half, end))
                return found;
        }
        else
        {
            runningSum += base[0].colourWeight;
            if (runningSum > half)
                return base;
        }

        if (len > r)
        {
            base += r;
            len -= r;
        }
        else
        {
            if (base + r >= end)
                return nullptr;
            runningSum += base[r].colourWeight;
            // In a recursive call this is the enclosing pivot, counted here on behalf of the
            // caller. Passing half is strict: a sum exactly equal to half moves on to the next
            // item.
            return runningSum > half ? base + r : nullptr;
        }
    }
}

}

HistogramItem* selectHalfWeight(HistogramItem* base, uint32_t len, double runningSum, double half)
{
    return selectHalfWeightWithin(base, len, runningSum, half, base + len);
}

namespace
{
float perceptualSum(const HistogramItem* items, const MedianCutBox& box)
{
    double sum = 0.0;
    for (uint32_t i = 0; i < box.itemCount; ++i)
        sum += items[box.firstItem + i].perceptualWeight;
    return (float) sum;
}

// Takes a copy of the first count boxes, so a palette made halfway through the cutting is not
// changed by later splits.
std::unique_ptr<Palette> paletteFromBoxes(const HistogramItem* items, const std::vector<MedianCutBox>& boxes,
                                          size_t count)
{
    auto palette = std::make_unique<Palette>();
    palette->entries.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        palette->entries[i].colour = boxes[i].colour;
        palette->entries[i].popularity = perceptualSum(items, boxes[i]);
    }
    return palette;
}

// The channel numbers match the places in MedianCutBox::variance, so an index sorted by variance
// can be used here directly.
inline float channelOf(const FloatPixel& p, int channel)
{
    switch (channel)
    {
        case 0: return p.a;
        case 1: return p.r;
        case 2: return p.g;
        default: return p.b;
    }
}
}

// Weighted squared distances from box.colour, which must be set beforehand. The results are sums,
// not divided by the total weight, so they grow with the box.
std::array<float, 4> boxVariance(const HistogramItem* items, const MedianCutBox& box)
{
    std::array<float, 4> variance {};
    double sums[4] = { 0.0, 0.0, 0.0, 0.0 };
    const double alphaLimit = 1.0 / 16384.0, colourLimit = 1.0 / 65536.0;
    // One term per channel, written out: the same sums in the same order.
    const auto term = [](float centre, float value, double limit, double w) {
        const double d = (double) (centre - value);
        double d2 = d * d;
        // Tiny deviations count half: the limits are the squares of 1/128 for alpha and 1/256 for
        // the colours. A red difference of 1/512 therefore adds 1/524288 times the weight instead
        // of 1/262144.
        if (d2 < limit)
            d2 *= 0.5;
        return d2 * w;
    };
    const FloatPixel centre = box.colour;
    const HistogramItem* item = items + box.firstItem;
    for (uint32_t i = 0; i < box.itemCount; ++i, ++item)
    {
        const double w = item->adjustedWeight;
        sums[0] += term(centre.a, item->colour.a, alphaLimit, w);
        sums[1] += term(centre.r, item->colour.r, colourLimit, w);
        sums[2] += term(centre.g, item->colour.g, colourLimit, w);
        sums[3] += term(centre.b, item->colour.b, colourLimit, w);
    }
    variance[0] = (float) (sums[0] * 0.25);
    variance[1] = (float) (sums[1] * 0.4375);
    variance[2] = (float) (sums[2] * 0.5625);
    variance[3] = (float) (sums[3] * 0.3125);
    return variance;
}

// Changes the histogram: the items end up reordered, with new sort values, colour weights and
// adjusted weights. May return fewer colours than wanted when no box is worth splitting.
std::unique_ptr<Palette> medianCut(ColourHistogram& histogram, uint32_t wantedColours, double errorLimit)
{
    HistogramItem* items = histogram.items.data();
    const uint32_t itemCount = (uint32_t) histogram.items.size();
    const uint32_t wanted = std::max<uint32_t>(wantedColours, 1);
    // Sized once for all boxes, so the references to boxes held during a split stay valid while
    // new ones are filled in.
    std::vector<MedianCutBox> boxes(wanted);

    MedianCutBox& first = boxes[0];
    first.firstItem = 0;
    first.itemCount = itemCount;
    double sum = 0.0;
    for (uint32_t i = 0; i < itemCount; ++i)
        sum += items[i].adjustedWeight;
    first.weightSum = sum;
    completeBox(items, first);

    uint32_t boxCount = 1;
    std::unique_ptr<Palette> subset;
    if (wanted >= 2)
    {
        // A snapshot at this size later supplies the centres for buildNearestMap: 256 colours give
        // 49, 16 give 7. For 2 or 3 colours the size equals wanted, the loop ends first and no
        // subset is made.
        const uint32_t subsetSize = (uint32_t) std::ceil(std::pow((float) wanted, 0.7f));
        while (boxCount < wanted)
        {
            if (boxCount == subsetSize)
                subset = paletteFromBoxes(items, boxes, boxCount);

            // The tolerance loosens as boxes are added, from little more than errorLimit to 9
            // times errorLimit when half of them exist.
            const double limit = errorLimit + ((double) boxCount / (double) wanted) * 16.0 * errorLimit;

            int best = -1;
            double bestScore = 0.0;
            for (uint32_t i = 0; i < boxCount; ++i)
            {
                const MedianCutBox& box = boxes[i];
                if (box.itemCount < 2)
                    continue;
                const float spread = std::max(std::max(box.variance[0], box.variance[1]),
                                              std::max(box.variance[2], box.variance[3]));
                double score = box.weightSum * spread;
                // A box with an outlier beyond the limit is raised in proportion, so a badly
                // represented colour can win over a heavier box.
                if (box.maximumError > limit)
                    score *= box.maximumError / limit;
                // Boxes whose score is zero, such as those holding one repeated colour, are never
                // chosen; if no other is left the cutting ends early.
                if (score > bestScore)
                {
                    bestScore = score;
                    best = (int) i;
                }
            }
            if (best < 0)
                break;

            MedianCutBox& box = boxes[(size_t) best];
            HistogramItem* base = items + box.firstItem;
            const uint32_t n = box.itemCount;

            // Channels r, g, b, a by variance, largest first; ties keep that order.
            int order[4] = { 1, 2, 3, 0 };
            std::stable_sort(order, order + 4, [&](int x, int y) { return box.variance[x] > box.variance[y]; });
            forItemBlocks(n, 8, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                {
                    const FloatPixel& c = base[i].colour;
                    const float c1 = channelOf(c, order[0]), c2 = channelOf(c, order[1]);
                    const float c3 = channelOf(c, order[2]), c4 = channelOf(c, order[3]);
                    // The channel with the largest variance goes into the upper 16 bits and so
                    // leads the order.
                    base[i].sortValue = ((uint32_t) (c1 * 65535.0f) << 16)
                                        | (uint32_t) ((c3 + c2 / 2.0f + c4 / 4.0f) * 65535.0f);
                }
            });

            // The median places: n = 7 gives item 3 alone, n = 8 gives items 3 and 4. Only these
            // need to be in their sorted place, so a full sort is avoided.
            const long long start = ((long long) n - 1) / 2;
            const long long length = (n & 1) ? 1 : 2;
            partialSortRange(base, n, start, length);
            const FloatPixel median = (n & 1) ? base[start].colour : weightedAverage(base + start, 2);

            // The weights item by item on the row engine; their sum in item order.
            forItemBlocks(n, 24, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                {
                    float delta = colourDifference(median, base[i].colour);
                    if (delta < 2.0f / 65536.0f)
                        delta /= 2.0f;
                    // Items far from the median pull harder on the split, and the root damps heavy
                    // ones: adjusted weight 3 gives factor 1, weight 15 gives 3.
                    const double weight = (double) std::sqrt(delta)
                                          * (std::sqrt(1.0 + (double) base[i].adjustedWeight) - 1.0);
                    base[i].colourWeight = (float) weight;
                }
            });
            double colourWeightTotal = 0.0;
            for (uint32_t i = 0; i < n; ++i)
                colourWeightTotal += base[i].colourWeight;
            const double half = colourWeightTotal / 2.0;

            // Reorders the items again, but their colour weights move with them, so half stays
            // valid. The kept weight can be summed only after this.
            const HistogramItem* split = selectHalfWeight(base, n, 0.0, half);
            const uint32_t position = split != nullptr ? (uint32_t) (split - base) : n - 1;
            // The item that passes half stays in the first box, yet at least one item is left for
            // the second. Colour weights 1, 1, 1, 3 have half 3; the sum passes it at item 3, and
            // keep is min(3, 4) = 3. A null split, as when all weights are zero, also gives n - 1.
            const uint32_t keep = std::min(n - 1, position + 1);

            double keptWeight = 0.0;
            for (uint32_t i = 0; i < keep; ++i)
                keptWeight += base[i].adjustedWeight;

            MedianCutBox& added = boxes[boxCount];
            added.firstItem = box.firstItem + keep;
            added.itemCount = n - keep;
            // Has to be taken before box.weightSum is overwritten below.
            added.weightSum = box.weightSum - keptWeight;
            box.itemCount = keep;
            box.weightSum = keptWeight;
            completeBoxes(items, box, added);
            ++boxCount;
        }
    }

    auto palette = paletteFromBoxes(items, boxes, boxCount);
    palette->subset = std::move(subset);

    for (uint32_t i = 0; i < boxCount; ++i)
    {
        const MedianCutBox& box = boxes[i];
        const FloatPixel& colour = palette->entries[i].colour;
        forItemBlocks(box.itemCount, 16, [&](size_t begin, size_t end) {
            for (size_t j = begin; j < end; ++j)
            {
                HistogramItem& item = items[box.firstItem + j];
                // Items their box colour represents badly gain weight for the next cut; a
                // difference of 4 would scale by the root of 2.
                item.adjustedWeight *= std::sqrt(1.0f + colourDifference(colour, item.colour) / 4.0f);
            }
        });
    }
    return palette;
}

// Each entry owns five sums: the four channels times weight, then the weight itself. An entry that
// attracted no weight keeps its colour, since there is no mean to move to, and its popularity
// drops to zero unless the flag keeps it.
void moveEntriesToMeans(Palette& palette, const std::vector<double>& sums, bool keepUnchosenPopularity)
{
    for (uint32_t i = 0; i < palette.count; ++i)
    {
        const double* s = sums.data() + (size_t) i * 5;
        PaletteEntry& entry = palette.entries[i];
        if (s[4] != 0.0)
        {
            entry.colour.a = (float) (s[0] / s[4]);
            entry.colour.r = (float) (s[1] / s[4]);
            entry.colour.g = (float) (s[2] / s[4]);
            entry.colour.b = (float) (s[3] / s[4]);
        }
        if (s[4] != 0.0 || !keepUnchosenPopularity)
            entry.popularity = (float) s[4];
    }
}

// One refinement step: assigns every item to its nearest entry, then moves the entries to the
// means. The error returned belongs to the palette as it was on entry, because the differences are
// measured before the move.
double voronoiIterate(ColourHistogram& histogram, Palette& palette, bool weightFeedback)
{
    const uint32_t count = palette.count;
    std::vector<double> sums((size_t) count * 5, 0.0);
    double totalError = 0.0;
    {
        // The searches on the row engine; the sums in item order.
        const auto map = buildNearestMap(palette);
        const size_t itemCount = histogram.items.size();
        std::vector<uint32_t> nearest(itemCount);
        std::vector<float> differences(itemCount);
        forItemBlocks(itemCount, 12 * (int64_t) std::max<uint32_t>(count, 1), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                nearest[i] = nearestSearch(*map, histogram.items[i].colour, &differences[i]);
        });
        for (size_t i = 0; i < itemCount; ++i)
        {
            HistogramItem& item = histogram.items[i];
            const float delta = differences[i];
            const uint32_t index = nearest[i];
            totalError += (double) (delta * item.perceptualWeight);
            double* s = sums.data() + (size_t) index * 5;
            const double w = item.perceptualWeight;
            s[0] += item.colour.a * w;
            s[1] += item.colour.r * w;
            s[2] += item.colour.g * w;
            s[3] += item.colour.b * w;
            s[4] += w;
            // Raises the weight of badly matched items: difference 3 with adjusted and perceptual
            // weight 1 each gives 2 * (1 + 1) = 4.
            if (weightFeedback)
                item.adjustedWeight = std::sqrt(1.0f + delta) * (item.adjustedWeight + item.perceptualWeight);
        }
    }
    moveEntriesToMeans(palette, sums, false);
    return totalError / histogram.totalPerceptualWeight;
}

// Entries below alpha 255/256 come first, and each group then runs from least to most popular. The
// swaps can change the order of opaque entries before the sort. Indices found earlier no longer
// fit afterwards.
void sortPaletteByPopularity(Palette& palette)
{
    auto& entries = palette.entries;
    size_t translucent = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].colour.a < 255.0f / 256.0f)
        {
            if (i != translucent)
                std::swap(entries[i], entries[translucent]);
            ++translucent;
        }
    }
    // Stable, so entries of equal popularity keep their order.
    auto byPopularity = [](const PaletteEntry& x, const PaletteEntry& y) { return x.popularity < y.popularity; };
    std::stable_sort(entries.begin(), entries.begin() + (long) translucent, byPopularity);
    std::stable_sort(entries.begin() + (long) translucent, entries.end(), byPopularity);
}

std::unique_ptr<Palette> findBestPalette(ColourHistogram& histogram, uint32_t wantedColours, int speed)
{
    std::unique_ptr<Palette> best;
    // Every histogram colour fits, so the items become the palette unchanged and no search is
    // needed.
    if (histogram.items.size() <= wantedColours)
    {
        best = std::make_unique<Palette>();
        best->entries.resize(histogram.items.size());
        for (size_t i = 0; i < histogram.items.size(); ++i)
        {
            best->entries[i].colour = histogram.items[i].colour;
            best->entries[i].popularity = histogram.items[i].perceptualWeight;
        }
        sortPaletteByPopularity(*best);
        return best;
    }

    // Speed 3 allows 29 trials. A speed of 7 or more makes this negative, but the loop body still
    // runs once.
    int trials = 56 - 9 * speed;
    double leastError = 1e20;
    uint32_t request = wantedColours;
    do
    {
        // The first limit is enormous, so the first cut goes by variance alone; later ones are
        // tied to the best error, with a floor for very small errors.
        auto candidate = medianCut(histogram, request, std::max(leastError, 90.0 / 65536.0) * 1.2);
        const double error = voronoiIterate(histogram, *candidate, true);
        if (best == nullptr || error < leastError || (error == 0.0 && candidate->count < request))
        {
            best = std::move(candidate);
            leastError = error;
            // If a cut yields 40 colours of 64, the next asks for 41, as more could not be used.
            request = std::min(request, (uint32_t) best->count + 1);
            trials -= 1;
        }
        else
        {
            forItemBlocks(histogram.items.size(), 4, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                {
                    HistogramItem& item = histogram.items[i];
                    // A failed trial pulls the weights halfway back to the perceptual ones,
                    // undoing part of the feedback that led astray. It also costs 6 or 9 trials
                    // instead of 1.
                    item.adjustedWeight = (item.adjustedWeight + item.perceptualWeight) / 2.0f;
                }
            });
            trials -= error > 4.0 * leastError ? 9 : 6;
        }
    } while (trials > 0);

    // Speed 3 gives 5 + 12 = 17 steps at most, speed 8 none. These run without feedback and stop
    // once the error hardly changes.
    const int steps = (8 - speed) + (8 - speed) * (8 - speed) / 2;
    const double stopDifference = std::ldexp(1.0, -(23 - speed));
    double previous = 1e20;
    for (int i = 0; i < steps; ++i)
    {
        const double error = voronoiIterate(histogram, *best, false);
        if (std::fabs(previous - error) < stopDifference)
            break;
        previous = error;
    }

    // Sorted last, since each refinement step rewrites the popularity of the entries.
    sortPaletteByPopularity(*best);
    return best;
}
