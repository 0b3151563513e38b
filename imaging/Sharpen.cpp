#include "imaging/Blurs.h"

#include "core/Helpers.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlurSupport.h"

#include <algorithm>
#include <cmath>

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

// out = clamp(trunc((s - u) x amount + s)) in single precision, n bytes; u may be out.
void unsharpBytes(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n, float amount)
{
    for (size_t i = 0; i < n; ++i)
    {
        const float s = (float) source[i];
        const float v = (s - (float) blurred[i]) * amount + s;
        const float c = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
        out[i] = (uint8_t) (int32_t) c;
    }
}
}

void sharpenRgba(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount)
{
    if (!sameSizeWithPixels(source, destination))
        return;
    const ReadSource<SxImageRgbaBytes> read(source, destination);
    const SxImageRgbaBytes& src = read.get();
    blurRgbaBox(src, destination, (float) (radius * 1.75));
    highBoostBytes(src.data, destination.data, destination.data, src.byteCount(), amount);
}

void sharpenAlpha(SxImageAlphaByte& destination, const SxImageAlphaByte& source, double radius, double amount)
{
    if (!sameSizeWithPixels(source, destination))
        return;
    const ReadSource<SxImageAlphaByte> read(source, destination);
    const SxImageAlphaByte& src = read.get();
    blurAlphaBox(src, destination, nullptr, (float) (radius * 1.75));
    highBoostBytes(src.data, destination.data, destination.data, src.byteCount(), amount);
}

void unsharpMaskFractional(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, float amount, float radius)
{
    if (!sameSizeWithPixels(source, out))
        return;
    const ReadSource<SxImageRgbaBytes> read(source, out);
    const SxImageRgbaBytes& src = read.get();
    const int upperRadius = upperBoxRadius(radius);
    SxImageRgbaBytes upper(src);
    blurRgbaBox(src, upper, (float) upperRadius);
    blurRgbaBox(src, out, radius);
    out.mixWith(upper, nullptr, radius - (float) upperRadius + 1.0f);

    const size_t n = src.byteCount();
    unsharpBytes(src.data, out.data, out.data, n, amount);
    for (size_t i = 0; i < n; i += 4)
        out.data[i] = src.data[i];
}

void unsharpMaskAlphaFractional(SxImageAlphaByte& out, const SxImageAlphaByte& source, float amount, float radius)
{
    if (!sameSizeWithPixels(source, out))
        return;
    const ReadSource<SxImageAlphaByte> read(source, out);
    const SxImageAlphaByte& src = read.get();
    const int upperRadius = upperBoxRadius(radius);
    SxImageAlphaByte upper(src);
    blurAlphaBox(src, upper, nullptr, (float) upperRadius);
    blurAlphaBox(src, out, nullptr, radius);
    mixAlphaWeighted(out, upper, (int) ((radius - (float) upperRadius + 1.0f) * 256.0f));
    unsharpBytes(src.data, out.data, out.data, src.byteCount(), amount);
}
