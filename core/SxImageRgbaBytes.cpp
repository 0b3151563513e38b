/*
 * Manages the life of a four-channel pixel buffer, samples it at fractional positions and applies
 * whole-image operations in place. ownsData decides whether the destructor frees the buffer, and
 * id names the swap file that it may delete. Most of the work treats a pixel as one 32-bit word
 * with alpha in the low byte, so the masks and shifts here depend on little-endian memory order.
 */
#include "core/SxImageRgbaBytes.h"

#include "core/PixelMath.h"
#include "core/RowBands.h"
#include "core/SwapFiles.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxPixelMemory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
// Atomic, so images created on different threads still take different ids.
std::atomic<int> nextImageId { 1 };

// Channels 0 to 3 are A, R, G, B: channel 1 of 0x44332211 is 0x22.
inline int channelOf(uint32_t p, int c)
{
    return (int) ((p >> (8 * c)) & 0xFFu);
}

// Blend of two quadratic estimates for four samples at offsets -1, 0, 1, 2.
inline float smoothBlend(float p0, float p1, float p2, float p3, float t)
{
    const float left = p0 + (p2 - p0) * (t + 1.0f) / 2.0f + (p1 - (p0 + p2) / 2.0f) * (1.0f - t * t * t);
    const float u = 1.0f - t;
    const float right = p1 + (p3 - p1) * t / 2.0f + (p2 - (p1 + p3) / 2.0f) * (1.0f - u * u * u);
    // Both estimates equal p1 at t = 0 and p2 at t = 1, so the curve passes through the samples
    // whatever the weight; s only shifts trust from the left estimate to the right one in between.
    const float s = t * t * (3.0f - 2.0f * t);
    return left * (1.0f - s) + right * s;
}
}

juce::String SxImageRgbaBytes::takeNextId()
{
    return juce::String(nextImageId.fetch_add(1));
}

SxImageRgbaBytes::SxImageRgbaBytes() : id(takeNextId()) {}

SxImageRgbaBytes::SxImageRgbaBytes(int w, int h)
    : data(SxPixelMemory::allocateZeroed(SxPixelMemory::checkedSize(w, h, 4))),
      width(w), height(h), ownsData(true), id(takeNextId())
{
}

// The caller keeps ownership of the buffer and must keep it alive as long as this image uses it.
SxImageRgbaBytes::SxImageRgbaBytes(int w, int h, uint8_t* wrappedData)
    : data(wrappedData), width(w), height(h), ownsData(false), id(takeNextId())
{
}

// The copy owns its pixels even when the source only wraps them. It takes a new id and leaves
// deleteSwapFileOnDestroy at false, so destroying it does not remove the source's swap file.
SxImageRgbaBytes::SxImageRgbaBytes(const SxImageRgbaBytes& other)
    : SxSmartPtr(),
      data(SxPixelMemory::allocateUninitialised(SxPixelMemory::checkedSize(other.width, other.height, 4))),
      width(other.width), height(other.height), ownsData(true), id(takeNextId())
{
    if (other.data != nullptr)
        std::memcpy(data, other.data, byteCount());
    else
        std::memset(data, 0, byteCount());
}

SxImageRgbaBytes::~SxImageRgbaBytes()
{
    if (ownsData)
        SxPixelMemory::free(data);
    if (deleteSwapFileOnDestroy && id.isNotEmpty())
        deleteSwapFile(id);
}

SxImageRgbaBytes* SxImageRgbaBytes::clone() const
{
    return new SxImageRgbaBytes(*this);
}

