#include "imaging/OilPaint.h"

#include "core/Helpers.h"
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/RandomNumbers.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Runs [first, last] of brush values >= 128 in each row of the brush cell.
struct BrushRuns
{
    std::vector<std::vector<std::pair<int, int>>> rows;

    BrushRuns(const SxImageAlphaByte& cell)
    {
        rows.resize((size_t) cell.height);
        for (int j = 0; j < cell.height; ++j)
        {
            const uint8_t* p = cell.rowPointer(j);
            int i = 0;
            while (i < cell.width)
            {
                if (p[i] < 128)
                {
                    ++i;
                    continue;
                }
                const int first = i;
                while (i < cell.width && p[i] >= 128)
                    ++i;
                rows[(size_t) j].push_back({ first, i - 1 });
            }
        }
    }
};

// The luminance histogram of one window: per bin the pixel count and the sums
// of R, G and B (one 16-byte record), a bit set for every bin in use, and
// the largest count (recomputed only after the largest bin lost a pixel).
struct LuminanceHistogram
{
    alignas(16) int32_t bin[256][4];
    uint64_t occupied[4];
    int largest;
    bool largestStale;
    // Weighted terms (w, w * meanR, w * meanG, w * meanB) of the bins, valid for
    // termLargest and for every bin not marked in `changed`.
    alignas(16) float term[256][4];
    uint64_t changed[4];
    int termLargest;

    void clear()
    {
        std::memset(bin, 0, sizeof(bin));
        std::memset(occupied, 0, sizeof(occupied));
        std::memset(changed, 0, sizeof(changed));
        largest = 0;
        largestStale = false;
        termLargest = -1;
    }

    // pixel: the A, R, G, B bytes read as one word.
    void add(int lum, uint32_t pixel) { update<1>(lum, pixel); }
    void remove(int lum, uint32_t pixel) { update<-1>(lum, pixel); }

    // Count +-1 and sums +- R, G, B of one bin; keeps the occupancy bits, the
    // largest count (or marks it stale) and the changed bits.
    template <int Sign>
    void update(int lum, uint32_t pixel)
    {
        int32_t* b = bin[lum];
        const int c = b[0];
        const uint64_t bit = (uint64_t) 1 << (lum & 63);
        if (Sign > 0)
        {
            if (c == 0)
                occupied[lum >> 6] |= bit;
            if (c + 1 > largest)
                largest = c + 1;
        }
        else
        {
            if (c == 1)
                occupied[lum >> 6] &= ~bit;
            if (c == largest)
                largestStale = true;
        }
        changed[lum >> 6] |= bit;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128((int) ((pixel & 0xFFFFFF00u) | 1u));
        const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        __m128i* record = reinterpret_cast<__m128i*>(b);
        const __m128i old = _mm_load_si128(record);
        _mm_store_si128(record, Sign > 0 ? _mm_add_epi32(old, lanes) : _mm_sub_epi32(old, lanes));
#else
        b[0] = c + Sign;
        b[1] += Sign * (int32_t) ((pixel >> 8) & 255u);
        b[2] += Sign * (int32_t) ((pixel >> 16) & 255u);
        b[3] += Sign * (int32_t) (pixel >> 24);
#endif
    }
};

// The bins in use, in ascending order, and the largest count among them.
inline int occupiedBins(LuminanceHistogram& hist, int* bins, int& largest)
{
    int n = 0;
    for (int word = 0; word < 4; ++word)
    {
        uint64_t bits = hist.occupied[word];
        while (bits != 0)
        {
            bins[n++] = word * 64 + __builtin_ctzll(bits);
            bits &= bits - 1;
        }
    }
    if (hist.largestStale)
    {
        int m = 0;
        for (int i = 0; i < n; ++i)
            m = hist.bin[bins[i]][0] > m ? hist.bin[bins[i]][0] : m;
        hist.largest = m;
        hist.largestStale = false;
    }
    largest = hist.largest;
    return n;
}

