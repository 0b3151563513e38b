#include "imaging/Median.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlurSupport.h"
#include "imaging/HalfImagePieces.h"
#include "imaging/MedianFilterAlphaThread.h"
#include "imaging/MedianFilterColorThread.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <vector>

namespace
{
// Bytes of one column histogram (coarse and fine level, 32-bit counts); the
// stripe width follows from the budget in these units.
constexpr size_t kColumnHistogramBytes = (16 + 256) * 4;

inline int clampIndex(int v, int last)
{
    return v < 0 ? 0 : (v > last ? last : v);
}

template <typename HT, int LANES>
inline void addLanes(HT* __restrict to, const HT* __restrict from)
{
    for (int q = 0; q < LANES; ++q)
        to[q] = (HT) (to[q] + from[q]);
}

template <typename HT, int LANES>
inline void subLanes(HT* __restrict to, const HT* __restrict from)
{
    for (int q = 0; q < LANES; ++q)
        to[q] = (HT) (to[q] - from[q]);
}

template <typename HT, int LANES>
inline void addLanesTimes(HT* __restrict to, const HT* __restrict from, int times)
{
    const HT m = (HT) times;
    for (int q = 0; q < LANES; ++q)
        to[q] = (HT) (to[q] + from[q] * m);
}

// The first bin at which the running sum of the 16 counts exceeds t, and
// (in below) the sum of the bins before it. Branch-free: the median's bin
// changes from sample to sample, which defeats branch prediction.
template <typename HT>
inline int findBin(const HT* h, int t, int& below)
{
    int sum = 0;
    int count = 0;
    int last = 0;
    for (int k = 0; k < 16; ++k)
    {
        sum += (int) h[k];
        const int inside = sum <= t ? 1 : 0;
        count += inside;
        last = inside ? sum : last;
    }
    below = last;
    return count < 15 ? count : 15;
}

#if defined(__SSE2__)
// 16-bit counts: prefix sums of the 16 bins in two registers; the bins whose
// prefix is at most t are the first `count` ones (the prefix never falls).
template <>
inline int findBin<uint16_t>(const uint16_t* h, int t, int& below)
{
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 8));
    a = _mm_add_epi16(a, _mm_slli_si128(a, 2));
    b = _mm_add_epi16(b, _mm_slli_si128(b, 2));
    a = _mm_add_epi16(a, _mm_slli_si128(a, 4));
    b = _mm_add_epi16(b, _mm_slli_si128(b, 4));
    a = _mm_add_epi16(a, _mm_slli_si128(a, 8));
    b = _mm_add_epi16(b, _mm_slli_si128(b, 8));
    const __m128i top = _mm_shufflehi_epi16(a, 0xFF);
    b = _mm_add_epi16(b, _mm_unpackhi_epi64(top, top));
    const __m128i limit = _mm_set1_epi16((short) (uint16_t) t);
    const __m128i zero = _mm_setzero_si128();
    const __m128i insideA = _mm_cmpeq_epi16(_mm_subs_epu16(a, limit), zero);
    const __m128i insideB = _mm_cmpeq_epi16(_mm_subs_epu16(b, limit), zero);
    const unsigned mask = (unsigned) _mm_movemask_epi8(_mm_packs_epi16(insideA, insideB));
    const int count = __builtin_ctz(~mask);
    alignas(16) uint16_t prefix[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(prefix), a);
    _mm_store_si128(reinterpret_cast<__m128i*>(prefix + 8), b);
    below = count > 0 ? (int) prefix[count - 1] : 0;
    return count < 15 ? count : 15;
}
#endif

// to += the sum of the histograms of columns first..last, each column index
// clamped into 0..n-1 (edge replication). Column m sits at base + m * step.
template <typename HT, int LANES>
void addColumnsClamped(HT* to, const HT* base, size_t step, int first, int last, int n)
{
    if (first < 0)
    {
        const int copies = (last < 0 ? last : -1) - first + 1;
        addLanesTimes<HT, LANES>(to, base, copies);
        first = 0;
    }
    const int midEnd = last < n - 1 ? last : n - 1;
    for (int m = first; m <= midEnd; ++m)
        addLanes<HT, LANES>(to, base + (size_t) m * step);
    if (last > n - 1)
    {
        const int from = first > n ? first : n;
        addLanesTimes<HT, LANES>(to, base + (size_t) (n - 1) * step, last - from + 1);
    }
}

