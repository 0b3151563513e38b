/*
 * Remaps image tones through 256-entry tables, lifts shadows, recovers highlights, and combines
 * these into a local contrast effect. The levels functions clip the rectangle, build a table and
 * then rewrite rows in place. The shadow and highlight path copies the source, derives blurred
 * lightness maps from it, and runs highlights and then shadows over short chunks of each row; its
 * HLS edits share one overlay table. The HDR path feeds a brightened copy into that stage and lays
 * a sharpened result back through a tonal mask, so the order of its calls decides which pixels
 * each stage sees. Pixels are four bytes, alpha first, then R, G and B.
 */
#include "imaging/Levels.h"

#include "core/Helpers.h"
#include "core/PixelMath.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Blurs.h"
#include "imaging/HslMeans.h"
#include "imaging/Tone.h"

#include <algorithm>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The rows and columns a levels rectangle visits: from the truncated x1 and
// y1 while the coordinate is at most x2 and y2, limited to the image.
bool levelsArea(int width, int height, const float* rect, int& x1, int& y1, int& x2, int& y2)
{
    if (width <= 0 || height <= 0)
        return false;
    x1 = 0;
    y1 = 0;
    x2 = width - 1;
    y2 = height - 1;
    if (rect != nullptr)
    {
        // The float is compared with the size before the cast, because converting an out-of-range
        // float to int is undefined. A start at or past the edge becomes size, which makes the
        // range empty; a negative or NaN start becomes 0.
        auto first = [](float v, int size) { return v >= (float) size ? size : (v > 0.0f ? (int) v : 0); };
        // A negative or NaN end becomes -1 and so empties the range. With width 100, a rectangle
        // from 10.7 to 20.9 visits columns 10 to 20, and an end of 250 is cut to 99.
        auto last = [](float v, int size) { return v >= (float) (size - 1) ? size - 1 : (v >= 0.0f ? (int) v : -1); };
        x1 = first(rect[0], width);
        y1 = first(rect[1], height);
        x2 = last(rect[2], width);
        y2 = last(rect[3], height);
    }
    return x1 <= x2 && y1 <= y2;
}

// row(y) for rows y0..y1 (inclusive) in bands; each pixel depends on itself alone.
template <typename Row>
void forEachRow(int y0, int y1, int64_t workPerRow, Row row)
{
    parallelRows(y0, y1 + 1, workPerRow, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            row(y);
    });
}
}

// Entries are clipped at black and white, stretched linearly between them, bent by the midtone
// power and mixed with their own index by amount. With black 50 and white 200, index 125 stretches
// to 75 / (150 / 255) = 127.5 and is cut to k = 127 before the power is applied.
std::array<uint8_t, 256> levelsTable(int black, int white, float midtone, float amount)
{
    std::array<uint8_t, 256> table {};
    // The power climbs far more steeply above 0.5 than below it: 0.4 gives 0.9, while 0.6 gives
    // 0.11 * 15 + 1 = 2.65. Powers under 1 brighten the middle tones and powers over 1 darken
    // them.
    const float power = midtone > 0.5f ? (midtone - 0.49f) * 15.0f + 1.0f : midtone + 0.5f;
    const double range = (double) ((float) white / 255.0f - (float) black / 255.0f);
    for (int i = 0; i < 256; ++i)
    {
        int entry;
        // White is tested first, so with white <= black the table becomes a step at white and the
        // division by range is not reached.
        if (i >= white)
            entry = 255;
        else if (i <= black)
            entry = 0;
        else
        {
            const double stretched = (double) (i - black) / range;
            int k = stretched >= 255.0 ? 255 : (stretched <= 0.0 ? 0 : (int) stretched);
            // pow with a power of 0 would send these entries to 255, so that case keeps the linear
            // stretch.
            entry = power != 0.0f ? (int) (std::pow((float) k / 255.0f, power) * 255.0f) : k;
        }
        if (amount != 1.0f)
            entry = (int) ((float) entry * amount + (float) i * (1.0f - amount)) & 255;
        table[(size_t) i] = (uint8_t) entry;
    }
    return table;
}

