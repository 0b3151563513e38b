#include "imaging/MorphMask.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "imaging/BlurSupport.h"
#include "imaging/SxBevelCallback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Columns per block of the column runs.
constexpr int kColumnBlock = 256;

// Cone values by |dx| and |dy|: 255 at the outline, falling linearly to 0 at the radius.
std::vector<uint8_t> buildConeTable(int n)
{
    const size_t side = (size_t) n + 1;
    std::vector<uint8_t> table(side * side);
    auto offset = [](int k) { return k == 0 ? 0.0 : (double) k - 0.5; };
    const double n2 = (double) n * (double) n;
    for (int dy = 0; dy <= n; ++dy)
        for (int dx = 0; dx <= n; ++dx)
        {
            const double d = (offset(dx) * offset(dx) + offset(dy) * offset(dy)) / n2;
            table[(size_t) dy * side + (size_t) dx] = d < 1.0 ? (uint8_t) ((1.0 - std::sqrt(d)) * 255.0) : 0;
        }
    return table;
}

VARN_VECTOR_CLONES void spreadMaximum(uint8_t* __restrict band, const uint8_t* __restrict cone, int count)
{
    for (int i = 0; i < count; ++i)
        band[i] = std::max(band[i], cone[i]);
}

inline uint16_t stepDistance(uint16_t previous, uint16_t none)
{
    return previous >= none ? none : (uint16_t) (previous + 1);
}

// Pixels below 128 (after the flip) of one row.
void lowRow(const uint8_t* __restrict row, uint8_t flip, uint8_t* __restrict low, int w)
{
    for (int x = 0; x < w; ++x)
        low[x] = (uint8_t) ((row[x] ^ flip) < 128);
}

// Boundary pixels of rows y0 .. y1 - 1: in the shape with a neighbour
// outside it. Rows beyond the first and last repeat them.
void boundaryRows(const SxImageAlphaByte& source, uint8_t flip, uint8_t* boundary, int y0, int y1)
{
    const int w = source.width, h = source.height;
    std::vector<uint8_t> lows(4 * (size_t) w);
    uint8_t* __restrict above = lows.data();
    uint8_t* __restrict here = above + w;
    uint8_t* __restrict below = here + w;
    uint8_t* __restrict any = below + w;
    for (int y = y0; y < y1; ++y)
    {
        lowRow(source.rowPointer(std::max(y - 1, 0)), flip, above, w);
        lowRow(source.rowPointer(y), flip, here, w);
        lowRow(source.rowPointer(std::min(y + 1, h - 1)), flip, below, w);
        for (int x = 0; x < w; ++x)
            any[x] = (uint8_t) (above[x] | here[x] | below[x]);
        uint8_t* __restrict out = boundary + (size_t) y * (size_t) w;
        out[0] = (uint8_t) (!here[0] && (any[0] | (w > 1 ? any[1] : 0)));
        for (int x = 1; x + 1 < w; ++x)
            out[x] = (uint8_t) (!here[x] && (any[x - 1] | any[x] | any[x + 1]));
        if (w > 1)
            out[w - 1] = (uint8_t) (!here[w - 1] && (any[w - 2] | any[w - 1]));
    }
}

// Rows to the nearest boundary pixel in each of the columns x0 .. x0 +
// columns - 1 (0 on the boundary, none beyond reach): a run up each column,
// then one down it.
void columnRuns(const uint8_t* boundary, uint16_t* nearest, int w, int h, uint16_t none, int x0, int columns)
{
    std::vector<uint16_t> runs((size_t) columns, none);
    uint16_t* __restrict run = runs.data();
    for (int y = h - 1; y >= 0; --y)
    {
        const uint8_t* __restrict isBoundary = boundary + (size_t) y * (size_t) w + x0;
        uint16_t* __restrict below = nearest + (size_t) y * (size_t) w + x0;
        for (int i = 0; i < columns; ++i)
        {
            run[i] = isBoundary[i] ? 0 : stepDistance(run[i], none);
            below[i] = run[i];
        }
    }
    std::fill(runs.begin(), runs.end(), none);
    for (int y = 0; y < h; ++y)
    {
        uint16_t* __restrict vertical = nearest + (size_t) y * (size_t) w + x0;
        for (int i = 0; i < columns; ++i)
        {
            run[i] = vertical[i] == 0 ? 0 : stepDistance(run[i], none);
            vertical[i] = std::min(run[i], vertical[i]);
        }
    }
}

struct BandShape
{
    int n;            // radius
    bool outer;
    uint8_t flip;
    bool inPlace;
    const uint8_t* coneRows; // by |dy|, over dx = -n ... n
    SxBevelCallback* callback;
};

// The written values of one row without a callback: the outer band fades
// with the shape's inverse, the inner one with the shape (inverted again
// when written in place).
VARN_VECTOR_CLONES void outerRow(const uint8_t* src, const uint8_t* __restrict band, uint8_t* dst, int w)
{
    for (int x = 0; x < w; ++x)
    {
        const uint8_t s = src[x];
        const int v = std::max<int>(s, band[x]);
        dst[x] = (uint8_t) ((float) (255 - s) / 255.0f * (float) v);
    }
}

