/*
 * Gives flat images a physical surface: lights them from height masks, paints blurred mask
 * shadows, shifts pixels by a texture and roughens masks with fibres. Relief lighting tiles the
 * height mask where needed, turns each row into gradients, the gradients into light terms, and
 * adds those to the colours. The canvas effect displaces pixels first and then median filters the
 * result. Tiling, lighting and displacement run in row bands that share tables they only read and
 * write separate rows, so no band may depend on another's output.
 */
#include "imaging/Relief.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "core/PixelMath.h"
#include "core/RectRange.h"
#include "core/Resampling.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Blurs.h"
#include "imaging/ArchiveTextureCache.h"
#include "imaging/Median.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using MaskRef = SxRef<SxImageAlphaByte>;

// fmod(v, m) taken in double and brought back to single precision; a negative
// remainder (from a negative offset) is moved into 0 .. m.
inline float wrapCoordinate(float v, int m)
{
    float r = (float) std::fmod((double) v, (double) m);
    // Adding m to a tiny negative remainder can round to exactly m in single precision, so the
    // result may equal m. Callers therefore still limit the index they derive from it.
    if (r < 0.0f)
        r += (float) m;
    return r;
}

// The bilinear taps of one texture column or row for a position 0 .. size.
struct TextureTap
{
    // i0 and i1 are neighbouring texels and weight is the share of i1 in 256ths, from 0 to 256; i0
    // gets the rest.
    int i0, i1, weight;
};

inline TextureTap textureTap(float position, int size)
{
    // Position 2.75 in size 4 gives texels 2 and 3 with weight 192. A position equal to size is
    // held at the last texel with weight 256, which does no harm because i1 is then the same
    // texel.
    const int i0 = std::clamp((int) position, 0, size - 1);
    const float fraction = position - (float) i0;
    return { i0, i0 < size - 1 ? i0 + 1 : i0, (int) (fraction * 256.0f) };
}

// The relief gradients of columns x0..x1 from three height rows: three rows
// summed, left column minus the column two to the right (x and y), the right
// neighbours drawn in at the right edge.
void reliefGradients(const uint8_t* above, const uint8_t* here, const uint8_t* below, int x0, int x1, int w, int* gx,
                     int* gy)
{
    // Must agree with the offsets in the second loop, which treats column w - 3 as an edge column.
    // With w = 10 this loop ends at column 6, column 7 uses offsets 1 and 1, and columns 8 and 9
    // use 0 and 0, so their gx is 0. Narrow images skip this loop altogether.
    const int inner = std::min(x1, w - 4); // columns with both right neighbours
    for (int x = x0; x <= inner; ++x)
    {
        gx[x - x0] = (above[x] + here[x] + below[x]) - (above[x + 2] + here[x + 2] + below[x + 2]);
        gy[x - x0] = (above[x] + above[x + 1] + above[x + 2]) - (below[x] + below[x + 1] + below[x + 2]);
    }
    for (int x = std::max(x0, inner + 1); x <= x1; ++x)
    {
        const int right = w - 1 - x;
        const int c1 = right >= 2 ? 1 : 0;
        const int c2 = right > 2 ? 2 : c1;
        gx[x - x0] = (above[x] + here[x] + below[x]) - (above[x + c2] + here[x + c2] + below[x + c2]);
        gy[x - x0] = (above[x] + above[x + c1] + above[x + c2]) - (below[x] + below[x + c1] + below[x + c2]);
    }
}

