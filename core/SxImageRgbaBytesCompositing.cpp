// Compositing and painting on image buffers: straight-alpha "over" with
// round255, opacities, masks, fills, tints, mixes and framed boxes.
#include "core/SxImageRgbaBytes.h"

#include "core/Helpers.h"
#include "core/ImageBridges.h"
#include "core/PixelMath.h"
#include "core/RectRange.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"

#include <algorithm>
#include <cstring>

namespace
{
// Channels count from the low byte: c = 0 is alpha and 1 to 3 are red, green and blue, so
// 0x0000FF80 is red with alpha 128.
inline int channel(uint32_t p, int c) { return (int) ((p >> (8 * c)) & 0xFFu); }


// The product is truncated, not rounded: a colour alpha of 128 and a mask value of 100 give 50.2,
// stored as 50. A fraction in 0..1 and a mask in 0..255 keep the result inside a byte.
inline uint8_t maskCoverage(float colourAlphaFraction, int maskValue)
{
    return (uint8_t) (int) (colourAlphaFraction * (float) maskValue);
}

inline uint8_t clampTrunc(float v)
{
    // Written as a negated comparison so that NaN also gives 0; the casts below then only see
    // values that fit a byte.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? (uint8_t) 255 : (uint8_t) (int) v;
}

// d = clampTrunc(o x amount + d x keep) over n bytes, the clamp written as
// selects so that the loop vectorises (no value changes when the compiler
// may assume that no float operation traps); built for AVX2 too, without
// fused multiply-add, as the toolkit's hot loops are. o may be d.
#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define VARN_MIX_CLONES
#else
#define VARN_MIX_CLONES __attribute__((target_clones("avx2", "default")))
#endif
__attribute__((optimize("no-trapping-math"))) inline uint8_t mixedByte(float o, float d, float amount, float keep)
{
    const float v = o * amount + d * keep;
    // NaN fails the first comparison and becomes 0. For o = 200, d = 100, amount = 0.25 and keep =
    // 0.75 the sum is 50 + 75 = 125.
    const float c = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
    return (uint8_t) (int) c;
}

VARN_MIX_CLONES __attribute__((optimize("no-trapping-math"))) void mixBytes(uint8_t* d, const uint8_t* o, int n,
                                                                             float amount, float keep)
{
    if (o == d)
        for (int i = 0; i < n; ++i)
            d[i] = mixedByte((float) d[i], (float) d[i], amount, keep);
    else
        for (int i = 0; i < n; ++i)
            d[i] = mixedByte((float) o[i], (float) d[i], amount, keep);
}
#undef VARN_MIX_CLONES

// The range an operation walks: the rectangle (null = whole destination),
// clipped to every image involved.
RectRange walkRange(const float* rect, const SxImageRgbaBytes& destination)
{
    // The default range must be an empty one, because callers such as fadeAlpha loop over the
    // result without testing the data pointer themselves.
    if (destination.data == nullptr)
        return {};
    return RectRange::of(rect, destination.width, destination.height);
}

// Narrows a range to one more image. Callers chain it for each further source or mask, so a
// surviving (x, y) is valid in every buffer and the same coordinates address them all.
RectRange alsoInside(RectRange r, int width, int height, const void* data)
{
    if (data == nullptr)
        return {};
    return r.clippedTo(width, height);
}

// The bounds are inclusive corners in the order left, top, right, bottom: a 640 x 480 image gives
// 0, 0, 639, 479.
float boundsOf(const SxImageRgbaBytes& image, int i)
{
    return i < 2 ? 0.0f : (float) ((i == 2 ? image.width : image.height) - 1);
}

// A copy of the caller's rectangle clipped to an image (null = the whole image).
void clippedCopy(float* out, const float* rect, const SxImageRgbaBytes& image)
{
    const float bounds[4] = { 0.0f, 0.0f, boundsOf(image, 2), boundsOf(image, 3) };
    if (rect == nullptr)
    {
        std::memcpy(out, bounds, sizeof(bounds));
        return;
    }
    // clipRectToBounds works in place, so the clipping is done on this copy and the caller's const
    // rectangle stays as it was.
    std::memcpy(out, rect, 4 * sizeof(float));
    clipRectToBounds(out, bounds);
}

inline uint8_t* pixelAddress(const SxImageRgbaBytes& image, int x, int y)
{
    // Rows are packed without padding, four bytes per pixel. The arithmetic is in size_t so that
    // large images do not overflow int; x and y must therefore be clipped already, as a negative
    // value would wrap.
    return image.data + 4 * ((size_t) y * (size_t) image.width + (size_t) x);
}

inline const uint8_t* maskAddress(const SxImageAlphaByte& mask, int x, int y)
{
    return mask.data + ((size_t) y * (size_t) mask.width + (size_t) x);
}

// row(y) for every row of the range, in bands over the toolkit's threads
// (every pixel is written from its own inputs alone).
template <typename Row>
void forEachRow(const RectRange& r, Row row)
{
    if (r.isEmpty())
        return;
    // The range is inclusive while parallelRows takes an exclusive end, hence the + 1. Row bodies
    // may run at the same time on several threads, so a body may write only to its own row.
    parallelRows(r.y0, r.y1 + 1, 4 * (int64_t) (r.x1 - r.x0 + 1), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            row(y);
    });
}
}

