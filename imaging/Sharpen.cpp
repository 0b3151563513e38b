#include "imaging/Blurs.h"

#include "core/Helpers.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlurSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace blursupport;

namespace
{
template <typename Image>
bool sameSizeWithPixels(const Image& a, const Image& b)
{
    return a.data != nullptr && b.data != nullptr && a.width > 0 && a.height > 0 && a.width == b.width
           && a.height == b.height;
}

// max(trunc(ceil(radius)), 1), kept finite.
int upperBoxRadius(float radius)
{
    const float c = std::ceil(radius);
    return c >= 1.0e6f ? 1000000 : maxInt(c > 0.0f ? (int) c : 0, 1);
}
}

namespace
{
// The colour form keeps the source alpha; masks have none.
VARN_VECTOR_CLONES
void keepAlphaSpan(uint8_t* out, const uint8_t* source, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
    {
        uint32_t o, s;
        std::memcpy(&o, out + 4 * i, 4);
        std::memcpy(&s, source + 4 * i, 4);
        o = (o & 0xFFFFFF00u) | (s & 0xFFu); // alpha is the first byte
        std::memcpy(out + 4 * i, &o, 4);
    }
}

// Rows y0 .. y1 - 1, on the calling thread.
void keepSourceAlpha(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, int y0, int y1)
{
    const size_t first = (size_t) y0 * (size_t) source.width;
    keepAlphaSpan(out.data + 4 * first, source.data + 4 * first, (size_t) (y1 - y0) * (size_t) source.width);
}

void keepSourceAlpha(SxImageAlphaByte&, const SxImageAlphaByte&, int, int) {}

// Rows y0 .. y1 - 1 of out = boost(source, mixFraction(out, upper, fraction)):
// one pass for colour images, whose mix is in single precision.
void mixThenBoost(const HighBoost& boost, SxImageRgbaBytes& out, const SxImageRgbaBytes& upper,
                  const SxImageRgbaBytes& source, float fraction, int y0, int y1)
{
    const size_t first = 4 * (size_t) y0 * (size_t) source.width, bytes = 4 * (size_t) (y1 - y0) * (size_t) source.width;
    boost.applyToMix(source.data + first, out.data + first, upper.data + first, fraction, out.data + first, bytes);
}

void mixThenBoost(const HighBoost& boost, SxImageAlphaByte& out, const SxImageAlphaByte& upper,
                  const SxImageAlphaByte& source, float fraction, int y0, int y1)
{
    mixFractionRows(out, upper, fraction, y0, y1);
    const size_t first = (size_t) y0 * (size_t) source.width, bytes = (size_t) (y1 - y0) * (size_t) source.width;
    boost.apply(source.data + first, out.data + first, out.data + first, bytes);
}

template <typename Image>
void sharpen(Image& destination, const Image& source, double radius, double amount)
{
    if (!sameSizeWithPixels(source, destination))
        return;
    const ReadSource<Image> read(source, destination);
    const Image& src = read.get();
    wholeBox(src, destination, (float) (radius * 1.75));
    highBoostBytes(src.data, destination.data, destination.data, src.byteCount(), amount);
}

// The box blurs at the two radii, their mix, the boost and the kept alpha,
// a few rows at a time.
template <typename Image>
void unsharpMask(Image& out, const Image& source, float amount, float radius)
{
    if (!sameSizeWithPixels(source, out))
        return;
    const ReadSource<Image> read(source, out);
    const Image& src = read.get();
    const int upperRadius = upperBoxRadius(radius);
    const float fraction = radius - (float) upperRadius + 1.0f;
    const HighBoost boost(amount, src.byteCount()); // single precision
    auto finishWith = [&](const Image& upper) {
        return [&, blurred = &upper](int y0, int y1) {
            mixThenBoost(boost, out, *blurred, src, fraction, y0, y1);
            keepSourceAlpha(out, src, y0, y1);
        };
    };
    // Both radii may come to the same box: its blur is then mixed with itself.
    if (boxRadiusOf(radius, src.width, src.height) == boxRadiusOf((float) upperRadius, src.width, src.height))
    {
        Image* const targets[] = { &out };
        const float radii[] = { (float) upperRadius };
        boxBlursThen(src, targets, radii, 1, finishWith(out));
        return;
    }
    Image upper(src.width, src.height); // the box writes all of it
    Image* const targets[] = { &out, &upper };
    const float radii[] = { radius, (float) upperRadius };
    boxBlursThen(src, targets, radii, 2, finishWith(upper));
}
}

void sharpenRgba(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount)
{
    sharpen(destination, source, radius, amount);
}

void sharpenAlpha(SxImageAlphaByte& destination, const SxImageAlphaByte& source, double radius, double amount)
{
    sharpen(destination, source, radius, amount);
}

void unsharpMaskFractional(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, float amount, float radius)
{
    unsharpMask(out, source, amount, radius);
}

void unsharpMaskAlphaFractional(SxImageAlphaByte& out, const SxImageAlphaByte& source, float amount, float radius)
{
    unsharpMask(out, source, amount, radius);
}
