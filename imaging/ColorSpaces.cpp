/*
 * Converts colours between RGB and hue-based forms, applies a hue, saturation and lightness
 * adjustment by hue sector to RGBA images, and copies rows and columns between images and plain
 * buffers. The adjustment first turns its settings into tables, then resolves each of the 256 hue
 * indices to its sectors, blend weights and channel codes. Bands of rows then run through three
 * steps in chunks: pixels to indices, indices through the tables, and the results back to pixel
 * words. The single-colour conversions work in place on their three arguments and take no part in
 * that path.
 */
#include "imaging/ColorSpaces.h"

#include "core/PixelMath.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlurSupport.h"
#include "imaging/HslMeans.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
inline int max3(int a, int b, int c)
{
    return std::max(a, std::max(b, c));
}

inline int min3(int a, int b, int c)
{
    return std::min(a, std::min(b, c));
}

// (The attribute lets the vectorised engine loop inline it.)
VARN_SELECTS_WITHOUT_TRAPS inline int channelByte(double value)
{
    const int v = (int) ((float) value * 255.0f + 0.5f);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Exclusive upper hue index of each sector on a circle of 255 steps. Indices past the last bound
// return to sector 0, which therefore spans the wrap.
constexpr int kSectorBounds[6] = { 21, 64, 106, 149, 192, 234 };
}

// Halves round away from zero: pure red has 127.5 and returns 128.
int rgbLightness(int r, int g, int b)
{
    return (int) std::lround((max3(r, g, b) + min3(r, g, b)) * 0.5);
}

// In place: r becomes the hue in degrees, 0 to 359, g the saturation and b the value, both 0 to
// 255. The largest channel picks the offset and the difference of the other two moves the hue up
// to 60 degrees either side. Grey gets hue 0.
void rgbToHsv(int& r, int& g, int& b)
{
    const int mx = max3(r, g, b), mn = min3(r, g, b);
    const float saturation = mx == 0 ? 0.0f : (float) (mx - mn) / (float) mx;
    float hue = 0.0f;
    if (saturation != 0.0f)
    {
        const double range = (double) (mx - mn);
        double h;
        if (r == mx)
            h = (double) (g - b) * 60.0 / range;
        else if (g == mx)
            h = (double) (b - r) * 60.0 / range + 120.0;
        else
            h = (double) (r - g) * 60.0 / range + 240.0;
        hue = (float) h;
        if (hue < 0.0f)
            hue += 360.0f;
        if (hue > 360.0f)
            hue -= 360.0f;
    }
    int h = (int) std::lround(hue);
    // A hue just under a full turn can round up to 360: (255, 0, 1) gives 359.76.
    if (h == 360)
        h = 0;
    r = h;
    g = (int) std::lround(saturation * 255.0f);
    b = mx;
}

void hsvToRgb(int& h, int& s, int& v)
{
    if (s == 0)
    {
        h = v;
        s = v;
        return;
    }
    const float e = h == 360 ? 0.0f : (float) h / 60.0f;
    const float sectorF = std::floor(e);
    // With s above 0, a hue outside 0 to 360 leaves all three arguments as they were.
    if (sectorF < 0.0f || sectorF > 5.0f)
        return;
    const int sector = (int) sectorF;
    const float S = (float) s / 255.0f, V = (float) v / 255.0f, f = e - sectorF;
    const float p = (1.0f - S) * V;
    const float q = (1.0f - S * f) * V;
    // For hue 30 with s and v at 255, f and t are both 0.5 and the result is (255, 128, 0).
    const float t = (1.0f - (1.0f - f) * S) * V;
    float r = V, g = t, b = p;
    switch (sector)
    {
        case 0: r = V; g = t; b = p; break;
        case 1: r = q; g = V; b = p; break;
        case 2: r = p; g = V; b = t; break;
        case 3: r = p; g = q; b = V; break;
        case 4: r = t; g = p; b = V; break;
        default: r = V; g = p; b = q; break;
    }
    h = (int) std::lround(r * 255.0f);
    s = (int) std::lround(g * 255.0f);
    v = (int) std::lround(b * 255.0f);
}