// Stores the colour as it is, alpha included, without blending. Unlike the mask version of
// fillRect, it also clips the caller's rectangle in place, so the caller sees the clipped corners
// afterwards.
void SxImageRgbaBytes::fillRect(float* rect, uint32_t colour)
{
    if (rect == nullptr || data == nullptr || width <= 0 || height <= 0)
        return;
    const float bounds[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    clipRectToBounds(rect, bounds);
    const RectRange r { RectRange::truncated(rect[0]), RectRange::truncated(rect[1]), RectRange::truncated(rect[2]),
                        RectRange::truncated(rect[3]) };
    // The truncated corners are clipped once more as integers, so the row pointers below rely on
    // this range and not on the float clipping.
    const RectRange c = r.clippedTo(width, height);
    for (int y = c.y0; y <= c.y1; ++y)
    {
        uint32_t* row = reinterpret_cast<uint32_t*>(rowPointer(y));
        std::fill(row + c.x0, row + c.x1 + 1, colour);
    }
}

// Uses each source pixel's own alpha as its coverage. Source and destination share coordinates, so
// the source is not shifted to the rectangle's corner; pixels outside either image are left alone.
void SxImageRgbaBytes::compositeOver(const SxImageRgbaBytes& source, const float* rect)
{
    const RectRange r = alsoInside(walkRange(rect, *this), source.width, source.height, source.data);
    forEachRow(r, [&](int y) {
        const uint8_t* s = pixelAddress(source, r.x0, y);
        uint8_t* d = pixelAddress(*this, r.x0, y);
        for (int x = r.x0; x <= r.x1; ++x, s += 4, d += 4)
            overWithCoverage(d, s[0], s[1], s[2], s[3]);
    });
}

void SxImageRgbaBytes::compositeOverWithOpacity(const SxImageRgbaBytes& source, const float* rect, float opacity)
{
    // Opacity is expected in 0..1 and is cut down to a byte: 0.5 gives 127 and 1.0 gives 255.
    // Anything below 1/255 becomes 0 and the call does nothing.
    const int o = (int) (opacity * 255.0f) & 0xFF;
    if (o == 0)
        return;
    const RectRange r = alsoInside(walkRange(rect, *this), source.width, source.height, source.data);
    forEachRow(r, [&](int y) {
        const uint8_t* s = pixelAddress(source, r.x0, y);
        uint8_t* d = pixelAddress(*this, r.x0, y);
        for (int x = r.x0; x <= r.x1; ++x, s += 4, d += 4)
        {
            // Coverage reaches 255 only when source alpha and opacity are both 255. The source
            // pixel then replaces the destination whole, and its alpha byte is already the right
            // one.
            const int coverage = round255((int) s[0] * o);
            if (coverage == 255)
                std::memcpy(d, s, 4);
            else
                overWithCoverage(d, coverage, s[1], s[2], s[3]);
        }
    });
}

void SxImageRgbaBytes::compositeOverThroughMask(const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                                const float* rect)
{
    RectRange r = alsoInside(walkRange(rect, *this), source.width, source.height, source.data);
    r = alsoInside(r, mask.width, mask.height, mask.data);
    forEachRow(r, [&](int y) {
        const uint8_t* s = pixelAddress(source, r.x0, y);
        const uint8_t* m = maskAddress(mask, r.x0, y);
        uint8_t* d = pixelAddress(*this, r.x0, y);
        for (int x = r.x0; x <= r.x1; ++x, s += 4, d += 4, ++m)
        {
            // Below 255 the effective alpha e would truncate to 0 and change nothing. Skipping
            // such pixels also keeps h at 1 or more, so the division by h is defined even over a
            // transparent destination.
            const int p = (int) *m * (int) s[0];
            if (p < 255)
                continue;
            const int e = p / 255;
            // h is the resulting alpha and w = h - e the share left to the destination. With e =
            // 128 over an opaque pixel, h = 255 and w = 127, so source 200 over destination 0
            // gives 25600 / 255 + 0.5, stored as 100.
            const double h = (double) ((255 - (int) d[0]) * e) / 255.0 + (double) d[0];
            const double w = h - (double) e;
            const double inv = 1.0 / h;
            int out[4];
            // The alpha is truncated while the colours below are rounded to nearest.
            out[0] = (int) h;
            for (int c = 1; c < 4; ++c)
                out[c] = (int) (((double) d[c] * w + (double) s[c] * (double) e) * inv + 0.5);
            for (int c = 0; c < 4; ++c)
                d[c] = (uint8_t) clamp255(out[c]);
        }
    });
}

namespace
{
// The colour over the destination range with coverage trunc(colour A / 255 x
// mask value) (or of 255 - mask value), the mask read at (x - offsetX, y - offsetY).
void colourThroughMask(SxImageRgbaBytes& destination, uint32_t colour, const SxImageAlphaByte& mask, const RectRange& r,
                       int offsetX, int offsetY, bool inverted)
{
    const float alphaFraction = (float) channel(colour, 0) / 255.0f;
    const int cR = channel(colour, 1), cG = channel(colour, 2), cB = channel(colour, 3);
    // flip + sign x m gives m or 255 - m without a test per pixel: inverted, a mask value of 40
    // becomes 215.
    const int flip = inverted ? 255 : 0;
    const int sign = inverted ? -1 : 1;
    // Callers may pass an empty range, for instance when an offset moves the mask wholly outside
    // the destination.
    if (r.y1 < r.y0 || r.x1 < r.x0)
        return;
    // Every pixel on its own: rows in bands.
    parallelRows(r.y0, r.y1 + 1, (int64_t) (r.x1 - r.x0 + 1) * 4, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            // The range is in destination coordinates, so the offset is taken off again here. The
            // caller must have made sure that the whole range lands inside the mask.
            const uint8_t* m = maskAddress(mask, r.x0 - offsetX, y - offsetY);
            uint8_t* d = pixelAddress(destination, r.x0, y);
            for (int x = r.x0; x <= r.x1; ++x, d += 4, ++m)
                overWithCoverage(d, maskCoverage(alphaFraction, flip + sign * (int) *m), cR, cG, cB);
        }
    });
}
}

