#include "imaging/Blurs.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlurSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace blursupport;

namespace
{
struct Plane
{
    const uint8_t* source;
    size_t sourceStride;
    uint8_t* destination;
    size_t destinationStride;
    int width;  // working area (common to both images)
    int height;
};

// sums[i] += entering[i] - leaving[i] (either row may be absent) over n
// values: the column sums' step from one output row to the next.
VARN_VECTOR_CLONES void stepColumnSums(int32_t* sums, const uint8_t* entering, const uint8_t* leaving, int n)
{
    if (entering != nullptr && leaving != nullptr)
        for (int i = 0; i < n; ++i)
            sums[i] += (int32_t) entering[i] - (int32_t) leaving[i];
    else if (entering != nullptr)
        for (int i = 0; i < n; ++i)
            sums[i] += entering[i];
    else if (leaving != nullptr)
        for (int i = 0; i < n; ++i)
            sums[i] -= leaving[i];
}

// Column sums: S[x] = sum of the rows in the window of the current output row,
// for the columns [m0, m1] that the output rectangle needs. Stored with zero
// padding so that columns outside the image add nothing.
template <int C>
struct ColumnSums
{
    // Sums of the window of output row top, for the columns the output
    // columns left..right need.
    ColumnSums(const Plane& plane, int radius, int left, int top, int right)
        : p(plane), r(radius), firstColumn(left - radius - 1), m0(std::max(left - radius, 0)),
          m1(std::min(right + radius, plane.width - 1))
    {
        sums.assign((size_t) (right - left + 2 * r + 2) * C, 0);
        for (int row = std::max(top - r, 0); row <= std::min(top + r, p.height - 1); ++row)
            addRow(p.source + (size_t) row * p.sourceStride);
    }

    // From the window of row y - 1 to that of row y.
    void advanceTo(int y)
    {
        stepRows(y + r < p.height ? p.source + (size_t) (y + r) * p.sourceStride : nullptr,
                 y - r - 1 >= 0 ? p.source + (size_t) (y - r - 1) * p.sourceStride : nullptr);
    }

    const Plane& p;
    const int r;
    std::vector<int32_t> sums;
    const int firstColumn; // column of sums[0]
    const int m0, m1;      // maintained columns

    int32_t* at(int column) { return sums.data() + (size_t) (column - firstColumn) * C; }

    void addRow(const uint8_t* row) { stepRows(row, nullptr); }