// Two-level histogram median (per-column histograms updated row by row, a
// window histogram updated column by column). CN is the channel count, or 0
// for a count known only at run time; PS the bytes from one pixel to the
// next (0: CN), so that the channels filtered may be some of a pixel's. HT
// holds counts up to (2r + 1)^2.
template <typename HT, int CN, int PS = 0>
void medianCore(const uint8_t* src, uint8_t* dst, int width, int height, size_t sstep, size_t dstep,
                int r, int cnRun, size_t budget, int firstRow, int endRow)
{
    const int cn = CN > 0 ? CN : cnRun;
    const int ps = PS > 0 ? PS : cn;
    const int t = 2 * r * r + 2 * r;
    const int twoR = 2 * r;

    // Vertical stripes whose column histograms fit the budget; neighbours
    // overlap by 2r columns so every output column sees its whole window.
    const long long columnsInBudget = (long long) (budget / kColumnHistogramBytes);
    int stripes = 1;
    if ((long long) twoR < columnsInBudget && width > columnsInBudget)
        stripes = (int) std::ceil((double) (width - twoR) / (double) (columnsInBudget - twoR));
    if (stripes < 1)
        stripes = 1;
    int stripeSize = (int) std::ceil(((double) width + (double) stripes * twoR - twoR) / (double) stripes);
    if (stripeSize < twoR + 1)
        stripeSize = twoR + 1;
    if (stripeSize > width)
        stripeSize = width;

    const int maxN = stripeSize > width ? width : stripeSize;
    const size_t coarseCount = (size_t) maxN * (size_t) cn * 16;
    std::vector<HT> columnCoarse(coarseCount);
    std::vector<HT> columnFine(coarseCount * 16);
    std::vector<HT> windowCoarse((size_t) cn * 16);
    std::vector<HT> windowFine((size_t) cn * 256);
    std::vector<int> segmentColumn((size_t) cn * 16);

    for (int i = 0; i < width; i += stripeSize - twoR)
    {
        int n = stripeSize;
        const bool lastStripe = i + stripeSize - twoR >= width || width - (i + stripeSize - twoR) <= twoR;
        if (lastStripe)
            n = width - i;
        const bool leftEdge = i == 0;

        HT* const hCoarse = columnCoarse.data();
        HT* const hFine = columnFine.data();
        const size_t coarseStride = (size_t) cn * 16;  // one column, all channels
        const size_t fineSegment = (size_t) n * 16;      // one (channel, bin) over all columns
        std::memset(hCoarse, 0, sizeof(HT) * (size_t) n * coarseStride);
        std::memset(hFine, 0, sizeof(HT) * (size_t) n * coarseStride * 16);

        auto addRow = [&](const uint8_t* row, int delta) {
            row += (size_t) i * (size_t) ps;
            for (int j = 0; j < n; ++j)
            {
                HT* colCoarse = hCoarse + (size_t) j * coarseStride;
                for (int c = 0; c < cn; ++c)
                {
                    const int v = row[j * ps + c];
                    const int k = v >> 4;
                    colCoarse[c * 16 + k] = (HT) (colCoarse[c * 16 + k] + delta);
                    HT* f = hFine + ((size_t) (c * 16 + k) * (size_t) n + (size_t) j) * 16;
                    f[v & 15] = (HT) (f[v & 15] + delta);
                }
            }
        };
        auto moveRow = [&](const uint8_t* removed, const uint8_t* added) {
            removed += (size_t) i * (size_t) ps;
            added += (size_t) i * (size_t) ps;
            for (int j = 0; j < n; ++j)
            {
                HT* colCoarse = hCoarse + (size_t) j * coarseStride;
                for (int c = 0; c < cn; ++c)
                {
                    const int a = removed[j * ps + c];
                    const int b = added[j * ps + c];
                    if (a == b)
                        continue;
                    const int ka = a >> 4;
                    const int kb = b >> 4;
                    colCoarse[c * 16 + ka] = (HT) (colCoarse[c * 16 + ka] - 1);
                    colCoarse[c * 16 + kb] = (HT) (colCoarse[c * 16 + kb] + 1);
                    HT* fa = hFine + ((size_t) (c * 16 + ka) * (size_t) n + (size_t) j) * 16;
                    HT* fb = hFine + ((size_t) (c * 16 + kb) * (size_t) n + (size_t) j) * 16;
                    fa[a & 15] = (HT) (fa[a & 15] - 1);
                    fb[b & 15] = (HT) (fb[b & 15] + 1);
                }
            }
        };

        // The window of the row above the first: rows firstRow-r-1 ..
        // firstRow+r-1 with the edges replicated; the first output row
        // removes the topmost of them.
        for (int k = firstRow - r - 1; k <= firstRow + r - 1; ++k)
            addRow(src + (size_t) clampIndex(k, height - 1) * sstep, 1);

        const int jStart = leftEdge ? 0 : r;
        const int jEnd = lastStripe ? n - 1 : n - r - 1;

        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* removed = src + (size_t) clampIndex(y - r - 1, height - 1) * sstep;
            const uint8_t* added = src + (size_t) clampIndex(y + r, height - 1) * sstep;
            if (removed != added)
                moveRow(removed, added);

            // Window histograms: coarse level over columns jStart-r .. jStart+r-1,
            // every fine segment as (2r + 1) copies of column 0 ending at column 0.
            HT* const wCoarse = windowCoarse.data();
            HT* const wFine = windowFine.data();
            std::memset(wCoarse, 0, sizeof(HT) * (size_t) cn * 16);
            std::memset(wFine, 0, sizeof(HT) * (size_t) cn * 256);
            if (leftEdge)
                addColumnsClamped<HT, 16>(wCoarse, hCoarse, coarseStride, -r, r - 1, n);
            else
                addColumnsClamped<HT, 16>(wCoarse, hCoarse, coarseStride, 0, twoR - 1, n);
            for (int c = 1; c < cn; ++c)
            {
                if (leftEdge)
                    addColumnsClamped<HT, 16>(wCoarse + c * 16, hCoarse + c * 16, coarseStride, -r, r - 1, n);
                else
                    addColumnsClamped<HT, 16>(wCoarse + c * 16, hCoarse + c * 16, coarseStride, 0, twoR - 1, n);
            }
            for (int c = 0; c < cn; ++c)
                for (int k = 0; k < 16; ++k)
                {
                    addLanesTimes<HT, 16>(wFine + (c * 16 + k) * 16,
                                          hFine + (size_t) (c * 16 + k) * fineSegment, twoR + 1);
                    segmentColumn[(size_t) (c * 16 + k)] = 0;
                }

            uint8_t* out = dst + (size_t) y * dstep + (size_t) i * (size_t) ps;
            for (int j = jStart; j <= jEnd; ++j)
            {
                const int addCol = j + r < n - 1 ? j + r : n - 1;
                const int subCol = j - r > 0 ? j - r : 0;
                if (CN > 0)
                    addLanes<HT, (CN > 0 ? CN : 1) * 16>(wCoarse, hCoarse + (size_t) addCol * coarseStride);
                else
                    for (int c = 0; c < cn; ++c)
                        addLanes<HT, 16>(wCoarse + c * 16, hCoarse + (size_t) addCol * coarseStride + c * 16);

                for (int c = 0; c < cn; ++c)
                {
                    int sum = 0;
                    const int k = findBin(wCoarse + c * 16, t, sum);

                    HT* seg = wFine + (c * 16 + k) * 16;
                    const HT* colFine = hFine + (size_t) (c * 16 + k) * fineSegment;
                    int& current = segmentColumn[(size_t) (c * 16 + k)];
                    const int target = j + r;
                    if (target - current > r + 1)
                    {
                        std::memset(seg, 0, sizeof(HT) * 16);
                        addColumnsClamped<HT, 16>(seg, colFine, 16, target - twoR, target, n);
                    }
                    else
                    {
                        for (int m = current + 1; m <= target; ++m)
                        {
                            const int drop = m - twoR - 1 > 0 ? m - twoR - 1 : 0;
                            const int take = m < n - 1 ? m : n - 1;
                            if (drop != take)
                            {
                                subLanes<HT, 16>(seg, colFine + (size_t) drop * 16);
                                addLanes<HT, 16>(seg, colFine + (size_t) take * 16);
                            }
                        }
                    }
                    current = target;

                    int below = 0;
                    const int b = findBin(seg, t - sum, below);
                    out[j * ps + c] = (uint8_t) (16 * k + b);
                }

                if (CN > 0)
                    subLanes<HT, (CN > 0 ? CN : 1) * 16>(wCoarse, hCoarse + (size_t) subCol * coarseStride);
                else
                    for (int c = 0; c < cn; ++c)
                        subLanes<HT, 16>(wCoarse + c * 16, hCoarse + (size_t) subCol * coarseStride + c * 16);
            }
        }

        if (lastStripe)
            break;
    }
}