void applyLevelsRgba(SxImageRgbaBytes& image, int black, int white, const float* rect, float midtone, float amount)
{
    int x1, y1, x2, y2;
    if (image.data == nullptr || !levelsArea(image.width, image.height, rect, x1, y1, x2, y2))
        return;
    const auto table = levelsTable(black, white, midtone, amount);
    forEachRow(y1, y2, 4 * (int64_t) (x2 - x1 + 1), [&](int y) {
        uint8_t* p = image.rowPointer(y);
        for (int x = x1, last = x2; x <= last; ++x)
        {
            uint8_t* q = p + 4 * x;
            // Fully transparent pixels keep their stored colour; alpha is read here but not
            // changed.
            if (q[0] == 0)
                continue;
            q[1] = table[q[1]];
            q[2] = table[q[2]];
            q[3] = table[q[3]];
        }
    });
}

void applyLevelsAlpha(SxImageAlphaByte& mask, int black, int white, const float* rect, float midtone, float amount)
{
    int x1, y1, x2, y2;
    if (mask.data == nullptr || !levelsArea(mask.width, mask.height, rect, x1, y1, x2, y2))
        return;
    auto table = levelsTable(black, white, midtone, amount);
    // Without this, a white point of 0 would turn zeros into 255 at full amount.
    table[0] = 0; // zeros stay 0
    forEachRow(y1, y2, x2 - x1 + 1, [&](int y) {
        uint8_t* p = mask.rowPointer(y);
        for (int x = x1, last = x2; x <= last; ++x)
            p[x] = table[p[x]];
    });
}

void luminanceBandMask(const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int low, int high, int width)
{
    if (image.data == nullptr || mask.data == nullptr)
        return;
    uint8_t table[256];
    for (int d = 0; d < 256; ++d)
    {
        float ramp = 0.0f;
        // The ramp ends are exclusive, so a width of 0 matches neither ramp and is not divided by.
        // With low 25 and width 25, level 20 gives 1 - 5 / 25 = 0.8, stored as 204, and level 0
        // gives 0.
        if (low <= d && d <= high)
            ramp = 1.0f;
        else if (low - width < d && d < low)
            ramp = 1.0f - (float) (low - d) / (float) width;
        else if (high < d && d < high + width)
            ramp = 1.0f - (float) (d - high) / (float) width;
        ramp = ramp < 0.0f ? 0.0f : (ramp > 1.0f ? 1.0f : ramp);
        table[d] = (uint8_t) (int) (255.0f * ramp);
    }
    const int w = minInt(image.width, mask.width);
    const int h = minInt(image.height, mask.height);
    forEachRow(0, h - 1, 4 * (int64_t) w, [&](int y) {
        const uint8_t* p = image.rowPointer(y);
        uint8_t* m = mask.rowPointer(y);
        for (int x = 0, end = w; x < end; ++x)
        {
            const int grey = (int) ((float) (p[4 * x + 1] + p[4 * x + 2] + p[4 * x + 3]) / 3.0f) & 255;
            m[x] = table[grey];
        }
    });
}

std::array<int, 256> luminanceHistogramSmall(const SxImageRgbaBytes& image)
{
    std::array<int, 256> bins {};
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return bins;
    // The sample has a fixed size, so the counts add up to at most 10000 whatever the size of the
    // image, and callers can use fixed thresholds.
    SxImageRgbaBytes small(100, 100);
    const float from[4] = { 0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1) };
    const float to[4] = { 0.0f, 0.0f, 99.0f, 99.0f };
    small.copyScaledRegion(image, from, to, 0);
    for (int y = 0; y < 100; ++y)
    {
        // A pixel counts as soon as its alpha is above 0, so half-transparent pixels weigh as much
        // as opaque ones.
        const uint8_t* p = small.rowPointer(y);
        for (int x = 0; x < 100; ++x)
            if (p[4 * x] != 0)
                ++bins[(size_t) (int) ((float) (p[4 * x + 1] + p[4 * x + 2] + p[4 * x + 3]) / 3.0f)];
    }
    return bins;
}

