/*
 * Recolours A, R, G, B byte images through duotones, soft light, hue turns, glow, multiply and
 * brightness/contrast, and also converts single colours to Lab. Work that depends on one small
 * value, such as a channel sum, a mask byte or a channel byte, is mostly precomputed into tables,
 * and the pixel loops then look it up. The ToningTables instance is the state shared between
 * calls; tonePixelWithColorFast reads it, and applyContrastAndTone runs that function as its last
 * step. The image functions return without changes when pixel data is null, and those taking two
 * images walk only the area common to both.
 */
#include "imaging/Toning.h"

#include "core/Helpers.h"
#include "core/PixelMath.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Tone.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Integer products for the fast duotone. scale and remainder split a byte i by the fraction j /
// 255; both truncate, so their sum at the same i and j does not exceed i. For i = 200, j = 66 they
// hold 51 and 148, one short of 200.
struct ToningTables
{
    std::vector<int32_t> scale = std::vector<int32_t>(65536);
    std::vector<int32_t> remainder = std::vector<int32_t>(65536);
    // Each ramp is meaningful on its own half of the sums: dark is 2k / 3 and light is 510 - 2k /
    // 3. Up to k = 382 dark stays below 255, and from k = 383 light does. On the other half they
    // climb as far as 510, which would index past the end of scale and remainder.
    float dark[766];
    float light[766];

    ToningTables()
    {
        for (int j = 0; j < 256; ++j)
        {
            const float f = (float) j / 255.0f;
            for (int i = 0; i < 256; ++i)
            {
                scale[(size_t) (i + 256 * j)] = (int32_t) ((float) i * f);
                remainder[(size_t) (i + 256 * j)] = (int32_t) ((float) i * (1.0f - f));
            }
        }
        for (int k = 0; k < 766; ++k)
        {
            const float u = (float) k / 765.0f;
            dark[k] = (u + u) * 255.0f;
            light[k] = (1.0f - ((u - 0.5f) + (u - 0.5f))) * 255.0f;
        }
    }
};

// Built on first use; the function-local static makes that safe across threads.
ToningTables& toningTables()
{
    static ToningTables tables;
    return tables;
}

// Index 0 is A, then 1 to 3 are R, G and B, the same order as the bytes of a pixel, so one loop
// counter can serve both.
inline int colourByte(uint32_t colour, int index)
{
    return (int) ((colour >> (8 * index)) & 0xFFu);
}

// The duotone target of one channel component k at luminance lum (float form).
inline int duotone(int k, float d, bool lightHalf, float m)
{
    // d is the share of the colour and m the share of white added in the light half. With k = 200,
    // d = 0.25 and m = 191.25 the result is trunc(241.25) = 241.
    return clamp255(lightHalf ? (int) ((float) k * d + m) : (int) ((float) k * d));
}

// Rows and columns of a rectangle clipped to the image; false when nothing is left.
bool clippedArea(const SxImageRgbaBytes& image, const float* rect, float* area)
{
    area[0] = 0.0f;
    area[1] = 0.0f;
    area[2] = (float) (image.width - 1);
    area[3] = (float) (image.height - 1);
    if (rect != nullptr)
    {
        // The limits are copied first because the loop overwrites area with the caller's rectangle
        // before it is clipped against them.
        const float bounds[4] = { area[0], area[1], area[2], area[3] };
        for (int i = 0; i < 4; ++i)
            area[i] = rect[i];
        clipRectToBounds(area, bounds);
    }
    return image.data != nullptr && image.width > 0 && image.height > 0;
}

// div255 of the soft-light recipe.
inline int softDiv255(int v)
{
    // Divides by 255 with rounding to nearest, using only divisions by 256: 127 gives 0, 128 gives
    // 1, and 255 * 128 gives exactly 128.
    return (v + 128 + ((v + 128) / 256)) / 256;
}

// Mixes the product of a and b with their screen, weighted by 255 - a and a, so dark values lean
// on the product and bright ones on the screen. For a = 100, b = 128 the parts are 30 and 70,
// giving 100 again; b = 255 lifts a = 128 to 192.
inline int softLight(int a, int b)
{
    return softDiv255((255 - a) * softDiv255(a * b)) + softDiv255(a * (255 - softDiv255((255 - a) * (255 - b))));
}
}

// Forces the tables to be built now, so that the cost does not fall on the first toned pixel.
void initToningTables()
{
    (void) toningTables();
}

// This and the three accessors below hand out writable pointers into the one shared instance. They
// stay valid while the process runs, but a write through them would change later toning on every
// thread.
int32_t* toneScaleTableData()
{
    return toningTables().scale.data();
}