// In place: hue, saturation, lightness, in that order. Unlike in rgbToHsv, a hue that rounds up to
// 360 stays 360, which hslToRgb accepts.
void rgbToHsl(int& r, int& g, int& b)
{
    const int mx = max3(r, g, b), mn = min3(r, g, b);
    const float lightness = (float) (mx + mn) * 0.5f;
    float hue = 0.0f, saturation = 0.0f;
    if (mx != mn)
    {
        // The divisor is the channel sum for dark colours and its distance from 511 for light
        // ones. A maximum of 255 and a minimum of 100 give 255 x 155 / 156, rounded to 253.
        const int d = lightness < 128.0f ? mx + mn : 511 - (mx + mn);
        const float range = (float) (mx - mn);
        saturation = (float) (255 * (mx - mn)) / (float) d;
        float h;
        if (r == mx)
            h = (float) (g - b) / range;
        else if (g == mx)
            h = (float) (b - r) / range + 2.0f;
        else
            h = (float) (r - g) / range + 4.0f;
        hue = 60.0f * h;
        if (hue < 0.0f)
            hue += 360.0f;
        if (hue > 360.0f)
            hue -= 360.0f;
    }
    r = (int) (hue + 0.5f);
    g = (int) (saturation + 0.5f);
    b = (int) (lightness + 0.5f);
}

void hslToRgb(int& h, int& s, int& l)
{
    if (s == 0)
    {
        h = l;
        s = l;
        return;
    }
    double m1, m2;
    hslMeans(s, l, m1, m2);
    // The channels are read a third of a turn apart, each wrapped at most once: hue 300 puts red
    // at 60, green at 300 and blue at 180.
    int xr = h + 120, xb = h - 120, xg = h;
    if (xr > 360)
        xr -= 360;
    else if (xr < 0)
        xr += 360;
    if (xb > 360)
        xb -= 360;
    else if (xb < 0)
        xb += 360;
    if (xg >= 361)
        xg -= 360;
    else if (xg < 0)
        xg += 360;
    const int r = channelByte(hslChannel(m1, m2, xr, 360.0));
    const int g = channelByte(hslChannel(m1, m2, xg, 360.0));
    const int b = channelByte(hslChannel(m1, m2, xb, 360.0));
    h = r;
    s = g;
    l = b;
}

// Clears the tables along with the settings, which works only while the struct holds plain
// numbers. Tables built from zero settings map each index to itself.
void clearHueSaturationParams(HueSaturationParams& params)
{
    std::memset(&params, 0, sizeof params);
}

void buildHueSaturationTables(HueSaturationParams& p)
{
    for (int i = 0; i < 6; ++i)
    {
        // A full turn is 255 steps, so 90 degrees become 63. Sector plus master hue must stay
        // within one turn either way, because the wrap below is applied once.
        const int shift = (int) ((p.sectorHue[i] + p.masterHue) * 255.0 / 360.0);
        const int light = std::clamp((int) ((p.sectorLightness[i] + p.masterLightness) * 127.0 / 100.0), -255, 255);
        const int sat = std::clamp((int) ((p.sectorSaturation[i] + p.masterSaturation) * 255.0 / 100.0), -255, 255);
        // Saturation factor in 255ths: 0 removes all colour, 255 keeps it, 510 doubles it.
        const int k = sat + 255;
        for (int j = 0; j < 256; ++j)
        {
            int hue = j + shift;
            if (hue < 0)
                hue += 255;
            else if (hue >= 256)
                hue -= 255;
            p.hueTable[i][j] = hue;
            // Positive light moves j towards 255, negative light scales it towards 0: from j 100,
            // light 127 gives 177 and -127 gives 50.
            p.lightnessTable[i][j] = light >= 0 ? j + light * (255 - j) / 255 : j * (light + 255) / 255;
            // 65279 is the largest product whose quotient is still 255. With k 382, j 100 gives
            // 149 and j 200 is capped.
            p.saturationTable[i][j] = j * k > 65279 ? 255 : j * k / 255;
        }
    }
}

