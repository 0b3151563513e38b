// Resampling and region copies of images and masks.
#include "core/SxImageRgbaBytes.h"

#include "core/PixelMath.h"
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaFloat.h"
#include "core/SxPixelMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace
{
// Converting an out-of-range float to int is undefined, so values are held to plus or minus 1e9,
// and NaN goes to the lower limit. That limit also leaves room for small int additions afterwards.
// Truncation is towards zero: -0.5 becomes 0.
inline int truncInt(float v)
{
    if (!(v > -1.0e9f)) return -1000000000;
    if (v > 1.0e9f) return 1000000000;
    return (int) v;
}

// A destination buffer the scaled copy writes into (an image, or a new buffer
// that an image adopts afterwards).
struct RgbaPlane
{
    uint8_t* data;
    int width, height;
    uint8_t* pixel(int x, int y) const { return data + 4 * ((size_t) y * (size_t) width + (size_t) x); }
};

// The plane only borrows the image's pixels, so it is valid until the image takes another buffer.
RgbaPlane planeOf(const SxImageRgbaBytes& image) { return { image.data, image.width, image.height }; }

// Whether two pixel buffers share memory: a copy within one buffer keeps its
// row order and stays on the calling thread.
bool sharesMemory(const uint8_t* a, size_t aBytes, const uint8_t* b, size_t bBytes)
{
    // Both ranges are half open, so buffers that merely touch do not count as shared: bytes 0..99
    // and a buffer starting at 100 are separate.
    return a < b + bBytes && b < a + aBytes;
}

// row(i) for the rows row0..row1 in bands, or in order on this thread when the
// buffers overlap.
template <typename Row>
void forEachOutputRow(int row0, int row1, int64_t workPerRow, bool overlapping, Row row)
{
    if (overlapping)
    {
        for (int i = row0; i <= row1; ++i)
            row(i);
        return;
    }
    // row1 is inclusive and the end passed to parallelRows is not. Rows may finish in any order
    // here, which is why buffers that overlap must take the branch above.
    parallelRows(row0, row1 + 1, workPerRow, [&](int first, int end) {
        for (int i = first; i < end; ++i)
            row(i);
    });
}

void copyRegionInto(const RgbaPlane& dst, const RgbaPlane& src, const float* sourceRect, const float* destPoint)
{
    if (dst.data == nullptr || src.data == nullptr)
        return;
    const int cx = truncInt(destPoint[0]), cy = truncInt(destPoint[1]);
    // dx and dy are destination minus source offsets: destination column c reads source column c -
    // dx.
    const int dx = truncInt((float) cx - sourceRect[0]);
    const int dy = truncInt((float) cy - sourceRect[1]);
    // The last column is limited by the rectangle, the destination and the source, and the first
    // column likewise. Source columns 10 to 19 placed at 4 give dx = -6 and destination columns 4
    // to 13, reading from 4 + 6 = 10.
    const int lastCol = std::min({ truncInt((float) dx + sourceRect[2]), dst.width - 1, dx + src.width - 1 });
    const int lastRow = std::min({ truncInt((float) dy + sourceRect[3]), dst.height - 1, dy + src.height - 1 });
    const int firstCol = std::max({ cx, 0, dx });
    const int firstRow = std::max({ cy, 0, dy });
    // With equal sizes, a first column of 0 rules out a positive dx and a last column at the edge
    // rules out a negative one; the same holds for rows. The images then coincide and one block
    // copy is enough.
    if (dst.width == src.width && dst.height == src.height && cx == 0 && cy == 0 && firstCol == 0 && firstRow == 0
        && lastCol == dst.width - 1 && lastRow == dst.height - 1)
    {
        std::memcpy(dst.data, src.data, 4 * (size_t) dst.width * (size_t) dst.height);
        return;
    }
    if (lastRow < firstRow || lastCol < firstCol)
        return;
    const size_t bytes = 4 * (size_t) (lastCol - firstCol + 1);
    // memmove allows a sideways shift within one image, where source and destination bytes of a
    // row overlap.
    for (int row = firstRow; row <= lastRow; ++row)
        std::memmove(dst.pixel(firstCol, row), src.pixel(firstCol - dx, row - dy), bytes);
}

// Bilinear rows and columns, as SxImageRgbaBytes::samplePixel type 1 computes them.
struct BilinearTap
{
    // i1 equals i0 only at the last index, where f is 0, so the repeated neighbour adds nothing.
    int i0, i1;
    float f, g; // fraction and 1 - fraction
};

BilinearTap bilinearTap(float position, int size)
{
    // Positions outside the source are held to its edge, so edge pixels repeat. In a size of 10,
    // position 2.25 gives neighbours 2 and 3 with f = 0.25 and g = 0.75; position 12 gives 9 and
    // 9.
    if (position < 0.0f) position = 0.0f;
    if (position > (float) (size - 1)) position = (float) (size - 1);
    const int i0 = (int) position;
    const float f = position - (float) i0;
    return { i0, i0 == size - 1 ? i0 : i0 + 1, f, 1.0f - f };
}

// The bilinear blends are convex combinations of bytes, so truncation alone
// keeps them inside 0..255 (the clamp of samplePixel never acts).
#if defined(__SSE2__)
inline __m128 loadPixel(const uint8_t* p)
{
    int32_t word;
    // Copied rather than read through an int pointer, so no alignment is required. The bytes then
    // widen to 16 and 32 bits before becoming four floats, one per channel.
    std::memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(word);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

inline void blendPixel(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                       const __m128 f, const __m128 g, const __m128 fy, const __m128 gy)
{
    // Each row blend is truncated before the vertical blend, as in the scalar path, and both paths
    // need this to give equal bytes. Halfway between 10, 13 above and 12, 13 below, the rows give
    // 11 and 12 and the result is 11; without that step it would be 12.
    const __m128i upper = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(loadPixel(a), g), _mm_mul_ps(loadPixel(b), f)));
    const __m128i lower = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(loadPixel(c), g), _mm_mul_ps(loadPixel(d), f)));
    const __m128i value = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(upper), gy),
                                                      _mm_mul_ps(_mm_cvtepi32_ps(lower), fy)));
    // The saturating packs serve only to narrow the lanes, because the values already lie in
    // 0..255.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(value, value), _mm_setzero_si128());
    const int32_t word = _mm_cvtsi128_si32(packed);
    std::memcpy(out, &word, 4);
}
#endif

