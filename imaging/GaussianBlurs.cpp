#include "imaging/Blurs.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlurSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace blursupport;

namespace
{
// ---------------------------------------------------------------------------
// Mask gaussian: integer taps, out = sum(k[i] * in[clamp(m + i)]) / total.

struct MaskKernel
{
    int half = 0;                // L: taps run from -L to L
    std::vector<int32_t> taps;   // taps[i + L]
    std::vector<int64_t> prefix; // prefix[j] = taps[0] + ... + taps[j - 1]
    int64_t total = 0;
    bool fitsInt32 = true;       // 255 x total stays below 2^31
};

MaskKernel makeMaskKernel(double radius)
{
    MaskKernel k;
    const double a = std::fabs(radius * 1.350000023841858) + 1.0;
    const double sigma = std::sqrt(a * a / 11.082527090316852);
    const double v = 2.0 * sigma * sigma;
    k.half = (int) std::ceil(std::sqrt(5.541263545158426 * v));
    const int L = k.half;
    k.taps.assign((size_t) (2 * L + 1), 0);
    k.taps[(size_t) L] = 255;
    for (int i = 1; i <= L; ++i)
    {
        const int32_t tap = (int32_t) (255.0 * std::exp(-(double) ((int64_t) i * i) / v));
        k.taps[(size_t) (L + i)] = tap;
        k.taps[(size_t) (L - i)] = tap;
    }
    k.prefix.assign(k.taps.size() + 1, 0);
    for (size_t j = 0; j < k.taps.size(); ++j)
        k.prefix[j + 1] = k.prefix[j] + k.taps[j];
    k.total = k.prefix.back();
    k.fitsInt32 = 255 * k.total < (1LL << 31);
    return k;
}

// out[i] = taps[0] x centre[i] + sum over j = 1..count of taps[j] x
// (before[j][i] + after[j][i]), in integers, one pass over out per tap pair
// (out stays in the first-level cache).
VARN_VECTOR_CLONES
void symmetricIntegerSum(const uint8_t* centre, const uint8_t* const* before, const uint8_t* const* after,
                         const int32_t* taps, int count, int32_t* out, int n)
{
    const int32_t k0 = taps[0];
    for (int i = 0; i < n; ++i)
        out[i] = k0 * (int32_t) centre[i];
    for (int j = 1; j <= count; ++j)
    {
        const int32_t kj = taps[j];
        const uint8_t* b = before[j];
        const uint8_t* f = after[j];
        for (int i = 0; i < n; ++i)
            out[i] += kj * ((int32_t) b[i] + (int32_t) f[i]);
    }
}

// The taps of a mask kernel from the centre outwards, without the zero ones,
// and the row or line pointers that go with them.
struct TapList
{
    explicit TapList(const MaskKernel& k)
    {
        for (int i = 0; i <= k.half; ++i)
            if (i == 0 || k.taps[(size_t) (k.half + i)] != 0)
            {
                taps.push_back(k.taps[(size_t) (k.half + i)]);
                offsets.push_back(i);
            }
        before.resize(taps.size());
        after.resize(taps.size());
    }

    int count() const { return (int) taps.size() - 1; }

    std::vector<int32_t> taps;
    std::vector<int> offsets;
    std::vector<const uint8_t*> before, after;
};

// Filters lines of one mask: directly (vectorised over the line) when values
// change often, through runs of equal values when they are few, so that flat
// masks cost little whatever the kernel width. Both give the same integers.
class MaskLineFilter
{
public:
    explicit MaskLineFilter(const MaskKernel& kernel) : k(kernel), list(kernel) {}

    void filter(const uint8_t* in, int n, uint8_t* out)
    {
        if (n <= 0)
            return;
        int runs = 1;
        for (int m = 1; m < n; ++m)
            runs += in[m] != in[m - 1] ? 1 : 0;
        const long long runCost = 8LL * (n + 2LL * k.half * runs);
        const long long directCost = (long long) n * (k.half + 1);
        if (!k.fitsInt32 || runCost < directCost)
            filterRuns(in, n, out, runs);
        else
            filterDirect(in, n, out);
    }

private:
    void filterDirect(const uint8_t* in, int n, uint8_t* out)
    {
        const int L = k.half;
        padded.resize((size_t) (n + 2 * L));
        std::memset(padded.data(), in[0], (size_t) L);
        std::memcpy(padded.data() + L, in, (size_t) n);
        std::memset(padded.data() + L + n, in[n - 1], (size_t) L);
        sums.resize((size_t) n);
        int32_t* acc = sums.data();
        const uint8_t* centre = padded.data() + L;
        for (int j = 1; j <= list.count(); ++j)
        {
            list.before[(size_t) j] = centre - list.offsets[(size_t) j];
            list.after[(size_t) j] = centre + list.offsets[(size_t) j];
        }
        symmetricIntegerSum(centre, list.before.data(), list.after.data(), list.taps.data(), list.count(), acc, n);
        divideToBytes(acc, (int) k.total, out, n);
    }

