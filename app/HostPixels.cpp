#include "app/HostPixels.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace
{
// Rows are independent: the same bytes on any number of threads.
template <typename RowFunction>
void forEachRow(int height, RowFunction&& row)
{
    cv::parallel_for_(cv::Range(0, height), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y)
            row(y);
    });
}

inline uint16_t sample16(const uint8_t* p)
{
    uint16_t value;
    std::memcpy(&value, p, 2);
    return value;
}

inline void put16(uint8_t* p, int value)
{
    const uint16_t v = (uint16_t) value;
    std::memcpy(p, &v, 2);
}

// A 16-bit sample (0 to 32768) to 8 bits: trunc(v / 32768 * 255), at most 255.
inline uint8_t from16Formula(int value)
{
    return (uint8_t) std::min(255, (int) ((float) value * (1.0f / 32768.0f) * 255.0f));
}

// An 8-bit channel to a 16-bit sample: trunc(c / 255 * 32768).
inline int to16Formula(int channel)
{
    return (int) ((float) channel / 255.0f * 32768.0f);
}

// A channel composited on black: 0 without alpha, the channel at full alpha,
// else trunc(c * a * (1 / 255)).
inline int onBlackFormula(int channel, int alpha)
{
    if (alpha == 0)
        return 0;
    if (alpha == 255)
        return channel;
    return (int) ((float) channel * (float) alpha * (1.0f / 255.0f));
}

// The formulas above as tables, filled once: the same bytes, fewer float steps.
struct ConversionTables
{
    uint8_t from16[65536];
    uint16_t to16[256];
    uint8_t onBlack[256][256]; // [alpha][channel]

    ConversionTables()
    {
        for (int v = 0; v < 65536; ++v)
            from16[v] = from16Formula(v);
        for (int c = 0; c < 256; ++c)
            to16[c] = (uint16_t) to16Formula(c);
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                onBlack[a][c] = (uint8_t) onBlackFormula(c, a);
    }
};

const ConversionTables conversionTables;

inline uint8_t from16(uint16_t value)
{
    return conversionTables.from16[value];
}

inline int to16(int channel)
{
    return conversionTables.to16[channel];
}

inline int onBlack(int channel, int alpha)
{
    return conversionTables.onBlack[alpha][channel];
}

inline void setPixel(uint8_t* d, int a, int r, int g, int b)
{
    d[0] = (uint8_t) a;
    d[1] = (uint8_t) r;
    d[2] = (uint8_t) g;
    d[3] = (uint8_t) b;
}

int bytesPerPixelOf(int mode, int planes)
{
    if (mode == 1 && (planes == 1 || planes == 2))
        return planes;
    if (mode == 10 && planes >= 1)
        return 2 * planes;
    if (mode == 3 && planes >= 3 && planes <= 5)
        return planes;
    if (mode == 11 && planes >= 3 && planes <= 5)
        return 2 * planes;
    return 0;
}

void invertMask(SxImageAlphaByte& mask)
{
    const size_t count = mask.byteCount();
    for (size_t i = 0; i < count; ++i)
        mask.data[i] = (uint8_t) (255 - mask.data[i]);
}
}

HostLayout HostLayout::of(const HostImageDescription& d)
{
    HostLayout layout;
    layout.width = (int16_t) d.inRectRight - (int16_t) d.inRectLeft;
    layout.height = (int16_t) d.inRectBottom - (int16_t) d.inRectTop;
    layout.planes = (int16_t) d.inHiPlane - (int16_t) d.inLoPlane + 1;
    layout.imageMode = (int16_t) d.imageMode;
    layout.rowBytes = d.inRowBytes;
    layout.bytesPerPixel = bytesPerPixelOf(layout.imageMode, layout.planes);
    return layout;
}

bool HostLayout::isValid() const
{
    if (width < 1 || width > 32767 || height < 1 || height > 32767 || planes < 1 || rowBytes < 1)
        return false;
    return !isSupported() || rowBytes >= (int64_t) width * bytesPerPixel;
}