// Radii 1 and 2: comparisons only (checked exhaustively over all 0/1
// inputs) run byte-wise across rows with the edges replicated; the same
// result as the histogram core, vectorised across a row.
// Built for AVX2 as well; the rows never overlap the output, which lets the
// loops vectorise across the row.
#define VARN_MEDIAN_ROW __attribute__((noinline)) VARN_VECTOR_CLONES

#define VARN_MEDIAN_SORT(a, b)                  \
    {                                           \
        const uint8_t lo = a < b ? a : b;       \
        b = a < b ? b : a;                      \
        a = lo;                                 \
    }

inline uint8_t lesser(uint8_t a, uint8_t b) { return a < b ? a : b; }
inline uint8_t greater(uint8_t a, uint8_t b) { return a < b ? b : a; }
inline uint8_t middleOf(uint8_t a, uint8_t b, uint8_t c) { return greater(lesser(a, b), lesser(greater(a, b), c)); }

inline void sortThree(uint8_t x, uint8_t y, uint8_t z, uint8_t& low, uint8_t& middle, uint8_t& high)
{
    const uint8_t l = lesser(x, y), h = greater(x, y);
    low = lesser(l, z);
    high = greater(h, z);
    middle = greater(l, lesser(h, z));
}

// Radius 1: each of the three columns of three sorted, then the median of
// nine as the middle of (the largest low, the middle of the middles, the
// smallest high), the same value as the full network with fewer
// comparisons. a, b, c: the three rows at the column left of the first
// output.
VARN_MEDIAN_ROW void median9Row(const uint8_t* __restrict a, const uint8_t* __restrict b, const uint8_t* __restrict c,
                                uint8_t* __restrict out, size_t n, size_t cn)
{
    for (size_t i = 0; i < n; ++i)
    {
        uint8_t l0, m0, h0, l1, m1, h1, l2, m2, h2;
        sortThree(a[i], b[i], c[i], l0, m0, h0);
        sortThree(a[i + cn], b[i + cn], c[i + cn], l1, m1, h1);
        sortThree(a[i + 2 * cn], b[i + 2 * cn], c[i + 2 * cn], l2, m2, h2);
        out[i] = middleOf(greater(greater(l0, l1), l2), middleOf(m0, m1, m2), lesser(lesser(h0, h1), h2));
    }
}

