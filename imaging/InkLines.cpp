#include "imaging/InkLines.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr double kSigmaDivisor = 11.082527090316852;

struct DericheFilter
{
    explicit DericheFilter(double sigma)
    {
        dericheGaussianCoefficients(n, m, d, dCopy, e, f, sigma);
    }

    double n[5], m[5], d[5], dCopy[5], e[5], f[5];
};

inline uint8_t toByte(double v)
{
    if (v <= 0.0)
        return 0;
    if (v >= 255.0)
        return 255;
    return (uint8_t) v;
}

// Filters len samples of x (stride between samples) in place, through two
// double line buffers. Samples beyond the ends repeat the end samples.
void filterLine(const DericheFilter& c, uint8_t* x, size_t stride, int len, double* forward, double* backward)
{
    if (len <= 0)
        return;
    const double first = x[0];
    const double last = x[(size_t) (len - 1) * stride];
    auto in = [&](int i) -> double {
        if (i < 0)
            return first;
        if (i >= len)
            return last;
        return x[(size_t) i * stride];
    };

    for (int i = 0; i < len; ++i)
    {
        const double numerator = c.n[0] * in(i) + c.n[1] * in(i - 1) + c.n[2] * in(i - 2) + c.n[3] * in(i - 3);
        double feedback = 0.0;
        for (int k = 1; k <= 4; ++k)
            feedback += i - k >= 0 ? c.d[k] * forward[i - k] : c.e[k] * first;
        forward[i] = numerator - feedback;
    }
    for (int i = len - 1; i >= 0; --i)
    {
        const double numerator = c.m[1] * in(i + 1) + c.m[2] * in(i + 2) + c.m[3] * in(i + 3) + c.m[4] * in(i + 4);
        double feedback = 0.0;
        for (int k = 1; k <= 4; ++k)
            feedback += i + k < len ? c.dCopy[k] * backward[i + k] : c.f[k] * last;
        backward[i] = numerator - feedback;
    }
    for (int i = 0; i < len; ++i)
        x[(size_t) i * stride] = toByte(forward[i] + backward[i]);
}

// Both planes blurred column by column, then row by row.
void blurPlanes(std::vector<uint8_t>& fine, std::vector<uint8_t>& coarse, int w, int h, double fineSigma,
                double coarseSigma)
{
    const DericheFilter fineFilter(fineSigma), coarseFilter(coarseSigma);
    const size_t longest = (size_t) std::max(w, h);
    std::vector<double> buffers(longest * 4);
    double* fineForward = buffers.data();
    double* fineBackward = fineForward + longest;
    double* coarseForward = fineBackward + longest;
    double* coarseBackward = coarseForward + longest;

    for (int x = 0; x < w; ++x)
    {
        filterLine(fineFilter, fine.data() + x, (size_t) w, h, fineForward, fineBackward);
        filterLine(coarseFilter, coarse.data() + x, (size_t) w, h, coarseForward, coarseBackward);
    }
    for (int y = 0; y < h; ++y)
    {
        filterLine(fineFilter, fine.data() + (size_t) y * w, 1, w, fineForward, fineBackward);
        filterLine(coarseFilter, coarse.data() + (size_t) y * w, 1, w, coarseForward, coarseBackward);
    }
}

// First histogram index at which the running count exceeds share of the total.
int shareIndex(const std::vector<uint64_t>& histogram, uint64_t total, double share)
{
    uint64_t running = 0;
    for (size_t i = 0; i < histogram.size(); ++i)
    {
        running += histogram[i];
        if ((double) running > share * (double) total)
            return (int) i;
    }
    return -1;
}

// The operator on a lightness plane; the plane becomes the fine blur.
void inkLines(std::vector<uint8_t>& lightness, int w, int h, SxImageAlphaByte& destination, float coarse,
              float detail, float lightShare)
{
    if (w <= 0 || h <= 0 || destination.data == nullptr || destination.width < w || destination.height < h)
        return;
    std::vector<uint8_t>& fine = lightness;
    std::vector<uint8_t> wide(lightness);

    const double t = std::max(1.0, (1.0 - (double) detail) * 10.0);
    const double root = std::sqrt(kSigmaDivisor);
    blurPlanes(fine, wide, w, h, (t + 1.0) / root, (std::fabs((double) coarse) + 1.0) / root);

    const size_t count = (size_t) w * (size_t) h;
    std::vector<uint64_t> histogram(2000, 0);
    uint64_t darkCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (wide[i] == 0)
            continue;
        const double ratio = (double) fine[i] / (double) wide[i];
        if (ratio < 0.75)
        {
            ++histogram[(size_t) (ratio * 1000.0)];
            ++darkCount;
        }
    }
    double dark = 1.0;
    if (darkCount > 0)
        dark = 0.75 - shareIndex(histogram, darkCount, 0.25) / 1000.0;

    std::fill(histogram.begin(), histogram.end(), 0);
    uint64_t lightCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (wide[i] == 0)
            continue;
        const double ratio = (double) fine[i] / (double) wide[i];
        if (ratio >= 0.75 && ratio < 2.0)
        {
            ++histogram[(size_t) (ratio * 1000.0)];
            ++lightCount;
        }
    }
    const double share = 1.0 - (double) lightShare;
    double light = 0.0;
    if (share != 0.0 && lightCount > 0)
    {
        const int q = shareIndex(histogram, lightCount, share);
        light = q < 0 ? 1.0 : q / 1000.0 - 0.75;
    }

    const int outWidth = destination.width;
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* fineRow = fine.data() + (size_t) y * w;
        const uint8_t* wideRow = wide.data() + (size_t) y * w;
        uint8_t* out = destination.data + (size_t) y * (size_t) outWidth;
        for (int x = 0; x < w; ++x)
        {
            const double f = fineRow[x], c = wideRow[x];
            if (c < 3.0)
            {
                out[x] = 0;
                continue;
            }
            const double ratio = f / c;
            if (ratio < 0.75)
                out[x] = dark == 0.0 ? 0 : toByte(f * (dark - std::min(dark, 0.75 - ratio)) / dark);
            else
                out[x] = light == 0.0 ? 255
                                      : toByte(255.0 - (255.0 - f) * (1.0 - std::min(light, ratio - 0.75) / light));
        }
    }
}