// Per pixel: the normal (gx, gy, normalZ) made unit, its light dot (taken over
// its length once more) and the lit offset (dot - lz) 255 weight; four pixels
// at a time in the same single-precision steps.
void reliefLight(const int* gx, const int* gy, const float* weight, size_t n, float normalZ, float lx, float ly,
                 float lz, float* lit, float* dot)
{
    // Shared by both loops: the vector loop stops at the last full group of four and the scalar
    // loop finishes from there, or does all the work without SSE2. Keep the arithmetic of the two
    // in step, or the last pixels of a row would be lit differently from the rest.
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 z = _mm_set1_ps(normalZ), one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(255.0f);
    const __m128 vx = _mm_set1_ps(lx), vy = _mm_set1_ps(ly), vz = _mm_set1_ps(lz);
    for (; i + 4 <= n; i += 4)
    {
        // Unaligned loads, as the row vectors promise no 16-byte alignment.
        __m128 nx = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gx + i)));
        __m128 ny = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gy + i)));
        __m128 nz = z;
        const __m128 inverse = _mm_div_ps(
            one, _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz))));
        nx = _mm_mul_ps(nx, inverse);
        ny = _mm_mul_ps(ny, inverse);
        nz = _mm_mul_ps(nz, inverse);
        const __m128 length =
            _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz)));
        const __m128 d = _mm_div_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, nx), _mm_mul_ps(vy, ny)), _mm_mul_ps(vz, nz)), length);
        _mm_storeu_ps(dot + i, d);
        _mm_storeu_ps(lit + i, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(d, vz), scale), _mm_loadu_ps(weight + i)));
    }
#endif
    for (; i < n; ++i)
    {
        float nx = (float) gx[i], ny = (float) gy[i], nz = normalZ;
        // The caller passes a positive normalZ, so the length is not zero even on flat height.
        // There the normal points straight up, the dot comes out as lz up to rounding, and the lit
        // offset is about 0.
        const float inverse = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz);
        nx *= inverse;
        ny *= inverse;
        nz *= inverse;
        const float d = (lx * nx + ly * ny + lz * nz) / std::sqrt(nx * nx + ny * ny + nz * nz);
        dot[i] = d;
        lit[i] = (d - lz) * 255.0f * weight[i];
    }
}
}

void tileAlphaTexture(SxImageAlphaByte& destination, const SxImageAlphaByte& texture, const float* origin, float scale)
{
    // The scale test is written as a negation so that NaN also returns here.
    if (destination.data == nullptr || texture.data == nullptr || texture.width <= 0 || texture.height <= 0
        || !(scale > 0.0f))
        return;
    const float ox = origin != nullptr ? origin[0] : 0.0f;
    const float oy = origin != nullptr ? origin[1] : 0.0f;
    const int w = destination.width, h = destination.height;
    std::vector<int> columns((size_t) std::max(w, 0));

    // Under 0.5 a step of one pixel crosses more than two texels, and two bilinear taps would skip
    // some of them. Shrinking first lets the skipped texels count.
    if (scale < 0.5f)
    {
        // The texture shrunk once (never below one pixel), then repeated texel by texel.
        const int sw = std::max(1, (int) ((float) texture.width * scale));
        // The size is cut to whole pixels, so the repeat length is too: a texture 10 high at scale
        // 0.25 repeats every 2 rows, not every 2.5.
        const int sh = std::max(1, (int) ((float) texture.height * scale));
        SxImageAlphaByte small(sw, sh);
        float from[4] = { 0.0f, 0.0f, (float) (texture.width - 1), (float) (texture.height - 1) };
        float to[4] = { 0.0f, 0.0f, (float) (sw - 1), (float) (sh - 1) };
        resampleAlphaImage(small, texture, from, to, 1);
        for (int x = 0; x < w; ++x)
            columns[(size_t) x] = std::min((int) wrapCoordinate((float) x + ox, sw), sw - 1);
        parallelRows(0, h, (int64_t) w * 4, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
            {
                const uint8_t* in = small.rowPointer(std::min((int) wrapCoordinate((float) y + oy, sh), sh - 1));
                uint8_t* out = destination.rowPointer(y);
                for (int x = 0; x < w; ++x)
                    out[x] = in[columns[(size_t) x]];
            }
        });
        return;
    }

    // Bilinear sampling of the texture with 8-bit weights; neighbours do not wrap.
    const int tw = texture.width, th = texture.height;
    // Column taps are the same for every row, so they are worked out once and only read by the
    // bands. The origin is added before the division by scale and so counts in destination pixels.
    std::vector<TextureTap> taps((size_t) std::max(w, 0));
    for (int x = 0; x < w; ++x)
        taps[(size_t) x] = textureTap(wrapCoordinate(((float) x + ox) / scale, tw), tw);
    parallelRows(0, h, (int64_t) w * 16, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            const TextureTap row = textureTap(wrapCoordinate(((float) y + oy) / scale, th), th);
            const uint8_t* r0 = texture.rowPointer(row.i0);
            const uint8_t* r1 = texture.rowPointer(row.i1);
            const int iy = row.weight;
            uint8_t* out = destination.rowPointer(y);
            for (int x = 0; x < w; ++x)
            {
                const TextureTap& c = taps[(size_t) x];
                const int ix = c.weight;
                // The weights add up to 256, so a flat area keeps its value and the largest sum,
                // 255 * 256 + 127, still shifts down to 255. Texels 100 and 200 with weight 64
                // give (19200 + 12800 + 127) >> 8 = 125.
                const int top = (r0[c.i0] * (256 - ix) + r0[c.i1] * ix + 127) >> 8;
                const int bottom = (r1[c.i0] * (256 - ix) + r1[c.i1] * ix + 127) >> 8;
                out[x] = (uint8_t) ((top * (256 - iy) + bottom * iy + 127) >> 8);
            }
        }
    });
}