void autoLevelsRgba(SxImageRgbaBytes& image, const float* rect, float amount)
{
    const auto bins = luminanceHistogramSmall(image);
    int white = 0;
    // The white point is the brightest level with more than 10 samples, about 0.1 percent of the
    // sample, so a few stray bright pixels do not set it. The black point below is found the same
    // way from the dark end, but there 10 samples are enough.
    for (int i = 255; i >= 0; --i)
        if (bins[(size_t) i] > 10)
        {
            white = i;
            break;
        }
    int black = 255;
    for (int i = 0; i < 256; ++i)
        if (bins[(size_t) i] >= 10)
        {
            black = i;
            break;
        }
    // The midtone follows the width of the range: black 50 and white 200 give 0.294 and so a power
    // of 0.794, while the full range gives 0.5 and power 1. Narrow ranges are therefore brightened
    // more in the middle. The bins describe the whole image even when rect limits the change.
    applyLevelsRgba(image, black, white, rect, (float) (white - black) * 0.5f / 255.0f, amount);
}

namespace
{
// Overlay of a lightness L with a value b: for L < 128 trunc(L b / 128), else
// trunc(255 - (255 - L)(255 - b) / 128). Built once for every pair.
const uint8_t* overlayTable()
{
    // A function-local static is initialised once even when several threads arrive together. For
    // example, b = 255 lifts L = 100 to 199, b = 0 pulls L = 200 down to 145, and b near 128
    // changes little.
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(65536);
        for (int b = 0; b < 256; ++b)
            for (int l = 0; l < 256; ++l)
                t[(size_t) (b * 256 + l)] = (uint8_t) (l < 128 ? (int) ((float) l * (float) b / 128.0f)
                                                          : (int) (255.0f - (float) (255 - l) * (float) (255 - b) / 128.0f));
        return t;
    }();
    return table.data();
}

// Per byte (all four) trunc(first x w1 + second x w2), limited to 0..255.
inline uint32_t mixPixels(uint32_t first, float w1, uint32_t second, float w2)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128 a = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int) first), zero), zero));
    const __m128 b = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int) second), zero), zero));
    const __m128i t = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(w1)), _mm_mul_ps(b, _mm_set1_ps(w2))));
    // The packs saturate, first to signed 16 bits and then to 0..255, so no separate clamp is
    // needed.
    const __m128i words = _mm_packs_epi32(t, t);
    return (uint32_t) _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
#else
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
    {
        const float a = (float) ((first >> (8 * c)) & 255u);
        const float b = (float) ((second >> (8 * c)) & 255u);
        out |= (uint32_t) clamp255((int) (a * w1 + b * w2)) << (8 * c);
    }
    return out;
#endif
}

void invertBytes(SxImageAlphaByte& mask)
{
    parallelSpans(mask.byteCount(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            mask.data[i] = (uint8_t) (255 - mask.data[i]);
    });
}

// rgbToHlsPixel and hlsToRgbPixel in their packed forms (no table to miss in).
inline void toHls(uint32_t& pixel)
{
    pixel = rgbToHlsWord(pixel);
}

inline void toRgb(uint32_t& pixel)
{
    pixel = hlsToRgbWord(pixel);
}

// In an HLS pixel: L = overlay(L, b), S scaled by the saturation.
inline void overlayAndSaturate(uint32_t& hls, int b, float saturation)
{
    // Bytes are addressed in memory order: L is byte 2 and S is byte 3, while bytes 0 and 1 pass
    // through unchanged.
    uint8_t* p = reinterpret_cast<uint8_t*>(&hls);
    p[2] = overlayTable()[(size_t) (b * 256 + p[2])];
    p[3] = (uint8_t) clamp255((int) ((float) p[3] * saturation));
}
}

