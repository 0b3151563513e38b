#include "imaging/PainterlyStrokes.h"

#include "core/Geometry.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Brushes.h"
#include "imaging/MaskTracing.h"
#include "imaging/RandomNumbers.h"
#include "imaging/SxBezierCurve.h"
#include "imaging/SxOilBrush.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>

#include <tbb/enumerable_thread_specific.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels at a time where the processor has AVX2 (chosen at run time;
// the thread-checking build keeps to the pairs).
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#include <immintrin.h>
#define VARN_OIL_AVX2 1
#endif

namespace
{
constexpr double kTwoPi = 6.283185307179586;

int roundHalfAway(double v)
{
    return (int) (v < 0.0 ? v - 0.5 : v + 0.5);
}

uint8_t limitByte(int v)
{
    return (uint8_t) std::clamp(v, 0, 255);
}

OilBlendTables* buildTables()
{
    auto* t = new OilBlendTables();
    for (int k = 0; k < 256; ++k)
        for (int l = 0; l < 256; ++l)
        {
            t->multiply[k][l] = limitByte(roundHalfAway((double) (((float) l / 255.0f) * (float) k)));
            t->divide[k][l] = l == 0 ? (uint8_t) 255 : limitByte(roundHalfAway(((double) k / (double) l) * 255.0));
            t->cover[k][l] = limitByte((int) ((float) l * (float) (255 - k) / 255.0f + (float) k));
        }
    return t;
}

// The pixel under the middle point of a polyline, clamped into the image.
uint32_t middleColour(const SxImageRgbaBytes& image, const std::vector<SxStrokePoint>& points)
{
    const size_t mid = (size_t) (0.5f * (float) points.size());
    const SxStrokePoint& p = points[mid];
    const int x = std::clamp(truncToInt(p.x), 0, std::max(image.width - 1, 0));
    const int y = std::clamp(truncToInt(p.y), 0, std::max(image.height - 1, 0));
    return image.getPixel(x, y);
}
}

const OilBlendTables& oilBlendTables()
{
    static std::once_flag once;
    static std::unique_ptr<OilBlendTables> tables;
    std::call_once(once, [] { tables.reset(buildTables()); });
    return *tables;
}