void applyReliefLighting(SxImageRgbaBytes& image, const SxImageAlphaByte& heightMask,
                         const SxImageAlphaByte* weightMask, const float* rect, float scale, float azimuth,
                         float elevation, float depth, float bias, float specular)
{
    const int w = image.width, h = image.height;
    if (image.data == nullptr || heightMask.data == nullptr || w <= 0 || h <= 0)
        return;

    const SxImageAlphaByte* height = &heightMask;
    MaskRef tiled(nullptr);
    // A height mask of the right size is still resampled when the scale is not 1. The tiled copy
    // is owned by this function and height only points into it, so it has to live until the bands
    // are done.
    if (heightMask.width != w || heightMask.height != h || scale != 1.0f)
    {
        tiled.reset(new SxImageAlphaByte(w, h));
        const float origin[2] = { 0.0f, 0.0f };
        tileAlphaTexture(*tiled, heightMask, origin, scale);
        height = tiled.get();
    }

    const RectRange region = RectRange::of(rect, w, h);
    if (region.isEmpty())
        return;

    // Relief grows with the longer image side. Depth 10 on a side of 1024 gives 10 * 2 * 0.5 * 0.4
    // = 4 and normalZ 637.5; a smaller normalZ tilts the normals more. The floor of 0.001 keeps
    // the division below finite when depth is zero or negative.
    const float scaledDepth = std::max(depth * ((float) std::max(w, h) / 1024.0f + 1.0f) * 0.5f * 0.4f, 0.001f);
    const float normalZ = 2550.0f / scaledDepth;

    // The quarter turn makes azimuth 0 point towards row 0 and azimuth 90 towards the right.
    // Gradients are left minus right and upper minus lower, so normals lean downhill and azimuth
    // 90 brightens slopes that fall to the right.
    const double az = (azimuth - 90.0) / 360.0 * 2.0 * 3.14159265358979323846;
    // The light stands upright at elevation 360, not 90: a value of 180 gives 45 degrees and an lz
    // of about 0.707.
    const double el = (elevation / 360.0) * 3.14159265358979323846 * 0.5;
    float lx = (float) (std::cos(el) * std::cos(az)), ly = (float) (std::cos(el) * std::sin(az)), lz = (float) std::sin(el);
    normalizeVec3(lx, ly, lz);

    const float biasOffset = bias * 255.0f;
    // The region is inclusive, hence the + 1 on the end row and on the span. The row buffers are
    // created inside the lambda so that each band has its own.
    parallelRows(region.y0, region.y1 + 1, (int64_t) (region.x1 - region.x0 + 1) * 24, [&](int firstRow, int endRow) {
        const int span = region.x1 - region.x0 + 1;
        std::vector<int> gx((size_t) span), gy((size_t) span);
        std::vector<float> weight((size_t) span, 1.0f), lit((size_t) span), dot((size_t) span);
        for (int y = firstRow; y < endRow; ++y)
        {
            // The first and last image rows stand in for their missing neighbours. Rows are
            // limited to the image and not to the region, so a partial rectangle gets the same
            // gradients as a full run.
            const uint8_t* above = height->rowPointer(std::max(y - 1, 0));
            const uint8_t* here = height->rowPointer(y);
            const uint8_t* below = height->rowPointer(std::min(y + 1, h - 1));
            reliefGradients(above, here, below, region.x0, region.x1, w, gx.data(), gy.data());
            // Read at image coordinates without tiling. A mask value of 51 leaves a weight of 0.8.
            // Without a mask the weights keep their initial 1.
            if (weightMask != nullptr)
                for (int x = region.x0; x <= region.x1; ++x)
                    weight[(size_t) (x - region.x0)] = 1.0f - (float) weightMask->getPixel(x, y) / 255.0f;
            reliefLight(gx.data(), gy.data(), weight.data(), (size_t) span, normalZ, lx, ly, lz, lit.data(),
                        dot.data());

            uint8_t* pixel = image.rowPointer(y) + 4 * region.x0;
            for (int i = 0; i < span; ++i, pixel += 4)
            {
                const float d = dot[(size_t) i];
                // Only slopes turned further towards the light than flat ground get the highlight,
                // which grows with the square of the rise. With rise 0.1, specular 0.5 and weight
                // 1 it adds 0.01 * 16 * 0.5 * 255 = 20.4 on top of a lit offset of 25.5. The
                // weight scales both of these but not the bias.
                if (d > lz && specular > 0.0f)
                {
                    const double rise = (double) (d - lz);
                    const double shine = rise * rise * 16.0 * specular * 255.0 * weight[(size_t) i];
                    // Starts at 1 because byte 0 is alpha.
                    for (int c = 1; c <= 3; ++c)
                    {
                        const float value = (float) pixel[c] + biasOffset + lit[(size_t) i];
                        pixel[c] = (uint8_t) clamp255((int) ((double) value + shine));
                    }
                }
                else
                    for (int c = 1; c <= 3; ++c)
                        pixel[c] = (uint8_t) clamp255((int) ((float) pixel[c] + biasOffset + lit[(size_t) i]));
            }
        }
    });
}