VARN_MEDIAN_ROW void median25Row(const uint8_t* const* rows, uint8_t* __restrict out, size_t n, size_t cn)
{
    const uint8_t* __restrict r0 = rows[0];
    const uint8_t* __restrict r1 = rows[1];
    const uint8_t* __restrict r2 = rows[2];
    const uint8_t* __restrict r3 = rows[3];
    const uint8_t* __restrict r4 = rows[4];
    for (size_t i = 0; i < n; ++i)
    {
        uint8_t p0 = r0[i], p1 = r0[i + cn], p2 = r0[i + 2 * cn], p3 = r0[i + 3 * cn], p4 = r0[i + 4 * cn];
        uint8_t p5 = r1[i], p6 = r1[i + cn], p7 = r1[i + 2 * cn], p8 = r1[i + 3 * cn], p9 = r1[i + 4 * cn];
        uint8_t p10 = r2[i], p11 = r2[i + cn], p12 = r2[i + 2 * cn], p13 = r2[i + 3 * cn], p14 = r2[i + 4 * cn];
        uint8_t p15 = r3[i], p16 = r3[i + cn], p17 = r3[i + 2 * cn], p18 = r3[i + 3 * cn], p19 = r3[i + 4 * cn];
        uint8_t p20 = r4[i], p21 = r4[i + cn], p22 = r4[i + 2 * cn], p23 = r4[i + 3 * cn], p24 = r4[i + 4 * cn];
#define S VARN_MEDIAN_SORT
        S(p0, p1) S(p3, p4) S(p2, p4) S(p2, p3) S(p6, p7) S(p5, p7) S(p5, p6)
        S(p9, p10) S(p8, p10) S(p8, p9) S(p12, p13) S(p11, p13) S(p11, p12)
        S(p15, p16) S(p14, p16) S(p14, p15) S(p18, p19) S(p17, p19) S(p17, p18)
        S(p21, p22) S(p20, p22) S(p20, p21) S(p23, p24) S(p2, p5) S(p3, p6)
        S(p0, p6) S(p0, p3) S(p4, p7) S(p1, p7) S(p1, p4) S(p11, p14) S(p8, p14)
        S(p8, p11) S(p12, p15) S(p9, p15) S(p9, p12) S(p13, p16) S(p10, p16)
        S(p10, p13) S(p20, p23) S(p17, p23) S(p17, p20) S(p21, p24) S(p18, p24)
        S(p18, p21) S(p19, p22) S(p8, p17) S(p9, p18) S(p0, p18) S(p0, p9)
        S(p10, p19) S(p1, p19) S(p1, p10) S(p11, p20) S(p2, p20) S(p2, p11)
        S(p12, p21) S(p3, p21) S(p3, p12) S(p13, p22) S(p4, p22) S(p4, p13)
        S(p14, p23) S(p5, p23) S(p5, p14) S(p15, p24) S(p6, p24) S(p6, p15)
        S(p7, p16) S(p7, p19) S(p13, p21) S(p15, p23) S(p7, p13) S(p7, p15)
        S(p1, p9) S(p3, p11) S(p5, p17) S(p11, p17) S(p9, p17) S(p4, p10)
        S(p6, p12) S(p7, p14) S(p4, p6) S(p4, p7) S(p12, p14) S(p10, p14)
        S(p6, p7) S(p10, p12) S(p6, p10) S(p6, p17) S(p12, p17) S(p7, p17)
        S(p7, p10) S(p12, p18) S(p7, p12) S(p10, p18) S(p12, p20) S(p10, p20)
        S(p10, p12)
#undef S
        out[i] = p12;
    }
}
#undef VARN_MEDIAN_SORT
#undef VARN_MEDIAN_ROW