void SxImageRgbaBytes::fillColorThroughMask(uint32_t colour, const SxImageAlphaByte& mask, const float* rect)
{
    const RectRange r = alsoInside(walkRange(rect, *this), mask.width, mask.height, mask.data);
    colourThroughMask(*this, colour, mask, r, 0, 0, false);
}

void SxImageRgbaBytes::fillColorThroughMaskAt(uint32_t colour, const SxImageAlphaByte& mask, int offsetX, int offsetY,
                                              const float* maskRect)
{
    if (data == nullptr || mask.data == nullptr)
        return;
    // Mask coordinates: the rectangle, or the destination's extent; read only inside the mask.
    RectRange r = maskRect == nullptr ? RectRange::whole(width, height)
                                      : RectRange { RectRange::truncated(maskRect[0]), RectRange::truncated(maskRect[1]),
                                                    RectRange::lastAtMost(maskRect[2]), RectRange::lastAtMost(maskRect[3]) };
    // Clipping happens twice, first here in mask coordinates, then after the shift in destination
    // coordinates. The shift is done in long long so that a large offset cannot overflow. A mask
    // 10 wide at offset -3 covers destination columns 0 to 6 and is read from its column 3.
    r = r.clippedTo(mask.width, mask.height);
    // Destination positions outside the destination are skipped.
    const RectRange placed { (int) std::max<long long>((long long) r.x0 + offsetX, 0),
                             (int) std::max<long long>((long long) r.y0 + offsetY, 0),
                             (int) std::min<long long>((long long) r.x1 + offsetX, width - 1),
                             (int) std::min<long long>((long long) r.y1 + offsetY, height - 1) };
    colourThroughMask(*this, colour, mask, placed, offsetX, offsetY, false);
}