    void filterRuns(const uint8_t* in, int n, uint8_t* out, int runCount)
    {
        starts.resize((size_t) runCount + 1);
        int q = 0;
        starts[0] = 0;
        for (int m = 1; m < n; ++m)
            if (in[m] != in[m - 1])
                starts[(size_t) ++q] = m;
        starts[(size_t) runCount] = n;

        // Kernel index of line position p for output m: p - m + L. The first
        // run reaches back and the last run forward without end, as the
        // clamped ends do.
        const int L = k.half;
        const int64_t* P = k.prefix.data();
        const int last = runCount - 1;
        int first = 0;
        for (int m = 0; m < n; ++m)
        {
            const int windowStart = m - L, windowEnd = m + L + 1; // [start, end)
            while (first < last && starts[(size_t) first + 1] <= windowStart)
                ++first;
            int64_t sum = 0;
            for (int r = first; r <= last; ++r)
            {
                const int s = r == 0 ? windowStart : std::max(starts[(size_t) r], windowStart);
                if (s >= windowEnd)
                    break;
                const int e = r == last ? windowEnd : std::min(starts[(size_t) r + 1], windowEnd);
                sum += (int64_t) in[starts[(size_t) r]] * (P[e - m + L] - P[s - m + L]);
            }
            out[m] = (uint8_t) (sum / k.total);
        }
    }

