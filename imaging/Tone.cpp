#include "imaging/Tone.h"

#include "core/Helpers.h"
#include "core/RectRange.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlendModes.h"
#include "imaging/BlurSupport.h"
#include "imaging/Blurs.h"
#include "imaging/HslMeans.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
inline int clampTrunc(float v)
{
    return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : (int) v);
}

// The pixels of rect (clipped to the image's bounds) or of the whole image.
RectRange walkedRange(const float* rect, int width, int height)
{
    if (rect == nullptr)
        return RectRange::whole(width, height);
    float clipped[4] = { rect[0], rect[1], rect[2], rect[3] };
    const float bounds[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    clipRectToBounds(clipped, bounds);
    return RectRange::of(clipped, width, height);
}

// row(y) for the rows y0..y1 (inclusive) in bands; each pixel is written
// from its own inputs alone.
template <typename Row>
void forEachRow(int y0, int y1, int64_t workPerRow, Row row)
{
    parallelRows(y0, y1 + 1, workPerRow, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            row(y);
    });
}

// Brightness table and the two halves of the contrast curve.
struct ToneTables
{
    uint8_t brightness[256];
    uint8_t lower[256]; // values below 128
    uint8_t upper[256]; // values from 128

    void build(float b, float contrast)
    {
        for (int v = 0; v < 256; ++v)
        {
            const int t = b < 0.0f ? (int) ((float) v * (1.0f + b))
                                   : (int) ((1.0f - (float) v / 255.0f) * b * 255.0f + (float) v);
            brightness[v] = (uint8_t) t; // low 8 bits
        }
        const double p = contrast < 0.0f ? (double) (1.0f + contrast) : (double) (1.0f / (1.0f - contrast));
        for (int v = 0; v < 256; ++v)
        {
            const float vf = (float) v / 255.0f;
            const double lo = 0.5 * std::pow(2.0 * (double) vf, p) * 255.0;
            lower[v] = lo > 255.0 ? 255 : (uint8_t) (int) lo;
            const double hi = (1.0 - 0.5 * std::pow(2.0 * (1.0 - v / 255.0), p)) * 255.0;
            upper[v] = hi < 0.0 || hi > 255.0 || hi != hi ? 255 : (uint8_t) (int) hi;
        }
    }

    int curve(int v) const { return v >= 128 ? upper[v] : lower[v]; }
};

// Brightness (when b != 0) then contrast (when c != 0) as one table.
void combinedTable(float b, float contrast, uint8_t map[256])
{
    contrast = contrast >= 1.0f ? 0.99f : (contrast <= -1.0f ? -0.99f : contrast);
    ToneTables t;
    t.build(b, contrast);
    for (int v = 0; v < 256; ++v)
    {
        int x = v;
        if (b != 0.0f)
            x = t.brightness[x];
        if (contrast != 0.0f)
            x = t.curve(x);
        map[v] = (uint8_t) x;
    }
}

// The single-pixel form's cache: one per thread, so that renders on several
// threads never share it.
struct PixelToneCache
{
    float brightness = -5.0f, contrast = -5.0f;
    ToneTables tables;
    int builds = 0;
};

thread_local PixelToneCache pixelToneCache;

inline uint8_t truncatedByte(double v)
{
    const double x = v * 255.0;
    return (uint8_t) (x <= 0.0 ? 0 : (x >= 255.0 ? 255 : (int) x));
}
}

void mixToGrey(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, const float* rect, float redWeight,
               float greenWeight, float blueWeight, float amount)
{
    if (out.data == nullptr || out.width <= 0 || out.height <= 0)
        return;
    const RectRange r = walkedRange(rect, out.width, out.height);
    const float keepSource = 1.0f - amount;
    const float k = 1.0f - keepSource;
    forEachRow(r.y0, r.y1, 4 * (int64_t) (r.x1 - r.x0 + 1), [&](int y) {
        uint8_t* o = out.rowPointer(y);
        for (int x = r.x0, last = r.x1; x <= last; ++x)
        {
            const uint32_t p = source.getPixel(x, y);
            const float a = (float) (p & 255u), rr = (float) ((p >> 8) & 255u), g = (float) ((p >> 16) & 255u),
                        b = (float) (p >> 24);
            const float grey = (float) clampTrunc(b * blueWeight + (rr * redWeight + g * greenWeight));
            uint8_t* d = o + 4 * x;
            d[0] = (uint8_t) clampTrunc(a * k + a * keepSource);
            d[1] = (uint8_t) clampTrunc(rr * keepSource + grey * k);
            d[2] = (uint8_t) clampTrunc(g * keepSource + grey * k);
            d[3] = (uint8_t) clampTrunc(b * keepSource + grey * k);
        }
    });
}

