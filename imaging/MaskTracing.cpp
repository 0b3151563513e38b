/*
 * Packs an 8-bit mask into a one-bit bitmap, has potrace trace it and turns each resulting path
 * into a Bezier curve. traceMaskToCurves runs the steps in order: makeBitmap thresholds the
 * pixels, potrace_trace builds a state that owns the paths, and toCurve copies their points out.
 * The state must therefore outlive the conversion loop. A step that fails returns before the
 * output vector is touched.
 */
#include "imaging/MaskTracing.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"

#include <potracelib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kWordBits = 64;
// The packing below shifts by up to 63 bits, so a narrower potrace_word must stop the build.
static_assert(sizeof(potrace_word) * 8 == kWordBits, "potrace words of 64 bits");

struct BitmapDeleter
{
    void operator()(potrace_bitmap_t* bitmap) const
    {
        if (bitmap != nullptr)
            std::free(bitmap->map);
        delete bitmap;
    }
};
using BitmapPtr = std::unique_ptr<potrace_bitmap_t, BitmapDeleter>;

BitmapPtr makeBitmap(const SxImageAlphaByte& mask, int lo, int hi)
{
    const int w = mask.width, h = mask.height;
    // The parentheses zero the struct, so map is null if an early return runs the deleter before
    // calloc has succeeded.
    BitmapPtr bitmap(new (std::nothrow) potrace_bitmap_t());
    if (bitmap == nullptr)
        return nullptr;
    bitmap->w = w;
    bitmap->h = h;
    // Words per row, rounded up: a width of 70 gives 133 / 64 = 2. Since dy is positive, mask row
    // 0 is potrace's lowest row, and traced y values count in mask rows without a flip.
    bitmap->dy = (w + kWordBits - 1) / kWordBits;
    const size_t words = (size_t) bitmap->dy * (size_t) h;
    bitmap->map = static_cast<potrace_word*>(std::calloc(words > 0 ? words : 1, sizeof(potrace_word)));
    if (bitmap->map == nullptr)
        return nullptr;

    // Pixel x of a row is bit 63 - x % 64 of word x / 64.
    const int from = lo == -1 ? 76 : lo, to = lo == -1 ? 255 : hi;
    potrace_word* const map = bitmap->map;
    // Rows in bands that always run whole, as the one loop they replace.
    const RowBands::CancelScope uncancellable(nullptr);
    const size_t wordsPerRow = (size_t) bitmap->dy;
    // Each row starts on a word of its own, so bands never write to the same word.
    parallelRows(0, h, (int64_t) w, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* row = mask.rowPointer(y);
            potrace_word* line = map + (size_t) y * wordsPerRow;
            for (int x0 = 0; x0 < w; x0 += kWordBits)
            {
                // The last word of a row may be partly filled; its remaining bits stay 0. At width
                // 70 it holds 6 pixels.
                const int n = std::min(kWordBits, w - x0);
                potrace_word word = 0;
                for (int b = 0; b < n; ++b)
                {
                    const int v = row[x0 + b];
                    // The cast comes before the shift, which would overflow an int.
                    word |= (potrace_word) (from <= v && v <= to) << (kWordBits - 1 - b);
                }
                line[x0 / kWordBits] = word;
            }
        }
    });
    return bitmap;
}

SxStrokePoint toPoint(const potrace_dpoint_t& p)
{
    return SxStrokePoint((float) p.x, (float) p.y);
}

SxBezierPoint samePoint(const SxStrokePoint& p)
{
    return { p, p, p };
}

SxBezierCurve toCurve(const potrace_path_t& path)
{
    SxBezierCurve curve;
    const potrace_curve_t& c = path.curve;
    const int n = c.n;
    if (n > 0)
    {
        // Potrace paths are cyclic: the last segment's end point is where segment 0 starts.
        curve.points.push_back(samePoint(toPoint(c.c[n - 1][2])));
        for (int i = 0; i < n; ++i)
        {
            if (c.tag[i] == POTRACE_CURVETO)
                curve.points.push_back({ toPoint(c.c[i][1]), toPoint(c.c[i][0]), toPoint(c.c[i][2]) });
            else if (c.tag[i] == POTRACE_CORNER)
            {
                // A corner is two straight lines, through the vertex c[1] to the end c[2]; potrace
                // leaves c[0] unset.
                curve.points.push_back(samePoint(toPoint(c.c[i][1])));
                curve.points.push_back(samePoint(toPoint(c.c[i][2])));
            }
        }
    }
    curve.closed = false;
    curve.positivePath = path.sign == '+';
    return curve;
}
}

void traceMaskToCurves(std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask, int extra, int turdsize,
                       int lo, int hi, float alphamax)
{
    juce::ignoreUnused(extra);
    if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return;

    BitmapPtr bitmap = makeBitmap(mask, lo, hi);
    if (bitmap == nullptr)
        return;

    potrace_param_t* params = potrace_param_default();
    if (params == nullptr)
    {
        std::fprintf(stderr, "Error allocating parameters: %s\n", std::strerror(errno));
        return;
    }
    params->turdsize = turdsize;
    params->alphamax = (double) alphamax;

    potrace_state_t* state = potrace_trace(params, bitmap.get());
    if (state == nullptr || state->status != POTRACE_STATUS_OK)
    {
        std::fprintf(stderr, "Error tracing bitmap: %s\n", std::strerror(errno));
        // An incomplete trace still returns a state that has to be freed.
        if (state != nullptr)
            potrace_state_free(state);
        potrace_param_free(params);
        return;
    }
    bitmap.reset();

    // next links outlines and holes alike in one flat list.
    for (const potrace_path_t* path = state->plist; path != nullptr; path = path->next)
        curves.push_back(toCurve(*path));

    potrace_state_free(state);
    potrace_param_free(params);
}