int32_t* toneRemainderTableData()
{
    return toningTables().remainder.data();
}

float* toneDarkRampData()
{
    return toningTables().dark;
}

float* toneLightRampData()
{
    return toningTables().light;
}

// Takes the blend strength from the colour's A byte. For a channel sum of 100, j is 66 and a
// colour channel of 200 gives the tone trunc(200 * 66 / 255) = 51, which is then mixed with the
// old channel by A.
void tonePixelWithColorFast(uint8_t* pixel, uint32_t colour)
{
    const ToningTables& t = toningTables();
    const int32_t* scale = t.scale.data();
    const int32_t* remainder = t.remainder.data();
    const int s = pixel[1] + pixel[2] + pixel[3];
    int j;
    int base;
    // 382 is the last sum below half of 765. The split must match the valid halves of the two
    // ramps, since it keeps j within 0..255.
    if (s <= 382)
    {
        j = (int) t.dark[s];
        base = remainder[0 + 256 * j];
    }
    else
    {
        j = (int) t.light[s];
        // Entry 255 of the remainder row is the white part, about 255 - j. In the dark branch
        // entry 0 is zero, so black adds nothing.
        base = remainder[255 + 256 * j];
    }
    const int a = colourByte(colour, 0);
    for (int c = 1; c < 4; ++c)
    {
        const int tone = (base + scale[colourByte(colour, c) + 256 * j]) & 255;
        // The two weights are complementary and both products truncate, so the sum stays within a
        // byte without clamping.
        pixel[c] = (uint8_t) (scale[tone + 256 * a] + remainder[pixel[c] + 256 * a]);
    }
    pixel[0] = 255;
}

void tonePixelWithColor(uint8_t* pixel, uint32_t colour, float strength)
{
    const float lum = (float) (pixel[1] + pixel[2] + pixel[3]) / 765.0f;
    const bool lightHalf = lum > 0.5f;
    // d rises from 0 at black to 1 at mid grey and falls back to 0 at white, so the pure colour
    // appears at the middle tones.
    const float d = lightHalf ? 1.0f - ((lum - 0.5f) + (lum - 0.5f)) : 2.0f * lum;
    const float m = (1.0f - d) * 255.0f;
    const float keep = 1.0f - strength;
    for (int c = 1; c < 4; ++c)
    {
        const int tone = duotone(colourByte(colour, c), d, lightHalf, m);
        pixel[c] = (uint8_t) clamp255((int) (keep * (float) pixel[c] + strength * (float) tone));
    }
    // Alpha is blended with itself, so strength does not move it beyond float truncation.
    pixel[0] = (uint8_t) clamp255((int) (keep * (float) pixel[0] + strength * (float) pixel[0]));
}

void toneWithColor(SxImageRgbaBytes& image, uint32_t colour, const float* rect, float strength)
{
    float area[4];
    if (!clippedArea(image, rect, area))
        return;
    // The tone depends only on R + G + B: one entry per sum and channel.
    uint8_t tones[766][3];
    for (int s = 0; s < 766; ++s)
    {
        const float lum = (float) s / 765.0f;
        const bool lightHalf = lum > 0.5f;
        const float d = lightHalf ? (float) (1.0 - 2.0 * ((double) lum - 0.5)) : 2.0f * lum;
        const float m = (1.0f - d) * 255.0f;
        for (int c = 0; c < 3; ++c)
            tones[s][c] = (uint8_t) duotone(colourByte(colour, c + 1), d, lightHalf, m);
    }
    const float keep = 1.0f - strength;
    // area[3] is inclusive and may be fractional, while the row loop needs an exclusive integer
    // end. Both 9 and 9.5 give 10, and a bottom edge above the top one leaves no rows.
    int endRow = (int) area[1];
    while ((float) endRow <= area[3])
        ++endRow;
    parallelRows((int) area[1], endRow, (int64_t) (area[2] - area[0] + 1.0f) * 4, [&](int firstRow, int bandEnd) {
        for (int y = firstRow; y < bandEnd; ++y)
        {
            uint8_t* row = image.rowPointer(y);
            for (int x = (int) area[0]; (float) x <= area[2]; ++x)
            {
                uint8_t* p = row + 4 * x;
                // The sum must be read before the loop below overwrites the channels; the pointer
                // keeps the chosen tone for all three.
                const uint8_t* tone = tones[p[1] + p[2] + p[3]];
                for (int c = 1; c < 4; ++c)
                    p[c] = (uint8_t) clamp255((int) (keep * (float) p[c] + strength * (float) tone[c - 1]));
            }
        }
    });
}

