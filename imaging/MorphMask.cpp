#include "imaging/MorphMask.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "imaging/SxBevelCallback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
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

void spreadMaximum(uint8_t* __restrict band, const uint8_t* __restrict cone, int count)
{
    for (int i = 0; i < count; ++i)
        band[i] = std::max(band[i], cone[i]);
}

inline uint16_t stepDistance(uint16_t previous, uint16_t none)
{
    return previous >= none ? none : (uint16_t) (previous + 1);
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
    const size_t width = (size_t) w;

    // Boundary pixels: in the shape (at or above 128, after the flip) with a
    // neighbour outside it. Rows beyond the first and last repeat them.
    std::vector<uint8_t> boundary(width * (size_t) h);
    parallelRows(0, h, (int64_t) w * 4, [&](int y0, int y1) {
        std::vector<uint8_t> low[3] = { std::vector<uint8_t>(width), std::vector<uint8_t>(width),
                                        std::vector<uint8_t>(width) };
        std::vector<uint8_t> lowAny(width);
        auto lowRow = [&](int y, std::vector<uint8_t>& out) {
            const uint8_t* row = source.rowPointer(y);
            for (int x = 0; x < w; ++x)
                out[(size_t) x] = (uint8_t) ((row[x] ^ flip) < 128);
        };
        for (int y = y0; y < y1; ++y)
        {
            lowRow(std::max(y - 1, 0), low[0]);
            lowRow(y, low[1]);
            lowRow(std::min(y + 1, h - 1), low[2]);
            for (size_t x = 0; x < width; ++x)
                lowAny[x] = (uint8_t) (low[0][x] | low[1][x] | low[2][x]);
            uint8_t* out = boundary.data() + (size_t) y * width;
            for (int x = 0; x < w; ++x)
            {
                const uint8_t near = (uint8_t) (lowAny[(size_t) x] | (x > 0 ? lowAny[(size_t) x - 1] : 0)
                                                | (x + 1 < w ? lowAny[(size_t) x + 1] : 0));
                out[x] = (uint8_t) (!low[1][(size_t) x] && near);
            }
        }
    });

    // Rows to the nearest boundary pixel in each column, at or below and at
    // or above each pixel, capped at n + 1: columns are independent, so the
    // bands here are spans of columns.
    std::vector<uint16_t> nearest(width * (size_t) h);
    parallelSpans(width, [&](size_t x0, size_t x1) {
        const size_t count = x1 - x0;
        std::vector<uint16_t> run(count, none);
        for (int y = h - 1; y >= 0; --y)
        {
            const uint8_t* b = boundary.data() + (size_t) y * width + x0;
            uint16_t* out = nearest.data() + (size_t) y * width + x0;
            for (size_t i = 0; i < count; ++i)
            {
                run[i] = b[i] ? 0 : stepDistance(run[i], none);
                out[i] = run[i];
            }
        }
        std::fill(run.begin(), run.end(), none);
        for (int y = 0; y < h; ++y)
        {
            uint16_t* out = nearest.data() + (size_t) y * width + x0;
            for (size_t i = 0; i < count; ++i)
            {
                run[i] = out[i] == 0 ? 0 : stepDistance(run[i], none);
                out[i] = std::min(run[i], out[i]);
            }
        }
    });

    // Cone rows by |dy| laid out over dx = -n ... n, so that spreading one
    // column's value over its neighbours is a contiguous byte maximum.
    const std::vector<uint8_t> cone = buildConeTable(n);
    const size_t side = (size_t) n + 1, span = 2 * (size_t) n + 1;
    std::vector<uint8_t> coneRows(side * span);
    for (size_t dy = 0; dy < side; ++dy)
        for (size_t j = 0; j < span; ++j)
            coneRows[dy * span + j] = cone[dy * side + (size_t) std::abs((int) j - n)];

    // Each row reads only its own source row besides the tables above, so a
    // mask filtered in place may be written row by row.
    parallelRows(0, h, (int64_t) w * std::min(2 * n + 1, 64), [&](int y0, int y1) {
        std::vector<uint8_t> band(width);
        for (int y = y0; y < y1; ++y)
        {
            const uint16_t* near = nearest.data() + (size_t) y * width;
            std::fill(band.begin(), band.end(), (uint8_t) 0);
            for (int k = 0; k < w; ++k)
            {
                const int dy = near[k];
                if (dy > n)
                    continue;
                const int from = std::max(0, k - n), to = std::min(w - 1, k + n);
                spreadMaximum(band.data() + from, coneRows.data() + (size_t) dy * span + (size_t) (from - (k - n)),
                              to - from + 1);
            }

            const uint8_t* src = source.rowPointer(y);
            uint8_t* dst = destination.rowPointer(y);
            for (int x = 0; x < w; ++x)
            {
                const uint8_t s = src[x];
                int v = std::max<int>(s ^ flip, band[(size_t) x]);
                if (callback != nullptr)
                {
                    const float shaped = callback->bevelValue((float) v / 255.0f, (float) x, (float) y, 1.0f);
                    v = (int) (std::min(1.0f, std::max(0.0f, shaped)) * 255.0f);
                }
                if (outer)
                    dst[x] = (uint8_t) ((float) (255 - s) / 255.0f * (float) v);
                else
                {
                    const uint8_t inside = (uint8_t) ((float) s / 255.0f * (float) v);
                    dst[x] = &source == &destination ? (uint8_t) (255 - inside) : inside;
                }
            }
        }
    });
}