    void stepRows(const uint8_t* entering, const uint8_t* leaving)
    {
        const size_t offset = (size_t) m0 * C;
        stepColumnSums(at(m0), entering != nullptr ? entering + offset : nullptr,
                       leaving != nullptr ? leaving + offset : nullptr, (m1 - m0 + 1) * C);
    }
};

// t[k] = window sum at output k: t[0] = window, then t[k] = t[k - 1] +
// entering[k] - leaving[k], per channel.
template <int C>
inline void slideWindow(const int32_t* window, const int32_t* entering, const int32_t* leaving, int32_t* t, int n)
{
    int32_t w = window[0];
    t[0] = w;
    for (int k = 1; k < n; ++k)
    {
        w += entering[k] - leaving[k];
        t[k] = w;
    }
}

// Lanes of the two vectors a, b picked by index (0-7 from a, 8-15 from b).
#if defined(__clang__)
#define VARN_SHUFFLE(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define VARN_SHUFFLE(a, b, ...) __builtin_shuffle(a, b, (decltype(a)) { __VA_ARGS__ })
#endif

// One channel: the steps entering[k] - leaving[k] summed up eight at a time
// with an in-register prefix sum, so the running sum moves a vector per step.
// Whole numbers, so the same totals as adding one step after another.
VARN_VECTOR_CLONES void slideSingleChannel(const int32_t* window, const int32_t* entering, const int32_t* leaving,
                                            int32_t* t, int n)
{
    typedef int32_t Oct __attribute__((vector_size(32)));
    const Oct zero = {};
    int32_t w = window[0];
    t[0] = w;
    int k = 1;
    Oct carry = zero + w;
    for (; k + 8 <= n; k += 8)
    {
        Oct e, l;
        std::memcpy(&e, entering + k, sizeof e);
        std::memcpy(&l, leaving + k, sizeof l);
        Oct v = e - l;
        v += VARN_SHUFFLE(v, zero, 8, 0, 1, 2, 3, 4, 5, 6);
        v += VARN_SHUFFLE(v, zero, 8, 9, 0, 1, 2, 3, 4, 5);
        v += VARN_SHUFFLE(v, zero, 8, 9, 10, 11, 0, 1, 2, 3);
        v += carry;
        std::memcpy(t + k, &v, sizeof v);
        carry = VARN_SHUFFLE(v, v, 7, 7, 7, 7, 7, 7, 7, 7);
    }
    w = carry[0];
    for (; k < n; ++k)
    {
        w += entering[k] - leaving[k];
        t[k] = w;
    }
}

template <>
inline void slideWindow<1>(const int32_t* window, const int32_t* entering, const int32_t* leaving, int32_t* t, int n)
{
    slideSingleChannel(window, entering, leaving, t, n);
}

template <>
inline void slideWindow<4>(const int32_t* window, const int32_t* entering, const int32_t* leaving, int32_t* t, int n)
{
    // Four channels at once in one vector register, so the running sum never
    // goes through memory.
    typedef int32_t Quad __attribute__((vector_size(16)));
    Quad w;
    std::memcpy(&w, window, sizeof w);
    std::memcpy(t, &w, sizeof w);
    for (int k = 1; k < n; ++k)
    {
        Quad e, l;
        std::memcpy(&e, entering + 4 * k, sizeof e);
        std::memcpy(&l, leaving + 4 * k, sizeof l);
        w += e - l;
        std::memcpy(t + 4 * k, &w, sizeof w);
    }
}

#if defined(__SSE2__)
// slideWindow<4> and divideToBytes of its totals in one pass, without storing
// the totals: out[4k + c] = trunc(float(t[k][c]) x reciprocals[4k + c]).
VARN_VECTOR_CLONES void slideDivideQuads(const int32_t* window, const int32_t* entering, const int32_t* leaving,
                                         const float* reciprocals, uint8_t* out, int n)
{
    auto load = [](const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    __m128i w = load(window);
    auto quotient = [&](int k) {
        if (k > 0)
            w = _mm_add_epi32(w, _mm_sub_epi32(load(entering + 4 * k), load(leaving + 4 * k)));
        return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(w), _mm_loadu_ps(reciprocals + 4 * k)));
    };
    // Every quotient lies in 0..255, so the saturating packs keep it.
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
        const __m128i q0 = quotient(k), q1 = quotient(k + 1), q2 = quotient(k + 2), q3 = quotient(k + 3);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_packs_epi32(q2, q3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), bytes);
    }
    for (; k < n; ++k)
    {
        const __m128i q = quotient(k);
        const int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(q, q), q));
        std::memcpy(out + 4 * k, &word, 4);
    }
}
#endif

inline int windowCount(int position, int r, int size)
{
    return std::min(position + r, size - 1) - std::max(position - r, 0) + 1;
}

// Divisors of the output columns left..right of one row: rowCount x the
// number of window columns inside the image. Only the first and last r
// columns of the image have short windows; the rest share one divisor.
template <int C>
class WindowDivisors
{
public:
    WindowDivisors(int width, int r, int left, int right)
        : width(width), r(r), left(left), right(right), fullColumns(std::min(2 * r + 1, width)),
          reciprocals((size_t) (right - left + 1) * C), divisors((size_t) (right - left + 1) * C),
          reciprocalByColumns((size_t) fullColumns + 1)
    {
    }

    void setRowCount(int rowCount)
    {
        if (rowCount == lastRowCount)
            return;
        lastRowCount = rowCount;
        corrected = rowCount * fullColumns > kFloatReciprocalLimit;
        for (int k = 1; k <= fullColumns; ++k)
            reciprocalByColumns[(size_t) k] = floatReciprocalUp(rowCount * k);
        const int interiorFirst = std::max(left, r), interiorLast = std::min(right, width - 1 - r);
        for (int x = left; x <= right; ++x)
        {
            if (x == interiorFirst && interiorFirst <= interiorLast)
            {
                fillColumns(x, interiorLast, reciprocalByColumns[(size_t) fullColumns], rowCount * fullColumns);
                x = interiorLast;
                continue;
            }
            const int columns = windowCount(x, r, width);
            fillColumns(x, x, reciprocalByColumns[(size_t) columns], rowCount * columns);
        }
    }

    // The reciprocals of every output byte when one product divides exactly
    // (no correction step), else null.
    const float* plainReciprocals() const { return corrected ? nullptr : reciprocals.data(); }