void softLightColorThroughMask(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                               const SxImageAlphaByte* mask, uint32_t colour)
{
    if (mask == nullptr || mask->data == nullptr || source.data == nullptr || destination.data == nullptr)
        return;
    // Never read or write past the mask or the destination.
    const int w = minInt(source.width, minInt(destination.width, mask->width));
    const int h = minInt(source.height, minInt(destination.height, mask->height));
    // The colour's A scales the mask, so a colour with A = 0 gives the neutral blend value at
    // every mask level.
    const int colourA = colourByte(colour, 0);

    // The blend colour depends only on the mask value.
    int blend[256][3];
    for (int m = 0; m < 256; ++m)
    {
        const int p = m * colourA;
        // Here the weight would truncate to zero, so the blend value is mid grey. That is close to
        // neutral in softLight but not an exact copy, because rounding can move a value by one.
        if (p < 256)
        {
            blend[m][0] = blend[m][1] = blend[m][2] = 128;
            continue;
        }
        const int e = p / 256;
        // f works out as 255 - e, so e + f is 255 and the entry is a weighted mean of the colour
        // and 128. With mask and A both 255, e is 254 and a channel of 255 gives 254.
        const int f = softDiv255((255 - e) * 255);
        const float reciprocal = (float) (1.0 / (double) (e + f));
        for (int c = 0; c < 3; ++c)
            blend[m][c] = (int) ((float) (e * colourByte(colour, c + 1) + f * 128) * reciprocal);
    }

    for (int y = 0; y < h; ++y)
    {
        const uint8_t* s = source.rowPointer(y);
        uint8_t* d = destination.rowPointer(y);
        const uint8_t* mrow = mask->rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            const int* b = blend[mrow[x]];
            uint8_t out[4];
            out[0] = s[4 * x];
            for (int c = 1; c < 4; ++c)
            {
                const int bc = b[c - 1];
                // Each pass feeds the next with the same blend value, which strengthens the
                // effect. Alpha comes unchanged from the source.
                out[c] = (uint8_t) softLight(softLight(softLight(s[4 * x + c], bc), bc), bc);
            }
            for (int c = 0; c < 4; ++c)
                d[4 * x + c] = out[c];
        }
    }
}

void maskPixelsNearHue(const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int hue, int tolerance, int unused,
                       uint8_t value)
{
    (void) unused;
    if (image.data == nullptr || mask.data == nullptr)
        return;
    const int w = minInt(image.width, mask.width);
    const int h = minInt(image.height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = image.rowPointer(y);
        uint8_t* m = mask.rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            int r = p[4 * x + 1], g = p[4 * x + 2], b = p[4 * x + 3];
            // The conversion works in place: from here on r holds the hue in degrees and g the
            // saturation.
            rgbToHsv(r, g, b);
            const int diff = r - hue;
            // Hue is circular, so the difference is also tested one full turn either way: a pixel
            // at 350 against hue 10 differs by 340, and 340 - 360 = -20. The comparison is strict,
            // so a tolerance of 0 matches nothing.
            const bool near = std::abs(diff) < tolerance || std::abs(diff - 360) < tolerance
                              || std::abs(diff + 360) < tolerance;
            // The saturation limit leaves out near-greys, whose hue means little. Mask bytes of
            // pixels that do not match keep their old value, so several calls can add to one mask.
            if (near && g > 50)
                m[x] = value;
        }
    }
}

void shiftHue(SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount)
{
    if (source.data == nullptr || destination.data == nullptr)
        return;
    const float shift = amount * 100.0f;
    const int w = minInt(source.width, destination.width);
    const int h = minInt(source.height, destination.height);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* s = source.rowPointer(y);
        uint8_t* d = destination.rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = s + 4 * x;
            // Changes the source pixel itself before the copy, so calling again with the same
            // source turns its hue further.
            shiftPixelHue(p, shift);
            std::memcpy(d + 4 * x, p, 4);
        }
    }
}