void applyLighting(SxImageRgbaBytes& image, const SxImageAlphaByte& heightMask, const SxImageAlphaByte* weightMask,
                   const float* rect, float scale, float azimuth, float elevation, float depth, float bias,
                   float specular)
{
    applyReliefLighting(image, heightMask, weightMask, rect, scale, azimuth, elevation, depth, bias, specular);
}

void compositeMaskShadow(SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour, const float* rect,
                         float blur, float offsetX, float offsetY)
{
    if (image.data == nullptr || mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return;
    float r[4] = { 0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1) };
    if (rect != nullptr)
    {
        // An inverted rectangle paints nothing; it does not fall back to the whole image.
        if (rect[2] < rect[0] || rect[3] < rect[1])
            return;
        std::memcpy(r, rect, sizeof(r));
    }
    // Truncates towards zero, so the shadow moves by whole pixels: 2.7 becomes 2 and -2.7 becomes
    // -2.
    const int shiftX = (int) offsetX, shiftY = (int) offsetY;
    // A rectangle of four zeros is neither grown nor moved and stays the single pixel (0, 0).
    if (!(r[0] == 0.0f && r[1] == 0.0f && r[2] == 0.0f && r[3] == 0.0f))
    {
        // Leaves room on each side for the blurred edge to fade out; a blur of 8 adds 10 pixels.
        const float grow = 1.25f * blur;
        r[0] = r[0] - grow + (float) shiftX;
        r[1] = r[1] - grow + (float) shiftY;
        r[2] = r[2] + grow + (float) shiftX;
        r[3] = r[3] + grow + (float) shiftY;
    }
    const float bounds[4] = { 0.0f, 0.0f, (float) (mask.width - 1), (float) (mask.height - 1) };
    clipRectToBounds(r, bounds);

    const int x0 = (int) r[0], y0 = (int) r[1];
    const int sw = (int) (r[2] - r[0] + 1.0f), sh = (int) (r[3] - r[1] + 1.0f);
    if (sw <= 0 || sh <= 0)
        return;
    // The mask is copied out before blurring, so the caller's mask stays as it is. The two passes
    // go from soft to scratch and back, which leaves the result in soft, and two box passes fall
    // off more smoothly than one.
    MaskRef soft(new SxImageAlphaByte(sw, sh));
    {
        float region[4] = { r[0], r[1], r[2], r[3] };
        const float at[2] = { 0.0f, 0.0f };
        soft->copyRegion(mask, region, at);
        MaskRef scratch(new SxImageAlphaByte(sw, sh));
        blurAlphaBox(*soft, *scratch, nullptr, blur * 0.5f);
        blurAlphaBox(*scratch, *soft, nullptr, blur * 0.5f);
    }

    const int colourAlpha = (int) (colour & 255u);
    const int cr = (int) ((colour >> 8) & 255u), cg = (int) ((colour >> 16) & 255u), cb = (int) (colour >> 24);
    for (int y = y0; (float) y <= r[3]; ++y)
    {
        const int ty = y + shiftY;
        const int sy = (int) ((float) y - r[1]);
        // The region was clipped to the mask, not to the image, so the shifted target has to be
        // tested for every row and column.
        if (ty < 0 || ty >= image.height || sy < 0 || sy >= sh)
            continue;
        const uint8_t* s = soft->rowPointer(sy);
        for (int x = x0; (float) x <= r[2]; ++x)
        {
            const int tx = x + shiftX;
            const int sx = x - x0;
            // A fractional left edge can make the loop one column longer than the buffer. From 2.5
            // to 10 it visits columns 2 to 10, nine in all, while sw is (int) 8.5 = 8, so the
            // ninth is skipped.
            if (tx < 0 || tx >= image.width || sx >= sw)
                continue;
            const int o = round255(s[sx] * colourAlpha);
            overWithCoverage(image.rowPointer(ty) + 4 * tx, o, cr, cg, cb);
        }
    }
}

