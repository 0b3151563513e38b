#pragma once

#include <algorithm>
#include <vector>

// N smooth quantities of a picture evaluated only every step pixels and read
// back bilinearly: for the fields of a generator that vary slowly compared
// with the pixels.
template <int N>
class CoarseGrid
{
public:
    // f(x, y, out) writes the N values at pixel position (x, y).
    template <typename F>
    CoarseGrid(int width, int height, int gridStep, F f)
        : step(gridStep), columns(width / gridStep + 2), rows(height / gridStep + 2),
          values((size_t) columns * (size_t) rows * N)
    {
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
                f((float) (i * step), (float) (j * step), &values[((size_t) j * (size_t) columns + (size_t) i) * N]);
    }

    void at(int x, int y, float* out) const
    {
        const int i = x / step, j = y / step;
        const float fx = (float) (x - i * step) / (float) step, fy = (float) (y - j * step) / (float) step;
        const float* a = node(i, j);
        const float* b = node(i + 1, j);
        const float* c = node(i, j + 1);
        const float* d = node(i + 1, j + 1);
        for (int k = 0; k < N; ++k)
        {
            const float top = a[k] + (b[k] - a[k]) * fx, bottom = c[k] + (d[k] - c[k]) * fx;
            out[k] = top + (bottom - top) * fy;
        }
    }

private:
    const float* node(int i, int j) const
    {
        return &values[((size_t) std::min(j, rows - 1) * (size_t) columns + (size_t) std::min(i, columns - 1)) * N];
    }

    int step, columns, rows;
    std::vector<float> values;
};