void addBrightGlow(const SxImageRgbaBytes& image, SxImageRgbaBytes& target, uint32_t colour, float range, float size,
                   float opacity)
{
    (void) image;
    const int w = target.width;
    const int h = target.height;
    if (target.data == nullptr || w <= 0 || h <= 0)
        return;
    SxRef<SxImageRgbaBytes> glow(new SxImageRgbaBytes(w, h));
    // Tones from t1 up glow fully and tones up to t2 not at all. With range 0.25 these are 0.75
    // and 0.5.
    const float t1 = 1.0f - range;
    const float t2 = 1.0f - 2.0f * range;
    const int colourA = colourByte(colour, 0);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = target.rowPointer(y);
        uint8_t* g = glow->rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            // Multiplying by 21846 / 65536 is an exact truncated division by 3 for sums up to 765.
            const int mean = ((p[4 * x + 1] + p[4 * x + 2] + p[4 * x + 3]) * 21846) / 65536;
            const float lum = (float) mean / 255.0f;
            float weight;
            if (lum >= t1)
                weight = 1.0f;
            else if (lum <= t2)
                weight = 0.0f;
            else
            {
                // Smooth fade between the limits: range 0.25 and lum 0.625 give f = 0.5 and weight
                // 0.5. A range of 0 makes both limits 1, so the earlier branches catch every tone
                // and this division is not reached.
                const float f = (t1 - lum) / range;
                weight = 1.0f - (3.0f - 2.0f * f) * (f * f);
            }
            const int q = (int) ((float) p[4 * x] / 255.0f * (float) colourA) & 255;
            // Only alpha varies over the glow layer. The colour is written even where the weight
            // is 0, so neighbouring pixels differ in coverage and not in colour.
            g[4 * x] = (uint8_t) (int) (weight * (float) q);
            g[4 * x + 1] = (uint8_t) colourByte(colour, 1);
            g[4 * x + 2] = (uint8_t) colourByte(colour, 2);
            g[4 * x + 3] = (uint8_t) colourByte(colour, 3);
        }
    }
    // The added 1 keeps the radius at 1 even when size is 0.
    const float radius = size * 0.5f + 1.0f;
    SxRef<SxImageRgbaBytes> spare(glow->clone());
    blurRgbaBox(*spare, *glow, radius);
    spare->copyPixelsFrom(*glow);
    blurRgbaBox(*spare, *glow, radius);
    spare->copyPixelsFrom(*glow);
    // Laying the glow over its own copy raises partial coverage before the last blur.
    spare->compositeOver(*glow);
    blurRgbaBox(*spare, *glow, radius);
    target.compositeOverWithOpacity(*glow, nullptr, opacity);
}

// Undoes the sRGB curve, goes through XYZ and then to Lab. The pixel's alpha is ignored, and out
// needs room for four floats although the first is left alone.
void argbToLab(uint32_t pixel, float* out)
{
    float linear[3];
    for (int c = 0; c < 3; ++c)
    {
        const double v = (double) ((float) colourByte(pixel, c + 1) / 255.0f);
        linear[c] = (float) (v <= 0.0404482362771076 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    const float r = linear[0], g = linear[1], b = linear[2];
    const float sumX = (float) (0.41239558896741424 * r + 0.3575834307637148 * g + 0.18049264738170157 * b);
    const float sumY = (float) (0.21258623078559555 * r + 0.7151703037034108 * g + 0.07220049864333623 * b);
    const float sumZ = (float) (0.019297215491746945 * r + 0.11918386458084854 * g + 0.9504971251315798 * b);
    // Dividing by the white point brings white to about 1 on all three axes, so greys end up with
    // a and b near 0.
    const float X = (float) (sumX / 0.950456);
    const float Y = sumY;
    const float Z = (float) (sumZ / 1.088754);
    auto f = [](float t) {
        // The straight segment replaces the cube root near zero, where its slope grows without
        // limit. At t = 0 it gives 0.1379, and 116 times that less 16 puts black at L = 0.
        return t >= 0.008856451679035631 ? std::pow(t, 0.33333334f)
                                          : (float) (7.787037037037037 * t + 0.13793103448275862);
    };
    const float fx = f(X), fy = f(Y), fz = f(Z);
    out[1] = 116.0f * fy - 16.0f;
    out[2] = 500.0f * (fx - fy);
    out[3] = 200.0f * (fy - fz);
}

void multiplyColorThroughMask(SxImageRgbaBytes& image, const SxImageAlphaByte* mask, uint32_t colour)
{
    if (mask == nullptr || mask->data == nullptr || image.data == nullptr)
        return;
    const int w = minInt(image.width, mask->width);
    const int h = minInt(image.height, mask->height);
    const int colourA = colourByte(colour, 0);
    parallelRows(0, h, (int64_t) w * 4, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* p = image.rowPointer(y);
            const uint8_t* m = mask->rowPointer(y);
            for (int x = 0; x < w; ++x)
            {
                // Products below 256 shift to 0, so a mask value of 1 has no effect whatever the
                // colour. The largest weight is 254, so a trace of the original always remains in
                // the mix.
                const int weight = (m[x] * colourA) >> 8;
                // Weight 0 keeps the pixel exactly.
                if (weight == 0)
                    continue;
                const float t = (float) weight / 255.0f;
                const float keep = 1.0f - t;
                for (int c = 1; c < 4; ++c)
                {
                    const int orig = p[4 * x + c];
                    // The shift divides by 256 and not 255, so even a channel of 255 darkens
                    // slightly: 200 becomes 199.
                    const int multiplied = (orig * colourByte(colour, c)) >> 8;
                    p[4 * x + c] = (uint8_t) clamp255((int) ((float) orig * keep + (float) multiplied * t));
                }
            }
        }
    });
}