void displaceByTexture(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, const SxImageAlphaByte& texture,
                       float scale, float strength)
{
    if (source.data == nullptr || destination.data == nullptr)
        return;
    // Moved pixels can leave gaps where none lands; the copy fills those with the original colour.
    // The displacement reads the source while it writes the destination, so the two must not share
    // pixels.
    destination.copyPixelsFrom(source);
    if (texture.data == nullptr)
        return;
    // Works on a copy because the resize changes the image and the texture belongs to the caller.
    MaskRef tiled(new SxImageAlphaByte(texture));
    tiled->resize((int) ((float) texture.width * scale), (int) ((float) texture.height * scale), 3);
    const int tw = tiled->width, th = tiled->height;
    if (tw <= 0 || th <= 0)
        return;

    // The shift of each texture value, and how far any of them moves a row.
    float shiftX[256], shiftY[256];
    float reach = 0.0f;
    for (int t = 0; t < 256; ++t)
    {
        // One texture value sets both direction and distance: the angle makes a full turn over 0
        // to 255 while the length grows from 0 to strength. With strength 10, value 0 stays put,
        // 128 moves about 5 rows up and 255 about 10 rows down.
        const float v = (float) t / 255.0f;
        const float angle = (float) ((double) v * (2.0 * 3.14159265358979323846));
        shiftX[t] = std::sin(angle) * v * strength;
        shiftY[t] = std::cos(angle) * v * strength;
        reach = std::max(reach, std::fabs(shiftY[t]));
    }

    // Pixels land in raster order, a later one over an earlier one. A band of
    // destination rows replays, in that order, the source rows that can reach
    // it and keeps the pixels landing inside it.
    const int dw = destination.width, dh = destination.height;
    auto displaceRows = [&](int firstSource, int endSource, int firstRow, int endRow) {
        for (int y = firstSource; y < endSource; ++y)
        {
            const uint8_t* t = tiled->rowPointer(y % th);
            const uint32_t* in = reinterpret_cast<const uint32_t*>(source.rowPointer(y));
            for (int x = 0; x < source.width; ++x)
            {
                const uint8_t value = t[x % tw];
                const int ty = (int) ((float) y + shiftY[value]);
                if (ty < firstRow || ty >= endRow)
                    continue;
                const int tx = (int) ((float) x + shiftX[value]);
                // Still needed after the band test, which lets all rows through when the range is
                // INT_MIN to INT_MAX.
                if (tx >= 0 && ty >= 0 && tx < dw && ty < dh)
                    destination.setPixel(in[x], tx, ty);
            }
        }
    };
    // A huge or infinite reach would not fit the integer margin below, so the image is then done
    // in one pass.
    if (!(reach < 1.0e6f))
    {
        displaceRows(0, source.height, INT_MIN, INT_MAX);
        return;
    }
    // The extra 2 covers the truncation of the landing row. With reach 4.3 the margin is 7, and a
    // band of rows 100 to 119 replays source rows 93 to 126. A smaller margin could lose pixels at
    // band borders.
    const int margin = (int) std::ceil(reach) + 2;
    parallelRows(
        0, dh, (int64_t) source.width * 8,
        [&](int y0, int y1) {
            displaceRows(std::max(0, y0 - margin), std::min(source.height, y1 + margin), y0, y1);
        },
        4 * margin);
}