uint32_t SxImageRgbaBytes::samplePixel(int type, float x, float y) const
{
    if (width <= 0 || height <= 0 || data == nullptr)
        return 0;

    // Positions outside the image take the nearest edge pixel. Once they are not negative, the
    // integer casts below round down, so type 0 at x = 2.9 reads column 2.
    if (x < 0.0f) x = 0.0f;
    if (y < 0.0f) y = 0.0f;
    if (x > (float) (width - 1)) x = (float) (width - 1);
    if (y > (float) (height - 1)) y = (float) (height - 1);

    const int x0 = (int) x;
    const int y0 = (int) y;
    const float fx = x - (float) x0;
    const float fy = y - (float) y0;

    if (type == 0)
        return pixelAt(x0, y0);

    if (type == 1)
    {
        // In the last column or row the neighbour is the pixel itself, which keeps the read inside
        // the buffer.
        const int x1 = x0 == width - 1 ? x0 : x0 + 1;
        const int y1 = y0 == height - 1 ? y0 : y0 + 1;
        const uint32_t p00 = pixelAt(x0, y0), p10 = pixelAt(x1, y0);
        const uint32_t p01 = pixelAt(x0, y1), p11 = pixelAt(x1, y1);
        uint32_t result = 0;
        for (int c = 0; c < 4; ++c)
        {
            // The casts drop the fraction after the horizontal step and again after the vertical
            // one: 10 and 13 at fx = 0.5 give 11. Merging the steps or rounding would change the
            // output.
            const int top = clamp255((int) ((float) channelOf(p00, c) * (1.0f - fx) + (float) channelOf(p10, c) * fx));
            const int bottom = clamp255((int) ((float) channelOf(p01, c) * (1.0f - fx) + (float) channelOf(p11, c) * fx));
            const int v = clamp255((int) ((float) top * (1.0f - fy) + (float) bottom * fy));
            result |= (uint32_t) v << (8 * c);
        }
        return result;
    }

    // Holds columns x0 - 1 to x0 + 2 of rows y0 - 1 to y0 + 2, with edge pixels repeated: at x0 =
    // 0 in a wide enough image the columns are 0, 0, 1, 2.
    uint32_t neighbourhood[4][4];
    for (int j = 0; j < 4; ++j)
    {
        const int yy = std::clamp(y0 - 1 + j, 0, height - 1);
        for (int i = 0; i < 4; ++i)
            neighbourhood[j][i] = pixelAt(std::clamp(x0 - 1 + i, 0, width - 1), yy);
    }

    uint32_t result = 0;
    if (type == 2)
    {
        // The arguments are the distances from the sampling point to the four columns: fx = 0.25
        // gives 1.25, 0.25, 0.75 and 1.75.
        const float wx[4] = { keysCubicWeight(fx + 1.0f), keysCubicWeight(fx), keysCubicWeight(1.0f - fx), keysCubicWeight(2.0f - fx) };
        const float wy[4] = { keysCubicWeight(fy + 1.0f), keysCubicWeight(fy), keysCubicWeight(1.0f - fy), keysCubicWeight(2.0f - fy) };
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    sum += (float) channelOf(neighbourhood[j][i], c) * wx[i] * wy[j];
            // Keys weights are negative between distances 1 and 2, so the sum can leave 0 to 255
            // and must be clamped before it is packed beside the other channels.
            result |= (uint32_t) clamp255((int) sum) << (8 * c);
        }
        return result;
    }

    // Each of the four rows is blended at fx, then the four results at fy; only the final value is
    // cut to an integer.
    for (int c = 0; c < 4; ++c)
    {
        float rows[4];
        for (int j = 0; j < 4; ++j)
            rows[j] = smoothBlend((float) channelOf(neighbourhood[j][0], c), (float) channelOf(neighbourhood[j][1], c),
                                  (float) channelOf(neighbourhood[j][2], c), (float) channelOf(neighbourhood[j][3], c), fx);
        const float v = smoothBlend(rows[0], rows[1], rows[2], rows[3], fy);
        result |= (uint32_t) clamp255((int) v) << (8 * c);
    }
    return result;
}