namespace
{
// The blend of blendOilPixel folded per destination alpha and coverage: the
// new alpha (0 leaves the pixel alone) and the weights of source and
// destination; products as rows per weight.
struct OilBlendStep
{
    uint8_t alpha, sourceWeight, destinationWeight, unused;
};

struct OilBlendSteps
{
    OilBlendStep step[256][256];
    uint8_t product[256][256]; // [weight][value] = MUL[value][weight]
    // The fields of step[255][c] for c < 16 (opaque paint, a light pick-up),
    // once for each half of a 256-bit register.
    alignas(32) uint8_t opaqueAlpha[32], opaqueSourceWeight[32], opaqueDestinationWeight[32];
};

const OilBlendSteps& oilBlendSteps()
{
    static std::once_flag once;
    static std::unique_ptr<OilBlendSteps> steps;
    std::call_once(once, [] {
        const OilBlendTables& t = oilBlendTables();
        steps = std::make_unique<OilBlendSteps>();
        for (int d = 0; d < 256; ++d)
            for (int c = 0; c < 256; ++c)
            {
                const int alpha = t.cover[d][c];
                const int q = t.divide[c][alpha];
                const int e = t.divide[std::max(alpha - c, 0)][alpha];
                const int r = q + e >= 257 ? e : 255 - q;
                // Alpha 0 (d = c = 0) leaves the pixel alone: weights 0 and 255 do the same.
                steps->step[d][c] = alpha == 0 ? OilBlendStep { 0, 0, 255, 0 }
                                               : OilBlendStep { (uint8_t) alpha, (uint8_t) q, (uint8_t) r, 0 };
            }
        for (int w = 0; w < 256; ++w)
            for (int v = 0; v < 256; ++v)
                steps->product[w][v] = t.multiply[v][w];
        for (int k = 0; k < 32; ++k)
        {
            const OilBlendStep& opaque = steps->step[255][k % 16];
            steps->opaqueAlpha[k] = opaque.alpha;
            steps->opaqueSourceWeight[k] = opaque.sourceWeight;
            steps->opaqueDestinationWeight[k] = opaque.destinationWeight;
        }
    });
    return *steps;
}

inline void blendThroughSteps(const OilBlendSteps& steps, const uint8_t* source, uint8_t* destination, int coverage)
{
    const OilBlendStep s = steps.step[destination[0]][std::clamp(coverage, 0, 255)];
    if (s.alpha == 0)
        return;
    destination[0] = s.alpha;
    const uint8_t* q = steps.product[s.sourceWeight];
    const uint8_t* r = steps.product[s.destinationWeight];
    for (int ch = 1; ch < 4; ++ch)
        destination[ch] = (uint8_t) ((q[source[ch]] + r[destination[ch]]) & 255);
}

#if defined(__SSE2__)
// round(v w / 255) on 16-bit lanes of bytes, as the product table holds it.
inline __m128i productLanes(__m128i v, __m128i w)
{
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(v, w), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two weights, each repeated over the four lanes of its pixel.
inline __m128i pixelWeights(int first, int second)
{
    const __m128i w = _mm_cvtsi32_si128(first | (second << 16));
    const __m128i pairs = _mm_unpacklo_epi16(w, w);
    return _mm_unpacklo_epi32(pairs, pairs);
}

// Pick-up and lay-down of two neighbouring dab pixels (coverage 0 changes
// nothing), for 0 <= pickUp, layDown <= 255, where neither coverage reaches
// 255 and every step is a blend: coverage 0 and alpha 0 steps are identities.
inline __attribute__((always_inline)) void stampPixelPair(uint8_t* canvas, uint8_t* paint, const uint8_t* coverage, int pickUp, int layDown,
                           const OilBlendSteps& steps)
{
    const int m0 = coverage[0], m1 = coverage[1];
    const int canvasAlpha0 = canvas[0], canvasAlpha1 = canvas[4];
    const OilBlendStep picked0 = steps.step[paint[0]][m0 != 0 ? (pickUp * canvasAlpha0) >> 8 : 0];
    const OilBlendStep picked1 = steps.step[paint[4]][m1 != 0 ? (pickUp * canvasAlpha1) >> 8 : 0];
    const OilBlendStep laid0 = steps.step[canvasAlpha0][(layDown * picked0.alpha * m0) >> 16];
    const OilBlendStep laid1 = steps.step[canvasAlpha1][(layDown * picked1.alpha * m1) >> 16];

    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(255);
    const __m128i c = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(canvas)), zero);
    const __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(paint)), zero);
    __m128i mixed = _mm_add_epi16(productLanes(c, pixelWeights(picked0.sourceWeight, picked1.sourceWeight)),
                                  productLanes(p, pixelWeights(picked0.destinationWeight, picked1.destinationWeight)));
    mixed = _mm_insert_epi16(_mm_insert_epi16(_mm_and_si128(mixed, low), picked0.alpha, 0), picked1.alpha, 4);
    __m128i painted = _mm_add_epi16(productLanes(mixed, pixelWeights(laid0.sourceWeight, laid1.sourceWeight)),
                                    productLanes(c, pixelWeights(laid0.destinationWeight, laid1.destinationWeight)));
    painted = _mm_insert_epi16(_mm_insert_epi16(_mm_and_si128(painted, low), laid0.alpha, 0), laid1.alpha, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(paint), _mm_packus_epi16(mixed, mixed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(canvas), _mm_packus_epi16(painted, painted));
}
#endif

