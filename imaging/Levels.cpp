#include "imaging/Levels.h"

#include "core/Helpers.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <cmath>

namespace
{
// The rows and columns a levels rectangle visits: from the truncated x1 and
// y1 while the coordinate is at most x2 and y2, limited to the image.
bool levelsArea(int width, int height, const float* rect, int& x1, int& y1, int& x2, int& y2)
{
    if (width <= 0 || height <= 0)
        return false;
    x1 = 0;
    y1 = 0;
    x2 = width - 1;
    y2 = height - 1;
    if (rect != nullptr)
    {
        auto first = [](float v, int size) { return v >= (float) size ? size : (v > 0.0f ? (int) v : 0); };
        auto last = [](float v, int size) { return v >= (float) (size - 1) ? size - 1 : (v >= 0.0f ? (int) v : -1); };
        x1 = first(rect[0], width);
        y1 = first(rect[1], height);
        x2 = last(rect[2], width);
        y2 = last(rect[3], height);
    }
    return x1 <= x2 && y1 <= y2;
}
}

std::array<uint8_t, 256> levelsTable(int black, int white, float midtone, float amount)
{
    std::array<uint8_t, 256> table {};
    const float power = midtone > 0.5f ? (midtone - 0.49f) * 15.0f + 1.0f : midtone + 0.5f;
    const double range = (double) ((float) white / 255.0f - (float) black / 255.0f);
    for (int i = 0; i < 256; ++i)
    {
        int entry;
        if (i >= white)
            entry = 255;
        else if (i <= black)
            entry = 0;
        else
        {
            const double stretched = (double) (i - black) / range;
            int k = stretched >= 255.0 ? 255 : (stretched <= 0.0 ? 0 : (int) stretched);
            entry = power != 0.0f ? (int) (std::pow((float) k / 255.0f, power) * 255.0f) : k;
        }
        if (amount != 1.0f)
            entry = (int) ((float) entry * amount + (float) i * (1.0f - amount)) & 255;
        table[(size_t) i] = (uint8_t) entry;
    }
    return table;
}

void applyLevelsRgba(SxImageRgbaBytes& image, int black, int white, const float* rect, float midtone, float amount)
{
    int x1, y1, x2, y2;
    if (image.data == nullptr || !levelsArea(image.width, image.height, rect, x1, y1, x2, y2))
        return;
    const auto table = levelsTable(black, white, midtone, amount);
    for (int y = y1; y <= y2; ++y)
    {
        uint8_t* p = image.rowPointer(y);
        for (int x = x1; x <= x2; ++x)
        {
            uint8_t* q = p + 4 * x;
            if (q[0] == 0)
                continue;
            q[1] = table[q[1]];
            q[2] = table[q[2]];
            q[3] = table[q[3]];
        }
    }
}

void applyLevelsAlpha(SxImageAlphaByte& mask, int black, int white, const float* rect, float midtone, float amount)
{
    int x1, y1, x2, y2;
    if (mask.data == nullptr || !levelsArea(mask.width, mask.height, rect, x1, y1, x2, y2))
        return;
    auto table = levelsTable(black, white, midtone, amount);
    table[0] = 0; // zeros stay 0
    for (int y = y1; y <= y2; ++y)
    {
        uint8_t* p = mask.rowPointer(y);
        for (int x = x1; x <= x2; ++x)
            p[x] = table[p[x]];
    }
}

void luminanceBandMask(const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int low, int high, int width)
{
    if (image.data == nullptr || mask.data == nullptr)
        return;
    uint8_t table[256];
    for (int d = 0; d < 256; ++d)
    {
        float ramp = 0.0f;
        if (low <= d && d <= high)
            ramp = 1.0f;
        else if (low - width < d && d < low)
            ramp = 1.0f - (float) (low - d) / (float) width;
        else if (high < d && d < high + width)
            ramp = 1.0f - (float) (d - high) / (float) width;
        ramp = ramp < 0.0f ? 0.0f : (ramp > 1.0f ? 1.0f : ramp);
        table[d] = (uint8_t) (int) (255.0f * ramp);
    }
    const int w = minInt(image.width, mask.width);
    const int h = minInt(image.height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = image.rowPointer(y);
        uint8_t* m = mask.rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            const int grey = (int) ((float) (p[4 * x + 1] + p[4 * x + 2] + p[4 * x + 3]) / 3.0f) & 255;
            m[x] = table[grey];
        }
    }
}

std::array<int, 256> luminanceHistogramSmall(const SxImageRgbaBytes& image)
{
    std::array<int, 256> bins {};
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return bins;
    SxImageRgbaBytes small(100, 100);
    const float from[4] = { 0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1) };
    const float to[4] = { 0.0f, 0.0f, 99.0f, 99.0f };
    small.copyScaledRegion(image, from, to, 0);
    for (int y = 0; y < 100; ++y)
    {
        const uint8_t* p = small.rowPointer(y);
        for (int x = 0; x < 100; ++x)
            if (p[4 * x] != 0)
                ++bins[(size_t) (int) ((float) (p[4 * x + 1] + p[4 * x + 2] + p[4 * x + 3]) / 3.0f)];
    }
    return bins;
}

void autoLevelsRgba(SxImageRgbaBytes& image, const float* rect, float amount)
{
    const auto bins = luminanceHistogramSmall(image);
    int white = 0;
    for (int i = 255; i >= 0; --i)
        if (bins[(size_t) i] > 10)
        {
            white = i;
            break;
        }
    int black = 255;
    for (int i = 0; i < 256; ++i)
        if (bins[(size_t) i] >= 10)
        {
            black = i;
            break;
        }
    applyLevelsRgba(image, black, white, rect, (float) (white - black) * 0.5f / 255.0f, amount);
}