void adjustBrightnessContrast(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, const float* rect,
                              float brightness, float contrast)
{
    if (source.data == nullptr || out.data == nullptr || source.width <= 0 || source.height <= 0)
        return;
    uint8_t map[256];
    combinedTable(brightness, contrast, map);
    const RectRange r = walkedRange(rect, source.width, source.height).clippedTo(out.width, out.height);
    forEachRow(r.y0, r.y1, 4 * (int64_t) (r.x1 - r.x0 + 1), [&](int y) {
        const uint8_t* s = source.rowPointer(y) + 4 * r.x0;
        uint8_t* o = out.rowPointer(y) + 4 * r.x0;
        for (int x = r.x0, last = r.x1; x <= last; ++x, s += 4, o += 4)
        {
            const uint8_t a = s[0], red = map[s[1]], green = map[s[2]], blue = map[s[3]];
            o[0] = a;
            o[1] = red;
            o[2] = green;
            o[3] = blue;
        }
    });
}

void adjustBrightnessContrastAlpha(SxImageAlphaByte& out, const SxImageAlphaByte& source, float brightness,
                                   float contrast)
{
    if (source.data == nullptr || out.data == nullptr)
        return;
    uint8_t map[256];
    combinedTable(brightness, contrast, map);
    const int width = minInt(source.width, out.width), height = minInt(source.height, out.height);
    forEachRow(0, height - 1, width, [&](int y) {
        const uint8_t* s = source.rowPointer(y);
        uint8_t* o = out.rowPointer(y);
        for (int x = 0, end = width; x < end; ++x)
            o[x] = map[s[x]];
    });
}

void adjustBrightnessContrastPixel(uint8_t* pixel, float brightness, float contrast)
{
    PixelToneCache& cache = pixelToneCache;
    if (!(brightness == cache.brightness) || !(contrast == cache.contrast))
    {
        cache.tables.build(brightness, contrast);
        cache.brightness = brightness;
        cache.contrast = contrast;
        ++cache.builds;
    }
    for (int c = 1; c < 4; ++c)
        pixel[c] = (uint8_t) cache.tables.curve(cache.tables.brightness[pixel[c]]);
}

int brightnessContrastPixelTableBuilds()
{
    return pixelToneCache.builds;
}