inline void storeColour(const float* acc, float total, uint8_t* out)
{
    for (int ch = 0; ch < 3; ++ch)
    {
        const int v = (int) (acc[ch] / total);
        out[1 + ch] = (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

// Mean colour of the bins weighted by (count / M)^8, summed in ascending bin
// order; the mean of a bin is the integer quotient sum / count, computed in
// Real (exact for the window sizes each caller passes). Empty bins would add
// a weight of exactly 0 and are skipped.
template <typename Real>
void weightedColourScalar(LuminanceHistogram& hist, uint8_t* out)
{
    int bins[256];
    int largest = 0;
    const int n = occupiedBins(hist, bins, largest);
    float total = 0.000001f;
    float acc[3] = { 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < n; ++i)
    {
        const int32_t* b = hist.bin[bins[i]];
        float w = (float) b[0] / (float) largest;
        w = w * w;
        w = w * w;
        w = w * w;
        total += w;
        for (int ch = 0; ch < 3; ++ch)
            acc[ch] += w * (float) (int32_t) ((Real) b[1 + ch] / (Real) b[0]);
    }
    storeColour(acc, total, out);
}

// The same for windows of fewer than 4096 pixels, where single-precision
// quotients truncate to the exact integer quotients (counts below 2^12, sums
// below 2^24); with SSE2 the terms of bins that did not change are reused.
void weightedColourSmall(LuminanceHistogram& hist, uint8_t* out)
{
    int bins[256];
    int largest = 0;
    const int n = occupiedBins(hist, bins, largest);
#if defined(__SSE2__)
    // Lanes: total, R, G, B. Each lane is the same single-precision chain as
    // the scalar form; the terms of bins that did not change are reused.
    const __m128 m = _mm_set_ss((float) largest);
    const __m128 firstLane = _mm_castsi128_ps(_mm_set_epi32(0, 0, 0, -1));
    const __m128 one = _mm_set_ss(1.0f);
    auto refresh = [&](int k) {
        const __m128i record = _mm_load_si128(reinterpret_cast<const __m128i*>(hist.bin[k]));
        const __m128 values = _mm_cvtepi32_ps(record);
        // Divisors: M for the count, the count for the three sums.
        const __m128 count = _mm_shuffle_ps(values, values, 0);
        const __m128 divisor = _mm_or_ps(_mm_and_ps(firstLane, m), _mm_andnot_ps(firstLane, count));
        const __m128 q = _mm_div_ps(values, divisor);
        const __m128 means = _mm_cvtepi32_ps(_mm_cvttps_epi32(q));
        __m128 w = _mm_mul_ss(q, q);
        w = _mm_mul_ss(w, w);
        w = _mm_mul_ss(w, w);
        w = _mm_shuffle_ps(w, w, 0);
        const __m128 factors = _mm_or_ps(_mm_and_ps(firstLane, one), _mm_andnot_ps(firstLane, means));
        _mm_store_ps(hist.term[k], _mm_mul_ps(w, factors));
    };
    if (largest != hist.termLargest)
    {
        for (int i = 0; i < n; ++i)
            refresh(bins[i]);
        hist.termLargest = largest;
    }
    else
    {
        for (int word = 0; word < 4; ++word)
        {
            uint64_t bits = hist.changed[word] & hist.occupied[word];
            while (bits != 0)
            {
                refresh(word * 64 + __builtin_ctzll(bits));
                bits &= bits - 1;
            }
        }
    }
    std::memset(hist.changed, 0, sizeof(hist.changed));

    __m128 acc = _mm_set_ps(0.0f, 0.0f, 0.0f, 0.000001f);
    for (int i = 0; i < n; ++i)
        acc = _mm_add_ps(acc, _mm_load_ps(hist.term[bins[i]]));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, acc);
    storeColour(lanes + 1, lanes[0], out);
#else
    weightedColourScalar<float>(hist, out);
#endif
}

// The filter with the brush already resampled to (r + 1) x (r + 1).
// The window of a pixel is rows max(0, y - half) .. min(h, y + half + 1) - 1
// and likewise for columns; the brush cell sits at the window's top-left.
// Along a row the histogram is updated by the difference of the brush runs
// of two neighbouring windows.
void filterWithCell(SxImageRgbaBytes& image, const SxImageAlphaByte& cell, int r)
{
    const int w = image.width;
    const int h = image.height;
    const int half = r / 2;
    const BrushRuns runs(cell);

    SxRef<SxImageRgbaBytes> copy(image.clone());
    const uint32_t* px = reinterpret_cast<const uint32_t*>(copy->data);
    std::vector<uint8_t> lumPlane((size_t) w * (size_t) h);
    const uint8_t* lum = lumPlane.data();
    parallelSpans(lumPlane.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const uint8_t* p = copy->data + 4 * i;
            lumPlane[i] = (uint8_t) (int) (0.2126 * p[1] + 0.7152 * p[2] + 0.0722 * p[3]);
        }
    });

    // Every row starts its histogram afresh: rows go to bands as they come.
    const bool small = (long long) (r + 1) * (r + 1) < 4096;
    parallelRows(0, h, (int64_t) w * (r + 1) * 4, [&](int firstRow, int endRow) {
        auto histogram = std::make_unique<LuminanceHistogram>();
        LuminanceHistogram& hist = *histogram;
        for (int y = firstRow; y < endRow; ++y)
        {
            const int top = maxInt(0, y - half);
            const int rowsInWindow = minInt(h, y + half + 1) - top;
            hist.clear();

            auto addSpan = [&](int j, int from, int to) {
                const size_t rowStart = (size_t) (top + j) * (size_t) w;
                for (int c = from; c <= to; ++c)
                    hist.add(lum[rowStart + (size_t) c], px[rowStart + (size_t) c]);
            };
            auto removeSpan = [&](int j, int from, int to) {
                const size_t rowStart = (size_t) (top + j) * (size_t) w;
                for (int c = from; c <= to; ++c)
                    hist.remove(lum[rowStart + (size_t) c], px[rowStart + (size_t) c]);
            };

            int left = 0;
            int columns = minInt(w, half + 1);
            for (int j = 0; j < rowsInWindow; ++j)
                for (const auto& run : runs.rows[(size_t) j])
                    if (run.first < columns)
                        addSpan(j, left + run.first, left + minInt(run.second, columns - 1));

            uint8_t* out = image.rowPointer(y);
            for (int x = 0;;)
            {
                if (small)
                    weightedColourSmall(hist, out + 4 * x);
                else
                    weightedColourScalar<double>(hist, out + 4 * x);
                if (++x >= w)
                    break;

                const int newLeft = maxInt(0, x - half);
                const int newColumns = minInt(w, x + half + 1) - newLeft;
                if (newLeft == left + 1 && newColumns == columns)
                {
                    // Inside the image the window and its brush move one column right.
                    for (int j = 0; j < rowsInWindow; ++j)
                    {
                        const size_t rowStart = (size_t) (top + j) * (size_t) w + (size_t) left;
                        for (const auto& run : runs.rows[(size_t) j])
                        {
                            if (run.first >= columns)
                                break;
                            const size_t gone = rowStart + (size_t) run.first;
                            const size_t come = rowStart + (size_t) minInt(run.second, columns - 1) + 1;
                            hist.remove(lum[gone], px[gone]);
                            hist.add(lum[come], px[come]);
                        }
                    }
                }
                else
                {
                    for (int j = 0; j < rowsInWindow; ++j)
                        for (const auto& run : runs.rows[(size_t) j])
                        {
                            // Old and new absolute column spans of this run (empty when first > last).
                            const int p = left + run.first;
                            const int q = run.first < columns ? left + minInt(run.second, columns - 1) : p - 1;
                            const int pn = newLeft + run.first;
                            const int qn = run.first < newColumns ? newLeft + minInt(run.second, newColumns - 1) : pn - 1;
                            if (p > q)
                            {
                                addSpan(j, pn, qn);
                                continue;
                            }
                            if (pn > qn)
                            {
                                removeSpan(j, p, q);
                                continue;
                            }
                            removeSpan(j, p, minInt(q, pn - 1));
                            removeSpan(j, maxInt(p, qn + 1), q);
                            addSpan(j, pn, minInt(qn, p - 1));
                            addSpan(j, maxInt(pn, q + 1), qn);
                        }
                }
                left = newLeft;
                columns = newColumns;
            }
        }
    });
}