#if defined(VARN_OIL_AVX2)
// round(v w / 255) on the 16-bit lanes of bytes, as productLanes.
__attribute__((target("avx2"), always_inline)) inline __m256i productLanes8(__m256i v, __m256i w)
{
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(v, w), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// q[v] + r[d] & 255 over the colour bytes of eight pixels, the alpha byte
// taken from the steps: the blend of blendThroughSteps for every pixel.
__attribute__((target("avx2"), always_inline)) inline __m256i blendEight(__m256i v, __m256i d, __m256i steps)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sourceWeight = _mm256_shuffle_epi8(
        steps, _mm256_setr_epi8(1, 1, 1, 1, 5, 5, 5, 5, 9, 9, 9, 9, 13, 13, 13, 13, 1, 1, 1, 1, 5, 5, 5, 5, 9, 9, 9, 9,
                                13, 13, 13, 13));
    const __m256i destinationWeight = _mm256_shuffle_epi8(
        steps, _mm256_setr_epi8(2, 2, 2, 2, 6, 6, 6, 6, 10, 10, 10, 10, 14, 14, 14, 14, 2, 2, 2, 2, 6, 6, 6, 6, 10, 10,
                                10, 10, 14, 14, 14, 14));
    const __m256i low = _mm256_set1_epi16(255);
    const __m256i first = _mm256_and_si256(
        _mm256_add_epi16(productLanes8(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(sourceWeight, zero)),
                         productLanes8(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(destinationWeight, zero))),
        low);
    const __m256i second = _mm256_and_si256(
        _mm256_add_epi16(productLanes8(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(sourceWeight, zero)),
                         productLanes8(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(destinationWeight, zero))),
        low);
    const __m256i alphaByte = _mm256_set1_epi32(255);
    return _mm256_or_si256(_mm256_andnot_si256(alphaByte, _mm256_packus_epi16(first, second)),
                           _mm256_and_si256(steps, alphaByte));
}

// The steps step[255][c] of eight coverages c below 16, from the opaque tables.
__attribute__((target("avx2"), always_inline)) inline __m256i opaqueSteps(__m256i coverage, const OilBlendSteps& steps)
{
    // Each coverage as the index of the pixel's first three bytes; the fourth is cleared.
    const __m256i index = _mm256_or_si256(
        _mm256_or_si256(coverage, _mm256_slli_epi32(coverage, 8)),
        _mm256_or_si256(_mm256_slli_epi32(coverage, 16), _mm256_set1_epi32((int) 0x80000000u)));
    const __m256i alphaTable = _mm256_load_si256(reinterpret_cast<const __m256i*>(steps.opaqueAlpha));
    const __m256i sourceTable = _mm256_load_si256(reinterpret_cast<const __m256i*>(steps.opaqueSourceWeight));
    const __m256i destinationTable
        = _mm256_load_si256(reinterpret_cast<const __m256i*>(steps.opaqueDestinationWeight));
    const __m256i alpha = _mm256_and_si256(_mm256_shuffle_epi8(alphaTable, index), _mm256_set1_epi32(0xff));
    const __m256i source = _mm256_and_si256(_mm256_shuffle_epi8(sourceTable, index), _mm256_set1_epi32(0xff00));
    const __m256i destination
        = _mm256_and_si256(_mm256_shuffle_epi8(destinationTable, index), _mm256_set1_epi32(0xff0000));
    return _mm256_or_si256(_mm256_or_si256(alpha, source), destination);
}

// stampPixelPair's two blends for eight neighbouring pixels: canvas c and
// paint p under the coverage m; gives the new paint and the new canvas.
// Lanes outside the pixels stamped (ignored, all ones) have coverage 0.
__attribute__((target("avx2"), always_inline)) inline void blendStampEight(__m256i c, __m256i p, __m256i m, int pickUp,
                                                                             int layDown, const OilBlendSteps& steps,
                                                                             __m256i& newPaint, __m256i& newCanvas,
                                                                             __m256i ignored = _mm256_setzero_si256())
{
    const int* table = reinterpret_cast<const int*>(&steps.step[0][0]);
    const __m256i alphaByte = _mm256_set1_epi32(255);
    const __m256i canvasAlpha = _mm256_and_si256(c, alphaByte);
    const __m256i covered = _mm256_cmpgt_epi32(m, _mm256_setzero_si256());
    const __m256i pickedCoverage
        = _mm256_and_si256(covered, _mm256_srli_epi32(_mm256_mullo_epi32(canvasAlpha, _mm256_set1_epi32(pickUp)), 8));
    const __m256i paintAlpha = _mm256_and_si256(p, alphaByte);
    // Opaque paint under a pick-up that stays below 16 (the common case)
    // takes its steps from the small tables rather than a gather.
    const bool opaquePaint
        = pickUp <= 16
          && _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi32(paintAlpha, alphaByte), ignored)) == -1;
    const __m256i picked
        = opaquePaint ? opaqueSteps(pickedCoverage, steps)
                      : _mm256_i32gather_epi32(table, _mm256_add_epi32(_mm256_slli_epi32(paintAlpha, 8), pickedCoverage),
                                               4);
    const __m256i laidCoverage = _mm256_srli_epi32(
        _mm256_mullo_epi32(_mm256_mullo_epi32(_mm256_and_si256(picked, alphaByte), m), _mm256_set1_epi32(layDown)),
        16);
    const __m256i laid
        = _mm256_i32gather_epi32(table, _mm256_add_epi32(_mm256_slli_epi32(canvasAlpha, 8), laidCoverage), 4);
    newPaint = blendEight(c, p, picked);
    newCanvas = blendEight(newPaint, c, laid);
}