// One output row of the bilinear copy from the source rows top and bottom.
void bilinearRow(uint8_t* out, const uint8_t* top, const uint8_t* bottom, const BilinearTap* columns, size_t count,
                 const BilinearTap& ty)
{
#if defined(__SSE2__)
    const __m128 fy = _mm_set1_ps(ty.f), gy = _mm_set1_ps(ty.g);
#endif
    for (size_t k = 0; k < count; ++k, out += 4)
    {
        const BilinearTap& tx = columns[k];
        // Taps hold absolute source columns, so top and bottom must point at column 0 of their
        // rows.
        const uint8_t* a = top + 4 * (size_t) tx.i0;
        const uint8_t* b = top + 4 * (size_t) tx.i1;
        const uint8_t* c = bottom + 4 * (size_t) tx.i0;
        const uint8_t* d = bottom + 4 * (size_t) tx.i1;
#if defined(__SSE2__)
        blendPixel(out, a, b, c, d, _mm_set1_ps(tx.f), _mm_set1_ps(tx.g), fy, gy);
#else
        for (int ch = 0; ch < 4; ++ch)
        {
            const int upper = (int) ((float) a[ch] * tx.g + (float) b[ch] * tx.f);
            const int lower = (int) ((float) c[ch] * tx.g + (float) d[ch] * tx.f);
            out[ch] = (uint8_t) (int) ((float) upper * ty.g + (float) lower * ty.f);
        }
#endif
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The horizontal blends of columns k and k + 1 on one source row, truncated:
// each column's pixel pair a b widens to the lanes a | b, is weighted by its
// g | f (gf8: eight weights per column), and the halves of the two columns
// are regrouped and added, a x g + b x f per channel.
__attribute__((target("avx2"))) inline __m256 weightedPair(const uint8_t* row, const BilinearTap* columns,
                                                           const float* gf8, size_t column)
{
    // Loads eight bytes, the pixel at i0 and the one right after it. This is only correct when i1
    // is i0 + 1; at the last column of the last row it would read past the image, so callers must
    // filter such columns out.
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * (size_t) columns[column].i0));
    return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)), _mm256_loadu_ps(gf8 + 8 * column));
}

__attribute__((target("avx2"))) inline __m256 bilinearRowPair(const uint8_t* row, const BilinearTap* columns,
                                                              const float* gf8, size_t k)
{
    constexpr int kTrunc = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
    const __m256 first = weightedPair(row, columns, gf8, k), second = weightedPair(row, columns, gf8, k + 1);
    // 0x20 joins the low halves, a x g of both columns, and 0x31 the high halves, b x f. Their sum
    // has column k in the low four lanes and k + 1 in the high four. Rounding towards zero keeps
    // the row blend whole, as the scalar cast does.
    return _mm256_round_ps(
        _mm256_add_ps(_mm256_permute2f128_ps(first, second, 0x20), _mm256_permute2f128_ps(first, second, 0x31)),
        kTrunc);
}

// The int32 blends of columns k and k + 1 (four lanes each).
__attribute__((target("avx2"))) inline __m256i bilinearTwo(const uint8_t* top, const uint8_t* bottom,
                                                           const BilinearTap* columns, const float* gf8, size_t k,
                                                           __m256 gy, __m256 fy)
{
    const __m256 upper = bilinearRowPair(top, columns, gf8, k), lower = bilinearRowPair(bottom, columns, gf8, k);
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(upper, gy), _mm256_mul_ps(lower, fy)));
}