uint32_t recoverHighlightsPixel(uint32_t pixel, uint8_t blend, uint8_t guide, float amount, float saturation)
{
    const float t = (float) guide / 255.0f;
    const int sum = (int) ((pixel >> 8) & 255u) + (int) ((pixel >> 16) & 255u) + (int) (pixel >> 24);
    // The weight grows with the guide above mid grey and with the pixel's own brightness. Guide
    // 255 on a white pixel gives 1; a guide of 127 or less gives 0.
    const float d = (t >= 0.5f ? 2.0f * (t - 0.5f) : 0.0f) * (float) sum / 765.0f;
    uint32_t result = pixel;
    // The second pass converts the first pass's result; both passes mix the
    // converted pixel with the input pixel. With d = 0 each pass gives the
    // input back (x * 1 + y * 0 is x): skipped.
    for (int pass = 0; pass < 2 && d != 0.0f; ++pass)
    {
        uint32_t q = result;
        toHls(q);
        // Inverting the blend makes a light value pull L down: blend 200 gives b = 55, which takes
        // L = 200 to 169.
        overlayAndSaturate(q, 255 - blend, saturation);
        toRgb(q);
        result = mixPixels(pixel, 1.0f - d, q, d);
    }
    if (amount < 1.0f)
        result = mixPixels(pixel, 1.0f - amount, result, amount);
    return result;
}

uint32_t liftShadowsPixel(uint32_t pixel, uint8_t blend, uint8_t guide, float amount, float saturation)
{
    const float t = (float) guide / 255.0f;
    // The weight is 1 below t = 0.45 and falls linearly to 0 at 0.6; guide 128 gives t = 0.502 and
    // d = 0.65.
    const float d = t >= 0.6f ? 0.0f : (t >= 0.45f ? (t - 0.45f) / -0.15f + 1.0f : 1.0f);
    // The amount mix still runs here because truncation can leave x * (1 - a) + x * a one level
    // below x.
    if (d == 0.0f) // the final mix keeps the input exactly
        return amount < 1.0f ? mixPixels(pixel, 1.0f - amount, pixel, amount) : pixel;
    uint32_t hls = pixel;
    toHls(hls);
    overlayAndSaturate(hls, blend, saturation);
    // At d = 1 the mix would return the converted colour itself, so the detour through RGB and its
    // extra rounding are skipped.
    if (d < 1.0f)
    {
        uint32_t rgb = hls;
        toRgb(rgb);
        hls = mixPixels(pixel, 1.0f - d, rgb, d);
        toHls(hls);
    }
    overlayAndSaturate(hls, blend, saturation);
    toRgb(hls);
    // The result enters at half of d, so even a full-weight pixel keeps half of its input colour.
    uint32_t result = mixPixels(pixel, 1.0f - 0.5f * d, hls, 0.5f * d);
    if (amount < 1.0f)
        result = mixPixels(pixel, 1.0f - amount, result, amount);
    return result;
}