// stampPixelPair for eight neighbouring pixels, under the same conditions.
__attribute__((target("avx2"))) void stampEightPixels(uint8_t* canvas, uint8_t* paint, const uint8_t* coverage,
                                                      int pickUp, int layDown, const OilBlendSteps& steps)
{
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(canvas));
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(paint));
    const __m256i m = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage)));
    __m256i newPaint, newCanvas;
    blendStampEight(c, p, m, pickUp, layDown, steps, newPaint, newCanvas);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(paint), newPaint);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(canvas), newCanvas);
}

// stampEightPixels for the first count (1 to 7) pixels: the others are
// neither read nor written, and their coverage bytes are ignored.
__attribute__((target("avx2"))) void stampFewPixels(uint8_t* canvas, uint8_t* paint, const uint8_t* coverage,
                                                    int count, int pickUp, int layDown, const OilBlendSteps& steps)
{
    const __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i c = _mm256_maskload_epi32(reinterpret_cast<const int*>(canvas), inside);
    const __m256i p = _mm256_maskload_epi32(reinterpret_cast<const int*>(paint), inside);
    const __m256i m = _mm256_and_si256(
        inside, _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage))));
    __m256i newPaint, newCanvas;
    blendStampEight(c, p, m, pickUp, layDown, steps, newPaint, newCanvas,
                    _mm256_xor_si256(inside, _mm256_set1_epi32(-1)));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(paint), inside, newPaint);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(canvas), inside, newCanvas);
}

const bool stampHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// A dab with the first and last non-zero column of each row (first > last
// for an empty row), its rows copied with eight zero bytes after each so that
// eight coverage bytes can be read from any column.
struct RotatedDab
{
    static constexpr int kPadding = 8;
    const SxImageAlphaByte* mask = nullptr;
    std::vector<int> first, last;
    std::vector<uint8_t> rows;
    size_t stride = 0;

    explicit RotatedDab(const SxImageAlphaByte& dab) : mask(&dab), stride((size_t) dab.width + kPadding)
    {
        first.assign((size_t) dab.height, dab.width);
        last.assign((size_t) dab.height, -1);
        rows.assign(stride * (size_t) dab.height, 0);
        for (int y = 0; y < dab.height; ++y)
            for (int x = 0; x < dab.width; ++x)
            {
                const uint8_t v = dab.data[(size_t) y * (size_t) dab.width + (size_t) x];
                rows[(size_t) y * stride + (size_t) x] = v;
                if (v != 0)
                {
                    first[(size_t) y] = std::min(first[(size_t) y], x);
                    last[(size_t) y] = x;
                }
            }
    }

    const uint8_t* row(int y) const { return rows.data() + (size_t) y * stride; }
};