void convertHostPixelsToImage(const HostLayout& layout, const uint8_t* pixels, SxImageRgbaBytes& image,
                              SxImageAlphaByte& hostMask)
{
    if (!layout.isSupported())
        return;
    const int planes = layout.planes;
    // Each layout walks its own loop, its pixel size fixed at compile time
    // where the tables fix it: pixel(source, destination, mask byte).
    const auto walk = [&](auto stride, auto pixel) {
        forEachRow(layout.height, [&](int y) {
            const uint8_t* s = pixels + (int64_t) y * layout.rowBytes;
            uint8_t* d = image.rowPointer(y);
            uint8_t* m = hostMask.rowPointer(y);
            for (int x = 0; x < layout.width; ++x)
                pixel(s + (ptrdiff_t) x * stride, d + 4 * x, m + x);
        });
    };
    const auto rows = [&](auto pixel) {
        switch (layout.bytesPerPixel)
        {
            case 1: walk(std::integral_constant<int, 1>(), pixel); break;
            case 2: walk(std::integral_constant<int, 2>(), pixel); break;
            case 3: walk(std::integral_constant<int, 3>(), pixel); break;
            case 4: walk(std::integral_constant<int, 4>(), pixel); break;
            case 5: walk(std::integral_constant<int, 5>(), pixel); break;
            case 6: walk(std::integral_constant<int, 6>(), pixel); break;
            case 8: walk(std::integral_constant<int, 8>(), pixel); break;
            case 10: walk(std::integral_constant<int, 10>(), pixel); break;
            default: walk(layout.bytesPerPixel, pixel); break;
        }
    };
    switch (layout.imageMode * 10 + std::min(planes, 5))
    {
        case 11: rows([](const uint8_t* s, uint8_t* d, uint8_t*) { setPixel(d, 255, s[0], s[0], s[0]); }); break;
        case 12: rows([](const uint8_t* s, uint8_t* d, uint8_t*) { setPixel(d, s[1], s[0], s[0], s[0]); }); break;
        case 33: rows([](const uint8_t* s, uint8_t* d, uint8_t*) { setPixel(d, 255, s[0], s[1], s[2]); }); break;
        case 34: rows([](const uint8_t* s, uint8_t* d, uint8_t*) { setPixel(d, s[3], s[0], s[1], s[2]); }); break;
        case 35:
            rows([](const uint8_t* s, uint8_t* d, uint8_t* m) {
                setPixel(d, s[3], s[0], s[1], s[2]);
                *m = s[4];
            });
            break;
        case 113:
            rows([](const uint8_t* s, uint8_t* d, uint8_t*) {
                setPixel(d, 255, from16(sample16(s)), from16(sample16(s + 2)), from16(sample16(s + 4)));
            });
            break;
        case 114:
            rows([](const uint8_t* s, uint8_t* d, uint8_t*) {
                setPixel(d, from16(sample16(s + 6)), from16(sample16(s)), from16(sample16(s + 2)),
                         from16(sample16(s + 4)));
            });
            break;
        case 115:
            rows([](const uint8_t* s, uint8_t* d, uint8_t* m) {
                setPixel(d, from16(sample16(s + 6)), from16(sample16(s)), from16(sample16(s + 2)),
                         from16(sample16(s + 4)));
                *m = from16(sample16(s + 8));
            });
            break;
        default: // 16-bit grey: one value a pixel, a second one as transparency
            rows([planes](const uint8_t* s, uint8_t* d, uint8_t*) {
                const int q = std::min(sample16(s) / 128, 255);
                setPixel(d, planes == 2 ? std::min(sample16(s + 2) / 128, 255) : 255, q, q, q);
            });
            break;
    }
    if (planes == 5)
        invertMask(hostMask);
}