VARN_VECTOR_CLONES void innerRow(const uint8_t* src, const uint8_t* __restrict band, uint8_t* dst, int w,
                                 uint8_t invert)
{
    for (int x = 0; x < w; ++x)
    {
        const uint8_t s = src[x];
        const int v = std::max<int>(s ^ 255, band[x]);
        dst[x] = (uint8_t) ((uint8_t) ((float) s / 255.0f * (float) v) ^ invert);
    }
}

// The band and the written values of rows y0 .. y1 - 1; each reads only its
// own row of the source, so an in-place call may write it.
void bandRows(const SxImageAlphaByte& source, SxImageAlphaByte& destination, const uint16_t* nearest,
              const BandShape& shape, int y0, int y1)
{
    const int w = source.width, n = shape.n;
    const size_t span = 2 * (size_t) n + 1;
    std::vector<uint8_t> bandRow((size_t) w);
    std::vector<int> reachRow((size_t) w);
    uint8_t* const band = bandRow.data();
    int* const reach = reachRow.data();
    for (int y = y0; y < y1; ++y)
    {
        const uint16_t* vertical = nearest + (size_t) y * (size_t) w;
        int activeCount = 0;
        for (int x = 0; x < w; ++x)
            if (vertical[x] <= n)
                reach[activeCount++] = x;

        std::memset(band, 0, (size_t) w);
        for (int i = 0; i < activeCount; ++i)
        {
            const int k = reach[i];
            const int from = std::max(0, k - n), to = std::min(w - 1, k + n);
            spreadMaximum(band + from, shape.coneRows + (size_t) vertical[k] * span + (size_t) (from - (k - n)),
                          to - from + 1);
        }

        const uint8_t* src = source.rowPointer(y);
        uint8_t* dst = destination.rowPointer(y);
        if (shape.callback == nullptr)
        {
            // dst may be src: each byte is read before it is written.
            if (shape.outer)
                outerRow(src, band, dst, w);
            else
                innerRow(src, band, dst, w, shape.inPlace ? 255 : 0);
            continue;
        }
        for (int x = 0; x < w; ++x)
        {
            const uint8_t s = src[x];
            int v = std::max<int>(s ^ shape.flip, band[x]);
            if (shape.callback != nullptr)
            {
                const float shaped = shape.callback->bevelValue((float) v / 255.0f, (float) x, (float) y, 1.0f);
                v = (int) (std::min(1.0f, std::max(0.0f, shaped)) * 255.0f);
            }
            if (shape.outer)
                dst[x] = (uint8_t) ((float) (255 - s) / 255.0f * (float) v);
            else
            {
                const uint8_t inside = (uint8_t) ((float) s / 255.0f * (float) v);
                dst[x] = shape.inPlace ? (uint8_t) (255 - inside) : inside;
            }
        }
    }
}
}

void morphMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius, bool outer,
               SxBevelCallback* callback)
{
    const int w = source.width, h = source.height;
    if (radius < 1)
    {
        if (&source != &destination && source.data != nullptr && destination.data != nullptr)
        {
            const int cw = std::min(w, destination.width), ch = std::min(h, destination.height);
            for (int y = 0; y < ch; ++y)
                std::memcpy(destination.rowPointer(y), source.rowPointer(y), (size_t) std::max(cw, 0));
        }
        return;
    }
    if (w <= 0 || h <= 0 || source.data == nullptr || destination.data == nullptr || destination.width != w
        || destination.height != h)
        return;

    const int n = radius;
    const uint16_t none = (uint16_t) std::min(n + 1, 65535);
    const uint8_t flip = outer ? 0 : 255; // the inner band works on the inverted shape

    std::vector<uint8_t> boundary((size_t) w * (size_t) h);
    parallelRows(0, h, (int64_t) w * 4, [&](int y0, int y1) { boundaryRows(source, flip, boundary.data(), y0, y1); });

    // Columns side by side in blocks.
    std::vector<uint16_t> nearest((size_t) w * (size_t) h);
    const int blocks = (w + kColumnBlock - 1) / kColumnBlock;
    parallelRows(0, blocks, (int64_t) h * kColumnBlock * 2, [&](int b0, int b1) {
        const int x0 = b0 * kColumnBlock;
        columnRuns(boundary.data(), nearest.data(), w, h, none, x0, std::min(w, b1 * kColumnBlock) - x0);
    });

    // Cone rows by |dy| laid out over dx = -n ... n, so that spreading one
    // column's value over its neighbours is a contiguous byte maximum.
    const std::vector<uint8_t> cone = buildConeTable(n);
    const size_t side = (size_t) n + 1, span = 2 * (size_t) n + 1;
    std::vector<uint8_t> coneRows(side * span);
    for (size_t dy = 0; dy < side; ++dy)
        for (size_t j = 0; j < span; ++j)
            coneRows[dy * span + j] = cone[dy * side + (size_t) std::abs((int) j - n)];

    const BandShape shape { n, outer, flip, &source == &destination, coneRows.data(), callback };
    parallelRows(0, h, (int64_t) w * 4,
                 [&](int y0, int y1) { bandRows(source, destination, nearest.data(), shape, y0, y1); });
}