// Rows read where they lie; the first and last pixels from copies of
// their three columns with the edge column repeated.
void median9Rows(const uint8_t* src, uint8_t* dst, int width, int height, size_t sstep, size_t dstep, int cn,
                 int firstRow, int endRow)
{
    const size_t c = (size_t) cn;
    std::vector<uint8_t> edges(9 * c);
    uint8_t* const edge[3] = { edges.data(), edges.data() + 3 * c, edges.data() + 6 * c };
    for (int y = firstRow; y < endRow; ++y)
    {
        const uint8_t* rows[3] = { src + (size_t) clampIndex(y - 1, height - 1) * sstep, src + (size_t) y * sstep,
                                   src + (size_t) clampIndex(y + 1, height - 1) * sstep };
        uint8_t* out = dst + (size_t) y * dstep;
        if (width > 2)
            median9Row(rows[0], rows[1], rows[2], out + c, (size_t) (width - 2) * c, c);
        for (const int x : { 0, width - 1 })
        {
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j)
                    std::memcpy(edge[k] + (size_t) j * c, rows[k] + (size_t) clampIndex(x - 1 + j, width - 1) * c, c);
            median9Row(edge[0], edge[1], edge[2], out + (size_t) x * c, c, c);
            if (width == 1)
                break;
        }
    }
}