// Paints most strongly where the mask is 0. Destination pixels beyond the mask's extent are not
// painted, so a smaller mask does not count as 0 outside itself.
void SxImageRgbaBytes::fillColorThroughInvertedMask(uint32_t colour, const SxImageAlphaByte& mask)
{
    const RectRange r = alsoInside(walkRange(nullptr, *this), mask.width, mask.height, mask.data);
    colourThroughMask(*this, colour, mask, r, 0, 0, true);
}

void SxImageRgbaBytes::flattenOntoColor(uint32_t colour)
{
    if (data == nullptr)
        return;
    const int kA = channel(colour, 0);
    const int k[4] = { kA, channel(colour, 1), channel(colour, 2), channel(colour, 3) };
    const size_t n = byteCount() / 4;
    uint8_t* d = data;
    for (size_t i = 0; i < n; ++i, d += 4)
    {
        const int s = d[0];
        // A fully transparent pixel has no colour worth keeping and takes the packed colour with
        // its alpha, so the result is opaque only if the colour is. It also keeps s at 1 or more
        // for the blend below.
        if (s == 0)
        {
            std::memcpy(d, &colour, 4);
            continue;
        }
        if (s == 255)
            continue;
        // m is the part of the background that shows through and a = s + m the new alpha, at most
        // 255. For s = 100 and kA = 128, m is 78 and a is 178; the colours are averaged with
        // weights s and m.
        const int m = round255(kA * (255 - s));
        const int a = s + m;
        const float t = overReciprocal(a);
        for (int c = 1; c < 4; ++c)
            d[c] = (uint8_t) (int) ((float) ((int) d[c] * s + k[c] * m) * t);
        d[0] = (uint8_t) a;
    }
}

// Pixel and mask rows line up only when both widths are equal. Pixels past the end of a shorter
// mask keep their alpha.
void SxImageRgbaBytes::multiplyAlphaByMask(const SxImageAlphaByte& mask)
{
    if (data == nullptr || mask.data == nullptr)
        return;
    // The mask is read as one run alongside the pixels.
    const size_t n = std::min(byteCount() / 4, mask.byteCount());
    uint8_t* d = data;
    const uint8_t* m = mask.data;
    // Truncates: alpha 200 with a mask value of 128 gives 100.4, stored as 100. The colour bytes
    // need no change because alpha is straight.
    for (size_t i = 0; i < n; ++i)
        d[4 * i] = (uint8_t) (int) ((float) d[4 * i] * ((float) m[i] / 255.0f));
}