// trunc(radius), 0 for NaN and below; capped where it could overflow the
// window arithmetic (far beyond any image side, so results do not change).
int brushRadius(float radius)
{
    constexpr float kMaxRadius = (float) (1 << 30);
    return radius > 0.0f ? (int) std::min(radius, kMaxRadius) : 0;
}
}

void weightedOilPaintFilter(SxImageRgbaBytes& image, const SxImageAlphaByte* brush, float radius)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 || brush == nullptr
        || brush->data == nullptr || brush->width <= 0 || brush->height <= 0)
        return;
    const int r = brushRadius(radius);
    // Windows are clipped to the image, so no more of the brush cell than the
    // image's size is ever read: only that corner of it is made (a stored size
    // far out of range would otherwise ask for a cell of terabytes).
    SxImageAlphaByte cell(minInt(r + 1, image.width), minInt(r + 1, image.height));
    float from[4] = { 0.0f, 0.0f, (float) (brush->width - 1), (float) (brush->height - 1) };
    float to[4] = { 0.0f, 0.0f, (float) r, (float) r };
    resampleAlphaImage(cell, *brush, from, to, 1);
    filterWithCell(image, cell, r);
}

void weightedOilPaintThreaded(SxImageRgbaBytes& image, const SxImageAlphaByte* brush, float radius)
{
    // Every row's windows are clipped to the image alone and rows go to the
    // row engine's bands, so one pass gives what the two padded halves give.
    weightedOilPaintFilter(image, brush, radius);
}