// The same row four pixels at a time, each 8-lane register holding one
// channel blend of two of them: the same products and sums per channel, so the same
// bytes. The first leadingInside columns have i1 = i0 + 1 (no clamped
// neighbour). (Truncating in place of converting to whole numbers and back
// gives the same floats: the blends lie in 0..255.)
__attribute__((target("avx2"))) void bilinearRowAvx2(uint8_t* out, const uint8_t* top, const uint8_t* bottom,
                                                     const BilinearTap* columns, const float* gf8, size_t count,
                                                     size_t leadingInside, const BilinearTap& ty)
{
    const __m256 gy = _mm256_set1_ps(ty.g), fy = _mm256_set1_ps(ty.f);
    auto inside = [&](size_t k) { return columns[k].i1 == columns[k].i0 + 1; };
    // packs and packus keep 128-bit halves apart: the words come out as
    // pixels 0 2 0 2 1 3 1 3.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0);
    size_t k = 0;
    for (; k + 4 <= count; k += 4)
    {
        // Groups wholly inside the leading run skip the test of each column. Any other group is
        // checked, and one clamped column sends all four through bilinearRow, which reads the two
        // neighbours separately.
        if (k + 4 > leadingInside && (!inside(k) || !inside(k + 1) || !inside(k + 2) || !inside(k + 3)))
        {
            bilinearRow(out + 4 * k, top, bottom, columns + k, 4, ty);
            continue;
        }
        const __m256i words = _mm256_packs_epi32(bilinearTwo(top, bottom, columns, gf8, k, gy, fy),
                                                 bilinearTwo(top, bottom, columns, gf8, k + 2, gy, fy));
        // The register holds each pixel twice, split over its halves; picking words 0, 4, 1, 5
        // puts pixels 0 to 3 in order in the low 16 bytes, which are then stored.
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), _mm256_castsi256_si128(bytes));
    }
    // The last one to three columns go through the general row, since a store here covers four
    // whole pixels.
    if (k < count)
        bilinearRow(out + 4 * k, top, bottom, columns + k, count - k, ty);
}

// Set once during start-up. Code running before this initialiser would see false and take the
// baseline path, which gives the same bytes.
const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

void bilinearInto(const RgbaPlane& dst, const RgbaPlane& src, float sx1, float sy1, float rx, float ry, float dx1,
                  float dy1, int col0, int col1, int row0, int row1, bool overlapping)
{
    // Column taps do not depend on the row, so they are worked out once and then only read by the
    // threads. The caller must have ruled out an empty column range.
    std::vector<BilinearTap> columns((size_t) (col1 - col0 + 1));
    for (int j = col0; j <= col1; ++j)
        columns[(size_t) (j - col0)] = bilinearTap(sx1 + rx * ((float) j - dx1), src.width);
#if defined(__x86_64__) && defined(__GNUC__)
    std::vector<float> gf8;
    size_t leadingInside = 0;
    // Stops at the first clamped column. Later columns may still have a proper neighbour, for
    // example after positions left of the source in a mirrored copy, so bilinearRowAvx2 tests them
    // itself.
    while (leadingInside < columns.size() && columns[leadingInside].i1 == columns[leadingInside].i0 + 1)
        ++leadingInside;
    if (hasAvx2)
    {
        // Eight weights per column, g four times and then f four times, match the lanes of
        // weightedPair: four channels of the left pixel, then four of the right.
        gf8.resize(8 * columns.size());
        for (size_t k = 0; k < columns.size(); ++k)
            for (size_t c = 0; c < 4; ++c)
            {
                gf8[8 * k + c] = columns[k].g;
                gf8[8 * k + 4 + c] = columns[k].f;
            }
    }
#endif
    forEachOutputRow(row0, row1, (int64_t) columns.size() * 12, overlapping, [&](int i) {
        // Destination rows map back to source positions relative to both rectangles' corners, so a
        // destination clipped at the top still starts at the right source row.
        const BilinearTap ty = bilinearTap(sy1 + ry * ((float) i - dy1), src.height);
        const uint8_t* top = src.pixel(0, ty.i0);
        const uint8_t* bottom = src.pixel(0, ty.i1);
        uint8_t* out = dst.pixel(col0, i);
#if defined(__x86_64__) && defined(__GNUC__)
        if (hasAvx2)
        {
            bilinearRowAvx2(out, top, bottom, columns.data(), gf8.data(), columns.size(), leadingInside, ty);
            return;
        }
#endif
        bilinearRow(out, top, bottom, columns.data(), columns.size(), ty);
    });
}

// The source indices an area-average span covers: from trunc(start) while the
// index is below end; end is start + 1 when not above start, and at most limit.
struct Span
{
    int first, last; // inclusive; last < first when empty
};

Span areaSpan(float start, float end, int limit)
{
    // An empty, reversed or NaN span becomes one sample long, so enlarging still reads a source
    // pixel.
    if (!(end > start))
        end = start + 1.0f;
    // A start beyond the limit leaves last below first, which marks the span empty: start 12 with
    // limit 10 gives 12 to 9.
    if (end > (float) limit)
        end = (float) limit;
    // The last index below end.
    return { truncInt(start), truncInt(std::ceil(end)) - 1 };
}