void SxImageRgbaBytes::copyPixelsFrom(const SxImageRgbaBytes& source)
{
    if (data == nullptr || source.data == nullptr)
        return;
    if (width == source.width && height == source.height)
    {
        std::memcpy(data, source.data, byteCount());
        return;
    }
    // Images of different sizes share their top left corner; destination pixels outside the
    // overlap keep their values.
    const int w = std::min(width, source.width);
    const int h = std::min(height, source.height);
    // A negative width would become a huge size_t in the memcpy below; a height of zero or less
    // simply skips the loop.
    if (w <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(rowPointer(y), source.rowPointer(y), (size_t) w * 4);
}

void SxImageRgbaBytes::clear()
{
    if (data != nullptr)
        std::memset(data, 0, byteCount());
}

void SxImageRgbaBytes::fill(uint32_t packedColour)
{
    if (data == nullptr)
        return;
    uint32_t* p = reinterpret_cast<uint32_t*>(data);
    std::fill(p, p + byteCount() / 4, packedColour);
}

void SxImageRgbaBytes::flip(bool horizontal)
{
    if (data == nullptr)
        return;
    if (horizontal)
    {
        if (width < 2)
            return;
        for (int y = 0; y < height; ++y)
        {
            // Reversing whole words moves pixels without disturbing the channel order inside them.
            uint32_t* row = reinterpret_cast<uint32_t*>(rowPointer(y));
            std::reverse(row, row + width);
        }
    }
    else
    {
        if (height < 2)
            return;
        // Stops at the middle: of five rows, 0 swaps with 4 and 1 with 3, and row 2 stays.
        for (int j = 0; j < height / 2; ++j)
            std::swap_ranges(rowPointer(j), rowPointer(j) + bytesPerRow(), rowPointer(height - 1 - j));
    }
}

void SxImageRgbaBytes::invertColors()
{
    if (data == nullptr)
        return;
    uint32_t* p = reinterpret_cast<uint32_t*>(data);
    parallelSpans(byteCount() / 4, [&](size_t begin, size_t end) {
        // The mask leaves the low byte, alpha, alone: 0x102030FF becomes 0xEFDFCFFF.
        for (size_t i = begin; i < end; ++i)
            p[i] ^= 0xFFFFFF00u;
    });
}

void SxImageRgbaBytes::argbToRgba()
{
    if (data == nullptr)
        return;
    uint32_t* p = reinterpret_cast<uint32_t*>(data);
    const size_t n = byteCount() / 4;
    // Rotates each word right by one byte: 0x44332211 becomes 0x11443322, so memory order A, R, G,
    // B turns into R, G, B, A. Methods that expect alpha in the low byte misread the image until
    // rgbaToArgb turns it back.
    for (size_t i = 0; i < n; ++i)
        p[i] = (p[i] >> 8) | (p[i] << 24);
}

void SxImageRgbaBytes::rgbaToArgb()
{
    if (data == nullptr)
        return;
    uint32_t* p = reinterpret_cast<uint32_t*>(data);
    const size_t n = byteCount() / 4;
    // The opposite rotation, which restores exactly what argbToRgba changed.
    for (size_t i = 0; i < n; ++i)
        p[i] = (p[i] << 8) | (p[i] >> 24);
}


void SxImageRgbaBytes::setFromAlphaImage(const SxImageAlphaByte& mask)
{
    if (data == nullptr || mask.data == nullptr)
        return;
    // Only the overlap from the top left corner is written; the rest of this image is unchanged.
    const int w = std::min(width, mask.width);
    const int h = std::min(height, mask.height);
    parallelRows(0, h, (int64_t) w * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* src = mask.rowPointer(y);
            uint32_t* dst = reinterpret_cast<uint32_t*>(rowPointer(y));
            for (int x = 0; x < w; ++x)
            {
                const uint32_t v = src[x];
                // Gives an opaque grey: a mask value of 0x80 becomes 0x808080FF.
                dst[x] = 0xFFu | (v << 8) | (v << 16) | (v << 24);
            }
        }
    });
}