void applySoftLightContrast(SxImageRgbaBytes& out, const SxImageRgbaBytes& source)
{
    if (out.data == nullptr || source.data == nullptr || out.width <= 0 || out.height <= 0)
        return;
    // The soft-light step reads the source after out is rewritten: a call
    // with one image for both works from a copy.
    std::unique_ptr<SxImageRgbaBytes> copy;
    const SxImageRgbaBytes* base = &source;
    if (&out == &source)
    {
        copy.reset(new SxImageRgbaBytes(source));
        base = copy.get();
    }
    mixToGrey(out, *base, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
    out.invertColors();
    blurRgbaBox(out, out, (float) maxInt(out.width, out.height) * 0.0009765625f * 10.0f);
    blendSoftLight(out, *base, out, nullptr);
}

void rgbToHlsPixel(uint8_t* pixel)
{
    const int R = pixel[1], G = pixel[2], B = pixel[3];
    const int mx = maxInt(R, maxInt(G, B)), mn = minInt(R, minInt(G, B));
    const int s = mx + mn;
    const float L = (float) s * 0.5f;
    double H = 0.0, S = 0.0;
    if (mx != mn)
    {
        const double d = (double) (mx - mn);
        S = 255.0 * d / (double) (L < 128.0f ? s : 511 - s);
        if (R == mx)
            H = (double) (G - B) / d;
        else if (G == mx)
            H = (double) (B - R) / d + 2.0;
        else
            H = (double) (R - G) / d + 4.0;
        H *= 42.5;
        if (H < 0.0)
            H += 255.0;
        if (H > 255.0)
            H -= 255.0;
    }
    pixel[1] = (uint8_t) (int) H;
    pixel[2] = (uint8_t) (int) L;
    pixel[3] = (uint8_t) (int) S;
}

void hlsToRgbPixel(uint8_t* pixel)
{
    const int H = pixel[1], L = pixel[2], S = pixel[3];
    if (S == 0)
    {
        pixel[1] = (uint8_t) L;
        pixel[3] = (uint8_t) L;
        return;
    }
    const HslMeansTable& means = hslMeansTable();
    const double m1 = means.m1[S * 256 + L], m2 = means.m2[S * 256 + L];
    int hr = H + 85, hb = H - 85;
    if (hr > 255)
        hr -= 255;
    if (hb < 0)
        hb += 255;
    const uint8_t r = truncatedByte(hslChannel(m1, m2, hr, 255.0));
    const uint8_t g = truncatedByte(hslChannel(m1, m2, H, 255.0));
    const uint8_t b = truncatedByte(hslChannel(m1, m2, hb, 255.0));
    pixel[1] = r;
    pixel[2] = g;
    pixel[3] = b;
}

int pixelLightness(uint32_t packedPixel)
{
    const int r = (int) ((packedPixel >> 8) & 255u), g = (int) ((packedPixel >> 16) & 255u), b = (int) (packedPixel >> 24);
    return (maxInt(r, maxInt(g, b)) + minInt(r, minInt(g, b))) / 2;
}

namespace
{
// rgbToHlsWord over n pixels from `from` into `to`, in single precision that
// vectorises, except on the pixels it marks in redo. The saturation is one
// correctly rounded quotient of whole numbers, which keeps the integer part
// of the double one. The hue is 85 (num + offset range) / (2 range), below
// 255 once wrapped: its float quotient keeps the integer part too unless the
// hue is a whole number, where the double steps may come out just below it;
// a zero num gives the whole hues 0, 85 and 170 exactly.
VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void hlsWords(const uint32_t* from, uint32_t* to, int32_t* redo, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const uint32_t w = from[i];
        const int R = (int) ((w >> 8) & 255u), G = (int) ((w >> 16) & 255u), B = (int) (w >> 24);
        const int mx = R > G ? (R > B ? R : B) : (G > B ? G : B);
        const int mn = R < G ? (R < B ? R : B) : (G < B ? G : B);
        const int s = mx + mn, range = mx - mn, grey = range == 0;
        const int sat = (int) ((float) (255 * range) / (float) ((s < 256 ? s : 511 - s) + grey));
        const int num = R == mx ? G - B : (G == mx ? B - R : R - G);
        const int offset = R == mx ? 0 : (G == mx ? 2 : 4);
        const int d = 2 * range + grey;
        int hue = 85 * (num + offset * range);
        hue += (hue < 0) * 255 * d;
        const float q = (float) hue / (float) d;
        const int h = (int) q;
        redo[i] = ((float) h == q) & (num != 0);
        to[i] = (w & 255u) | ((uint32_t) h << 8) | ((uint32_t) (s >> 1) << 16) | ((uint32_t) sat << 24);
    }
}

// trunc(255 v) of a channel from its whole-number form 255 v = n / 21675:
// float(n) / 21675 keeps the integer part unless 255 v is a whole number,
// where it is exact and the double steps may come out just below it.
VARN_SELECTS_WITHOUT_TRAPS inline float channelQuotient(int s, int l, int x)
{
    return (float) hslChannelNumerator(s, l, hslChannelCode(x)) / 21675.0f;
}

// hlsToRgbPixel over n packed pixels from `from` into `to`, in straight-line
// code that vectorises, except on the pixels it marks whole: those with a
// channel that is a whole number before truncation.
VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void truncatedWords(const uint32_t* from, uint32_t* to, int32_t* whole, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const uint32_t w = from[i];
        const int H = (int) ((w >> 8) & 255u), L = (int) ((w >> 16) & 255u), S = (int) (w >> 24);
        int hr = H + 85, hb = H - 85;
        hr = hr > 255 ? hr - 255 : hr;
        hb = hb < 0 ? hb + 255 : hb;
        const float qr = channelQuotient(S, L, hr), qg = channelQuotient(S, L, H), qb = channelQuotient(S, L, hb);
        const int br = (int) qr, bg = (int) qg, bb = (int) qb;
        const uint32_t colour = (uint32_t) br << 8 | (uint32_t) bg << 16 | (uint32_t) bb << 24;
        const int exact = ((float) br == qr) | ((float) bg == qg) | ((float) bb == qb);
        whole[i] = exact & (S != 0);
        to[i] = (w & 255u) | (S == 0 ? (uint32_t) L * 0x01010100u : colour);
    }
}