// Area average of row and column spans; samples outside the source count as 0.
template <typename ColumnStart, typename RowStart>
void areaAverage(int channels, const uint8_t* srcData, int srcWidth, int srcHeight, uint8_t* dstData, int dstWidth,
                 int col0, int col1, int row0, int row1, ColumnStart columnPosition, RowStart rowPosition)
{
    std::vector<Span> columns((size_t) (col1 - col0 + 1));
    // Each span ends where the next output column's span starts, which is why columnPosition is
    // also asked for j + 1, one past the last column.
    for (int j = col0; j <= col1; ++j)
        columns[(size_t) (j - col0)] = areaSpan(columnPosition(j), columnPosition(j + 1), srcWidth);
    const bool overlapping = sharesMemory(srcData, (size_t) channels * (size_t) srcWidth * (size_t) srcHeight, dstData,
                                          (size_t) channels * (size_t) dstWidth * (size_t) (row1 + 1));
    // A band of output rows reads about (source rows / output rows) rows each.
    const int64_t work = (int64_t) channels * srcWidth * std::max(1, srcHeight / std::max(1, row1 - row0 + 1));
    RowBands bands(row0, row1 + 1, work);
    auto band = [&](int, int firstRow, int endRow) {
        // Every band has its own sums, so threads share no working memory. One element per source
        // channel holds the vertical total, which all output columns of the row then reuse.
        std::vector<uint32_t> sums((size_t) channels * (size_t) std::max(srcWidth, 1));
        for (int i = firstRow; i < endRow; ++i)
        {
            const Span rows = areaSpan(rowPosition(i), rowPosition(i + 1), srcHeight);
            // A row without source rows is left as it was in the destination, whereas a column
            // without source columns is written as 0 further down.
            if (rows.last < rows.first)
                continue;
            std::fill(sums.begin(), sums.end(), 0u);
            // Rows above the source are not read, yet rowCount still includes them, so they weigh
            // in as 0: rows -1 to 2 filled with 100 average to 75.
            for (int r = std::max(rows.first, 0); r <= rows.last; ++r)
            {
                const uint8_t* line = srcData + (size_t) channels * (size_t) srcWidth * (size_t) r;
                const size_t n = (size_t) channels * (size_t) srcWidth;
                for (size_t k = 0; k < n; ++k)
                    sums[k] += line[k];
            }
            const long long rowCount = (long long) rows.last - rows.first + 1;
            uint8_t* out = dstData + (size_t) channels * ((size_t) i * (size_t) dstWidth + (size_t) col0);
            for (size_t k = 0; k < columns.size(); ++k, out += channels)
            {
                const Span& cs = columns[k];
                if (cs.last < cs.first)
                {
                    std::memset(out, 0, (size_t) channels);
                    continue;
                }
                const long long count = rowCount * ((long long) cs.last - cs.first + 1);
                const float inverse = 1.0f / (float) count;
                const uint32_t* first = sums.data() + (size_t) channels * (size_t) std::max(cs.first, 0);
                const uint32_t* end = sums.data() + (size_t) channels * ((size_t) cs.last + 1);
                // Up to 2^24 samples of at most 255 add up to less than 2^32, so 32-bit totals are
                // enough here. Larger areas, and images with another channel count, use the 64-bit
                // loop below.
                if (count <= (1LL << 24) && channels == 4)
                {
                    uint32_t total[4] = { 0, 0, 0, 0 };
                    for (const uint32_t* p = first; p < end; p += 4)
                        for (int ch = 0; ch < 4; ++ch)
                            total[ch] += p[ch];
                    for (int ch = 0; ch < 4; ++ch)
                        out[ch] = (uint8_t) (int) ((float) total[ch] * inverse);
                    continue;
                }
                for (int ch = 0; ch < channels; ++ch)
                {
                    uint64_t sum = 0;
                    for (const uint32_t* p = first + ch; p < end; p += channels)
                        sum += *p;
                    out[ch] = (uint8_t) (int) ((float) sum * inverse);
                }
            }
        }
    };
    // Within one buffer the rows run in order as a single band on this thread, since parallel
    // bands could overwrite source rows that another band still has to read.
    if (overlapping)
        band(0, row0, row1 + 1);
    else
        bands.run(band);
}

void copyScaledInto(const RgbaPlane& dst, const SxImageRgbaBytes& source, const float* s, const float* d, int type)
{
    const RgbaPlane src = planeOf(source);
    if (dst.data == nullptr || src.data == nullptr || src.width <= 0 || src.height <= 0)
        return;
    // Equal whole spans need no resampling and are copied directly, whatever the type. This comes
    // before the type check, so even an unknown type copies here.
    if (truncInt(s[2] - s[0]) == truncInt(d[2] - d[0]) && truncInt(s[3] - s[1]) == truncInt(d[3] - d[1]))
    {
        // The far corner is rebuilt from the near one and the whole span, so a fraction in the
        // given far corner cannot add a column or row.
        const float region[4] = { s[0], s[1], s[0] + (float) truncInt(s[2] - s[0]), s[1] + (float) truncInt(s[3] - s[1]) };
        copyRegionInto(dst, src, region, d);
        return;
    }
    // Any other type leaves the destination unchanged.
    if (type < 0 || type > 5)
        return;
    const int col0 = std::max(truncInt(d[0]), 0), col1 = std::min(truncInt(d[2]), dst.width - 1);
    const int row0 = std::max(truncInt(d[1]), 0), row1 = std::min(truncInt(d[3]), dst.height - 1);
    const int destSpanX = truncInt(d[2] - d[0] + 1.0f), destSpanY = truncInt(d[3] - d[1] + 1.0f);
    // Besides clipped-away rectangles this catches spans of 0, which would divide by zero in the
    // scale factors.
    if (col1 < col0 || row1 < row0 || destSpanX == 0 || destSpanY == 0)
        return;
    // Spans count both end pixels: source 0..99 onto destination 0..49 gives 100 / 50 = 2, so
    // destination column 10 reads position 20. The full destination rectangle is used, not the
    // clipped one, so clipping does not change the scale.
    const float rx = (float) truncInt(s[2] - s[0] + 1.0f) / (float) destSpanX;
    const float ry = (float) truncInt(s[3] - s[1] + 1.0f) / (float) destSpanY;
    const float sx1 = s[0], sy1 = s[1], dx1 = d[0], dy1 = d[1];

    // Type 4 decides by width alone: the area average when the source is at least as wide as the
    // destination, otherwise bilinear.
    if (type == 4)
        type = (s[2] - s[0] >= d[2] - d[0]) ? 3 : 1;

    const bool overlapping = sharesMemory(dst.data, 4 * (size_t) dst.width * (size_t) dst.height, src.data,
                                          4 * (size_t) src.width * (size_t) src.height);
    if (type == 0)
    {
        forEachOutputRow(row0, row1, (int64_t) (col1 - col0 + 1) * 4, overlapping, [&](int i) {
            const int sr = truncInt(sy1 + ry * ((float) i - dy1));
            uint32_t* out = reinterpret_cast<uint32_t*>(dst.pixel(0, i));
            // Nearest sampling writes 0, a transparent pixel, for positions outside the source;
            // the bilinear path repeats the edge there instead.
            const uint32_t* in = sr >= 0 && sr < src.height ? reinterpret_cast<const uint32_t*>(src.pixel(0, sr)) : nullptr;
            for (int j = col0; j <= col1; ++j)
            {
                const int sc = truncInt(sx1 + rx * ((float) j - dx1));
                out[j] = in != nullptr && sc >= 0 && sc < src.width ? in[sc] : 0u;
            }
        });
        return;
    }
    if (type == 3)
    {
        areaAverage(4, src.data, src.width, src.height, dst.data, dst.width, col0, col1, row0, row1,
                    [&](int j) { return sx1 + rx * ((float) j - dx1); },
                    [&](int i) { return sy1 + ry * ((float) i - dy1); });
        return;
    }
    // Types 1, 2 and 5 all end up here, as 0 and 3 have returned and 4 was replaced by 1 or 3.
    bilinearInto(dst, src, sx1, sy1, rx, ry, dx1, dy1, col0, col1, row0, row1, overlapping);
}

}