// The canvas picked up into the tile, then the tile laid down through the
// dab, over the pixels of the footprint that the dab, the limits and the tile
// all cover (the dab's zeros change nothing).
void stampDab(SxImageRgbaBytes& image, SxImageRgbaBytes& tile, const SxStrokePoint& point, int pickUp, int layDown,
              const RotatedDab& rotated, float brushSize, const OilBlendSteps& steps)
{
    const SxImageAlphaByte& dab = *rotated.mask;
    const int w = dab.width, h = dab.height;
    const DabFootprint f = dabFootprint(point, w, h, brushSize, image.width, image.height);
    const int columns = std::min({ f.limitX, w, tile.width });
    const int rows = std::min({ f.limitY, h, tile.height });
    const int firstColumn = std::max(f.firstColumn, f.x0), lastColumn = std::min(f.lastColumn, f.x0 + columns - 1);
    const int firstRow = std::max(f.firstRow, f.y0), lastRow = std::min(f.lastRow, f.y0 + rows - 1);
#if defined(__SSE2__)
    const bool pairs = pickUp >= 0 && pickUp <= 255 && layDown >= 0 && layDown <= 255;
#endif
    for (int i = firstRow; i <= lastRow; ++i)
    {
        const int dabRow = i - f.y0;
        const int from = std::max(firstColumn, f.x0 + rotated.first[(size_t) dabRow]);
        const int to = std::min(lastColumn, f.x0 + rotated.last[(size_t) dabRow]);
        const uint8_t* coverage = rotated.row(dabRow);
        uint8_t* canvas = image.rowPointer(i) + 4 * from;
        uint8_t* paint = tile.rowPointer(dabRow) + 4 * (from - f.x0);
#if defined(__SSE2__)
        if (pairs)
        {
            int k = from;
#if defined(VARN_OIL_AVX2)
            if (stampHasAvx2)
            {
                for (; k + 7 <= to; k += 8, canvas += 32, paint += 32)
                    stampEightPixels(canvas, paint, coverage + (k - f.x0), pickUp, layDown, steps);
                // Five to seven pixels at once; fewer in pairs.
                if (k + 4 <= to)
                {
                    stampFewPixels(canvas, paint, coverage + (k - f.x0), to - k + 1, pickUp, layDown, steps);
                    continue;
                }
            }
#endif
            for (; k < to; k += 2, canvas += 8, paint += 8)
                stampPixelPair(canvas, paint, coverage + (k - f.x0), pickUp, layDown, steps);
            if (k == to)
            {
                // The last pixel alone, beside a pixel of coverage 0.
                uint8_t canvasPair[8] = {}, paintPair[8] = {};
                const uint8_t coveragePair[2] = { coverage[k - f.x0], 0 };
                std::copy(canvas, canvas + 4, canvasPair);
                std::copy(paint, paint + 4, paintPair);
                stampPixelPair(canvasPair, paintPair, coveragePair, pickUp, layDown, steps);
                std::copy(canvasPair, canvasPair + 4, canvas);
                std::copy(paintPair, paintPair + 4, paint);
            }
            continue;
        }
#endif
        for (int k = from; k <= to; ++k, canvas += 4, paint += 4)
        {
            const int m = coverage[k - f.x0];
            if (m == 0)
                continue;
            const int picked = pickUp * canvas[0];
            if (picked >= 256)
            {
                const int c = picked >> 8;
                if (c == 255)
                    std::copy(canvas, canvas + 4, paint);
                else
                    blendThroughSteps(steps, canvas, paint, c);
            }
            const int64_t laid = (int64_t) layDown * paint[0] * m;
            if (laid >= 65536)
            {
                const int c = (int) (laid >> 16);
                if (c == 255)
                    std::copy(paint, paint + 4, canvas);
                else
                    blendThroughSteps(steps, paint, canvas, c);
            }
        }
    }
}
}

void blendOilPixel(const uint8_t* source, uint8_t* destination, int coverage)
{
    blendThroughSteps(oilBlendSteps(), source, destination, coverage);
}

void curveToStrokes(const SxBezierCurve& curve, std::vector<std::vector<SxStrokePoint>>& polylines, float maxLength,
                    int samplesPerSegment)
{
    if (curve.points.empty() || (curve.points.size() == 1 && !curve.closed))
        return;

    std::vector<SxStrokePoint> samples;
    sampleBezierCurve(curve, samples, samplesPerSegment);
    if (samples.empty())
        return;

    SxStrokePoint previous = samples.front();
    std::vector<SxStrokePoint> current;
    float run = 0.0f;
    for (const SxStrokePoint& p : samples)
    {
        current.push_back(p);
        run += pointDistance(previous, p);
        if (run > maxLength)
        {
            polylines.push_back(current);
            current.assign(1, p);
            run = 0.0f;
        }
        previous = p;
    }
}

