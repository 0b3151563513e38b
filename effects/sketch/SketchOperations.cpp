/*
 * Pixel operations behind the sketch render: a grey copy of the photo, the size at which outlines
 * are worked out, the outline itself, the product of two masks and a soft-light blend. An outline
 * starts from the grey picture scaled to the working size, and the mask made from it is then
 * multiplied by texture masks of equal size. The two byte-pair formulas are kept in tables of
 * 65536 entries, built on first use and only read afterwards, so the parallel loops can share
 * them.
 */
#include "effects/sketch/SketchOperations.h"

#include "core/RowBands.h"
#include "imaging/Blurs.h"
#include "imaging/Edges.h"
#include "imaging/Median.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Divides by 255 with rounding and without a division, for products of two bytes: 8192 gives 32.
inline int divide255(int x)
{
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// trunc(n / 255 x m) in single precision for every pair of bytes.
const std::array<uint8_t, 65536>& maskProducts()
{
    static const std::array<uint8_t, 65536> table = []
    {
        std::array<uint8_t, 65536> t {};
        for (int n = 0; n < 256; ++n)
            for (int m = 0; m < 256; ++m)
                t[(size_t) (n * 256 + m)] = (uint8_t) std::min(255, (int) ((float) n / 255.0f * (float) m));
        return t;
    }();
    return table;
}

// soft(b, t) of the soft-light step, before the top's alpha.
const std::array<uint8_t, 65536>& softLightValues()
{
    static const std::array<uint8_t, 65536> table = []
    {
        std::array<uint8_t, 65536> v {};
        for (int b = 0; b < 256; ++b)
            for (int t = 0; t < 256; ++t)
            {
                // The base byte weighs a multiply against a screen, so dark bases lean to the
                // multiply. Base 64 becomes 16 under top 0, stays 64 under 128 and rises to 112
                // under 255.
                const int mul = divide255(b * t);
                const int screen = 255 - divide255((255 - b) * (255 - t));
                v[(size_t) (b * 256 + t)] = (uint8_t) std::min(255, divide255((255 - b) * mul) + divide255(b * screen));
            }
        return v;
    }();
    return table;
}
}

// Smooths the grey with a median, finds its edges, amplifies them and softens the result. The
// input is used as working space and does not keep its grey.
void buildPencilOutline(SxImageAlphaByte& input, SxImageAlphaByte& output, bool keepPolarity, float strength,
                        float detail)
{
    if (input.data == nullptr || output.data == nullptr || input.width != output.width
        || input.height != output.height)
        return;
    // Scales the radii with the picture: at a long side of 1501, detail 0 gives a median size of 3
    // and detail 1 gives 12.
    const float k = (float) std::max(input.width, input.height) / 1400.0f;
    medianFilterAlpha(output, input, (int) ((detail * 9.0f + 3.0f) * k));
    if (!keepPolarity)
    {
        const size_t n = input.byteCount();
        for (size_t i = 0; i < n; ++i)
            input.data[i] = (uint8_t) (255 - input.data[i]);
    }
    sobelEdgeMask(input, output);
    const size_t n = output.byteCount();
    for (size_t i = 0; i < n; ++i)
        if (output.data[i] != 0)
        {
            // With strength 1 an edge of 40 becomes 200, and one of 60 would be 300 and is held at
            // 255.
            const float v = (float) output.data[i] * strength * 5.0f;
            output.data[i] = (uint8_t) (v >= 255.0f ? 255 : (v > 0.0f ? (int) v : 0));
        }
    SxRef<SxImageAlphaByte> copy(new SxImageAlphaByte(output));
    blurAlpha(*copy, output, k * 1.5f);
}

// The rectangle includes its right and bottom edges, and null means the whole base. Destination
// and base may be the same image, since each pixel depends only on its own position. The result
// keeps the base's alpha.
void softLightThroughAlpha(SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                           const float* rect, float amount)
{
    if (destination.data == nullptr || base.data == nullptr)
        return;
    int x1 = 0, y1 = 0, x2 = base.width - 1, y2 = base.height - 1;
    if (rect != nullptr)
    {
        x1 = std::max(x1, (int) rect[0]);
        y1 = std::max(y1, (int) rect[1]);
        x2 = std::min(x2, (int) rect[2]);
        y2 = std::min(y2, (int) rect[3]);
    }
    x2 = std::min(x2, destination.width - 1);
    y2 = std::min(y2, destination.height - 1);
    const auto& soft = softLightValues();
    const float keepBase = 1.0f - amount;
    if (y2 < y1 || x2 < x1)
        return;
    parallelRows(y1, y2 + 1, (int64_t) (x2 - x1 + 1) * 4, [&](int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y)
        for (int x = x1; x <= x2; ++x)
        {
            const uint32_t b = base.getPixel(x, y);
            // Stays 0 where the top does not reach, which counts as transparent.
            uint32_t t = 0;
            top.getPixelIfInside(t, x, y);
            // A transparent top leaves the base pixel exactly.
            if ((t & 0xFFu) == 0 && amount == 1.0f)
            {
                destination.setPixel(b, x, y);
                continue;
            }
            const float a = (float) (t & 0xFFu) / 255.0f;
            const float keep = 1.0f - a;
            uint32_t result = b & 0xFFu;
            for (int c = 1; c < 4; ++c)
            {
                const int bc = (int) ((b >> (8 * c)) & 0xFFu);
                const int tc = (int) ((t >> (8 * c)) & 0xFFu);
                // The top's alpha mixes the table value with the base: base 64, top 255 and alpha
                // 128 give 88.
                const int v = std::min(255, (int) ((float) soft[(size_t) (bc * 256 + tc)] * a + (float) bc * keep));
                const float mixed = (float) v * amount + (float) bc * keepBase;
                const int channel = mixed >= 255.0f ? 255 : (mixed > 0.0f ? (int) mixed : 0);
                result |= (uint32_t) channel << (8 * c);
            }
            destination.setPixel(result, x, y);
        }
    });
}

SxImageAlphaByte* sketchGreyOf(const SxImageRgbaBytes& image)
{
    auto* grey = new SxImageAlphaByte(image.width, image.height);
    const size_t n = grey->byteCount();
    if (image.data == nullptr)
        return grey;
    parallelSpans(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const uint8_t* p = image.data + 4 * i;
            // The factor is a third in 16-bit fixed point: a sum of 300 gives 100, and the largest
            // sum, 765, gives 255. Byte 0 is alpha and is left out.
            grey->data[i] = (uint8_t) (((p[1] + p[2] + p[3]) * 21846) >> 16);
        }
    });
    return grey;
}

void multiplySketchMask(SxImageAlphaByte& mask, const SxImageAlphaByte& other)
{
    // Masks of different sizes leave the first one unchanged, so callers must resize beforehand.
    if (mask.data == nullptr || other.data == nullptr || mask.width != other.width || mask.height != other.height)
        return;
    const auto& products = maskProducts();
    const size_t n = mask.byteCount();
    parallelSpans(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            mask.data[i] = products[(size_t) other.data[i] * 256 + mask.data[i]];
    });
}

// Returns the width that brings the long side to about 1500: 3000 x 2000 gives 1501, and 2000 x
// 3000 gives 1001, which makes the height about 1501.
int pencilOutlineWorkingWidth(int width, int height)
{
    if (width == 0 || height == 0)
        return width + 1;
    const int q = height * 1500 / width;
    const int m = q < 1501 ? 1500 : width * 1500 / height;
    return m + 1;
}
