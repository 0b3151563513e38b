/*
 * Turns an image into a halftone by comparing its colours with a tiled, rotated square of
 * thresholds. buildHalftoneThresholds samples a spot function over one n by n cell and converts
 * the results to bytes. halftoneScreen places every pixel in that tiling and replaces each colour
 * with the weighted share of nearby thresholds that lie below it. For large enough images those
 * shares are first tabulated for every window start and colour value, and both routes must give
 * equal sums.
 */
#include "imaging/Halftone.h"

#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Falls from 1 at the centre through 0 on the unit circle to -1 in the corners.
double spotRound(double x, double y)
{
    return 1.0 - (x * x + y * y);
}

// Ignores x, so equal values form rows. The middle row is 0 and therefore gets the lowest
// thresholds.
double spotLine(double, double y)
{
    return std::fabs(y);
}

// Grows from 0 at the centre to 1 in the corners. Both branches give 0.5 at d = 1, so the surface
// has no step there.
double spotDiamond(double x, double y)
{
    const double d = std::fabs(x) + std::fabs(y);
    if (d <= 1.0)
        return d * d / 2.0;
    return (2.0 * d * d - 4.0 * (d - 1.0) * (d - 1.0)) / 4.0;
}

// The inner diamond gives values of 0 or more and the outer part stays below 0, so after ranking
// every outer cell has its place before the inner ones.
double spotEuclideanDot(double x, double y)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax + ay <= 1.0)
        return 1.0 - (x * x + y * y);
    return (ax - 1.0) * (ax - 1.0) + (ay - 1.0) * (ay - 1.0) - 1.0;
}

// Uses a round dot near the centre, a stretched diamond between the two limits and a round hole at
// the corners. The factor 0.76 makes the value fall more slowly along y than along x.
double spotPsDiamond(double x, double y)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double s = ax + ay;
    if (s <= 0.75)
        return 1.0 - (x * x + y * y);
    if (s <= 1.23)
        return 1.0 - (0.76 * ay + ax);
    return (ay - 1.0) * (ay - 1.0) + (ax - 1.0) * (ax - 1.0) - 1.0;
}

// spotIndex is a position in this table, so reordering entries changes what a caller's index
// selects. The last field chooses between thresholds taken from the value and thresholds taken
// from the rank.
const HalftoneSpotFunction halftoneSpotFunctions[kHalftoneSpotFunctionCount] = {
    { "Round", spotRound, false },
    { "Line", spotLine, false },
    { "Diamond", spotDiamond, true },
    { "PS Square (Euclidean Dot)", spotEuclideanDot, false },
    { "PS Diamond", spotPsDiamond, true },
};

int compareSpotValues(const void* a, const void* b)
{
    const double va = static_cast<const HalftoneCell*>(a)->value;
    const double vb = static_cast<const HalftoneCell*>(b)->value;
    return va < vb ? -1 : (va > vb ? 1 : 0);
}

// Returns n x n thresholds in row-major order as a raw array that the caller must release with
// delete[]. halftoneScreen hands it straight to a unique_ptr.
uint8_t* buildHalftoneThresholds(int spotIndex, int n)
{
    n = std::max(n, 1);
    const size_t cellCount = (size_t) n * (size_t) n;
    std::unique_ptr<uint8_t[]> thresholds(new uint8_t[cellCount]());
    // A single cell keeps threshold 0. Going on would divide by n - 1, which is zero here.
    if (n == 1)
        return thresholds.release();

    if (spotIndex < 0 || spotIndex >= kHalftoneSpotFunctionCount)
        spotIndex = 0;
    const HalftoneSpotFunction& spot = halftoneSpotFunctions[spotIndex];

    std::vector<HalftoneCell> cells(cellCount);
    for (int i = 0; i < n; ++i)
    {
        // Spreads the indexes over -1 to 1 with both ends included. For n = 5 the positions are
        // -1, -0.5, 0, 0.5 and 1.
        const double y = ((double) i / (double) (n - 1) - 0.5) * 2.0;
        for (int j = 0; j < n; ++j)
        {
            const double x = ((double) j / (double) (n - 1) - 0.5) * 2.0;
            const double value = std::min(1.0, std::max(-1.0, spot.function(x, y)));
            cells[(size_t) i * (size_t) n + (size_t) j] = { value, i * n + j };
        }
    }

    // Here the shape of the function sets the tone directly: 0.5 gives threshold 127 and 1 gives
    // 254.
    if (spot.thresholdsByValue)
    {
        // Negative spot values give threshold 0 rather than wrapping around the byte.
        for (const HalftoneCell& cell : cells)
            thresholds[(size_t) cell.index] = (uint8_t) std::max(0, (int) (cell.value * 254.0));
        return thresholds.release();
    }

    // Stable, so cells of equal value keep their row-major order.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const HalftoneCell& a, const HalftoneCell& b) { return compareSpotValues(&a, &b) < 0; });
    // Ranks spread the thresholds evenly whatever the function's shape. With 16 cells the first
    // gets 0 and the last 239. The result never reaches 255, so a full colour value passes every
    // threshold.
    for (size_t k = 0; k < cellCount; ++k)
        thresholds[(size_t) cells[k].index] = (uint8_t) ((uint64_t) k * 255u / cellCount);
    return thresholds.release();
}