// The indices k < n with flags[k] != 0, in order. The marked pixels are few
// and too scattered for a branch per pixel to guess: groups without one are
// passed over whole, and within a group the indices are written without a
// branch.
int markedIndices(const int32_t* flags, int n, int32_t* indices)
{
    constexpr int kGroup = 16;
    int count = 0;
    for (int first = 0; first < n; first += kGroup)
    {
        const int end = std::min(first + kGroup, n);
        int32_t any = 0;
        for (int k = first; k < end; ++k)
            any |= flags[k];
        if (any == 0)
            continue;
        for (int k = first; k < end; ++k)
        {
            indices[count] = k;
            count += flags[k] != 0;
        }
    }
    return count;
}

// The hue turn of shiftPixelHue.
VARN_VECTOR_CLONES
void turnHueWords(uint32_t* words, int n, float step)
{
    for (int i = 0; i < n; ++i)
    {
        const uint32_t w = words[i];
        const uint32_t h = (uint32_t) ((int) ((float) ((w >> 8) & 255u) + step) & 255);
        words[i] = (w & 0xFFFF00FFu) | (h << 8);
    }
}
}

namespace
{
// A vector conversion over chunks of words, the words it marks redone by the
// exact one-word form.
template <typename Chunk, typename Word>
void convertWords(const uint32_t* from, uint32_t* to, int n, Chunk chunk, Word word)
{
    constexpr int kChunk = 512;
    int32_t marked[kChunk], redo[kChunk];
    for (int i = 0; i < n; i += kChunk)
    {
        const int count = std::min(kChunk, n - i);
        chunk(from + i, to + i, marked, count);
        for (int m = 0, redone = markedIndices(marked, count, redo); m < redone; ++m)
            to[i + redo[m]] = word(from[i + redo[m]]);
    }
}
}

void rgbToHlsWords(const uint32_t* from, uint32_t* to, int n)
{
    convertWords(from, to, n, hlsWords, rgbToHlsWord);
}

void hlsToRgbWords(const uint32_t* from, uint32_t* to, int n)
{
    convertWords(from, to, n, truncatedWords, hlsToRgbWord);
}

void shiftHueInPlace(SxImageRgbaBytes& image, float amount)
{
    if (image.data == nullptr)
        return;
    const float a = amount * 100.0f;
    // shiftPixelHue on every pixel, a chunk of pixels through each step at a time.
    uint32_t* pixels = reinterpret_cast<uint32_t*>(image.data);
    parallelSpans(image.byteCount() / 4, [&](size_t begin, size_t end) {
        constexpr size_t kChunk = 512;
        uint32_t words[kChunk];
        for (size_t i = begin; i < end; i += kChunk)
        {
            const int n = (int) std::min(kChunk, end - i);
            uint32_t* p = pixels + i;
            rgbToHlsWords(p, words, n);
            turnHueWords(words, n, a);
            hlsToRgbWords(words, p, n);
        }
    });
}