namespace
{
// Everything the engine needs for one hue index: its sector, the blend with
// the next sector, and the mapped hue.
struct HueEntry
{
    int sector, next;
    bool blended;
    // Weights of the next sector (f) and of the sector itself (g); they add up to 1.
    float f, g;
    int hue;
};

void hueEntries(const HueSaturationParams& p, HueEntry entries[256])
{
    const float w = (float) p.sectorOverlap / 100.0f * 21.0f;
    for (int index = 0; index < 256; ++index)
    {
        HueEntry& e = entries[index];
        e.sector = -1;
        // The first bound plus overlap above the index wins, so an index just past a bound still
        // counts to the earlier sector. With overlap 50, w is 10.5 and index 25 falls in sector 0.
        for (int k = 0; k < 6; ++k)
            if ((float) index < (float) kSectorBounds[k] + w)
            {
                e.sector = k;
                break;
            }
        e.blended = false;
        e.f = 0.0f;
        e.g = 1.0f;
        if (e.sector < 0)
        {
            e.sector = 0; // past the last bound: red again, unblended
            e.next = 0;
            e.hue = p.hueTable[0][index];
            continue;
        }
        const int J = kSectorBounds[e.sector];
        e.next = (e.sector + 1) % 6;
        // The blend band reaches w either side of the bound, and f climbs from 0 to 1 across it:
        // index 25 with w 10.5 gives 14.5 / 21 = 0.69. Requiring w above 1 also keeps the divisor
        // from being 0.
        if (w > 1.0f && (float) index > (float) J - w)
        {
            e.blended = true;
            e.f = ((float) index - (float) J + w) / (2.0f * w);
            e.g = 1.0f - e.f;
            int O = p.hueTable[e.sector][index], P = p.hueTable[e.next][index];
            // Mapped hues far apart on the circle blend the short way round.
            if (O - P > 127)
                P += 255;
            else if (P - O > 127)
                O += 255;
            int hue = (int) ((float) O * e.g + (float) P * e.f);
            // Undoes the lift: 250 and 5 at equal weights become 250 and 260, blend to 255 and end
            // at 0. An unlifted 255 stays.
            if (hue >= 255 && (O > 255 || P > 255))
                hue -= 255;
            e.hue = hue;
        }
        else
            e.hue = p.hueTable[e.sector][index];
    }
}
}

const HslMeansTable& hslMeansTable()
{
    // Built on first use; the function-local static makes that safe across threads.
    static const std::unique_ptr<const HslMeansTable> table = [] {
        auto built = std::make_unique<HslMeansTable>();
        for (int s = 0; s < 256; ++s)
            for (int l = 0; l < 256; ++l)
            {
                // Readers of the table must use this same index, saturation first: s 2 with l 10
                // is entry 522.
                const int i = s * 256 + l;
                hslMeans(s, l, built->m1[i], built->m2[i]);
                built->low[i] = (uint8_t) channelByte(built->m1[i]);
                built->high[i] = (uint8_t) channelByte(built->m2[i]);
            }
        return built;
    }();
    return *table;
}

