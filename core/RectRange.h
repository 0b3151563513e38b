#pragma once

#include <cmath>

// The pixels a rectangle argument (four floats x1, y1, x2, y2, inclusive) walks:
// columns from trunc(x1) while the column is at most x2, rows likewise, kept
// inside width x height. x1 > x0 or y1 > y0 means nothing to do.
struct RectRange
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;

    bool isEmpty() const { return x1 < x0 || y1 < y0; }

    // The whole of a width x height image.
    static RectRange whole(int width, int height) { return { 0, 0, width - 1, height - 1 }; }

    // The rectangle walked as the operations walk it (null = the whole image),
    // clipped to width x height.
    static RectRange of(const float* rect, int width, int height)
    {
        if (rect == nullptr)
            return whole(width, height);
        RectRange r { truncated(rect[0]), truncated(rect[1]), lastAtMost(rect[2]), lastAtMost(rect[3]) };
        return r.clippedTo(width, height);
    }

    RectRange clippedTo(int width, int height) const
    {
        RectRange r = *this;
        if (r.x0 < 0) r.x0 = 0;
        if (r.y0 < 0) r.y0 = 0;
        if (r.x1 > width - 1) r.x1 = width - 1;
        if (r.y1 > height - 1) r.y1 = height - 1;
        return r;
    }

    // trunc(v) as an int, limited to a range that cannot overflow.
    static int truncated(float v)
    {
        if (!(v > -1.0e9f)) return v != v ? 1000000000 : -1000000000;
        if (v > 1.0e9f) return 1000000000;
        return (int) v;
    }

    // The largest integer n with n <= v.
    static int lastAtMost(float v)
    {
        if (!(v > -1.0e9f)) return -1000000000;
        if (v > 1.0e9f) return 1000000000;
        return (int) std::floor(v);
    }
};