void medianNetwork(const uint8_t* src, uint8_t* dst, int width, int height, size_t sstep, size_t dstep, int r,
                   int cn, int firstRow, int endRow)
{
    if (r == 1)
    {
        median9Rows(src, dst, width, height, sstep, dstep, cn, firstRow, endRow);
        return;
    }
    const int side = 2 * r + 1;
    const size_t rowBytes = (size_t) width * (size_t) cn;
    const size_t paddedBytes = ((size_t) width + 2 * (size_t) r) * (size_t) cn;
    // One padded copy per source row of the window, kept while the window moves down.
    std::vector<uint8_t> ring((size_t) side * paddedBytes);
    std::vector<int> ringRow((size_t) side, -1);
    auto paddedRow = [&](int row) -> const uint8_t* {
        const size_t slot = (size_t) (row % side);
        uint8_t* p = ring.data() + slot * paddedBytes;
        if (ringRow[slot] != row)
        {
            const uint8_t* s = src + (size_t) row * sstep;
            for (int k = 0; k < r; ++k)
            {
                std::memcpy(p + (size_t) k * (size_t) cn, s, (size_t) cn);
                std::memcpy(p + (size_t) (r + width + k) * (size_t) cn, s + rowBytes - (size_t) cn, (size_t) cn);
            }
            std::memcpy(p + (size_t) r * (size_t) cn, s, rowBytes);
            ringRow[slot] = row;
        }
        return p;
    };
    const uint8_t* rows[5];
    for (int y = firstRow; y < endRow; ++y)
    {
        for (int k = 0; k < side; ++k)
            rows[k] = paddedRow(clampIndex(y - r + k, height - 1));
        median25Row(rows, dst + (size_t) y * dstep, rowBytes, (size_t) cn);
    }
}

// Rows in bands: each band builds its own histograms from the rows around
// its first row, so its counts, and its medians, are those of one pass.
template <typename HT>
void medianCoreFor(const uint8_t* src, uint8_t* dst, int width, int height, size_t sstep, size_t dstep,
                   int r, int cn, size_t budget)
{
    parallelRows(
        0, height, (int64_t) width * cn * 8,
        [&](int y0, int y1) {
            if (cn == 1)
                medianCore<HT, 1>(src, dst, width, height, sstep, dstep, r, cn, budget, y0, y1);
            else if (cn == 4)
                medianCore<HT, 4>(src, dst, width, height, sstep, dstep, r, cn, budget, y0, y1);
            else
                medianCore<HT, 0>(src, dst, width, height, sstep, dstep, r, cn, budget, y0, y1);
        },
        r);
}

// Four channels whose first is one value over the whole plane: its median
// is that value, so only the other three are filtered.
template <typename HT>
void medianCoreAfterConstantFirst(const uint8_t* src, uint8_t* dst, int width, int height, size_t sstep, size_t dstep,
                                  int r, size_t budget, uint8_t first)
{
    parallelRows(
        0, height, (int64_t) width * 3 * 8,
        [&](int y0, int y1) {
            medianCore<HT, 3, 4>(src + 1, dst + 1, width, height, sstep, dstep, r, 3, budget, y0, y1);
            for (int y = y0; y < y1; ++y)
            {
                uint8_t* out = dst + (size_t) y * dstep;
                for (int x = 0; x < width; ++x)
                    out[(size_t) x * 4] = first;
            }
        },
        r);
}

// Whether the first of four channels holds one value over the whole plane.
bool firstChannelConstant(const uint8_t* src, int width, int height, size_t sstep)
{
    const uint8_t first = src[0];
    std::atomic<bool> constant { true };
    parallelRows(0, height, (int64_t) width, [&](int y0, int y1) {
        for (int y = y0; y < y1 && constant.load(std::memory_order_relaxed); ++y)
        {
            const uint8_t* row = src + (size_t) y * sstep;
            bool same = true;
            for (int x = 0; x < width; ++x)
                same &= row[(size_t) x * 4] == first;
            if (! same)
                constant.store(false, std::memory_order_relaxed);
        }
    });
    return constant.load();
}