    const MaskKernel& k;
    TapList list;
    std::vector<uint8_t> padded;
    std::vector<int32_t> sums;
    std::vector<int> starts;
};

// Vertical pass without transposing, vectorised along the rows.
void maskColumnsDirect(SxImageAlphaByte& image, const MaskKernel& k)
{
    const int W = image.width, H = image.height;
    const SxImageAlphaByte original(image);
    auto row = [&](int y) { return original.rowPointer(std::min(std::max(y, 0), H - 1)); };
    parallelRows(0, H, (int64_t) W * (k.half + 1), [&](int y0, int y1) {
        std::vector<int32_t> acc((size_t) W);
        TapList list(k);
        for (int y = y0; y < y1; ++y)
        {
            for (int j = 1; j <= list.count(); ++j)
            {
                list.before[(size_t) j] = row(y - list.offsets[(size_t) j]);
                list.after[(size_t) j] = row(y + list.offsets[(size_t) j]);
            }
            symmetricIntegerSum(row(y), list.before.data(), list.after.data(), list.taps.data(), list.count(),
                                acc.data(), W);
            divideToBytes(acc.data(), (int) k.total, image.rowPointer(y), W);
        }
    });
}

template <typename T>
void transpose(const T* source, int width, int height, T* destination)
{
    constexpr int kBlock = 32;
    const int blockRows = (height + kBlock - 1) / kBlock;
    parallelRows(0, blockRows, (int64_t) width * kBlock, [&](int firstBlock, int endBlock) {
        for (int y0 = firstBlock * kBlock; y0 < std::min(endBlock * kBlock, height); y0 += kBlock)
            for (int x0 = 0; x0 < width; x0 += kBlock)
            {
                const int y1 = std::min(y0 + kBlock, height), x1 = std::min(x0 + kBlock, width);
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        destination[(size_t) x * (size_t) height + (size_t) y] =
                            source[(size_t) y * (size_t) width + (size_t) x];
            }
    });
}

// Vertical pass through the line filter on the transposed mask (wide kernels,
// where the run form pays off).
void maskColumnsByLines(SxImageAlphaByte& image, const MaskKernel& k)
{
    const int W = image.width, H = image.height;
    std::vector<uint8_t> columns((size_t) W * (size_t) H), filtered((size_t) W * (size_t) H);
    transpose(image.data, W, H, columns.data());
    parallelRows(0, W, (int64_t) H * 8, [&](int x0, int x1) {
        MaskLineFilter filter(k);
        for (int x = x0; x < x1; ++x)
            filter.filter(columns.data() + (size_t) x * H, H, filtered.data() + (size_t) x * H);
    });
    transpose(filtered.data(), H, W, image.data);
}

// ---------------------------------------------------------------------------
// RGBA gaussian below sigma 10: sampled kernel, double-precision sums.

std::vector<double> sampledKernel(double sigma)
{
    const double s = std::fabs(sigma) + 1.0;
    const double h = 2.0 * s;
    const int c = std::max(2 * (int) std::ceil(h - 0.5) + 1, 1);
    const int t = (c - 1) / 2;
    const double twoS2 = 2.0 * s * s;
    std::vector<double> w((size_t) c);
    double centre = 0.0;
    for (int j = 0; j <= 50; ++j)
    {
        const double x = -0.5 + 0.02 * j;
        centre += std::exp(-(x * x) / twoS2);
    }
    w[(size_t) t] = centre / 51.0;
    for (int i = 1; i <= t; ++i)
    {
        double sum = 0.0;
        for (int j = 1; j <= 50; ++j)
        {
            const double x = (double) i - 0.5 + 0.02 * j;
            if (x <= h)
                sum += std::exp(-(x * x) / twoS2);
        }
        w[(size_t) (t + i)] = w[(size_t) (t - i)] = sum / 50.0;
    }
    double total = 0.0;
    for (double v : w)
        total += v;
    for (double& v : w)
        v /= total;
    return w;
}

// One output channel in double precision: the full kernel inside the line,
// else the in-line taps renormalised by their weight. Samples are read as
// values[(first + j) * stride].
template <typename Sample>
inline uint8_t kernelPoint(const std::vector<double>& w, const Sample* values, int stride, int m, int n)
{
    const int c = (int) w.size(), t = (c - 1) / 2;
    const int j0 = std::max(0, t - m), j1 = std::min(c - 1, n - 1 - m + t);
    double sum = 0.0;
    if (j0 == 0 && j1 == c - 1)
    {
        for (int j = 0; j < c; ++j)
            sum += w[(size_t) j] * (double) values[(ptrdiff_t) (m - t + j) * stride];
    }
    else
    {
        double weight = 0.0;
        for (int j = j0; j <= j1; ++j)
        {
            sum += w[(size_t) j] * (double) values[(ptrdiff_t) (m - t + j) * stride];
            weight += w[(size_t) j];
        }
        sum /= weight;
    }
    const int v = (int) (sum + 0.5);
    return (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
}

// out[i] = w[0] x centre[i] + sum over j = 1..t of w[j] x (before[j][i] +
// after[j][i]): a symmetric kernel, 32 outputs at a time held in registers
// while the taps go by. Built for AVX2 as well as the baseline; the
// arithmetic (no fused multiply-add) is the same in both.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi" // vectors pass only between inlined helpers
VARN_VECTOR_CLONES
void symmetricSum(const float* centre, const float* const* before, const float* const* after, const float* w, int t,
                  float* out, int n)
{
    typedef float Float8 __attribute__((vector_size(32)));
    // Vectors are filled through memory, never returned from a helper: a
    // function returning one would change the calling convention of the
    // baseline build.
    Float8 c0, c1, c2, c3, b0, b1, b2, b3, f0, f1, f2, f3;
    int i = 0;
    for (; i + 32 <= n; i += 32)
    {
        const Float8 w0 = { w[0], w[0], w[0], w[0], w[0], w[0], w[0], w[0] };
        std::memcpy(&c0, centre + i, sizeof c0);
        std::memcpy(&c1, centre + i + 8, sizeof c1);
        std::memcpy(&c2, centre + i + 16, sizeof c2);
        std::memcpy(&c3, centre + i + 24, sizeof c3);
        Float8 a0 = w0 * c0, a1 = w0 * c1;
        Float8 a2 = w0 * c2, a3 = w0 * c3;
        for (int j = 1; j <= t; ++j)
        {
            const float* b = before[j] + i;
            const float* f = after[j] + i;
            const Float8 wj = { w[j], w[j], w[j], w[j], w[j], w[j], w[j], w[j] };
            std::memcpy(&b0, b, sizeof b0);
            std::memcpy(&b1, b + 8, sizeof b1);
            std::memcpy(&b2, b + 16, sizeof b2);
            std::memcpy(&b3, b + 24, sizeof b3);
            std::memcpy(&f0, f, sizeof f0);
            std::memcpy(&f1, f + 8, sizeof f1);
            std::memcpy(&f2, f + 16, sizeof f2);
            std::memcpy(&f3, f + 24, sizeof f3);
            a0 += wj * (b0 + f0);
            a1 += wj * (b1 + f1);
            a2 += wj * (b2 + f2);
            a3 += wj * (b3 + f3);
        }
        std::memcpy(out + i, &a0, sizeof a0);
        std::memcpy(out + i + 8, &a1, sizeof a1);
        std::memcpy(out + i + 16, &a2, sizeof a2);
        std::memcpy(out + i + 24, &a3, sizeof a3);
    }
    for (; i < n; ++i)
    {
        float a = w[0] * centre[i];
        for (int j = 1; j <= t; ++j)
            a += w[j] * (before[j][i] + after[j][i]);
        out[i] = a;
    }
}
#pragma GCC diagnostic pop

// out[i] = trunc(a[i] + 0.5), and near[i] = 1 where a[i] + 0.5 lies within
// margin of a whole number (a rounding boundary); tells whether any does.
// Single-precision sums are within (taps + 4) x 2^-16 of the double ones, so
// a result farther from a boundary rounds as the double one does; the rest
// are recomputed in double precision.
VARN_VECTOR_CLONES
bool roundHalfUp(const float* a, int n, uint8_t* out, uint8_t* near, float low, float high)
{
    int any = 0;
    for (int i = 0; i < n; ++i)
    {
        const float v = a[i] + 0.5f;
        const int q = (int) v;
        const float f = v - (float) q;
        const int isNear = (f < low) | (f > high);
        near[i] = (uint8_t) isNear;
        any |= isNear;
        out[i] = (uint8_t) q;
    }
    return any != 0;
}

VARN_VECTOR_CLONES
void bytesToFloats(const uint8_t* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = (float) in[i];
}

class SampledGaussian
{
public:
    explicit SampledGaussian(double sigma) : w(sampledKernel(sigma))
    {
        const int t = (int) w.size() / 2;
        for (int j = 0; j <= t; ++j)
            half.push_back((float) w[(size_t) (t + j)]);
        margin = (float) (w.size() + 4) * (1.0f / 65536.0f);
    }

    // Rows, then columns. The row pass gives bytes, kept for the whole image;
    // each band of the column pass holds the rows it reads, as floats, in a
    // ring of the last c rows.
    void blur(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination) const
    {
        const int W = source.width, H = source.height, c = (int) w.size(), t = (c - 1) / 2;
        const int n = 4 * W;
        SxImageRgbaBytes rows(W, H);
        parallelRows(0, H, (int64_t) n * (t + 1), [&](int y0, int y1) {
            std::vector<float> line((size_t) n), acc(kChunk);
            std::vector<const float*> before((size_t) t + 1), after((size_t) t + 1);
            for (int y = y0; y < y1; ++y)
                rowPass(source.rowPointer(y), W, line, acc, before, after, rows.rowPointer(y));
        });
        parallelRows(0, H, (int64_t) n * (t + 1), [&](int y0, int y1) { columnPass(rows, destination, y0, y1); });
    }

private:
    void columnPass(const SxImageRgbaBytes& rows, SxImageRgbaBytes& destination, int firstRow, int endRow) const
    {
        const int W = rows.width, H = rows.height, c = (int) w.size(), t = (c - 1) / 2;
        const int n = 4 * W;
        const int ringRows = std::min(c, H);
        std::vector<float> ring((size_t) ringRows * (size_t) n), acc(kChunk);
        std::vector<float> column((size_t) H);
        std::vector<const float*> before((size_t) t + 1), after((size_t) t + 1);
        auto ringRow = [&](int y) { return ring.data() + (size_t) (y % ringRows) * (size_t) n; };
        int made = std::max(0, firstRow - t); // rows [.., made) of the row pass are in the ring
        for (int y = firstRow; y < endRow; ++y)
        {
            for (const int need = std::min(y + t, H - 1); made <= need; ++made)
                bytesToFloats(rows.rowPointer(made), ringRow(made), n);
            uint8_t* out = destination.rowPointer(y);
            if (y < t || y > H - 1 - t || ringRows < c)
            {
                for (int i = 0; i < n; ++i)
                    out[i] = columnPoint(ringRow, i, y, H, column);
                continue;
            }
            for (int i0 = 0; i0 < n; i0 += kChunk)
            {
                const int m = std::min(kChunk, n - i0);
                for (int j = 1; j <= t; ++j)
                {
                    before[(size_t) j] = ringRow(y - j) + i0;
                    after[(size_t) j] = ringRow(y + j) + i0;
                }
                symmetricSum(ringRow(y) + i0, before.data(), after.data(), half.data(), t, acc.data(), m);
                finish(acc.data(), m, out + i0, [&](int i) { return columnPoint(ringRow, i0 + i, y, H, column); });
            }
        }
    }

    static constexpr int kChunk = 1024;

    // One row of W pixels.
    void rowPass(const uint8_t* in, int W, std::vector<float>& line, std::vector<float>& acc,
                 std::vector<const float*>& before, std::vector<const float*>& after, uint8_t* out) const
    {
        const int c = (int) w.size(), t = (c - 1) / 2;
        bytesToFloats(in, line.data(), 4 * W);
        const int interiorFirst = t, interiorLast = W - 1 - t;
        for (int m = 0; m < W; ++m)
        {
            if (m == interiorFirst && interiorFirst <= interiorLast)
            {
                m = interiorLast;
                continue;
            }
            for (int ch = 0; ch < 4; ++ch)
                out[m * 4 + ch] = kernelPoint(w, in + ch, 4, m, W);
        }
        if (interiorFirst > interiorLast)
            return;
        const int begin = 4 * interiorFirst, end = 4 * (interiorLast + 1);
        for (int i0 = begin; i0 < end; i0 += kChunk)
        {
            const int n = std::min(kChunk, end - i0);
            const float* centre = line.data() + i0;
            for (int j = 1; j <= t; ++j)
            {
                before[(size_t) j] = centre - 4 * j;
                after[(size_t) j] = centre + 4 * j;
            }
            symmetricSum(centre, before.data(), after.data(), half.data(), t, acc.data(), n);
            finish(acc.data(), n, out + i0, [&](int i) {
                const int index = i0 + i;
                return kernelPoint(w, in + index % 4, 4, index / 4, W);
            });
        }
    }

private:
    template <typename Exact>
    void finish(const float* a, int n, uint8_t* out, Exact exact) const
    {
        uint8_t near[kChunk];
        if (!roundHalfUp(a, n, out, near, margin, 1.0f - margin))
            return;
        for (const uint8_t* p = near; (p = (const uint8_t*) std::memchr(p, 1, (size_t) (near + n - p))) != nullptr; ++p)
        {
            const int i = (int) (p - near);
            out[i] = exact(i);
        }
    }

    // Exact value of row element i at row y from the ring (rows y - t .. y + t
    // that lie in the image).
    template <typename RingRow>
    uint8_t columnPoint(RingRow ringRow, int i, int y, int H, std::vector<float>& column) const
    {
        const int c = (int) w.size(), t = (c - 1) / 2;
        const int from = std::max(0, y - t), to = std::min(H - 1, y + t);
        for (int r = from; r <= to; ++r)
            column[(size_t) r] = ringRow(r)[i];
        return kernelPoint(w, column.data(), 1, y, H);
    }

    std::vector<double> w;
    std::vector<float> half; // single-precision taps from the centre outwards
    float margin = 0.0f;
};

// ---------------------------------------------------------------------------
// RGBA gaussian from sigma 10: three box passes per line.

struct BoxPass
{
    int before, after; // window o - before .. o + after
};

void threeBoxes(double sigma, BoxPass passes[3])
{
    const int d = (int) (3.0 * sigma * 2.5066282749176025 * 0.25 + 0.5);
    if (d % 2 == 1)
    {
        const int h = (d - 1) / 2;
        passes[0] = passes[1] = passes[2] = { h, h };
    }
    else
    {
        passes[0] = { d / 2 - 1, d / 2 };
        passes[1] = { d / 2, d / 2 - 1 };
        passes[2] = { d / 2, d / 2 };
    }
}

inline int clippedCount(int o, const BoxPass& p, int n)
{
    return std::min(o + p.after, n - 1) - std::max(o - p.before, 0) + 1;
}

VARN_VECTOR_CLONES
void bytesToInts(const uint8_t* in, int32_t* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = in[i];
}

// out[i] = upper[i] - lower[i] + add[i].
VARN_VECTOR_CLONES
void differencePlus(const int32_t* upper, const int32_t* lower, const int32_t* add, int32_t* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = upper[i] - lower[i] + add[i];
}

// sums[i] += entering[i] - leaving[i]; numerators[i] = sums[i] + half.
VARN_VECTOR_CLONES
void slideColumnSums(int32_t* sums, const uint8_t* entering, const uint8_t* leaving, int32_t half, int32_t* numerators,
                     int n)
{
    for (int i = 0; i < n; ++i)
    {
        sums[i] += (int32_t) entering[i] - (int32_t) leaving[i];
        numerators[i] = sums[i] + half;
    }
}

// Horizontal box passes over the rows of an image.
class RowBoxes
{
public:
    RowBoxes(const BoxPass* passes, int width) : width(width)
    {
        std::vector<int32_t> counts((size_t) width * 4);
        for (int p = 0; p < 3; ++p)
        {
            this->passes[p] = passes[p];
            for (int o = 0; o < width; ++o)
                for (int c = 0; c < 4; ++c)
                    counts[(size_t) o * 4 + c] = clippedCount(o, passes[p], width);
            divisors[p].prepare(counts.data(), width * 4);
            halves[p].resize((size_t) width * 4);
            for (size_t i = 0; i < counts.size(); ++i)
                halves[p][i] = counts[i] / 2;
        }
        prefix.resize((size_t) (width + 1) * 4);
        values.resize((size_t) width * 4);
        sums.resize((size_t) width * 4);
        lineA.resize((size_t) width * 4);
        lineB.resize((size_t) width * 4);
    }

    void run(const uint8_t* in, uint8_t* out)
    {
        pass(0, in, lineA.data());
        pass(1, lineA.data(), lineB.data());
        pass(2, lineB.data(), out);
    }

private:
    void pass(int p, const uint8_t* in, uint8_t* out)
    {
        typedef int32_t Quad __attribute__((vector_size(16)));
        bytesToInts(in, values.data(), 4 * width);
        Quad running = { 0, 0, 0, 0 };
        int32_t* const prefixSums = prefix.data();
        const int32_t* v = values.data();
        std::memcpy(prefixSums, &running, sizeof running);
        for (int o = 0; o < width; ++o)
        {
            Quad pixel;
            std::memcpy(&pixel, v + 4 * o, sizeof pixel);
            running += pixel;
            std::memcpy(prefixSums + 4 * (o + 1), &running, sizeof running);
        }
        // Window sums from the prefix sums: P[hi + 1] - P[lo]; inside the line
        // one contiguous difference, clipped windows at the two ends.
        const BoxPass& b = passes[p];
        const int32_t* P = prefix.data();
        const int32_t* half = halves[p].data();
        int32_t* s = sums.data();
        const int first = std::min(b.before, width), last = std::max(width - 1 - b.after, first - 1);
        auto clipped = [&](int o) {
            const int hi = std::min(o + b.after, width - 1) + 1, lo = std::max(o - b.before, 0);
            for (int c = 0; c < 4; ++c)
                s[4 * o + c] = P[4 * hi + c] - P[4 * lo + c] + half[4 * o + c];
        };
        for (int o = 0; o < first; ++o)
            clipped(o);
        const int32_t* upper = P + 4 * (b.after + 1);
        const int32_t* lower = P - 4 * b.before;
        if (last >= first)
            differencePlus(upper + 4 * first, lower + 4 * first, half + 4 * first, s + 4 * first, 4 * (last - first + 1));
        for (int o = std::max(last + 1, first); o < width; ++o)
            clipped(o);
        divisors[p].divide(s, out);
    }

    const int width;
    BoxPass passes[3];
    ByteDivisors divisors[3];
    std::vector<int32_t> halves[3];
    std::vector<int32_t> prefix, values, sums;
    std::vector<uint8_t> lineA, lineB;
};

// One vertical box pass in place; a ring keeps the original rows that the
// window still subtracts after they are overwritten.
void columnBoxPass(SxImageRgbaBytes& image, const BoxPass& b, int firstColumn, int endColumn)
{
    const int H = image.height, n = 4 * (endColumn - firstColumn);
    const size_t offset = (size_t) 4 * (size_t) firstColumn;
    const int ringRows = b.before + 2;
    std::vector<uint8_t> ring((size_t) ringRows * (size_t) n);
    std::vector<int32_t> sums((size_t) n, 0), numerators((size_t) n);
    for (int y = 0; y <= std::min(b.after, H - 1); ++y)
    {
        const uint8_t* row = image.rowPointer(y) + offset;
        for (int i = 0; i < n; ++i)
            sums[(size_t) i] += row[i];
    }
    for (int y = 0; y < H; ++y)
    {
        uint8_t* row = image.rowPointer(y) + offset;
        const int count = std::min(y + b.after, H - 1) - std::max(y - b.before, 0) + 1;
        const int32_t half = count / 2;
        const uint8_t* entering = y > 0 && y + b.after < H ? image.rowPointer(y + b.after) + offset : nullptr;
        const int leavingRow = y - b.before - 1;
        const uint8_t* leaving = leavingRow >= 0 ? ring.data() + (size_t) (leavingRow % ringRows) * (size_t) n : nullptr;
        int32_t* s = sums.data();
        int32_t* num = numerators.data();
        if (entering != nullptr && leaving != nullptr)
            slideColumnSums(s, entering, leaving, half, num, n);
        else
        {
            if (entering != nullptr)
                for (int i = 0; i < n; ++i)
                    s[i] += entering[i];
            if (leaving != nullptr)
                for (int i = 0; i < n; ++i)
                    s[i] -= leaving[i];
            for (int i = 0; i < n; ++i)
                num[i] = s[i] + half;
        }
        std::memcpy(ring.data() + (size_t) (y % ringRows) * (size_t) n, row, (size_t) n);
        divideToBytes(num, count, row, n);
    }
}

void boxGaussian(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, double sigma)
{
    BoxPass passes[3];
    threeBoxes(sigma, passes);
    parallelRows(0, source.height, (int64_t) source.width * 4 * 12, [&](int y0, int y1) {
        RowBoxes rows(passes, source.width);
        for (int y = y0; y < y1; ++y)
            rows.run(source.rowPointer(y), destination.rowPointer(y));
    });
    // The column passes run down each column: bands of columns.
    parallelRows(0, destination.width, (int64_t) destination.height * 4 * 6, [&](int x0, int x1) {
        for (int p = 0; p < 3; ++p)
            columnBoxPass(destination, passes[p], x0, x1);
    });
}
}

void gaussianBlurAlpha(SxImageAlphaByte& image, double radius)
{
    if (!(radius > 0.0) || image.width <= 0 || image.height <= 0 || image.data == nullptr)
        return;
    // Far beyond any image the kernel only widens; keep its size finite.
    const MaskKernel kernel = makeMaskKernel(std::min(radius, 100000.0));
    constexpr int kDirectColumnHalfWidth = 64;
    if (kernel.half <= kDirectColumnHalfWidth && kernel.fitsInt32)
        maskColumnsDirect(image, kernel);
    else
        maskColumnsByLines(image, kernel);

    parallelRows(0, image.height, (int64_t) image.width * 8, [&](int y0, int y1) {
        MaskLineFilter filter(kernel);
        std::vector<uint8_t> line((size_t) image.width);
        for (int y = y0; y < y1; ++y)
        {
            std::memcpy(line.data(), image.rowPointer(y), line.size());
            filter.filter(line.data(), image.width, image.rowPointer(y));
        }
    });
}

void gaussianBlurRgba(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double sigma, double amount)
{
    if (source.data == nullptr || destination.data == nullptr || source.width <= 0 || source.height <= 0
        || source.width != destination.width || source.height != destination.height || !std::isfinite(sigma))
        return;
    // Beyond this every window covers any image; keep the box sizes finite.
    sigma = std::max(std::min(sigma, 1.0e6), -1.0e6);
    if (amount == 0.0)
    {
        // S + (S - B) x 0 is S whatever the blur.
        copyUnlessSame(source, destination);
        return;
    }
    const ReadSource<SxImageRgbaBytes> read(source, destination);
    const SxImageRgbaBytes& src = read.get();
    if (sigma < 10.0)
    {
        const SampledGaussian gaussian(sigma);
        gaussian.blur(src, destination);
    }
    else
        boxGaussian(src, destination, sigma);

    // With amount -1, S + (S - B) x -1 is exactly B, already in place.
    if (amount != -1.0)
        highBoostBytes(src.data, destination.data, destination.data, src.byteCount(), amount);
}