// Only the alpha byte of the other image counts; its colours are ignored. Pixels that the other
// image does not cover keep their alpha.
void SxImageRgbaBytes::multiplyAlphaByImage(const SxImageRgbaBytes& other, const float* rect)
{
    if (data == nullptr || width <= 0 || height <= 0)
        return;
    float clipped[4];
    clippedCopy(clipped, rect, *this);
    const RectRange r = alsoInside(RectRange::of(clipped, width, height), other.width, other.height, other.data);
    for (int y = r.y0; y <= r.y1; ++y)
    {
        uint8_t* d = pixelAddress(*this, r.x0, y);
        const uint8_t* o = pixelAddress(other, r.x0, y);
        const int n = r.x1 - r.x0 + 1;
        for (int i = 0; i < n; ++i)
            d[4 * i] = (uint8_t) (int) ((float) d[4 * i] * ((float) o[4 * i] / 255.0f));
    }
}

// An amount of 0 keeps the alpha and 1 clears it; 0.25 turns 200 into 150. A negative amount
// raises alpha, with clampTrunc stopping it at 255.
void SxImageRgbaBytes::fadeAlpha(const float* rect, float amount)
{
    const RectRange r = walkRange(rect, *this);
    const float keep = 1.0f - amount;
    for (int y = r.y0; y <= r.y1; ++y)
    {
        uint8_t* d = pixelAddress(*this, r.x0, y);
        const int n = r.x1 - r.x0 + 1;
        for (int i = 0; i < n; ++i)
            d[4 * i] = clampTrunc((float) d[4 * i] * keep);
    }
}

void SxImageRgbaBytes::tintWithColor(uint32_t colour, float amount)
{
    if (data == nullptr)
        return;
    const float keep = 1.0f - amount;
    float k[4];
    // The colour's share is worked out once per channel. Alpha is mixed like the colours, so
    // tinting also moves transparency towards the colour's alpha.
    for (int c = 0; c < 4; ++c)
        k[c] = (float) channel(colour, c) * amount;
    const size_t n = byteCount();
    uint8_t* d = data;
    // i & 3 is the channel because every pixel starts at a multiple of four. With amount 0.5, a
    // byte of 101 and a colour value of 200 give 50.5 + 100, stored as 150.
    for (size_t i = 0; i < n; ++i)
        d[i] = clampTrunc((float) d[i] * keep + k[i & 3]);
}

void SxImageRgbaBytes::mixWith(const SxImageRgbaBytes& other, const float* rect, float amount)
{
    if (data == nullptr || other.data == nullptr || other.width <= 0 || other.height <= 0)
        return;
    float clipped[4];
    clippedCopy(clipped, rect, other);
    // The rectangle is limited to the other image first and to this one second; both are needed
    // because rows of both are addressed with the same coordinates.
    const RectRange r = RectRange::of(clipped, other.width, other.height).clippedTo(width, height);
    const float keep = 1.0f - amount;
    const int n = 4 * (r.x1 - r.x0 + 1);
    forEachRow(r, [&](int y) { mixBytes(pixelAddress(*this, r.x0, y), pixelAddress(other, r.x0, y), n, amount, keep); });
}

namespace
{
juce::Colour juceColourOf(uint32_t packed)
{
    // juce::Colour takes red, green, blue, alpha, whereas the packed value has alpha lowest, so
    // the channels are passed in the order 1, 2, 3, 0.
    return juce::Colour((juce::uint8) channel(packed, 1), (juce::uint8) channel(packed, 2),
                        (juce::uint8) channel(packed, 3), (juce::uint8) channel(packed, 0));
}

// Fills and outlines the framed box on a JUCE image.
void paintRoundedBox(juce::Image& image, const float* rect, juce::Colour fill, juce::Colour border, float radius,
                     float thickness)
{
    juce::Graphics g(image);
    g.setOpacity(1.0f);
    const float x = rect[0], y = rect[1];
    // The corners are inclusive, so 2 to 9 is 8 pixels wide; fractional sizes are cut to whole
    // pixels.
    const float w = (float) (int) (rect[2] - rect[0] + 1.0f);
    const float h = (float) (int) (rect[3] - rect[1] + 1.0f);
    if (radius > 0.0f)
    {
        // JUCE centres a rounded outline on the path, so the box is inset by half the thickness to
        // keep the border inside the rectangle: 10 wide with thickness 2 becomes 8 wide, starting
        // 1 in.
        const juce::Rectangle<float> box(x + thickness / 2.0f, y + thickness / 2.0f, w - thickness, h - thickness);
        g.setColour(fill);
        g.fillRoundedRectangle(box, radius);
        g.setColour(border);
        g.drawRoundedRectangle(box, radius, thickness);
    }
    else
    {
        // No inset is needed here, since drawRect draws its lines inside the rectangle.
        const juce::Rectangle<float> box(x, y, w, h);
        g.setColour(fill);
        g.fillRect(box);
        g.setColour(border);
        g.drawRect(box, thickness);
    }
}
}

