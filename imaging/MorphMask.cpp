#include "imaging/MorphMask.h"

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

    // Pixels below 128 per row, then boundary pixels: in the shape with a
    // neighbour outside it. Rows beyond the first and last repeat them.
    auto lowRow = [&](int y, std::vector<uint8_t>& low) {
        const uint8_t* row = source.rowPointer(y);
        for (int x = 0; x < w; ++x)
            low[(size_t) x] = (uint8_t) ((row[x] ^ flip) < 128);
    };
    std::vector<uint8_t> lowAbove((size_t) w), lowHere((size_t) w), lowBelow((size_t) w), lowAny((size_t) w);
    auto boundaryRow = [&](int y, uint8_t* boundary) {
        lowRow(std::max(y - 1, 0), lowAbove);
        lowRow(y, lowHere);
        lowRow(std::min(y + 1, h - 1), lowBelow);
        for (int x = 0; x < w; ++x)
            lowAny[(size_t) x] = (uint8_t) (lowAbove[(size_t) x] | lowHere[(size_t) x] | lowBelow[(size_t) x]);
        for (int x = 0; x < w; ++x)
        {
            const uint8_t near = (uint8_t) (lowAny[(size_t) x] | (x > 0 ? lowAny[(size_t) x - 1] : 0)
                                            | (x + 1 < w ? lowAny[(size_t) x + 1] : 0));
            boundary[x] = (uint8_t) (!lowHere[(size_t) x] && near);
        }
    };

    // Rows to the nearest boundary pixel at or below each pixel (0 on the boundary).
    std::vector<uint16_t> below((size_t) w * (size_t) h);
    {
        std::vector<uint8_t> boundary((size_t) w);
        std::vector<uint16_t> run((size_t) w, none);
        for (int y = h - 1; y >= 0; --y)
        {
            boundaryRow(y, boundary.data());
            uint16_t* out = below.data() + (size_t) y * (size_t) w;
            for (int x = 0; x < w; ++x)
            {
                run[(size_t) x] = boundary[(size_t) x] ? 0 : stepDistance(run[(size_t) x], none);
                out[x] = run[(size_t) x];
            }
        }
    }

    // Cone rows by |dy| laid out over dx = -n ... n, so that spreading one
    // column's value over its neighbours is a contiguous byte maximum.
    const std::vector<uint8_t> cone = buildConeTable(n);
    const size_t side = (size_t) n + 1, span = 2 * (size_t) n + 1;
    std::vector<uint8_t> coneRows(side * span);
    for (size_t dy = 0; dy < side; ++dy)
        for (size_t j = 0; j < span; ++j)
            coneRows[dy * span + j] = cone[dy * side + (size_t) std::abs((int) j - n)];
    std::vector<uint16_t> above((size_t) w, none);
    std::vector<uint8_t> band((size_t) w);
    std::vector<int> reach((size_t) w);

    for (int y = 0; y < h; ++y)
    {
        const uint16_t* belowRow = below.data() + (size_t) y * (size_t) w;
        int activeCount = 0;
        for (int x = 0; x < w; ++x)
        {
            above[(size_t) x] = belowRow[x] == 0 ? 0 : stepDistance(above[(size_t) x], none);
            const int nearest = std::min(above[(size_t) x], belowRow[x]);
            if (nearest <= n)
                reach[(size_t) activeCount++] = x;
        }

        std::fill(band.begin(), band.end(), (uint8_t) 0);
        for (int i = 0; i < activeCount; ++i)
        {
            const int k = reach[(size_t) i];
            const int dy = std::min(above[(size_t) k], belowRow[k]);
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
}