void applyCanvasTexture(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float strength,
                        ArchiveTextureCache* textures)
{
    // Runs whole: callers fill their caches with it in place.
    const RowBands::CancelScope uncancellable(nullptr);
    MaskRef canvas(archiveMask("Oil_Effect_General", "Canvas", textures));
    // Strength 4 gives a texture scale of 2.6, shifts of up to 3 pixels and a median argument of
    // 3.
    if (canvas)
        displaceByTexture(source, destination, *canvas, 0.15f * strength + 2.0f, 0.75f * strength);
    else
        destination.copyPixelsFrom(source);
    medianFilterRgba(destination, destination, (int) (strength * 0.5f + 1.0f));
}

void applyFiberTexture(SxImageAlphaByte& mask, const juce::String& group, float strength)
{
    if (mask.data == nullptr)
        return;
    MaskRef fibres(loadResourceAlphaImage(group, "Fibers"));
    // Brings the fibres to the mask's size, without which shapeMaskWithFibres would ignore them.
    if (fibres)
        fibres->resize(mask.width, mask.height, 1);
    shapeMaskWithFibres(mask, fibres.get(), strength);
}

void shapeMaskWithFibres(SxImageAlphaByte& mask, const SxImageAlphaByte* fibres, float strength)
{
    if (mask.data == nullptr)
        return;
    // Fibres and mask are walked with one flat index, so a different size would pair the wrong
    // pixels or read past the end; such a texture counts as missing.
    if (fibres != nullptr && (fibres->width != mask.width || fibres->height != mask.height))
        fibres = nullptr;
    // Turns a wash into a raised rim around an even body. Values climb from 0 to 183 at input 19,
    // peak at 193 for input 20, sink to 130 at 49 and stay at 128 from 50 on.
    uint8_t reshape[256];
    for (int v = 0; v < 256; ++v)
    {
        double r;
        if (v < 20)
            r = v / 20.0 * 193.0;
        else if (v <= 49)
            r = ((v - 20) / -30.0 + 1.0) * 65.0 + 128.0;
        else
            r = 128.0;
        reshape[v] = (uint8_t) r;
    }

    const size_t n = mask.byteCount();
    for (size_t i = 0; i < n; ++i)
    {
        const int v = reshape[mask.data[i]];
        const int f = fibres ? fibres->data[i] : 255;
        // The fibres scale the distance above 128 or the whole value below it, while 128 itself
        // stays free of texture. White fibres on the peak of 193 give 128 + 129 = 257, hence the
        // limit of 255.
        if (v > 128)
            mask.data[i] = (uint8_t) std::min(255, 128 + (int) (f * ((v - 128) / 128.0)));
        else if (v < 128)
            mask.data[i] = (uint8_t) (f * v / 256);
        else
            mask.data[i] = 128;
    }

    // Comes last, so it scales the even body too: at strength 0.5 the 128 becomes 64.
    if (strength != 1.0f)
        for (size_t i = 0; i < n; ++i)
            mask.data[i] = (uint8_t) clamp255((int) ((float) mask.data[i] * strength));
}