namespace
{
// The S-curve of applyContrastAndTone for exponent e: values below 128 through
// the lower table, 128 and above through the upper one.
void contrastCurve(double e, uint8_t* curve)
{
    for (int v = 0; v < 256; ++v)
    {
        int value;
        if (v < 128)
        {
            const float x = (float) v / 255.0f;
            value = (int) (255.0 * 0.5 * std::pow((double) (2.0f * x), e));
        }
        else
        {
            // trunc(255 * (1 - 0.5 * p)) taken exactly: 255 - ceil(127.5 * p), so
            // that a tiny but non-zero p gives 254 and only p = 0 gives 255.
            const double x = (double) v / 255.0;
            value = 255 - (int) std::ceil(255.0 * 0.5 * std::pow(2.0 * (1.0 - x), e));
        }
        curve[v] = (uint8_t) clamp255(value);
    }
}
}

void applyContrastAndTone(SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, uint32_t toneColour, float brightness,
                          float contrast, float toneAmount, float hueShift)
{
    if (dst.data == nullptr || src.data == nullptr)
        return;
    // At 1 the steepen exponent would divide by zero, and at -1 the flatten exponent would be 0,
    // turning every value into 127.
    if (contrast >= 1.0f)
        contrast = 0.99f;
    else if (contrast <= -1.0f)
        contrast = -0.99f;

    // Both pairs of tables are built on every call; the sign of the contrast picks one.
    uint8_t flatten[256];
    uint8_t steepen[256];
    contrastCurve((double) (contrast + 1.0f), flatten);
    contrastCurve((double) (1.0f / (1.0f - contrast)), steepen);
    const uint8_t* curve = contrast < 0.0f ? flatten : (contrast > 0.0f ? steepen : nullptr);

    uint8_t bright[256];
    for (int i = 0; i < 256; ++i)
    {
        // Darkening scales toward 0 and brightening covers part of the distance to 255: brightness
        // 0.5 takes 100 to 177. Brightness must lie within -1..1, because the mask on the next
        // step wraps larger results instead of clamping them.
        const int v = brightness < 0.0f ? (int) ((float) i * (1.0f + brightness))
                                        : (int) ((1.0f - (float) i / 255.0f) * brightness * 255.0f + (float) i);
        bright[i] = (uint8_t) (v & 255);
    }

    const uint32_t toneAlpha = (uint32_t) ((int) ((float) (toneColour & 255u) * toneAmount) & 255);
    // tonePixelWithColorFast reads its strength from the A byte, so the scaled strength replaces
    // it there: A = 200 with toneAmount 0.5 becomes 100.
    const uint32_t tone = (toneColour & 0xFFFFFF00u) | toneAlpha;
    const float hueStep = 100.0f * hueShift;

    const int w = minInt(src.width, dst.width);
    const int h = minInt(src.height, dst.height);
    // Every pixel is read and written at the same place, so the visiting order
    // (columns outer in the original description) does not change the result.
    parallelRows(0, h, (int64_t) w * 16, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* s = src.rowPointer(y);
            uint8_t* d = dst.rowPointer(y);
            for (int x = 0; x < w; ++x)
            {
                // Works on a local copy because the hue and tone steps change a pixel in place and
                // src must stay untouched when it is a separate image.
                uint8_t p[4] = { s[4 * x], s[4 * x + 1], s[4 * x + 2], s[4 * x + 3] };
                if (brightness != 0.0f)
                    for (int c = 1; c < 4; ++c)
                        p[c] = bright[p[c]];
                if (curve != nullptr)
                    for (int c = 1; c < 4; ++c)
                        p[c] = curve[p[c]];
                // Skipping a zero shift avoids the trip through HLS bytes, whose rounding could
                // alter the colour.
                if (hueShift != 0.0f)
                    shiftPixelHue(p, hueStep);
                // At zero strength the step must be skipped, not just run: it would set alpha to
                // 255, whereas now the source alpha is kept.
                if (toneAlpha != 0)
                    tonePixelWithColorFast(p, tone);
                std::memcpy(d + 4 * x, p, 4);
            }
        }
    });
}