void placeHostSelection(const uint8_t* mask, int64_t maskBytes, int maskWidth, int maskHeight, int64_t maskRowBytes,
                        int left, int top, SxImageAlphaByte& hostMask)
{
    const int x0 = std::max(0, left);
    const int x1 = std::min(hostMask.width, left + maskWidth);
    for (int row = 0; row < maskHeight && maskRowBytes > 0; ++row)
    {
        const int y = top + row;
        const int64_t start = (int64_t) row * maskRowBytes + (x0 - left);
        if (y < 0 || y >= hostMask.height || x1 <= x0 || start + (x1 - x0) > maskBytes)
            continue;
        std::memcpy(hostMask.rowPointer(y) + x0, mask + start, (size_t) (x1 - x0));
    }
    invertMask(hostMask);
}

bool convertImageToHostPixels(const HostLayout& layout, const SxImageRgbaBytes& result, const SxImageAlphaByte* hostMask,
                              uint8_t* out)
{
    if (!layout.isSupported())
        return false;
    const int planes = layout.planes;
    const int stride = layout.bytesPerPixel;
    const int width = std::min(layout.width, result.width);
    const int height = std::min(layout.height, result.height);
    const bool withMask = hostMask != nullptr && hostMask->width >= width && hostMask->height >= height;
    // Each layout walks its own loop: pixel(a, r, g, b, destination, selection byte).
    const auto rows = [&](auto pixel) {
        forEachRow(layout.height, [&](int y) {
            uint8_t* d = out + (int64_t) y * layout.rowBytes;
            const int64_t written = y < height ? (int64_t) width * stride : 0;
            std::memset(d + written, 0, (size_t) (layout.rowBytes - written));
            if (y >= height)
                return;
            const uint8_t* s = result.rowPointer(y);
            const uint8_t* m = withMask ? hostMask->rowPointer(y) : nullptr;
            for (int x = 0; x < width; ++x, s += 4, d += stride)
                pixel(s[0], s[1], s[2], s[3], d, m != nullptr ? 255 - m[x] : 255);
        });
    };
    switch (layout.imageMode * 10 + std::min(planes, 5))
    {
        case 11:
            rows([](int a, int r, int g, int b, uint8_t* d, int) {
                d[0] = (uint8_t) ((onBlack(r, a) + onBlack(g, a) + onBlack(b, a)) / 3);
            });
            break;
        case 12:
            rows([](int a, int r, int g, int b, uint8_t* d, int) {
                d[0] = (uint8_t) ((r + g + b) / 3);
                d[1] = (uint8_t) a;
            });
            break;
        case 33:
            rows([](int a, int r, int g, int b, uint8_t* d, int) {
                d[0] = (uint8_t) onBlack(r, a);
                d[1] = (uint8_t) onBlack(g, a);
                d[2] = (uint8_t) onBlack(b, a);
            });
            break;
        case 34:
        case 35:
            rows([planes](int a, int r, int g, int b, uint8_t* d, int selection) {
                d[0] = (uint8_t) r;
                d[1] = (uint8_t) g;
                d[2] = (uint8_t) b;
                d[3] = (uint8_t) a;
                if (planes == 5)
                    d[4] = (uint8_t) selection;
            });
            break;
        case 113:
        case 114:
        case 115:
            rows([planes](int a, int r, int g, int b, uint8_t* d, int selection) {
                put16(d, to16(r));
                put16(d + 2, to16(g));
                put16(d + 4, to16(b));
                if (planes >= 4)
                    put16(d + 6, to16(a));
                if (planes == 5)
                    put16(d + 8, to16(selection));
            });
            break;
        default: // 16-bit grey
            rows([planes](int a, int r, int g, int b, uint8_t* d, int) {
                if (planes == 2)
                {
                    put16(d, (r + g + b) / 3 * 128);
                    put16(d + 2, a * 128);
                }
                else
                {
                    put16(d, (onBlack(r, a) + onBlack(g, a) + onBlack(b, a)) / 3 * 128);
                }
            });
            break;
    }
    return true;
}