void traceStrokesFromMask(const SxImageRgbaBytes& image, const SxImageAlphaByte& mask, int lo, int hi,
                          std::vector<SxStroke>& strokes)
{
    // Runs whole: callers fill their caches with it in place.
    const RowBands::CancelScope uncancellable(nullptr);
    std::vector<SxBezierCurve> curves;
    traceMaskToCurves(curves, mask, 20, 5, lo, hi, 1.0f);

    // The curves cut side by side; their strokes appended in curve order.
    const int count = (int) curves.size();
    std::vector<std::vector<std::vector<SxStrokePoint>>> polylines((size_t) count);
    std::vector<size_t> first((size_t) count + 1, strokes.size());
    parallelRows(0, count, 2048, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            curveToStrokes(curves[(size_t) i], polylines[(size_t) i], 20.0f, 5);
    });
    for (int i = 0; i < count; ++i)
        first[(size_t) i + 1] = first[(size_t) i] + polylines[(size_t) i].size();
    strokes.resize(first[(size_t) count]);
    parallelRows(0, count, 2048, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
        {
            size_t at = first[(size_t) i];
            for (auto& polyline : polylines[(size_t) i])
            {
                const uint32_t colour = middleColour(image, polyline);
                SxStroke& stroke = strokes[at++];
                stroke.mLine = std::move(polyline);
                stroke.mColor = colour;
                stroke.mOpacity = 1.0f;
            }
        }
    });
}

void colorStrokesFromImage(const SxImageRgbaBytes& image, std::vector<SxStroke>& strokes)
{
    for (auto& stroke : strokes)
        if (!stroke.mLine.empty())
            stroke.mColor = middleColour(image, stroke.mLine);
}

void colorStrokesFromLines(const SxImageRgbaBytes& image, const std::vector<SxStroke>& lines,
                           std::vector<SxStroke>& strokes)
{
    const size_t n = std::min(lines.size(), strokes.size());
    for (size_t i = 0; i < n; ++i)
        if (!lines[i].mLine.empty())
            strokes[i].mColor = middleColour(image, lines[i].mLine);
}

namespace
{
template <typename Exchange>
void shuffleExchanges(size_t n, int seed, Exchange exchange)
{
    seedToolkitRandom(seed);
    if (n < 2)
        return;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const float r = toolkitRandomFloat();
        const size_t j = (size_t) std::max(truncToInt(r * (float) n - 1.0f), 0);
        if (j != i)
            exchange(i, j);
    }
}

float oilResampleStep(float brushSize)
{
    return std::max(((16.0f - (brushSize - 3.0f)) * -0.0625f + 1.0f) * 4.5f, 0.25f) * 0.3f;
}

void resampleOilStroke(SxStroke& stroke, float step)
{
    if (!stroke.mLine.empty())
    {
        // resampleStroke thins the list it is given: the old points go anyway.
        std::vector<SxStrokePoint> resampled = resampleStroke(stroke.mLine, step);
        stroke.mLine = std::move(resampled);
    }
}
}

void shuffleStrokes(std::vector<SxStroke>& strokes, int seed)
{
    shuffleExchanges(strokes.size(), seed, [&](size_t i, size_t j) { std::swap(strokes[i], strokes[j]); });
}

void shuffleStrokes(std::vector<SxStroke>& strokes, std::vector<SxStroke>& alongside, int seed)
{
    shuffleExchanges(strokes.size(), seed, [&](size_t i, size_t j) {
        std::swap(strokes[i], strokes[j]);
        std::swap(alongside[i], alongside[j]);
    });
}

std::vector<SxStroke> resampledOilStrokes(const std::vector<SxStroke>& strokes, float brushSize)
{
    const float step = oilResampleStep(brushSize);
    std::vector<SxStroke> resampled(strokes.size());
    parallelRows(0, (int) strokes.size(), 256, [&](int first, int end) {
        for (int i = first; i < end; ++i)
        {
            resampled[(size_t) i] = strokes[(size_t) i];
            resampleOilStroke(resampled[(size_t) i], step);
        }
    });
    return resampled;
}

int oilDabTableIndex(float angle)
{
    const double degrees = (double) angle / kTwoPi * 360.0;
    int d = (degrees > -2147483648.0 && degrees < 2147483648.0) ? (int) degrees : INT_MIN;
    if (d < 0)
        d += 360;
    if (d >= 360)
        d -= 360;
    return std::clamp(d, 0, 359);
}