inline int lightnessOf(int r, int g, int b)
{
    // PENDING rgbLightness
    const int mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    return (mx + mn + 1) / 2;
}
}

void dericheGaussianCoefficients(double causal[5], double antiCausal[5], double denominator[5],
                                 double denominatorCopy[5], double causalEdge[5], double antiCausalEdge[5],
                                 double sigma)
{
    const double root2Pi = 2.5066282746310002;
    const double a0 = 1.6803 / sigma / root2Pi, a1 = 3.735 / sigma / root2Pi;
    const double c0 = -0.6803 / sigma / root2Pi, c1 = -0.2598 / sigma / root2Pi;
    const double b0 = 1.783 / sigma, b1 = 1.723 / sigma;
    const double w0 = 0.6318 / sigma, w1 = 1.997 / sigma;
    const double cw0 = std::cos(w0), sw0 = std::sin(w0), cw1 = std::cos(w1), sw1 = std::sin(w1);

    double* n = causal;
    n[0] = a0 + c0;
    n[1] = std::exp(-b1) * (c1 * sw1 - (c0 + 2.0 * a0) * cw1) + std::exp(-b0) * (a1 * sw0 - (2.0 * c0 + a0) * cw0);
    n[2] = 2.0 * std::exp(-b0 - b1) * ((a0 + c0) * cw1 * cw0 - a1 * cw1 * sw0 - c1 * cw0 * sw1)
           + c0 * std::exp(-2.0 * b0) + a0 * std::exp(-2.0 * b1);
    n[3] = std::exp(-b1 - 2.0 * b0) * (c1 * sw1 - c0 * cw1) + std::exp(-b0 - 2.0 * b1) * (a1 * sw0 - a0 * cw0);
    n[4] = 0.0;

    double* d = denominator;
    d[0] = 0.0;
    d[1] = -2.0 * std::exp(-b1) * cw1 - 2.0 * std::exp(-b0) * cw0;
    d[2] = 4.0 * cw1 * cw0 * std::exp(-b0 - b1) + std::exp(-2.0 * b1) + std::exp(-2.0 * b0);
    d[3] = -2.0 * cw0 * std::exp(-b0 - 2.0 * b1) - 2.0 * cw1 * std::exp(-b1 - 2.0 * b0);
    d[4] = std::exp(-2.0 * b0 - 2.0 * b1);

    antiCausal[0] = 0.0;
    for (int k = 1; k <= 4; ++k)
        antiCausal[k] = n[k] - d[k] * n[0];

    double numeratorSum = 0.0, antiSum = 0.0, denominatorSum = 1.0;
    for (int k = 0; k <= 4; ++k)
    {
        numeratorSum += n[k];
        denominatorCopy[k] = d[k];
    }
    for (int k = 1; k <= 4; ++k)
    {
        antiSum += antiCausal[k];
        denominatorSum += d[k];
    }
    for (int k = 0; k <= 4; ++k)
    {
        causalEdge[k] = d[k] * numeratorSum / denominatorSum;
        antiCausalEdge[k] = d[k] * antiSum / denominatorSum;
    }
}

void inkLinesFromRgba(const SxImageRgbaBytes& source, SxImageAlphaByte& destination, float coarse, float detail,
                      float lightShare, float)
{
    const int w = source.width, h = source.height;
    if (w <= 0 || h <= 0 || source.data == nullptr)
        return;
    std::vector<uint8_t> lightness((size_t) w * (size_t) h);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = source.rowPointer(y);
        uint8_t* out = lightness.data() + (size_t) y * w;
        for (int x = 0; x < w; ++x, p += 4)
            out[x] = (uint8_t) lightnessOf(p[1], p[2], p[3]);
    }
    inkLines(lightness, w, h, destination, coarse, detail, lightShare);
}

void inkLinesFromAlpha(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float coarse, float detail,
                       float lightShare, float)
{
    const int w = source.width, h = source.height;
    if (w <= 0 || h <= 0 || source.data == nullptr)
        return;
    std::vector<uint8_t> lightness(source.data, source.data + (size_t) w * (size_t) h);
    inkLines(lightness, w, h, destination, coarse, detail, lightShare);
}
