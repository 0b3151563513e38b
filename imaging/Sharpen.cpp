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

void keepSourceAlpha(SxImageRgbaBytes& out, const SxImageRgbaBytes& source)
{
    parallelSpans(source.byteCount() / 4, [&](size_t begin, size_t end) {
        keepAlphaSpan(out.data + 4 * begin, source.data + 4 * begin, end - begin);
    });
}

void keepSourceAlpha(SxImageAlphaByte&, const SxImageAlphaByte&) {}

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

template <typename Image>
void unsharpMask(Image& out, const Image& source, float amount, float radius)
{
    if (!sameSizeWithPixels(source, out))
        return;
    const ReadSource<Image> read(source, out);
    const Image& src = read.get();
    const int upperRadius = upperBoxRadius(radius);
    Image upper(src.width, src.height); // the box writes all of it
    wholeBox(src, upper, (float) upperRadius);
    wholeBox(src, out, radius);
    mixFraction(out, upper, radius - (float) upperRadius + 1.0f);
    highBoostBytes(src.data, out.data, out.data, src.byteCount(), amount); // single precision
    keepSourceAlpha(out, src);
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