void stampOilDab(SxImageRgbaBytes& image, SxImageRgbaBytes& tile, const SxStrokePoint& point, float alpha,
                 float angle, float mix, SxOilBrush& brush, const std::vector<SxImageAlphaByte*>* table)
{
    if (image.data == nullptr || tile.data == nullptr)
        return;
    const OilBlendSteps& steps = oilBlendSteps();
    const int pickUp = truncToInt(mix * 255.0f);
    const int layDown = truncToInt(alpha * 255.0f);
    if (table != nullptr && table->size() == 360)
    {
        const SxImageAlphaByte* dab = (*table)[(size_t) oilDabTableIndex(angle)];
        if (dab != nullptr && dab->width > 0 && dab->height > 0)
            stampDab(image, tile, point, pickUp, layDown, RotatedDab(*dab), brush.size, steps);
        return;
    }

    brush.scaledDab(1.0f, angle);
    const int w = brush.scaledCopy != nullptr ? brush.scaledCopy->width : 0;
    const int h = brush.scaledCopy != nullptr ? brush.scaledCopy->height : 0;
    if (w <= 0 || h <= 0)
        return;
    SxImageAlphaByte dab(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dab.setPixel(brush.dabValueAt((float) x, (float) y), x, y);
    stampDab(image, tile, point, pickUp, layDown, RotatedDab(dab), brush.size, steps);
}

namespace
{
// One stroke of paintOilStrokes: the tile takes the stroke's colour, then a
// dab per point (strokes of fewer than 6 points paint nothing).
void paintOneStroke(SxImageRgbaBytes& image, SxImageRgbaBytes& tile, const SxStroke& stroke, double step,
                    float opacityScale, float mix, float brushSize, const std::vector<RotatedDab>& table,
                    const OilBlendSteps& steps)
{
    if (stroke.mLine.size() < 6)
        return;
    float alpha = stroke.mOpacity * opacityScale;
    alpha *= 0.6f;
    tile.fill(stroke.mColor);
    const int pickUp = truncToInt(mix * 255.0f);
    const int layDown = truncToInt(alpha * 255.0f);

    const SxStrokePoint& p0 = stroke.mLine[0];
    const SxStrokePoint& p1 = stroke.mLine[1];
    SxStrokePoint previous(2.0f * p0.x - p1.x, 2.0f * p0.y - p1.y);
    double offset = step;
    for (const SxStrokePoint& p : stroke.mLine)
    {
        const float angle = (float) ((double) std::atan2(p.x - previous.x, p.y - previous.y) + offset);
        stampDab(image, tile, p, pickUp, layDown, table[(size_t) oilDabTableIndex(angle)], brushSize, steps);
        offset += step;
        previous = p;
    }
}

// The strokes that paint, in order, each with the earlier ones it waits for
// (as indices into that list): those that last reached a grid cell its own
// dabs reach. Strokes that share no cell touch disjoint pixels, and strokes
// that share one keep their order, so painting each stroke once those it
// waits for are done, the rest in any order, gives the bytes of painting
// stroke by stroke.
struct StrokeOrder
{
    std::vector<int> strokes;
    std::vector<std::vector<int>> earlier;
};

StrokeOrder strokeOrder(const std::vector<SxStroke>& strokes, int dabSize, float brushSize, int width, int height)
{
    const int cell = std::max(dabSize, 8);
    const int columns = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    std::vector<int> cellLast((size_t) columns * (size_t) rows, -1); // the last task that reached the cell
    std::vector<int> cellMark(cellLast.size(), -1);
    std::vector<int> touched;
    StrokeOrder order;
    // Each stroke's box of pixels, side by side: empty (x0 > x1) when it
    // reaches none, unboxed when its points are taken one by one.
    struct Box
    {
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        bool boxed = true;
    };
    std::vector<Box> boxes(strokes.size());
    parallelRows(0, (int) strokes.size(), 64, [&](int begin, int end) {
        for (int s = begin; s < end; ++s)
        {
            const std::vector<SxStrokePoint>& line = strokes[(size_t) s].mLine;
            if (line.size() < 6)
                continue;
            // The points' box grown by half a dab and a pixel holds every
            // footprint; points far outside or not finite are taken one by one.
            float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
            for (const SxStrokePoint& p : line)
            {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            const float half = 0.5f * (float) dabSize + 1.0f;
            const float limit = 1.0e7f;
            bool boxed = true;
            for (const SxStrokePoint& p : line)
                boxed = boxed && std::fabs(p.x) < limit && std::fabs(p.y) < limit;
            Box& box = boxes[(size_t) s];
            box.boxed = boxed;
            if (boxed)
            {
                box.x0 = std::max((int) std::floor(minX - half), 0);
                box.x1 = std::min((int) (maxX + half), width - 1);
                box.y0 = std::max((int) std::floor(minY - half), 0);
                box.y1 = std::min((int) (maxY + half), height - 1);
            }
        }
    });
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        if (strokes[i].mLine.size() < 6)
            continue;
        touched.clear();
        auto touch = [&](int firstColumn, int lastColumn, int firstRow, int lastRow) {
            for (int cy = firstRow / cell; cy <= lastRow / cell; ++cy)
                for (int cx = firstColumn / cell; cx <= lastColumn / cell; ++cx)
                {
                    const size_t at = (size_t) cy * (size_t) columns + (size_t) cx;
                    if (cellMark[at] == (int) i)
                        continue;
                    cellMark[at] = (int) i;
                    touched.push_back((int) at);
                }
        };
        const Box& box = boxes[i];
        if (box.boxed)
        {
            if (box.x0 <= box.x1 && box.y0 <= box.y1)
                touch(box.x0, box.x1, box.y0, box.y1);
        }
        else
            for (const SxStrokePoint& p : strokes[i].mLine)
            {
                const DabFootprint f = dabFootprint(p, dabSize, dabSize, brushSize, width, height);
                if (f.lastColumn >= f.firstColumn && f.lastRow >= f.firstRow)
                    touch(f.firstColumn, f.lastColumn, f.firstRow, f.lastRow);
            }
        if (touched.empty())
            continue;
        const int task = (int) order.strokes.size();
        std::vector<int> waits;
        for (int at : touched)
        {
            const int before = cellLast[(size_t) at];
            if (before >= 0 && std::find(waits.begin(), waits.end(), before) == waits.end())
                waits.push_back(before);
            cellLast[(size_t) at] = task;
        }
        order.strokes.push_back((int) i);
        order.earlier.push_back(std::move(waits));
    }
    return order;
}
}

void paintOilStrokes(SxImageRgbaBytes& image, std::vector<SxStroke>& strokes, SxOilBrush& brush, int seed,
                     bool resample, float opacityScale, float mix)
{
    // Runs whole: callers fill their caches with it in place.
    const RowBands::CancelScope uncancellable(nullptr);
    const int n = std::max(truncToInt(std::ceil(brush.size)), 1);

    std::vector<std::unique_ptr<SxImageAlphaByte>> owned;
    std::vector<RotatedDab> table;
    owned.reserve(360);
    table.reserve(360);
    for (int a = 0; a < 360; ++a)
    {
        auto entry = std::make_unique<SxImageAlphaByte>(n, n);
        const float angle = (float) ((double) ((float) a / 360.0f) * kTwoPi);
        brush.scaledDab(1.0f, angle);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                entry->setPixel(brush.dabValueAt((float) x, (float) y), x, y);
        brush.clearScaledCopy();
        table.emplace_back(*entry);
        owned.push_back(std::move(entry));
    }

    if (resample)
    {
        const float step = oilResampleStep(brush.size);
        parallelRows(0, (int) strokes.size(), 256, [&](int first, int end) {
            for (int i = first; i < end; ++i)
                resampleOilStroke(strokes[(size_t) i], step);
        });
    }

    // The per-stroke angle drift, drawn in stroke order on this thread.
    std::vector<double> drift(strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
        drift[i] = (double) (2.0f * positionRandomFloat((int) i, seed) - 1.0f) * 0.0775;

    if (image.data == nullptr)
        return;
    const OilBlendSteps& steps = oilBlendSteps();
    const int tileSize = std::max(truncToInt(brush.size + 1.0f), 1);
    if (RowBands::threadCount() <= 1)
    {
        SxImageRgbaBytes tile(tileSize, tileSize);
        for (size_t i = 0; i < strokes.size(); ++i)
            paintOneStroke(image, tile, strokes[i], drift[i], opacityScale, mix, brush.size, table, steps);
        return;
    }
    const StrokeOrder order = strokeOrder(strokes, n, brush.size, image.width, image.height);
    // One tile per thread: every stroke fills it with its colour first.
    tbb::enumerable_thread_specific<SxImageRgbaBytes> tiles([tileSize] { return SxImageRgbaBytes(tileSize, tileSize); });
    RowBands::runTaskGraph(order.earlier, [&](int task) {
        const size_t i = (size_t) order.strokes[(size_t) task];
        paintOneStroke(image, tiles.local(), strokes[i], drift[i], opacityScale, mix, brush.size, table, steps);
    });
}