    void divide(const int32_t* totals, uint8_t* out, int count) const
    {
        if (corrected)
            divideToBytes(totals, reciprocals.data(), divisors.data(), out, count);
        else
            divideToBytes(totals, reciprocals.data(), out, count);
    }

private:
    void fillColumns(int first, int last, float reciprocal, int divisor)
    {
        const size_t from = (size_t) (first - left) * C, to = (size_t) (last - left + 1) * C;
        std::fill(reciprocals.begin() + (ptrdiff_t) from, reciprocals.begin() + (ptrdiff_t) to, reciprocal);
        std::fill(divisors.begin() + (ptrdiff_t) from, divisors.begin() + (ptrdiff_t) to, (float) divisor);
    }

    const int width, r, left, right, fullColumns;
    std::vector<float> reciprocals, divisors, reciprocalByColumns;
    int lastRowCount = -1;
    bool corrected = false;
};

// Box mean over the (2r + 1) square clipped to the plane, written for the
// columns left..right of the rows asked for, from row top down in order.
// Every running sum in the float recipe is a whole number below 2^24 here,
// so integer sums with an exact division give the same bytes.
template <int C>
class ExactBoxRows
{
public:
    ExactBoxRows(const Plane& plane, int radius, int left, int top, int right)
        : p(plane), r(radius), left(left), n(right - left + 1), firstRow(top), nextRow(top),
          cs(plane, radius, left, top, right),
          totals((size_t) n * C), divisors(plane.width, radius, left, right)
    {
    }

    // Writes the rows from the next one up to end - 1.
    void writeUntil(int end)
    {
        for (int y = nextRow; y < end; ++y)
        {
            if (y > firstRow)
                cs.advanceTo(y);
            divisors.setRowCount(windowCount(y, r, p.height));

            // Window sums along the row: the first from scratch, then each one
            // from its left neighbour plus the entering minus the leaving column.
            int32_t window[C] = {};
            {
                const int32_t* s = cs.at(left - r);
                for (int k = 0; k <= 2 * r; ++k)
                    for (int c = 0; c < C; ++c)
                        window[c] += s[k * C + c];
            }
            uint8_t* out = p.destination + (size_t) y * p.destinationStride + (size_t) left * C;
#if defined(__SSE2__)
            if constexpr (C == 4)
                if (divisors.plainReciprocals() != nullptr)
                {
                    slideDivideQuads(window, cs.at(left + r), cs.at(left - r - 1), divisors.plainReciprocals(), out,
                                     n);
                    continue;
                }
#endif
            slideWindow<C>(window, cs.at(left + r), cs.at(left - r - 1), totals.data(), n);
            divisors.divide(totals.data(), out, n * C);
        }
        nextRow = std::max(nextRow, end);
    }

private:
    const Plane& p;
    const int r, left, n;
    const int firstRow;
    int nextRow;
    ColumnSums<C> cs;
    std::vector<int32_t> totals;
    WindowDivisors<C> divisors;
};

template <int C>
void boxBlurExact(const Plane& p, int r, int left, int top, int right, int bottom)
{
    ExactBoxRows<C>(p, r, left, top, right).writeUntil(bottom + 1);
}

// The same mean with the running window sums and counts kept in 32-bit floats
// step by step, for radii whose sums can pass 2^24 and so start rounding.
template <int C>
void boxBlurFloat(const Plane& p, int r, int left, int top, int right, int bottom)
{
    const int W = p.width, H = p.height;
    ColumnSums<C> cs(p, r, left, top, right);

    for (int y = top; y <= bottom; ++y)
    {
        if (y > top)
            cs.advanceTo(y);
        const float rowCount = (float) windowCount(y, r, H);
        uint8_t* out = p.destination + (size_t) y * p.destinationStride;

        float sum[C] = {};
        float divisor = 0.0f;
        for (int x = std::max(left - 2 * r, -r); x <= right; ++x)
        {
            const int e = x + r;
            if (x < left && e >= W)
            {
                x = left - 1; // nothing enters or leaves before the first output
                continue;
            }
            if (e < W)
            {
                const int32_t* s = cs.at(e);
                for (int c = 0; c < C; ++c)
                    sum[c] += (float) s[c];
                divisor += rowCount;
            }
            const int l = x - r - 1;
            if (l >= 0 && l >= left - r)
            {
                const int32_t* s = cs.at(l);
                for (int c = 0; c < C; ++c)
                    sum[c] -= (float) s[c];
                divisor -= rowCount;
            }
            if (x >= left)
                for (int c = 0; c < C; ++c)
                {
                    const float q = sum[c] / divisor;
                    out[(size_t) x * C + c] = (uint8_t) (q <= 0.0f ? 0 : (q >= 255.0f ? 255 : (int) q));
                }
        }
    }
}