namespace
{
// The hue entries by field, for loops over pixels that look them up; codes:
// the hslChannelCode of each channel at the mapped hue, red in the low byte.
struct HueColumns
{
    int32_t sector[256], next[256], codes[256];
    float f[256], g[256];
    bool blended = false; // whether any entry blends two sectors
};

// Lightness and saturation of a pixel after its sector tables. An unblended
// entry has g 1 and f 0, which gives its own table value exactly.
VARN_SELECTS_WITHOUT_TRAPS inline int sectorValue(const int32_t* table, const HueColumns& hues, int h, int index)
{
    // The table is flat, 256 values per sector. Values 100 and 200 with f 0.25 give 125.
    return (int) ((float) table[hues.sector[h] * 256 + index] * hues.g[h]
                  + (float) table[hues.next[h] * 256 + index] * hues.f[h]);
}

// The table lookups of n pixels, in place: hue index to channel codes,
// lightness and saturation indices to their values after the sector tables.
void sectorValues(const HueSaturationParams& p, const HueColumns& hues, int32_t* hueIndex, int32_t* lightIndex,
                  int32_t* satIndex, int n)
{
    const int32_t* lightness = &p.lightnessTable[0][0];
    const int32_t* saturation = &p.saturationTable[0][0];
    // Without blending, g is 1 and f is 0 throughout, so plain integer lookups give the same
    // values as sectorValue.
    if (!hues.blended)
        for (int i = 0; i < n; ++i)
        {
            // The index is saved first because hueIndex[i] is overwritten with the channel codes
            // below.
            const int h = hueIndex[i], row = hues.sector[h] * 256;
            lightIndex[i] = lightness[row + lightIndex[i]];
            satIndex[i] = saturation[row + satIndex[i]];
            hueIndex[i] = hues.codes[h];
        }
    else
        for (int i = 0; i < n; ++i)
        {
            const int h = hueIndex[i];
            lightIndex[i] = sectorValue(lightness, hues, h, lightIndex[i]);
            satIndex[i] = sectorValue(saturation, hues, h, satIndex[i]);
            hueIndex[i] = hues.codes[h];
        }
}

// Output words (A, R, G, B bytes) of n pixels from their channel codes,
// lightness and saturation, in straight-line code that vectorises.
VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void engineWords(const uint8_t* pixels, const int32_t* codes, const int32_t* lightness, const int32_t* saturation,
                 uint32_t* words, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const int light = lightness[i], sat = saturation[i], code = codes[i];
        // The codes are unpacked as applyHueSaturation packed them, eight bits each: red lowest,
        // then green, then blue.
        const uint32_t colour = (uint32_t) roundedHslChannelByte(sat, light, code & 255) << 8
                                | (uint32_t) roundedHslChannelByte(sat, light, (code >> 8) & 255) << 16
                                | (uint32_t) roundedHslChannelByte(sat, light, code >> 16) << 24;
        // Grey takes its lightness in all three channels: the multiplication turns 128 into
        // 0x80808000, leaving the low byte for the source alpha. A lightness above 255 would carry
        // into the neighbouring channel.
        words[i] = (uint32_t) pixels[4 * i] | (sat == 0 ? (uint32_t) light * 0x01010100u : colour);
    }
}

// Hue, lightness and saturation indices of n pixels (A, R, G, B bytes), in
// straight-line single precision so that the loop vectorises. (The engine's
// "minus 255 above 255" step cannot fire: hue stays below 212.5 before the
// wrap of negative values.)
VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void hlsIndices(const uint8_t* pixels, int n, int32_t* hueIndex, int32_t* lightIndex, int32_t* satIndex)
{
    for (int i = 0; i < n; ++i)
    {
        // The three results stay within 0 to 255, which is what lets sectorValues index its tables
        // unchecked.
        const int R = pixels[4 * i + 1], G = pixels[4 * i + 2], B = pixels[4 * i + 3];
        const int mx = std::max(R, std::max(G, B)), mn = std::min(R, std::min(G, B)), sum = mx + mn;
        const int range = mx - mn;
        const int colour = range != 0;
        const float lightness = (float) sum * 0.5f;
        // Same divisor as in rgbToHsl; it is 0 only for black.
        const int d = lightness < 128.0f ? sum : 511 - sum;
        // Divisors of grey pixels are made 1 so that no select guards a division.
        const float saturation = (float) (255 * range) / (float) (d + (d == 0));
        const int num = R == mx ? G - B : (G == mx ? B - R : R - G);
        const int offset = R == mx ? 0 : (G == mx ? 2 : 4);
        // Six steps of 42.5 make up the circle of 255: pure green has num 0 and offset 2, so its
        // hue is 85.
        float hue = 42.5f * ((float) num / (float) (range + (range == 0)) + (float) offset);
        hue = hue + 255.0f * (float) (hue < 0.0f);
        // Multiplying by colour sends grey to hue index 0 without a branch.
        hueIndex[i] = (int32_t) (hue + 0.5f) * colour;
        lightIndex[i] = (int32_t) (lightness + 0.5f);
        satIndex[i] = (int32_t) (saturation + 0.5f);
    }
}

// Brings a hue shifted by a third of the circle back into 0 to 255 with one step: 285 becomes 30
// and -45 becomes 210.
inline int wrapHue(int x, bool green)
{
    if (green ? x >= 256 : x > 255)
        return x - 255;
    return x < 0 ? x + 255 : x;
}
}