void halftoneScreen(const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, int quality, int style, int spotIndex,
                    int angle, float dotSize)
{
    if (src.data == nullptr || dst.data == nullptr)
        return;
    quality = std::max(quality, 1);

    // Style 0 uses the caller's angle, style 3 uses 45 degrees for all colours, and other styles
    // turn each colour differently.
    int angles[3] = { angle, angle, angle };
    if (style == 3)
        angles[0] = angles[1] = angles[2] = 45;
    else if (style != 0)
    {
        angles[0] = 15;
        angles[1] = 75;
        angles[2] = 0;
    }
    // With one angle the three colours share the same window, so a single pass can sum them
    // together.
    const bool singleAngle = style == 0 || style == 3;

    // The pattern repeats after n cells, and a pixel step is quality cells. Quality 4 with dot
    // size 2.5 gives n = 10. Sizes below 1 count as 1, so n is never less than quality.
    const int n = std::max(1, (int) std::round((float) quality * std::max(1.0f, std::fabs(dotSize))));
    const std::unique_ptr<uint8_t[]> thresholds(buildHalftoneThresholds(spotIndex, n));
    const uint8_t* matrix = thresholds.get();

    const int w = quality / 2;
    const int span = 2 * w + 1;
    // The weights form a tent, highest in the middle. With w = 2 they run 1, 2, 3, 2, 1 along each
    // axis, multiplied together and by 255.
    std::vector<uint32_t> weights((size_t) span * (size_t) span);
    for (int dy = -w; dy <= w; ++dy)
        for (int dx = -w; dx <= w; ++dx)
            weights[(size_t) ((dy + w) * span + dx + w)] =
                (uint32_t) ((w + 1 - std::abs(dy)) * (w + 1 - std::abs(dx)) * 255);
    // All weights add up to 255 times this number, so a window passed in full gives exactly 255.
    // For w = 2 that is 20655 / 81. The 32-bit sums hold up to w = 63.
    const uint32_t divisor = (uint32_t) ((w + 1) * (w + 1) * (w + 1) * (w + 1));

    float cosines[3], sines[3];
    for (int c = 0; c < 3; ++c)
    {
        const float theta = (float) (angles[c] * 3.14159265358979323846 / 180.0);
        cosines[c] = std::cos(theta);
        sines[c] = std::sin(theta);
    }

    // The cast truncates towards zero, so negative fractions need one step down: -2.5 becomes -2
    // and then -3.
    auto floorOf = [](double v) {
        long t = (long) v;
        return (double) t > v ? t - 1 : t;
    };
    // Non-negative remainder by n without an integer division: the quotient
    // from a reciprocal multiply, corrected by one step when it is off.
    const double inverseN = 1.0 / (double) n;
    // For n = 10, v = -3 has quotient -1 and remainder 7, which keeps the tiling unbroken on the
    // negative side of the rotation.
    auto wrap = [n, inverseN, &floorOf](long v) {
        long r = v - floorOf((double) v * inverseN) * n;
        if (r < 0)
            r += n;
        else if (r >= n)
            r -= n;
        return (int) r;
    };
    // Every pixel of dst is written; positions outside src read as 0 and so
    // come out as 0 in all four bytes.
    const int width = std::min(src.width, dst.width);
    const int height = std::min(src.height, dst.height);
    for (int i = 0; i < dst.height; ++i)
    {
        // Clears only what the screening loop leaves unwritten: the tail of a shared row, or a
        // whole row below the source.
        const int from = i < height ? width : 0;
        std::fill(dst.rowPointer(i) + (size_t) 4 * (size_t) from, dst.rowPointer(i) + (size_t) 4 * (size_t) dst.width,
                  (uint8_t) 0);
    }
    const int channelCount = singleAngle ? 1 : 3;

    // A pixel's sum depends only on where its window starts in the matrix and
    // on its value: for every start, the sums of the weights whose threshold
    // is below each value, built once when that is less work than the pixels'
    // own window sums.
    const size_t origins = (size_t) n * (size_t) n;
    const int64_t cellWork = (int64_t) span * span;
    // The limit of 4096 starts keeps the table within 4 MiB. Building it must also cost less than
    // a quarter of the direct sums. With n = 4, a span of 5 and one angle, that takes at least 720
    // pixels.
    const bool tabled = origins <= 4096
                        && (int64_t) origins * (cellWork + 256) * 4 < (int64_t) width * height * channelCount * cellWork;
    std::vector<uint32_t> below(tabled ? origins * 256 : 0);
    if (tabled)
        parallelRows(0, n, (int64_t) n * (cellWork + 256), [&](int firstRow, int endRow) {
            for (int r0 = firstRow; r0 < endRow; ++r0)
                for (int c0 = 0; c0 < n; ++c0)
                {
                    // Collects the weights of one window by threshold, so that a single running
                    // sum then answers all 256 colour values.
                    uint32_t histogram[256] = {};
                    const uint32_t* weight = weights.data();
                    for (int dy = 0, r = r0; dy < span; ++dy, r = r + 1 == n ? 0 : r + 1)
                        for (int dx = 0, c = c0; dx < span; ++dx, ++weight, c = c + 1 == n ? 0 : c + 1)
                            histogram[matrix[(size_t) r * (size_t) n + (size_t) c]] += *weight;
                    uint32_t* sums = below.data() + ((size_t) r0 * (size_t) n + (size_t) c0) * 256;
                    uint32_t sum = 0;
                    // The sum is stored before its own bin is added, which matches the strict
                    // comparison of the direct route. Value 0 therefore gives 0.
                    for (int v = 0; v < 256; ++v)
                    {
                        sums[v] = sum; // thresholds t < v
                        sum += histogram[v];
                    }
                }
        });

    parallelRows(0, height, (int64_t) width * (tabled ? 8 : span * span) * channelCount, [&](int firstRow, int endRow) {
        std::vector<int> rowIndex((size_t) span), columnIndex((size_t) span);
        for (int i = firstRow; i < endRow; ++i)
        {
            const uint8_t* in = src.rowPointer(i);
            uint8_t* out = dst.rowPointer(i);
            const double y = (double) quality * i;
            for (int j = 0; j < width; ++j, in += 4, out += 4)
            {
                const double x = (double) quality * j;
                const uint8_t alpha = in[0];
                const uint8_t values[3] = { in[1], in[2], in[3] };
                uint32_t sums[3] = { 0, 0, 0 };
                for (int c = 0; c < channelCount; ++c)
                {
                    // Rotates the pixel position into the screen's axes and rounds it to the
                    // nearest cell.
                    const long u = floorOf(x * cosines[c] + y * sines[c] + 0.5);
                    const long v = floorOf(y * cosines[c] - x * sines[c] + 0.5);
                    // Steps back by w to the window's first cell, where the first weight applies.
                    // At angle 0 with quality 4 and n = 10, pixel column 2 and row 1 give column 6
                    // and row 2.
                    int row = wrap(v - w), column = wrap(u - w);
                    if (tabled)
                    {
                        const uint32_t* table = below.data() + ((size_t) row * (size_t) n + (size_t) column) * 256;
                        if (singleAngle)
                        {
                            sums[0] = table[values[0]];
                            sums[1] = table[values[1]];
                            sums[2] = table[values[2]];
                        }
                        else
                            sums[c] = table[values[c]];
                        continue;
                    }
                    // Wrapped indexes are worked out once per window, which keeps the inner loops
                    // free of edge tests. The span can exceed n by one, as with quality 4 and n =
                    // 4, and then the first cell is counted again at the end.
                    for (int d = 0; d < span; ++d)
                    {
                        rowIndex[(size_t) d] = row * n;
                        columnIndex[(size_t) d] = column;
                        if (++row == n)
                            row = 0;
                        if (++column == n)
                            column = 0;
                    }
                    const uint32_t* weight = weights.data();
                    if (singleAngle)
                    {
                        const uint32_t v0 = values[0], v1 = values[1], v2 = values[2];
                        for (int dy = 0; dy < span; ++dy)
                        {
                            const uint8_t* cells = matrix + rowIndex[(size_t) dy];
                            for (int dx = 0; dx < span; ++dx, ++weight)
                            {
                                const uint32_t t = cells[columnIndex[(size_t) dx]];
                                const uint32_t wt = *weight;
                                // Subtracting a true comparison from zero sets all bits and a
                                // false one none, so the weight is kept or dropped without a
                                // branch.
                                sums[0] += wt & (0u - (uint32_t) (t < v0));
                                sums[1] += wt & (0u - (uint32_t) (t < v1));
                                sums[2] += wt & (0u - (uint32_t) (t < v2));
                            }
                        }
                    }
                    else
                    {
                        // Each colour has its own angle here, so this window serves only channel
                        // c.
                        const uint32_t vc = values[c];
                        uint32_t sum = 0;
                        for (int dy = 0; dy < span; ++dy)
                        {
                            const uint8_t* cells = matrix + rowIndex[(size_t) dy];
                            for (int dx = 0; dx < span; ++dx, ++weight)
                                sum += *weight & (0u - (uint32_t) (cells[columnIndex[(size_t) dx]] < vc));
                        }
                        sums[c] = sum;
                    }
                }
                out[0] = alpha;
                out[1] = (uint8_t) (sums[0] / divisor);
                out[2] = (uint8_t) (sums[1] / divisor);
                out[3] = (uint8_t) (sums[2] / divisor);
            }
        }
    });
}