// A radius that reaches past every edge gives the same window (and the same
// order of sums) as one that just does.
int wholeRadius(float radius, int width, int height)
{
    return (int) std::min(radius + 0.5f, (float) std::max(width, height));
}

// Whether every running sum stays a whole number below 2^24 (ExactBoxRows).
bool sumsStayExact(int r, int width, int height)
{
    const long long columns = std::min(2LL * r + 2, (long long) width);
    const long long rows = std::min(2LL * r + 1, (long long) height);
    return columns * rows * 255 <= (1LL << 24);
}

template <int C>
void boxBlurPlane(const Plane& p, float radius, const float* rect)
{
    const int W = p.width, H = p.height;
    if (W <= 0 || H <= 0)
        return;
    const int r = wholeRadius(radius, W, H);

    int left = 0, top = 0, right = W - 1, bottom = H - 1;
    if (rect != nullptr)
    {
        left = std::max((int) rect[0], 0);
        top = std::max((int) rect[1], 0);
        right = std::min((int) rect[2], W - 1);
        bottom = std::min((int) rect[3], H - 1);
        if (left > right || top > bottom)
            return;
    }

    const bool exact = sumsStayExact(r, W, H);
    // Each band starts its column sums afresh (whole numbers, so the same
    // sums as those carried down from the top); a band of fewer than r rows
    // would spend more on that start than on its own rows.
    parallelRows(
        top, bottom + 1, (int64_t) (right - left + 1) * C,
        [&](int y0, int y1) {
            if (exact)
                boxBlurExact<C>(p, r, left, y0, right, y1 - 1);
            else
                boxBlurFloat<C>(p, r, left, y0, right, y1 - 1);
        },
        std::max(r, 1));
}

template <typename Image>
bool hasPixels(const Image& image)
{
    return image.data != nullptr && image.width > 0 && image.height > 0;
}

// Lower and upper blur of a fractional radius n < radius < k = n + 1.
struct FractionalSplit
{
    float lower, upper, fraction;
};

FractionalSplit splitRadius(float radius)
{
    const float k = std::ceil(radius);
    return { (float) (int) radius, k, radius - k + 1.0f };
}

bool isWhole(float radius)
{
    return radius == std::floor(radius);
}

// Blend of blur(n) (or the source when n is 0) and blur(k) by the fraction.
// sameBlurs: blur(n) and blur(k) give the same bytes, so one is mixed with itself.
template <typename Image, typename Blur>
void blendNeighbourRadii(const Image& source, Image& destination, float radius, Blur blur, bool sameBlurs = false)
{
    const ReadSource<Image> read(source, destination);
    const Image& src = read.get();
    const FractionalSplit split = splitRadius(radius);
    if (sameBlurs)
    {
        blur(src, destination, split.upper);
        mixFraction(destination, destination, split.fraction);
        return;
    }
    Image upper(src.width, src.height); // every blur writes all of it
    if (split.lower >= 1.0f)
        blur(src, destination, split.lower);
    else
        copyUnlessSame(src, destination);
    blur(src, upper, split.upper);
    mixFraction(destination, upper, split.fraction);
}

// Box radius of the two passes of fractionalBlur from radius 3 up.
int halfBoxRadius(float radius)
{
    return (int) (radius * 0.5f + 0.5f);
}

// blurRgba / blurAlpha.
template <typename Image>
void fractionalBlur(const Image& source, Image& destination, float radius)
{
    if (!(radius > 0.0f))
    {
        copyUnlessSame(source, destination);
        return;
    }
    if (radius < 3.0f)
    {
        if (isWhole(radius))
            wholeBox(source, destination, radius);
        else
            blendNeighbourRadii(source, destination, radius,
                                [](const Image& s, Image& d, float r) { wholeBox(s, d, r); });
        return;
    }
    if (&source == &destination || source.width != destination.width || source.height != destination.height)
    {
        wholeBox(source, destination, radius * 0.5f);
        wholeBox(destination, destination, radius * 0.5f);
        return;
    }
    Image half(source.width, source.height);
    wholeBox(source, half, radius * 0.5f);
    wholeBox(half, destination, radius * 0.5f);
}

// blurRgbaFractional / blurAlphaFractional.
template <typename Image>
void continuousBlur(const Image& source, Image& destination, float radius)
{
    if (!(radius > 0.0f))
    {
        copyUnlessSame(source, destination);
        return;
    }
    if (isWhole(radius))
    {
        fractionalBlur(source, destination, radius);
        return;
    }
    // From 3 up, odd n and n + 1 halve to the same box radius.
    const FractionalSplit split = splitRadius(radius);
    const bool sameBlurs = split.lower >= 3.0f && halfBoxRadius(split.lower) == halfBoxRadius(split.upper);
    blendNeighbourRadii(
        source, destination, radius, [](const Image& s, Image& d, float r) { fractionalBlur(s, d, r); }, sameBlurs);
}
}