// Top piece rows 0 .. s + r - 1 on a worker, bottom piece rows s - r .. h - 1 on
// the calling thread, each clamped to the image (a piece that reaches an image
// edge replicates that edge exactly as the whole image would).
template <typename Image, typename Worker, typename FilterInPlace>
void medianThreaded(Image& image, int radius, FilterInPlace filterInPlace)
{
    const int h = image.height;
    const int s = h / 2;
    if (image.data == nullptr || image.width <= 0 || h <= 0 || radius <= 0 || s == 0)
    {
        filterInPlace(image, radius);
        return;
    }
    const int topRows = s + radius < h ? s + radius : h;
    const int bottomFirst = s - radius > 0 ? s - radius : 0;
    SxRef<Image> top(halfimage::copyRows(image, 0, topRows));
    SxRef<Image> bottom(halfimage::copyRows(image, bottomFirst, h - bottomFirst));

    {
        Worker worker(*top, radius);
        if (! worker.startThread())
            worker.run(); // no thread to be had: do its half here
        filterInPlace(*bottom, radius);
        // No time limit: the top piece is read only after the worker has ended.
        worker.waitForThreadToExit(-1);
    }

    halfimage::copyRowsBack(image, *top, 0, s, 0);
    halfimage::copyRowsBack(image, *bottom, s - bottomFirst, h - s, s);
}
}

void medianFilterPlane(const uint8_t* source, uint8_t* destination, int width, int height,
                       int sourceStride, int destinationStride, int radius, int channels,
                       size_t memoryBudget)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || channels <= 0)
        return;
    const size_t sstep = (size_t) sourceStride;
    const size_t dstep = (size_t) destinationStride;
    if (radius <= 0)
    {
        for (int y = 0; y < height; ++y)
            std::memcpy(destination + (size_t) y * dstep, source + (size_t) y * sstep,
                        (size_t) width * (size_t) channels);
        return;
    }
    if (radius <= 2)
    {
        parallelRows(0, height, (int64_t) width * channels, [&](int y0, int y1) {
            medianNetwork(source, destination, width, height, sstep, dstep, radius, channels, y0, y1);
        });
        return;
    }
    const long long side = 2LL * radius + 1;
    if (channels == 4 && firstChannelConstant(source, width, height, sstep))
    {
        if (side * side <= 65535)
            medianCoreAfterConstantFirst<uint16_t>(source, destination, width, height, sstep, dstep, radius,
                                                   memoryBudget, source[0]);
        else
            medianCoreAfterConstantFirst<uint32_t>(source, destination, width, height, sstep, dstep, radius,
                                                   memoryBudget, source[0]);
        return;
    }
    if (side * side <= 65535)
        medianCoreFor<uint16_t>(source, destination, width, height, sstep, dstep, radius, channels, memoryBudget);
    else
        medianCoreFor<uint32_t>(source, destination, width, height, sstep, dstep, radius, channels, memoryBudget);
}

namespace
{
// Destination = median of source over the destination's size; an image
// filtered into itself is read from a private copy.
template <typename Image>
void medianOfImage(const Image& source, Image& destination, int radius, int channels)
{
    if (destination.data == nullptr || source.data == nullptr)
        return;
    const Image* from = &source;
    SxRef<Image> copy;
    if (&source == &destination)
    {
        copy.reset(new Image(source));
        from = copy.get();
    }
    medianFilterPlane(from->data, destination.data, destination.width, destination.height,
                      destination.width * channels, destination.width * channels, radius, channels,
                      kMedianMemoryBudget);
}
}

void medianFilterRgba(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int radius)
{
    medianOfImage(source, destination, radius, 4);
}

void medianFilterAlpha(const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius)
{
    medianOfImage(source, destination, radius, 1);
}

void medianFilterAlphaThreaded(SxImageAlphaByte& image, int radius)
{
    medianThreaded<SxImageAlphaByte, MedianFilterAlphaThread>(
        image, radius, [](SxImageAlphaByte& piece, int r) { medianFilterAlpha(piece, piece, r); });
}

void medianFilterRgbaThreaded(SxImageRgbaBytes& image, int radius)
{
    medianThreaded<SxImageRgbaBytes, MedianFilterColorThread>(
        image, radius, [](SxImageRgbaBytes& piece, int r) { medianFilterRgba(piece, piece, r); });
}