void adoptPixelBuffer(SxImageRgbaBytes& image, uint8_t* buffer, int width, int height)
{
    // The old pixels are freed only if the image owned them; a borrowed buffer is just dropped.
    // The image takes over the new buffer and frees it later, so it must come from SxPixelMemory
    // and the caller must not free it.
    if (image.ownsData)
        SxPixelMemory::free(image.data);
    image.data = buffer;
    image.width = width;
    image.height = height;
    image.ownsData = true;
}

void SxImageRgbaBytes::copyRegion(const SxImageRgbaBytes& source, const float* sourceRect, const float* destPoint)
{
    copyRegionInto(planeOf(*this), planeOf(source), sourceRect, destPoint);
}

void SxImageRgbaBytes::copyScaledRegion(const SxImageRgbaBytes& source, const float* sourceRect, const float* destRect,
                                        int type)
{
    copyScaledInto(planeOf(*this), source, sourceRect, destRect, type);
}

void SxImageRgbaBytes::resize(int newWidth, int newHeight, int type)
{
    // The buffer starts zeroed, so pixels that the scaling does not reach stay transparent. Type
    // 50 skips the scaling and leaves a blank image of the new size.
    uint8_t* buffer = SxPixelMemory::allocateZeroed(SxPixelMemory::checkedSize(newWidth, newHeight, 4));
    if (type != 50)
    {
        // Settled here because the rule differs from copyScaledInto for equal widths: 100 x 100 to
        // 100 x 50 is bilinear here, while type 4 passed on would take the area average.
        if (type == 4)
            type = newWidth < width ? 3 : 1;
        const float s[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
        const float d[4] = { 0.0f, 0.0f, (float) (newWidth - 1), (float) (newHeight - 1) };
        copyScaledInto({ buffer, newWidth, newHeight }, *this, s, d, type);
    }
    // Must come last: the old pixels are the source of the copy above, and adopting frees them if
    // they are owned.
    adoptPixelBuffer(*this, buffer, newWidth, newHeight);
}

void SxImageRgbaBytes::scaleToFill(const float* targetRect, int type)
{
    // The target's corners are inclusive, so its size is the difference plus one; this is also the
    // size the image has afterwards.
    const int tw = truncInt(targetRect[2] - targetRect[0] + 1.0f);
    const int th = truncInt(targetRect[3] - targetRect[1] + 1.0f);
    uint8_t* buffer = SxPixelMemory::allocateZeroed(SxPixelMemory::checkedSize(tw, th, 4));
    float d[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    if (width != 0 && height != 0)
    {
        const double aspect = (double) width / (double) height;
        // The covering size keeps the aspect and fills the target on both axes. For a 200 x 100
        // image and a 100 x 100 target at 0, 0, fitting the width gives a height of only 50, so
        // the height decides: 200 x 100, placed from -50 to 149.
        double coverW = tw, coverH = tw / aspect;
        if ((double) th > (double) tw / aspect)
        {
            coverW = th * aspect;
            coverH = th;
        }
        // Half of the excess goes to each side, so the crop is centred; copyScaledInto clips what
        // lies outside the buffer.
        const double ox = (coverW - tw) * -0.5 + targetRect[0];
        const double oy = (coverH - th) * -0.5 + targetRect[1];
        d[0] = (float) ox;
        d[1] = (float) oy;
        d[2] = (float) (coverW + ox - 1.0);
        d[3] = (float) (coverH + oy - 1.0);
    }
    const float s[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    copyScaledInto({ buffer, tw, th }, *this, s, d, type);
    adoptPixelBuffer(*this, buffer, tw, th);
}

void SxImageRgbaBytes::copyRegionUnclipped(const SxImageRgbaBytes& source, const float* sourceRect,
                                           const float* destPoint)
{
    // Rows and columns that fall outside either image are left out.
    if (data == nullptr || source.data == nullptr)
        return;
    const int sc = truncInt(sourceRect[0]);
    const int dc = truncInt(destPoint[0]);
    const long long wanted = truncInt((sourceRect[2] - sourceRect[0] + 1.0f) * 4.0f);
    // Columns left of either image are skipped on both sides together, which keeps the pairing.
    // From source column -2 to destination column 1, skip is 2: source 0 goes to destination 3 and
    // ten wanted pixels shrink to eight.
    const int skip = std::max({ 0, -sc, -dc });
    // The run is cut at the right edge of both images and counted in long long bytes. It is the
    // same for every row, so it is worked out once.
    const long long bytes = std::min({ wanted - 4LL * skip, 4LL * ((long long) source.width - sc - skip),
                                       4LL * ((long long) width - dc - skip) });
    if (bytes <= 0)
        return;
    for (int y = truncInt(sourceRect[1]); (float) y <= sourceRect[3]; ++y)
    {
        // Rows are tested one by one, in contrast to the columns, because each destination row
        // comes from truncating its own float position.
        const int dr = truncInt((float) y - sourceRect[1] + destPoint[1]);
        if (y < 0 || y >= source.height || dr < 0 || dr >= height)
            continue;
        std::memmove(rowPointer(dr) + 4 * (size_t) (dc + skip), source.rowPointer(y) + 4 * (size_t) (sc + skip),
                     (size_t) bytes);
    }
}

void SxImageRgbaFloat::copyRegion(const SxImageRgbaFloat& source, const float* sourceRect, const float* destPoint)
{
    if (data == nullptr || source.data == nullptr)
        return;
    const int sc0 = truncInt(sourceRect[0]);
    const int dc0 = truncInt(destPoint[0]);
    for (int y = truncInt(sourceRect[1]); (float) y <= sourceRect[3]; ++y)
    {
        const int dr = truncInt((float) y - sourceRect[1] + destPoint[1]);
        if (y < 0 || y >= source.height || dr < 0 || dr >= height)
            continue;
        for (int c = sc0; (float) c <= sourceRect[2]; ++c)
        {
            // Destination columns follow the source columns one to one from the truncated starts,
            // and each pair is tested against both widths before the copy.
            const int dc = dc0 + (c - sc0);
            if (c < 0 || c >= source.width || dc < 0 || dc >= width)
                continue;
            // One pixel is four 32-bit floats, hence 16 bytes.
            std::memcpy(rowPointer(dr) + 4 * (size_t) dc, source.rowPointer(y) + 4 * (size_t) c, 16);
        }
    }
}

// ---- masks ----

void SxImageAlphaByte::copyRegion(const SxImageAlphaByte& source, float* r, const float* destPoint)
{
    // The caller's rectangle is truncated in place, even when missing data makes the call return
    // without copying.
    for (int i = 0; i < 4; ++i)
        r[i] = (float) truncInt(r[i]);
    if (data == nullptr || source.data == nullptr)
        return;
    const int cx = truncInt(destPoint[0]), cy = truncInt(destPoint[1]);
    const int dx = truncInt(destPoint[0] - r[0]);
    const int dy = truncInt(destPoint[1] - r[1]);
    const int lastCol = std::min({ truncInt((float) dx + r[2]), width - 1, dx + source.width - 1 });
    const int lastRow = std::min({ truncInt((float) dy + r[3]), height - 1, dy + source.height - 1 });
    const int firstCol = std::max({ cx, 0, dx });
    const int firstRow = std::max({ cy, 0, dy });
    if (lastRow < firstRow || lastCol < firstCol)
        return;
    // The clipping above follows copyRegionInto: column c reads source column c - dx, and memmove
    // permits a sideways shift within one mask.
    for (int row = firstRow; row <= lastRow; ++row)
        std::memmove(rowPointer(row) + firstCol, source.rowPointer(row - dy) + (firstCol - dx),
                     (size_t) (lastCol - firstCol + 1));
}

uint8_t SxImageAlphaByte::samplePixel(int type, float x, float y) const
{
    if (data == nullptr || width <= 0 || height <= 0)
        return 0;
    if (type == 0)
    {
        // Row and column are joined into one position in the buffer before truncation. The negated
        // test also sends NaN to 0, and positions past the last byte read as 0.
        const float index = y * (float) width + x;
        if (!(index >= 0.0f) || index >= (float) byteCount())
            return 0;
        return data[(size_t) index];
    }
    if (type == 3)
        return getPixel(truncInt(x), truncInt(y));

    if (type == 1)
    {
        // The row is limited to the mask, the column is not: columns beyond
        // the mask read as 0.
        const int x0 = truncInt(x);
        const int y0 = std::clamp(truncInt(y), 0, height - 1);
        const int x1 = x0 == width - 1 ? x0 : x0 + 1;
        const int y1 = y0 == height - 1 ? y0 : y0 + 1;
        // Weights are fixed point with 256 as one. With neighbours 100 and 200 and a fraction of
        // 0.5, (100 x 128 + 200 x 128 + 127) >> 8 gives 150.
        const int fx = truncInt((x - (float) x0) * 256.0f);
        const int fy = truncInt((y - (float) y0) * 256.0f);
        const int top = ((int) getPixel(x0, y0) * (256 - fx) + (int) getPixel(x1, y0) * fx + 127) >> 8;
        const int bottom = ((int) getPixel(x0, y1) * (256 - fx) + (int) getPixel(x1, y1) * fx + 127) >> 8;
        // Above the mask y0 is held at 0 and fy turns negative, so the blend extrapolates and
        // needs the clamp. Below it y1 equals y0, and the two weights still add up to 256, which
        // returns the last row.
        return (uint8_t) clamp255((top * (256 - fy) + bottom * fy + 127) >> 8);
    }
    const int x0 = truncInt(x), y0 = truncInt(y);
    const float fx = x - (float) x0, fy = y - (float) y0;
    // The remaining types use a 4 x 4 cubic kernel. The weights belong to the samples at x0 - 1 to
    // x0 + 2, each taken at its distance from x.
    const float wx[4] = { keysCubicWeight(fx + 1.0f), keysCubicWeight(fx), keysCubicWeight(1.0f - fx),
                          keysCubicWeight(2.0f - fx) };
    const float wy[4] = { keysCubicWeight(fy + 1.0f), keysCubicWeight(fy), keysCubicWeight(1.0f - fy),
                          keysCubicWeight(2.0f - fy) };
    float sum = 0.0f;
    for (int j = 0; j < 4; ++j)
    {
        // Here rows and columns both repeat the edge, unlike type 1, whose columns read as 0
        // outside.
        const uint8_t* row = rowPointer(std::clamp(y0 - 1 + j, 0, height - 1));
        for (int i = 0; i < 4; ++i)
            sum += (float) row[std::clamp(x0 - 1 + i, 0, width - 1)] * wx[i] * wy[j];
    }
    // Cubic weights can be negative, so the sum may overshoot either end of the byte range near
    // sharp edges; it is rounded first and then clamped.
    return (uint8_t) clamp255((int) (sum + 0.5f));
}

namespace
{
// One column or row of SxImageAlphaByte::samplePixel type 1 at a position:
// its two neighbours, whether each lies inside the mask (reads outside give
// 0), and the weight trunc(fraction x 256).
struct AlphaTap
{
    int i0, i1, weight;
    bool inside0, inside1;
};

// Resamples rows row0 .. row1, columns col0 .. col1 as samplePixel type 1 does
// at the positions of resampleAlphaImage, with the column taps worked out once.
void bilinearAlphaRows(SxImageAlphaByte& destination, const SxImageAlphaByte& source, int sx1, int sx2, int sy1,
                       int sy2, int dx1, int dy1, int col0, int col1, int row0, int row1, float invU, float invT,
                       bool overlapping)
{
    const int w = source.width, h = source.height;
    std::vector<AlphaTap> taps((size_t) (col1 - col0 + 1));
    bool allInside = true;
    for (int j = col0; j <= col1; ++j)
    {
        const float rx = (float) sx1 + (float) (sx2 - sx1) * (float) (j - dx1) * invU;
        AlphaTap& tap = taps[(size_t) (j - col0)];
        tap.i0 = truncInt(rx);
        // Must match samplePixel exactly, including the repeated last column, so that both give
        // the same bytes.
        tap.i1 = tap.i0 == w - 1 ? tap.i0 : tap.i0 + 1;
        tap.weight = truncInt((rx - (float) tap.i0) * 256.0f);
        tap.inside0 = tap.i0 >= 0 && tap.i0 < w;
        tap.inside1 = tap.i1 >= 0 && tap.i1 < w;
        // One column outside the mask is enough to send every row through the slower loop, which
        // tests the neighbours.
        allInside = allInside && tap.inside0 && tap.inside1;
    }
    forEachOutputRow(row0, row1, (int64_t) (col1 - col0 + 1) * 16, overlapping, [&](int i) {
        const float ry = (float) sy1 + (float) (sy2 - sy1) * (float) (i - dy1) * invT;
        // The row is limited to the mask, so both row pointers are valid; fy is taken from the
        // limited row, as in samplePixel.
        const int y0 = std::clamp(truncInt(ry), 0, h - 1);
        const int y1 = y0 == h - 1 ? y0 : y0 + 1;
        const int fy = truncInt((ry - (float) y0) * 256.0f);
        const uint8_t* top = source.rowPointer(y0);
        const uint8_t* bottom = source.rowPointer(y1);
        uint8_t* out = destination.rowPointer(i) + col0;
        const AlphaTap* tap = taps.data();
        const int n = col1 - col0 + 1;
        if (allInside)
            for (int k = 0; k < n; ++k)
            {
                const int fx = tap[k].weight;
                const int a = (top[tap[k].i0] * (256 - fx) + top[tap[k].i1] * fx + 127) >> 8;
                const int b = (bottom[tap[k].i0] * (256 - fx) + bottom[tap[k].i1] * fx + 127) >> 8;
                out[k] = (uint8_t) clamp255((a * (256 - fy) + b * fy + 127) >> 8);
            }
        else
            for (int k = 0; k < n; ++k)
            {
                const int fx = tap[k].weight;
                // The flags are tested before indexing, so an outside column is not read at all
                // and counts as 0.
                const int t0 = tap[k].inside0 ? top[tap[k].i0] : 0, t1 = tap[k].inside1 ? top[tap[k].i1] : 0;
                const int b0 = tap[k].inside0 ? bottom[tap[k].i0] : 0, b1 = tap[k].inside1 ? bottom[tap[k].i1] : 0;
                const int a = (t0 * (256 - fx) + t1 * fx + 127) >> 8;
                const int b = (b0 * (256 - fx) + b1 * fx + 127) >> 8;
                out[k] = (uint8_t) clamp255((a * (256 - fy) + b * fy + 127) >> 8);
            }
    });
}
}

void resampleAlphaImage(SxImageAlphaByte& destination, const SxImageAlphaByte& source, float* s, float* d, int type)
{
    for (int i = 0; i < 4; ++i)
    {
        // Both rectangles are truncated in place, so the caller's arrays change even when nothing
        // is drawn. After this the int casts below lose nothing.
        s[i] = (float) truncInt(s[i]);
        d[i] = (float) truncInt(d[i]);
    }
    if (destination.data == nullptr || source.data == nullptr || source.width <= 0 || source.height <= 0)
        return;
    if (s[2] - s[0] == d[2] - d[0] && s[3] - s[1] == d[3] - d[1])
    {
        // copyRegion rewrites the rectangle it is given, so it gets a copy.
        float region[4] = { s[0], s[1], s[0] + (s[2] - s[0]), s[1] + (s[3] - s[1]) };
        destination.copyRegion(source, region, d);
        return;
    }
    if (type < 0 || type > 4)
        return;
    const int sx1 = (int) s[0], sy1 = (int) s[1], sx2 = (int) s[2], sy2 = (int) s[3];
    const int dx1 = (int) d[0], dy1 = (int) d[1], dx2 = (int) d[2], dy2 = (int) d[3];
    const int col0 = std::max(dx1, 0), col1 = std::min(dx2, destination.width - 1);
    const int row0 = std::max(dy1, 0), row1 = std::min(dy2, destination.height - 1);
    if (col1 < col0 || row1 < row0)
        return;
    // Spans are plain differences here, without the + 1 of the colour version, and at least 1 so
    // that the divisions are defined. Source 0..100 onto destination 0..50 steps by 2, so column
    // 25 reads position 50.
    const int t = std::max(dy2 - dy1, 1), u = std::max(dx2 - dx1, 1);
    // As for colour images, type 4 looks at the widths only, and equal widths count as a
    // reduction.
    if (type == 4)
        type = dx2 - dx1 <= sx2 - sx1 ? 3 : 1;

    if (type == 3)
    {
        const float spanX = (float) (sx2 - sx1), spanY = (float) (sy2 - sy1);
        areaAverage(1, source.data, source.width, source.height, destination.data, destination.width, col0, col1,
                    row0, row1, [&](int j) { return (float) sx1 + spanX * (float) (j - dx1) / (float) u; },
                    [&](int i) { return (float) sy1 + spanY * (float) (i - dy1) / (float) t; });
        return;
    }
    const float invT = 1.0f / (float) t, invU = 1.0f / (float) u;
    const bool overlapping = sharesMemory(destination.data, destination.byteCount(), source.data, source.byteCount());
    if (type == 1)
    {
        bilinearAlphaRows(destination, source, sx1, sx2, sy1, sy2, dx1, dy1, col0, col1, row0, row1, invU, invT,
                          overlapping);
        return;
    }
    // Only types 0 and 2 are left. Type 0 is handled inside the row body, and its return ends that
    // row, not the whole function.
    forEachOutputRow(row0, row1, (int64_t) (col1 - col0 + 1) * (type == 0 ? 2 : 16), overlapping, [&](int i) {
        uint8_t* out = destination.rowPointer(i);
        if (type == 0)
        {
            const float ry = (float) sy1 + (float) (sy2 - sy1) * (float) (i - dy1) / (float) t;
            // Nearest sampling repeats the mask's edge outside the source, where the colour
            // version writes 0.
            const int sr = std::clamp(truncInt(ry), 0, source.height - 1);
            const uint8_t* in = source.rowPointer(sr);
            for (int j = col0; j <= col1; ++j)
            {
                const float rx = (float) sx1 + (float) (sx2 - sx1) * (float) (j - dx1) / (float) u;
                out[j] = in[std::clamp(truncInt(rx), 0, source.width - 1)];
            }
            return;
        }
        const float ry = (float) sy1 + (float) (sy2 - sy1) * (float) (i - dy1) * invT;
        for (int j = col0; j <= col1; ++j)
        {
            const float rx = (float) sx1 + (float) (sx2 - sx1) * (float) (j - dx1) * invU;
            // For type 2 this is the cubic branch of samplePixel, worked out separately for each
            // pixel.
            out[j] = source.samplePixel(type, rx, ry);
        }
    });
}

void SxImageAlphaByte::resize(int newWidth, int newHeight, int type)
{
    SxImageAlphaByte fresh(newWidth, newHeight);
    if (type != 50)
    {
        // The rectangles run to width and height, not to the last pixel, because
        // resampleAlphaImage measures plain differences: 100 to 50 then steps by exactly 2.
        // Clipping there drops the extra column and row.
        float s[4] = { 0.0f, 0.0f, (float) width, (float) height };
        float d[4] = { 0.0f, 0.0f, (float) newWidth, (float) newHeight };
        resampleAlphaImage(fresh, *this, s, d, type);
    }
    // Swapping comes after the resampling, which still reads the old pixels. The old buffer passes
    // to fresh, whose lifetime ends with this function.
    std::swap(data, fresh.data);
    std::swap(width, fresh.width);
    std::swap(height, fresh.height);
}