void SxImageRgbaBytes::drawRoundedBox(const float* rect, uint32_t fillColour, uint32_t borderColour, float cornerRadius,
                                      float borderThickness)
{
    if (rect == nullptr || data == nullptr || width <= 0 || height <= 0)
        return;
    juce::Image view;
    wrapAsJuceImage(*this, view);
    paintRoundedBox(view, rect, juceColourOf(fillColour), juceColourOf(borderColour), cornerRadius, borderThickness);
    // JUCE holds ARGB pixels premultiplied while this buffer keeps straight alpha, so after
    // painting every row is converted back, including rows the box does not touch.
    const juce::Image::BitmapData pixels(view, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        unpremultiplyBgraRow(pixels.getLinePointer(y), rowPointer(y), width);
}

void SxImageAlphaByte::fillRect(const float* rect, int value)
{
    if (rect == nullptr || data == nullptr)
        return;
    const RectRange r = RectRange { RectRange::truncated(rect[0]), RectRange::truncated(rect[1]),
                                    RectRange::truncated(rect[2]), RectRange::truncated(rect[3]) }
                            .clippedTo(width, height);
    for (int y = r.y0; y <= r.y1; ++y)
        std::memset(rowPointer(y) + r.x0, value & 0xFF, (size_t) (r.x1 - r.x0 + 1));
}

void SxImageAlphaByte::drawRoundedBox(const float* rect, int fillGrey, int borderGrey, float cornerRadius,
                                      float borderThickness)
{
    if (rect == nullptr || data == nullptr || width <= 0 || height <= 0)
        return;
    juce::Image view;
    toJuceImage(view);
    // Both greys are opaque and have equal channels, so the painted grey can be read back from red
    // alone without undoing any premultiplication.
    const auto grey = [](int g) { return juce::Colour((juce::uint8) (g & 0xFF), (juce::uint8) (g & 0xFF), (juce::uint8) (g & 0xFF)); };
    paintRoundedBox(view, rect, grey(fillGrey), grey(borderGrey), cornerRadius, borderThickness);
    const juce::Image::BitmapData pixels(view, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = pixels.getLinePointer(y);
        uint8_t* dst = rowPointer(y);
        for (int x = 0; x < width; ++x)
            dst[x] = reinterpret_cast<const juce::PixelARGB*>(src + (size_t) x * (size_t) pixels.pixelStride)->getRed();
    }
}

void SxImageAlphaByte::boundsAboveThreshold(float* out, int threshold) const
{
    const int t = threshold & 0xFF;
    // The limits start inside out, so a mask with no value above the threshold, or without data,
    // yields minimums above maximums: 100, 50, 0, 0 for a 100 x 50 mask. The comparison is strict,
    // so threshold 255 finds nothing.
    int minX = width, minY = height, maxX = 0, maxY = 0;
    for (int y = 0; data != nullptr && y < height; ++y)
    {
        const uint8_t* row = rowPointer(y);
        for (int x = 0; x < width; ++x)
        {
            if (row[x] > t)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    out[0] = (float) minX;
    out[1] = (float) minY;
    out[2] = (float) maxX;
    out[3] = (float) maxY;
}