// Writes to p as well: its tables are rebuilt on each call, even for an empty image, so concurrent
// calls need separate params.
void applyHueSaturation(HueSaturationParams& p, const SxImageRgbaBytes& src, SxImageRgbaBytes& dst)
{
    buildHueSaturationTables(p);
    if (src.data == nullptr || dst.data == nullptr || src.width <= 0 || src.height <= 0)
        return;
    HueEntry entries[256];
    hueEntries(p, entries);
    HueColumns hues;
    for (int h = 0; h < 256; ++h)
    {
        hues.sector[h] = entries[h].sector;
        hues.next[h] = entries[h].next;
        hues.f[h] = entries[h].f;
        hues.g[h] = entries[h].g;
        // 85 is a third of the 255 steps. Working out the codes here costs 256 rounds once instead
        // of three wraps per pixel.
        hues.codes[h] = hslChannelCode(wrapHue(entries[h].hue + 85, false))
                        | hslChannelCode(wrapHue(entries[h].hue, true)) << 8
                        | hslChannelCode(wrapHue(entries[h].hue - 85, false)) << 16;
        hues.blended = hues.blended || entries[h].blended;
    }

    // Only the area common to both images is processed; the rest of dst keeps its content.
    const int width = std::min(src.width, dst.width), height = std::min(src.height, dst.height);
    constexpr int kChunk = 256;
    parallelRows(0, height, (int64_t) width * 8, [&](int firstRow, int endRow) {
        // These buffers are local to the callback, so bands running in parallel do not overwrite
        // each other's work.
        int32_t hueIndex[kChunk], lightIndex[kChunk], satIndex[kChunk];
        uint32_t words[kChunk];
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* in = src.rowPointer(y);
            uint8_t* out = dst.rowPointer(y);
            for (int x0 = 0; x0 < width; x0 += kChunk)
            {
                // The last chunk may be short: width 600 runs as 256, 256 and 88.
                const int n = std::min(kChunk, width - x0);
                const uint8_t* chunk = in + 4 * x0;
                hlsIndices(chunk, n, hueIndex, lightIndex, satIndex);
                sectorValues(p, hues, hueIndex, lightIndex, satIndex, n);
                engineWords(chunk, hueIndex, lightIndex, satIndex, words, n);
                // The whole chunk has been read by now, so src and dst may be the same image.
                std::memcpy(out + 4 * x0, words, 4 * (size_t) n);
            }
        }
    });
}

// An amount of 1 doubles the saturation up to the cap, 0 keeps it and -1 gives grey. Clearing the
// params first keeps hue, lightness and the single sectors out of it.
void adjustSaturation(const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, float amount)
{
    HueSaturationParams params;
    clearHueSaturationParams(params);
    params.masterSaturation = (double) (amount * 100.0f);
    applyHueSaturation(params, src, dst);
}

// Nothing is checked here: y must be a valid row and the buffer must hold width x 4 bytes. The
// other row copies rely on the same, with width bytes for a mask.
void writeRgbaRow(SxImageRgbaBytes& image, const uint8_t* buffer, int y)
{
    std::memcpy(image.rowPointer(y), buffer, (size_t) image.width * 4);
}

void readRgbaRow(const SxImageRgbaBytes& image, uint8_t* buffer, int y)
{
    std::memcpy(buffer, image.rowPointer(y), (size_t) image.width * 4);
}

void writeAlphaRow(SxImageAlphaByte& mask, const uint8_t* buffer, int y)
{
    std::memcpy(mask.rowPointer(y), buffer, (size_t) mask.width);
}

void readAlphaRow(const SxImageAlphaByte& mask, uint8_t* buffer, int y)
{
    std::memcpy(buffer, mask.rowPointer(y), (size_t) mask.width);
}

// values needs room for image.height entries, one pixel per row from the top.
void readRgbaColumn(const SxImageRgbaBytes& image, uint32_t* values, int x)
{
    for (int y = 0; y < image.height; ++y)
        values[y] = image.getPixel(x, y);
}

void writeRgbaColumn(SxImageRgbaBytes& image, const uint32_t* values, int x)
{
    for (int y = 0; y < image.height; ++y)
        image.setPixel(values[y], x, y);
}