namespace
{
// C channels per pixel: 4 for colour images, 1 for masks.
template <int C, typename Image>
void boxBlurImage(const Image& source, Image& destination, const float* rect, float radius)
{
    if (!(radius >= 1.0f))
    {
        copyUnlessSame(source, destination);
        return;
    }
    if (!hasPixels(source) || !hasPixels(destination))
        return;
    const ReadSource<Image> read(source, destination);
    const Image& src = read.get();
    const Plane plane { src.data, (size_t) src.width * C, destination.data, (size_t) destination.width * C,
                        std::min(src.width, destination.width), std::min(src.height, destination.height) };
    boxBlurPlane<C>(plane, radius, rect);
}
}

namespace
{
// Bytes of one run of rows that finish takes at a time.
constexpr int64_t kFinishRunBytes = 65536;

template <int C, typename Image>
void boxBlursThenRows(const Image& source, Image* const* targets, const float* radii, int count,
                      const RowsFinish& finish)
{
    if (!hasPixels(source))
        return;
    const int W = source.width, H = source.height;
    std::vector<Plane> planes;
    std::vector<int> whole;
    bool streamed = true;
    for (int i = 0; i < count; ++i)
    {
        const int r = boxRadiusOf(radii[i], W, H);
        streamed = streamed && r >= 1 && sumsStayExact(r, W, H);
        planes.push_back({ source.data, (size_t) W * C, targets[i]->data, (size_t) W * C, W, H });
        whole.push_back(r);
    }
    if (!streamed)
    {
        for (int i = 0; i < count; ++i)
            boxBlurImage<C>(source, *targets[i], nullptr, radii[i]);
        finish(0, H);
        return;
    }
    const int widest = *std::max_element(whole.begin(), whole.end());
    const int run = (int) std::max<int64_t>(1, kFinishRunBytes / ((int64_t) W * C));
    parallelRows(
        0, H, (int64_t) W * C * (count + 2),
        [&](int y0, int y1) {
            std::vector<std::unique_ptr<ExactBoxRows<C>>> boxes;
            for (int i = 0; i < count; ++i)
                boxes.emplace_back(new ExactBoxRows<C>(planes[(size_t) i], whole[(size_t) i], 0, y0, W - 1));
            for (int y = y0; y < y1; y += run)
            {
                const int end = std::min(y + run, y1);
                for (auto& box : boxes)
                    box->writeUntil(end);
                finish(y, end);
            }
        },
        widest);
}
}

void blurRgbaBox(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    boxBlurImage<4>(source, destination, nullptr, radius);
}

void blurAlphaBox(const SxImageAlphaByte& source, SxImageAlphaByte& destination, const float* rect, float radius)
{
    boxBlurImage<1>(source, destination, rect, radius);
}

void blurRgba(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    fractionalBlur(source, destination, radius);
}

void blurAlpha(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius)
{
    fractionalBlur(source, destination, radius);
}

void blurRgbaFractional(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    continuousBlur(source, destination, radius);
}

void blurAlphaFractional(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius)
{
    continuousBlur(source, destination, radius);
}

namespace blursupport
{
void wholeBox(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    blurRgbaBox(source, destination, radius);
}

void wholeBox(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius)
{
    blurAlphaBox(source, destination, nullptr, radius);
}

int boxRadiusOf(float radius, int width, int height)
{
    return radius >= 1.0f && width > 0 && height > 0 ? wholeRadius(radius, width, height) : 0;
}

void boxBlursThen(const SxImageRgbaBytes& source, SxImageRgbaBytes* const* targets, const float* radii, int count,
                  const RowsFinish& finish)
{
    boxBlursThenRows<4>(source, targets, radii, count, finish);
}

void boxBlursThen(const SxImageAlphaByte& source, SxImageAlphaByte* const* targets, const float* radii, int count,
                  const RowsFinish& finish)
{
    boxBlursThenRows<1>(source, targets, radii, count, finish);
}

void mixFraction(SxImageRgbaBytes& destination, const SxImageRgbaBytes& upper, float f)
{
    destination.mixWith(upper, nullptr, f);
}

void mixFraction(SxImageAlphaByte& destination, const SxImageAlphaByte& upper, float f)
{
    mixAlphaWeighted(destination, upper, (int) (f * 256.0f));
}
}