namespace
{
// Sizes the stack arrays of shadowsAndHighlightsRun, so a longer run would overflow them;
// applyShadowsHighlights cuts its rows to this length.
constexpr int kShadowChunk = 256;

// recoverHighlightsPixel then liftShadowsPixel on n <= kShadowChunk pixels
// of a row, in place: the pixels that convert are gathered so that their
// colour conversions run over whole arrays.
void shadowsAndHighlightsRun(uint32_t* p, const uint8_t* plain, const uint8_t* far, const uint8_t* near,
                             const uint8_t* guide, int n, float highlights, float shadows, float saturation)
{
    // index maps a gathered slot back to its pixel in the run and weight holds that slot's d; sub
    // lists the slots whose shadow weight is below 1.
    int index[kShadowChunk], sub[kShadowChunk];
    float weight[kShadowChunk];
    uint32_t input[kShadowChunk], current[kShadowChunk], converted[kShadowChunk], back[kShadowChunk];

    // Highlights: both passes mix the converted pixel with the input pixel.
    int m = 0;
    for (int i = 0; i < n; ++i)
    {
        const uint32_t pixel = p[i];
        const float t = (float) far[i] / 255.0f;
        const int sum = (int) ((pixel >> 8) & 255u) + (int) ((pixel >> 16) & 255u) + (int) (pixel >> 24);
        const float d = (t >= 0.5f ? 2.0f * (t - 0.5f) : 0.0f) * (float) sum / 765.0f;
        input[i] = pixel;
        if (d != 0.0f)
        {
            index[m] = i;
            weight[m] = d;
            current[m] = pixel;
            ++m;
        }
    }
    for (int pass = 0; pass < 2 && m > 0; ++pass)
    {
        rgbToHlsWords(current, converted, m);
        for (int k = 0; k < m; ++k)
            overlayAndSaturate(converted[k], 255 - plain[index[k]], saturation);
        hlsToRgbWords(converted, back, m);
        for (int k = 0; k < m; ++k)
            current[k] = mixPixels(input[index[k]], 1.0f - weight[k], back[k], weight[k]);
    }
    for (int k = 0; k < m; ++k)
        p[index[k]] = current[k];
    if (highlights < 1.0f)
        for (int i = 0; i < n; ++i)
            p[i] = mixPixels(input[i], 1.0f - highlights, p[i], highlights);

    // Shadows, on the highlights' result.
    m = 0;
    for (int i = 0; i < n; ++i)
    {
        const float t = (float) guide[i] / 255.0f;
        const float d = t >= 0.6f ? 0.0f : (t >= 0.45f ? (t - 0.45f) / -0.15f + 1.0f : 1.0f);
        // From here on input holds the output of the highlights, because the shadow mixes blend
        // against that and not against the original pixel.
        input[i] = p[i];
        if (d != 0.0f)
        {
            index[m] = i;
            weight[m] = d;
            current[m] = p[i];
            ++m;
        }
        else if (shadows < 1.0f) // the final mix keeps the input exactly
            p[i] = mixPixels(p[i], 1.0f - shadows, p[i], shadows);
    }
    if (m == 0)
        return;
    rgbToHlsWords(current, converted, m);
    int partial = 0;
    for (int k = 0; k < m; ++k)
    {
        overlayAndSaturate(converted[k], near[index[k]], saturation);
        if (weight[k] < 1.0f)
            sub[partial++] = k;
    }
    // Partly weighted slots are packed a second time, mixed with the input in RGB and returned to
    // HLS before the second overlay. In this block current and back are indexed by j, not by k.
    if (partial > 0)
    {
        for (int j = 0; j < partial; ++j)
            current[j] = converted[sub[j]];
        hlsToRgbWords(current, back, partial);
        for (int j = 0; j < partial; ++j)
        {
            const int k = sub[j];
            back[j] = mixPixels(input[index[k]], 1.0f - weight[k], back[j], weight[k]);
        }
        rgbToHlsWords(back, current, partial);
        for (int j = 0; j < partial; ++j)
            converted[sub[j]] = current[j];
    }
    for (int k = 0; k < m; ++k)
        overlayAndSaturate(converted[k], near[index[k]], saturation);
    hlsToRgbWords(converted, back, m);
    for (int k = 0; k < m; ++k)
    {
        const uint32_t pixel = input[index[k]];
        const float d = weight[k];
        uint32_t result = mixPixels(pixel, 1.0f - 0.5f * d, back[k], 0.5f * d);
        if (shadows < 1.0f)
            result = mixPixels(pixel, 1.0f - shadows, result, shadows);
        p[index[k]] = result;
    }
}
}