void scatterMaskPixels(SxImageAlphaByte& mask, int seed, float radius)
{
    seedToolkitRandom(seed);
    const int w = mask.width;
    const int h = mask.height;
    if (mask.data == nullptr || w <= 0 || h <= 0)
        return;
    const double pi = 3.141592653589793;
    // The targets of a block of rows are drawn in bands (three numbers per
    // pixel, each band from the generator state at its first pixel); the
    // copies then run in scan order, since a pixel may pass on a value that an
    // earlier pixel of its neighbourhood has just written.
    const int64_t start = toolkitRandomState();
    constexpr int kBlockRows = 256;
    std::vector<int32_t> targets((size_t) w * (size_t) std::min(h, kBlockRows));
    for (int block = 0; block < h; block += kBlockRows)
    {
        const int blockEnd = minInt(h, block + kBlockRows);
        parallelRows(block, blockEnd, (int64_t) w * 16, [&](int y0, int y1) {
            int64_t state = advanceRandomState(start, (uint64_t) 3 * (uint64_t) w * (uint64_t) y0);
            for (int y = y0; y < y1; ++y)
            {
                int32_t* target = targets.data() + (size_t) (y - block) * (size_t) w;
                for (int x = 0; x < w; ++x)
                {
                    const float a = randomFloatAt(state);
                    const float b = randomFloatAt(state);
                    const float d = randomFloatAt(state);
                    const float angle = (float) ((double) a * 2.0 * pi - pi);
                    const int dx = (int) std::floor((b * radius * 2.0f - radius) * std::sin(angle));
                    const int dy = (int) std::floor((d * radius * 2.0f - radius) * std::cos(angle));
                    const int tx = x + dx;
                    const int ty = y + dy;
                    target[x] = tx >= 0 && ty >= 0 && tx < w && ty < h ? ty * w + tx : -1;
                }
            }
        });
        uint8_t* data = mask.data;
        const int32_t* target = targets.data();
        const size_t first = (size_t) block * (size_t) w, count = (size_t) (blockEnd - block) * (size_t) w;
        for (size_t i = 0; i < count; ++i)
            if (target[i] >= 0)
                data[target[i]] = data[first + i];
    }
    setToolkitRandomState(advanceRandomState(start, (uint64_t) 3 * (uint64_t) w * (uint64_t) h));
}