void applyShadowsHighlights(SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, float shadows, float highlights,
                            float saturation)
{
    const int w = src.width;
    const int h = src.height;
    if (dst.data == nullptr || src.data == nullptr || w <= 0 || h <= 0 || dst.width != w || dst.height != h)
        return;
    dst.copyPixelsFrom(src);
    // Blur sizes follow the longer side: 2048 pixels give s = 2 and sizes of 284, 24 and 4.
    const float s = (float) maxInt(dst.width, dst.height) / 1024.0f;

    SxImageAlphaByte lightness(w, h);
    forEachRow(0, h - 1, 4 * (int64_t) w, [&](int y) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(src.rowPointer(y));
        uint8_t* l = lightness.rowPointer(y);
        for (int x = 0, end = w; x < end; ++x)
            l[x] = (uint8_t) pixelLightness(p[x]);
    });
    SxImageAlphaByte far(w, h);
    blurAlphaFractional(lightness, far, 142.0f * s);
    // The copy must be taken before the inversion below. Highlights read the lightness as it is,
    // while near is blurred from its inverse, so dark surroundings give large overlay values that
    // lift L.
    SxImageAlphaByte plain(lightness);
    invertBytes(lightness);
    SxImageAlphaByte near(w, h);
    blurAlphaFractional(lightness, near, 12.0f * s);
    SxImageAlphaByte guide(w, h);
    blurAlphaFractional(near, guide, 2.0f * s);
    // Inverting back turns the twice-blurred map into a smoothed lightness, which decides where
    // shadows are lifted.
    invertBytes(guide);

    overlayTable(); // built before the bands start
    forEachRow(0, h - 1, 64 * (int64_t) w, [&](int y) {
        uint32_t* p = reinterpret_cast<uint32_t*>(dst.rowPointer(y));
        // One running offset serves the four maps, which relies on their rows being w bytes apart
        // without padding.
        const size_t row = (size_t) y * (size_t) w;
        for (int x = 0; x < w; x += kShadowChunk)
        {
            const size_t i = row + (size_t) x;
            shadowsAndHighlightsRun(p + x, plain.data + i, far.data + i, near.data + i, guide.data + i,
                                    std::min(kShadowChunk, w - x), highlights, shadows, saturation);
        }
    });
}

void applyShadowsHighlightsLevels(SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, float shadows, float highlights,
                                  float saturation)
{
    if (src.data == nullptr)
        return;
    // Levels work in place, so src is copied first. The 0.9 power takes a byte of 128 to 137, and
    // both the base colours and the lightness maps then come from this copy.
    SxRef<SxImageRgbaBytes> reference(src.clone());
    applyLevelsRgba(*reference, 0, 255, nullptr, 0.4f, 1.0f);
    applyShadowsHighlights(dst, *reference, shadows, highlights, saturation);
}

void applyHdrLocalContrast(SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, float shadows, float highlights,
                           float sharpen, float greyMix)
{
    if (dst.data == nullptr || src.data == nullptr)
        return;
    const float s = (float) maxInt(dst.width, dst.height) / 1024.0f;
    mixToGrey(dst, src, nullptr, 0.33f, 0.34f, 0.33f, 1.0f - greyMix);
    // The copy is taken after the grey mix and serves twice: as the input of the shadow stage and
    // as the tone source of the mask.
    SxRef<SxImageRgbaBytes> reference(dst.clone());
    applyLevelsRgba(*reference, 0, 255, nullptr, 0.4f, 1.0f);
    applyShadowsHighlights(dst, *reference, shadows, highlights, 1.25f);
    SxRef<SxImageRgbaBytes> sharpened(dst.clone());
    sharpenRgba(*sharpened, dst, (double) (s * 50.0f), (double) sharpen);
    SxImageAlphaByte mask(dst.width, dst.height);
    // Sharpening has full effect from grey 25 upwards and fades to nothing at grey 0, so the
    // darkest tones keep the unsharpened dst.
    luminanceBandMask(*reference, mask, 25, 255, 25);
    dst.compositeOverThroughMask(*sharpened, mask, nullptr);
}

