#include "imaging/EdgePreservingFilters.h"

#include "core/RowBands.h"
#include "imaging/BlurSupport.h"

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace edgefilters
{
namespace
{
// Lines filtered side by side: sample i of lane k sits at lanes[i * step + k].
// Wide groups give the recursions enough independent lanes to hide their
// latency; the narrow ones take what is left of a slab.
constexpr int kWideLanes = 32;
constexpr int kLanes = 8;

// ---------------------------------------------------------------------------
// Recursive gaussians of order 0, as CImg's vanvliet() and deriche() compute
// them: double-precision recursions whose outputs are stored back as the
// samples' type after each step.

struct VanVlietCoefficients
{
    double filter[4];
    double M[9];
    double sum;
};

VanVlietCoefficients vanVlietCoefficients(double nnsigma)
{
    const double m0 = 1.16680, m1 = 1.10783, m2 = 1.40586, m1sq = m1 * m1, m2sq = m2 * m2,
                 q = (nnsigma < 3.556 ? -0.2568 + 0.5784 * nnsigma + 0.0561 * nnsigma * nnsigma
                                      : 2.5091 + 0.9804 * (nnsigma - 3.556)),
                 qsq = q * q, scale = (m0 + q) * (m1sq + m2sq + 2 * m1 * q + qsq),
                 b1 = -q * (2 * m0 * m1 + m1sq + m2sq + (2 * m0 + 4 * m1) * q + 3 * qsq) / scale,
                 b2 = qsq * (m0 + 2 * m1 + 3 * q) / scale, b3 = -qsq * q / scale, B = (m0 * (m1sq + m2sq)) / scale;
    VanVlietCoefficients c;
    c.filter[0] = B;
    c.filter[1] = -b1;
    c.filter[2] = -b2;
    c.filter[3] = -b3;
    const double sumsq = c.filter[0], a1 = c.filter[1], a2 = c.filter[2], a3 = c.filter[3];
    c.sum = sumsq * sumsq;
    const double scaleM = 1. / ((1. + a1 - a2 + a3) * (1. - a1 - a2 - a3) * (1. + a2 + (a1 - a3) * a3));
    double* M = c.M;
    M[0] = scaleM * (-a3 * a1 + 1. - a3 * a3 - a2);
    M[1] = scaleM * (a3 + a1) * (a2 + a3 * a1);
    M[2] = scaleM * a3 * (a1 + a3 * a2);
    M[3] = scaleM * (a1 + a3 * a2);
    M[4] = -scaleM * (a2 - 1.) * (a2 + a3 * a1);
    M[5] = -scaleM * a3 * (a3 * a1 + a3 * a3 + a2 - 1.);
    M[6] = scaleM * (a3 * a1 + a2 + a1 * a1 - a2 * a2);
    M[7] = scaleM * (a1 * a2 + a3 * a2 * a2 - a1 * a3 * a3 - a3 * a3 * a3 - a3 * a2 + a3);
    M[8] = scaleM * a3 * (a1 + a3 * a2);
    return c;
}

struct DericheCoefficients
{
    double a0, a1, a2, a3, b1, b2, coefp, coefn;
};

DericheCoefficients dericheCoefficients(float sigma)
{
    const double nsigma = sigma, nnsigma = nsigma < 0.1f ? 0.1f : nsigma;
    const double alpha = 1.695f / nnsigma, ema = std::exp(-alpha), ema2 = std::exp(-2 * alpha), b1 = -2 * ema,
                 b2 = ema2;
    const double k = (1 - ema) * (1 - ema) / (1 + 2 * alpha * ema - ema2);
    DericheCoefficients c;
    c.a0 = k;
    c.a1 = k * (alpha - 1) * ema;
    c.a2 = k * (alpha + 1) * ema;
    c.a3 = -k * ema2;
    c.b1 = b1;
    c.b2 = b2;
    c.coefp = (c.a0 + c.a1) / (1 + b1 + b2);
    c.coefn = (c.a2 + c.a3) / (1 + b1 + b2);
    return c;
}

// One sample of the third-order recursion in every lane: the sample times
// scale (1 going forward, which changes nothing) plus the three previous
// outputs, stored back as the sample's type.
template <int L, typename T>
inline void recursionRow(T* row, double* v1, double* v2, double* v3, double f1, double f2, double f3, double scale)
{
    for (int k = 0; k < L; ++k)
    {
        double v0 = (double) row[k];
        v0 *= scale;
        v0 += v1[k] * f1;
        v0 += v2[k] * f2;
        v0 += v3[k] * f3;
        row[k] = (T) v0;
        v3[k] = v2[k];
        v2[k] = v1[k];
        v1[k] = v0;
    }
}

// (The same builds as the AVX2 slicing below; the others take vanVlietLanesPlain.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define VARN_RECURSION_AVX2 1

// One forward step of 4 V float lanes: each sample plus the three previous
// outputs times f1, f2, f3 (newest first), stored back as a float; the new
// output takes the place of the oldest.
template <int V>
__attribute__((target("avx2"), always_inline)) inline void recursionStep(float* row, const __m256d (&newest)[V],
                                                                         const __m256d (&middle)[V],
                                                                         __m256d (&oldest)[V], __m256d f1,
                                                                         __m256d f2, __m256d f3)
{
#pragma GCC unroll 4
    for (int j = 0; j < V; ++j)
    {
        __m256d v0 = _mm256_cvtps_pd(_mm_loadu_ps(row + 4 * j));
        v0 = _mm256_add_pd(v0, _mm256_mul_pd(newest[j], f1));
        v0 = _mm256_add_pd(v0, _mm256_mul_pd(middle[j], f2));
        v0 = _mm256_add_pd(v0, _mm256_mul_pd(oldest[j], f3));
        _mm_storeu_ps(row + 4 * j, _mm256_cvtpd_ps(v0));
        oldest[j] = v0;
    }
}

// The same step going backward: the sample is first multiplied by scale.
template <int V>
__attribute__((target("avx2"), always_inline)) inline void scaledRecursionStep(float* row,
                                                                               const __m256d (&newest)[V],
                                                                               const __m256d (&middle)[V],
                                                                               __m256d (&oldest)[V], __m256d f1,
                                                                               __m256d f2, __m256d f3, __m256d scale)
{
#pragma GCC unroll 4
    for (int j = 0; j < V; ++j)
    {
        __m256d v0 = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(row + 4 * j)), scale);
        v0 = _mm256_add_pd(v0, _mm256_mul_pd(newest[j], f1));
        v0 = _mm256_add_pd(v0, _mm256_mul_pd(middle[j], f2));
        v0 = _mm256_add_pd(v0, _mm256_mul_pd(oldest[j], f3));
        _mm_storeu_ps(row + 4 * j, _mm256_cvtpd_ps(v0));
        oldest[j] = v0;
    }
}

// One output of Triggs' end conditions: (m0 unp + m1 unp1 + m2 unp2 + vplus) sum.
__attribute__((target("avx2"), always_inline)) inline __m256d triggsEnd(const double* m, __m256d unp, __m256d unp1,
                                                                        __m256d unp2, __m256d vplus, __m256d sum)
{
    __m256d w = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(m[0]), unp), _mm256_mul_pd(_mm256_set1_pd(m[1]), unp1));
    w = _mm256_add_pd(w, _mm256_mul_pd(_mm256_set1_pd(m[2]), unp2));
    return _mm256_mul_pd(_mm256_add_pd(w, vplus), sum);
}

// Puts the newest, middle and oldest outputs of every lane back into p, q
// and r (the arrays may alias one another in any order).
template <int V>
__attribute__((target("avx2"), always_inline)) inline void reorderOutputs(const __m256d* newest, const __m256d* middle,
                                                                        const __m256d* oldest, __m256d* p, __m256d* q,
                                                                        __m256d* r)
{
#pragma GCC unroll 4
    for (int j = 0; j < V; ++j)
    {
        const __m256d n = newest[j], m = middle[j], o = oldest[j];
        p[j] = n;
        q[j] = m;
        r[j] = o;
    }
}

// vanVlietLanes on 4 V neighbouring float lanes with the three previous
// outputs of every lane in registers: three steps at a time, the outputs
// trading places instead of moving. Every value is computed as there.
template <int V>
__attribute__((target("avx2"))) void vanVlietBlockAvx2(float* buffer, size_t step, int n,
                                                       const VanVlietCoefficients& c, bool neumann)
{
    const double* M = c.M;
    const __m256d f1 = _mm256_set1_pd(c.filter[1]), f2 = _mm256_set1_pd(c.filter[2]),
                  f3 = _mm256_set1_pd(c.filter[3]), sumsq = _mm256_set1_pd(c.filter[0]),
                  sum = _mm256_set1_pd(c.sum);
    const double a1 = c.filter[1], a2 = c.filter[2], a3 = c.filter[3];
    // p, q, r: the newest, middle and oldest output at the start of every three steps.
    __m256d p[V], q[V], r[V], iplus[V];
    float* last = buffer + (size_t) (n - 1) * step;
#pragma GCC unroll 4
    for (int j = 0; j < V; ++j)
    {
        iplus[j] = neumann ? _mm256_cvtps_pd(_mm_loadu_ps(last + 4 * j)) : _mm256_setzero_pd();
        p[j] = q[j] = r[j] =
            neumann ? _mm256_div_pd(_mm256_cvtps_pd(_mm_loadu_ps(buffer + 4 * j)), sumsq) : _mm256_setzero_pd();
    }
    int i = 0;
    for (; i + 3 <= n; i += 3)
    {
        float* row = buffer + (size_t) i * step;
        recursionStep<V>(row, p, q, r, f1, f2, f3);
        recursionStep<V>(row + step, r, p, q, f1, f2, f3);
        recursionStep<V>(row + 2 * step, q, r, p, f1, f2, f3);
    }
    if (n - i == 1)
    {
        recursionStep<V>(buffer + (size_t) i * step, p, q, r, f1, f2, f3);
        // newest r, middle p, oldest q.
        reorderOutputs<V>(r, p, q, p, q, r);
    }
    else if (n - i == 2)
    {
        recursionStep<V>(buffer + (size_t) i * step, p, q, r, f1, f2, f3);
        recursionStep<V>(buffer + (size_t) (i + 1) * step, r, p, q, f1, f2, f3);
        // newest q, middle r, oldest p.
        reorderOutputs<V>(q, r, p, p, q, r);
    }
    const __m256d denominator = _mm256_set1_pd(1. - a1 - a2 - a3);
#pragma GCC unroll 4
    for (int j = 0; j < V; ++j)
    {
        const __m256d uplus = _mm256_div_pd(iplus[j], denominator), vplus = _mm256_div_pd(uplus, denominator),
                      unp = _mm256_sub_pd(p[j], uplus), unp1 = _mm256_sub_pd(q[j], uplus),
                      unp2 = _mm256_sub_pd(r[j], uplus);
        const __m256d w0 = triggsEnd(M, unp, unp1, unp2, vplus, sum),
                      w1 = triggsEnd(M + 3, unp, unp1, unp2, vplus, sum),
                      w2 = triggsEnd(M + 6, unp, unp1, unp2, vplus, sum);
        _mm_storeu_ps(last + 4 * j, _mm256_cvtpd_ps(w0));
        p[j] = w0;
        q[j] = w1;
        r[j] = w2;
    }
    i = n - 2;
    for (; i >= 2; i -= 3)
    {
        float* row = buffer + (size_t) i * step;
        scaledRecursionStep<V>(row, p, q, r, f1, f2, f3, sum);
        scaledRecursionStep<V>(row - step, r, p, q, f1, f2, f3, sum);
        scaledRecursionStep<V>(row - 2 * step, q, r, p, f1, f2, f3, sum);
    }
    if (i == 1)
    {
        scaledRecursionStep<V>(buffer + step, p, q, r, f1, f2, f3, sum);
        scaledRecursionStep<V>(buffer, r, p, q, f1, f2, f3, sum);
    }
    else if (i == 0)
        scaledRecursionStep<V>(buffer, p, q, r, f1, f2, f3, sum);
}
#endif

// The third-order filter with Triggs' end conditions over n samples of every
// lane (all lanes are computed; unused ones hold zeros).
template <int L, typename T>
VARN_VECTOR_CLONES void vanVlietLanesPlain(T* buffer, size_t step, int n, const VanVlietCoefficients& c,
                                           bool neumann)
{
    const double f1 = c.filter[1], f2 = c.filter[2], f3 = c.filter[3], sumsq = c.filter[0], sum = c.sum;
    const double a1 = f1, a2 = f2, a3 = f3;
    const double* M = c.M;
    double v1[L], v2[L], v3[L], iplus[L];
    T* last = buffer + (size_t) (n - 1) * step;
    for (int k = 0; k < L; ++k)
    {
        iplus[k] = neumann ? (double) last[k] : (double) (T) 0;
        v1[k] = v2[k] = v3[k] = neumann ? buffer[k] / sumsq : 0;
    }
    for (int i = 0; i < n; ++i)
        recursionRow<L>(buffer + (size_t) i * step, v1, v2, v3, f1, f2, f3, 1.0);
    for (int k = 0; k < L; ++k)
    {
        const double uplus = iplus[k] / (1. - a1 - a2 - a3), vplus = uplus / (1. - a1 - a2 - a3),
                     unp = v1[k] - uplus, unp1 = v2[k] - uplus, unp2 = v3[k] - uplus;
        const double w0 = (M[0] * unp + M[1] * unp1 + M[2] * unp2 + vplus) * sum;
        const double w1 = (M[3] * unp + M[4] * unp1 + M[5] * unp2 + vplus) * sum;
        const double w2 = (M[6] * unp + M[7] * unp1 + M[8] * unp2 + vplus) * sum;
        last[k] = (T) w0;
        v3[k] = w2;
        v2[k] = w1;
        v1[k] = w0;
    }
    for (int i = n - 2; i >= 0; --i)
        recursionRow<L>(buffer + (size_t) i * step, v1, v2, v3, f1, f2, f3, sum);
}

template <int L, typename T>
void vanVlietLanes(T* buffer, size_t step, int n, const VanVlietCoefficients& c, bool neumann)
{
#if VARN_RECURSION_AVX2
    if constexpr (std::is_same_v<T, float>)
    {
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2)
        {
            // Blocks of 16 lanes (8 for a narrow group): the outputs of a block fill the registers.
            constexpr int kBlock = L % 16 == 0 ? 16 : 8;
            static_assert(L % kBlock == 0, "lanes come in whole blocks");
            for (int k = 0; k < L; k += kBlock)
                vanVlietBlockAvx2<kBlock / 4>(buffer + k, step, n, c, neumann);
            return;
        }
    }
#endif
    vanVlietLanesPlain<L>(buffer, step, n, c, neumann);
}

// The second-order filter (below sigma 0.5); forward holds n x L doubles.
template <int L, typename T>
VARN_VECTOR_CLONES void dericheLanes(T* buffer, size_t step, int n, const DericheCoefficients& c, bool neumann,
                                     double* forward)
{
    double yb[L], yp[L], xp[L];
    for (int k = 0; k < L; ++k)
    {
        xp[k] = neumann ? (double) buffer[k] : (double) (T) 0;
        yb[k] = yp[k] = neumann ? (double) (c.coefp * (T) xp[k]) : 0;
    }
    for (int i = 0; i < n; ++i)
    {
        const T* row = buffer + (size_t) i * step;
        double* y = forward + (size_t) i * L;
        for (int k = 0; k < L; ++k)
        {
            const double xc = (double) row[k];
            const double yc = c.a0 * xc + c.a1 * xp[k] - c.b1 * yp[k] - c.b2 * yb[k];
            y[k] = yc;
            xp[k] = xc;
            yb[k] = yp[k];
            yp[k] = yc;
        }
    }
    double xn[L], xa[L], yn[L], ya[L];
    const T* end = buffer + (size_t) (n - 1) * step;
    for (int k = 0; k < L; ++k)
    {
        xn[k] = xa[k] = neumann ? (double) end[k] : (double) (T) 0;
        yn[k] = ya[k] = neumann ? (double) c.coefn * (T) xn[k] : 0;
    }
    for (int i = n - 1; i >= 0; --i)
    {
        T* row = buffer + (size_t) i * step;
        const double* y = forward + (size_t) i * L;
        for (int k = 0; k < L; ++k)
        {
            const double xc = (double) row[k];
            const double yc = c.a2 * xn[k] + c.a3 * xa[k] - c.b1 * yn[k] - c.b2 * ya[k];
            xa[k] = xn[k];
            xn[k] = xc;
            ya[k] = yn[k];
            yn[k] = yc;
            row[k] = (T) (y[k] + yc);
        }
    }
}

// The recursion of one axis: n samples `step` apart per line, by the filter
// of the sigma (none below 0.1).
struct AxisRecursion
{
    AxisRecursion(int samples, size_t sampleStep, float sigma, bool repeatEnds)
        : n(samples), step(sampleStep), neumann(repeatEnds)
    {
        const double nsigma = sigma, nnsigma = nsigma < 0.5f ? 0.5f : nsigma;
        skip = n <= 0 || nsigma < 0.1f;
        second = nsigma < 0.5f;
        vv = vanVlietCoefficients(nnsigma);
        dc = dericheCoefficients((float) nsigma);
    }

    // The L lanes of buffer (n x L samples).
    template <int L, typename T>
    void lanes(T* buffer, double* forward) const
    {
        if (second)
            dericheLanes<L>(buffer, L, n, dc, neumann, forward);
        else
            vanVlietLanes<L>(buffer, L, n, vv, neumann);
    }

    int n;
    size_t step;
    bool neumann, skip = true, second = false;
    VanVlietCoefficients vv {};
    DericheCoefficients dc {};
};

// What a band of an axis filters through: n x kWideLanes samples (and the
// forward pass of the second-order filter).
template <typename T>
struct LaneScratch
{
    explicit LaneScratch(const AxisRecursion& axis)
        : buffer((size_t) std::max(axis.n, 0) * kWideLanes),
          forward(axis.second ? (size_t) std::max(axis.n, 0) * kWideLanes : 0)
    {
    }
    std::vector<T> buffer;
    std::vector<double> forward;
};

// One group of count (at most L) neighbouring lines starting at base, lane k
// at k * laneStride: filtered where they are when they sit side by side in
// memory and fill the group, else through the scratch buffer.
template <int L, typename T>
void filterGroup(const AxisRecursion& axis, T* base, int count, size_t laneStride, LaneScratch<T>& scratch)
{
    const int n = axis.n;
    const size_t step = axis.step;
    double* forward = scratch.forward.data();
    if (laneStride == 1 && count == L)
    {
        if (axis.second)
            dericheLanes<L>(base, step, n, axis.dc, axis.neumann, forward);
        else
            vanVlietLanes<L>(base, step, n, axis.vv, axis.neumann);
        return;
    }
    T* buffer = scratch.buffer.data();
    if (count < L)
        std::fill(buffer, buffer + (size_t) n * L, (T) 0);
    // Each line is read and written in its own order, which suits lines whose samples lie together.
    for (int k = 0; k < count; ++k)
    {
        const T* line = base + (size_t) k * laneStride;
        for (int i = 0; i < n; ++i)
            buffer[(size_t) i * L + k] = line[(size_t) i * step];
    }
    axis.lanes<L>(buffer, forward);
    for (int k = 0; k < count; ++k)
    {
        T* line = base + (size_t) k * laneStride;
        for (int i = 0; i < n; ++i)
            line[(size_t) i * step] = buffer[(size_t) i * L + k];
    }
}

// Group j of `lines` neighbouring lines: wide groups first, then narrow ones.
struct LineGroups
{
    explicit LineGroups(int lines) : lines(lines), wide(lines / kWideLanes), count(wide + (lines - wide * kWideLanes + kLanes - 1) / kLanes) {}

    template <typename T>
    void filter(const AxisRecursion& axis, T* base, size_t laneStride, int j, LaneScratch<T>& scratch) const
    {
        if (j < wide)
        {
            filterGroup<kWideLanes>(axis, base + (size_t) j * kWideLanes * laneStride, kWideLanes, laneStride, scratch);
            return;
        }
        const int p0 = wide * kWideLanes + (j - wide) * kLanes;
        filterGroup<kLanes>(axis, base + (size_t) p0 * laneStride, std::min(kLanes, lines - p0), laneStride, scratch);
    }

    template <typename T>
    void filterAll(const AxisRecursion& axis, T* base, size_t laneStride, LaneScratch<T>& scratch) const
    {
        for (int j = 0; j < count; ++j)
            filter(axis, base, laneStride, j, scratch);
    }

    int lines, wide, count;
};

// One axis of a volume: `lines` lines per slab, line p of slab s starting at
// s * slabStride + p * laneStride, samples `step` apart; each slab in wide
// groups of neighbouring lines, then narrow ones, in bands. Every line is
// filtered alone, so the grouping changes no value.
template <typename T>
void filterAxis(T* data, int slabs, size_t slabStride, int lines, size_t laneStride, int n, size_t step, float sigma,
                bool neumann)
{
    const AxisRecursion axis(n, step, sigma, neumann);
    if (axis.skip || lines <= 0 || slabs <= 0)
        return;
    const LineGroups groups(lines);
    parallelRows(0, slabs * groups.count, (int64_t) n * kWideLanes * 8, [&](int first, int end) {
        LaneScratch<T> scratch(axis);
        for (int g = first; g < end; ++g)
            groups.filter(axis, data + (size_t) (g / groups.count) * slabStride, laneStride, g % groups.count, scratch);
    });
}

// The values axis of the bilateral grid over `cells` neighbouring cells of
// axis.n values in two planes, interleaved (value i of plane p of cell c at
// (c n + i) 2 + p): the two lines of neighbouring cells side by side in wide
// groups, each line filtered alone as filterAxis filters it.
void filterCellPairs(const AxisRecursion& axis, float* data, int cells, LaneScratch<float>& scratch)
{
    constexpr int kCells = kWideLanes / 2;
    const int n = axis.n;
    const size_t cellStride = 2 * (size_t) n;
    float* buffer = scratch.buffer.data();
    for (int c0 = 0; c0 < cells; c0 += kCells)
    {
        const int count = std::min(kCells, cells - c0);
        float* base = data + (size_t) c0 * cellStride;
        if (count < kCells)
            std::fill(buffer, buffer + (size_t) n * kWideLanes, 0.0f);
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < n; ++i)
                std::memcpy(buffer + (size_t) i * kWideLanes + 2 * (size_t) k, base + (size_t) k * cellStride + 2 * (size_t) i,
                            2 * sizeof(float));
        axis.lanes<kWideLanes>(buffer, scratch.forward.data());
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < n; ++i)
                std::memcpy(base + (size_t) k * cellStride + 2 * (size_t) i, buffer + (size_t) i * kWideLanes + 2 * (size_t) k,
                            2 * sizeof(float));
    }
}

// A sigma given as a negative percentage of the axis, as CImg reads it.
float axisSigma(float sigma, int size)
{
    return sigma >= 0 ? sigma : -sigma * size / 100;
}

template <typename T>
void blurAxes(T* data, int w, int h, int d, int planes, float sigmaX, float sigmaY, float sigmaZ, bool neumann)
{
    const size_t plane = (size_t) w * (size_t) h, volume = plane * (size_t) d;
    if (w > 1)
        filterAxis(data, 1, 0, h * d * planes, (size_t) w, w, 1, axisSigma(sigmaX, w), neumann);
    if (h > 1)
        filterAxis(data, d * planes, plane, w, 1, h, (size_t) w, axisSigma(sigmaY, h), neumann);
    if (d > 1)
        filterAxis(data, planes, volume, (int) plane, 1, d, plane, axisSigma(sigmaZ, d), neumann);
}

// The smallest and largest value, in bands.
template <typename T>
void minMax(const T* data, size_t count, T& low, T& high)
{
    const RowBands bands(0, (int) ((count + 4095) / 4096), 4096);
    std::vector<T> lows((size_t) bands.count(), data[0]), highs((size_t) bands.count(), data[0]);
    bands.run([&](int band, int first, int end) {
        T lo = data[(size_t) first * 4096], hi = lo;
        for (size_t i = (size_t) first * 4096, last = std::min(count, (size_t) end * 4096); i < last; ++i)
        {
            lo = data[i] < lo ? data[i] : lo;
            hi = data[i] > hi ? data[i] : hi;
        }
        lows[(size_t) band] = lo;
        highs[(size_t) band] = hi;
    });
    low = *std::min_element(lows.begin(), lows.end());
    high = *std::max_element(highs.begin(), highs.end());
}

// ---------------------------------------------------------------------------
// Bilinear and trilinear reads as CImg's _linear_atXY and _linear_atXYZ.

inline float cut(float v, int low, int high)
{
    return v < (float) low ? (float) low : (v > (float) high ? (float) high : v);
}

// Where a coordinate falls along one grid axis, as _linear_atXYZ finds it:
// the cell, the next cell (the same one at a whole position) and the fraction.
struct AxisTap
{
    size_t at, next;
    float d;
};

inline AxisTap axisTap(float f, int size, size_t stride)
{
    const float n = cut(f, 0, size - 1);
    const unsigned int i = (unsigned int) n;
    const float d = n - i;
    return { (size_t) i * stride, (size_t) (d > 0 ? i + 1 : i) * stride, d };
}

// The grid's value at taps (corners c.. and n.. along x, y, r in that order
// of letters) with the fractions dx, dy, dz, as _linear_atXYZ combines them.
// T is float, or a vector of floats: the same operations in the same order
// per lane. Always inlined, so a vector's passing convention never applies
// (the compiler names that at the end of the file, where it instantiates).
#pragma GCC diagnostic ignored "-Wpsabi"
template <typename T>
__attribute__((always_inline)) inline T trilinear(const T& Iccc, const T& Incc, const T& Icnc, const T& Innc,
                                                  const T& Iccn, const T& Incn, const T& Icnn, const T& Innn,
                                                  const T& dx, const T& dy, const T& dz)
{
    return Iccc +
           (Incc - Iccc + (Iccc + Innc - Icnc - Incc + (Iccn + Innn + Icnc + Incc - Icnn - Incn - Iccc - Innc) * dz) * dy +
            (Iccc + Incn - Iccn - Incc) * dz) *
               dx +
           (Icnc - Iccc + (Iccc + Icnn - Iccn - Icnc) * dz) * dy + (Iccn - Iccc) * dz;
}

// Where the pixels of one axis read the grid back: cell offsets and fractions.
struct SliceTaps
{
    std::vector<int32_t> at, next;
    std::vector<float> d;
    explicit SliceTaps(size_t n) : at(n), next(n), d(n) {}
    void set(size_t i, const AxisTap& tap)
    {
        at[i] = (int32_t) tap.at;
        next[i] = (int32_t) tap.next;
        d[i] = tap.d;
    }
};

// One row of the slicing: the sums over the weights at every pixel's taps
// (the row's own at yAt / yNext with fraction dy; a cell's weight is the
// float after its sum), truncated to bytes.
VARN_VECTOR_CLONES void sliceRow(const float* __restrict sums, const int32_t* __restrict xAt,
                                 const int32_t* __restrict xNext, const float* __restrict xD, int32_t yAt,
                                 int32_t yNext, float dy, const int32_t* __restrict rAt,
                                 const int32_t* __restrict rNext, const float* __restrict rD,
                                 const uint8_t* __restrict edges, uint8_t* __restrict out, int w)
{
    for (int x = 0; x < w; ++x)
    {
        const int v = edges[x];
        const int32_t ccc = xAt[x] + yAt + rAt[v], ncc = xNext[x] + yAt + rAt[v], cnc = xAt[x] + yNext + rAt[v],
                      nnc = xNext[x] + yNext + rAt[v], ccn = xAt[x] + yAt + rNext[v], ncn = xNext[x] + yAt + rNext[v],
                      cnn = xAt[x] + yNext + rNext[v], nnn = xNext[x] + yNext + rNext[v];
        const float dx = xD[x], dz = rD[v];
        const float* const g = sums + 1;
        const float value = trilinear(sums[ccc], sums[ncc], sums[cnc], sums[nnc], sums[ccn], sums[ncn], sums[cnn],
                                        sums[nnn], dx, dy, dz);
        const float weight =
            trilinear(g[ccc], g[ncc], g[cnc], g[nnc], g[ccn], g[ncn], g[cnn], g[nnn], dx, dy, dz);
        out[x] = (uint8_t) (int) (value / weight);
    }
}

// (GCC only: clang refuses the shared vector template outside an AVX2 function.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define VARN_SLICE_AVX2 1
using Floats8 = float __attribute__((vector_size(32)));

// Of eight pixels' corners at the given offsets: the sums and weights at the
// pixel's value and at the next value, each corner's four floats together.
struct CornerQuads
{
    Floats8 sum, weight, nextSum, nextWeight;
};

__attribute__((target("avx2"), always_inline)) inline CornerQuads cornerQuads(const float* sums,
                                                                               const int32_t* offsets)
{
    // Pixels k and k + 4 in the two halves of row k, then a 4 x 4 transpose in each half.
    __m256 rows[4];
    for (int k = 0; k < 4; ++k)
        rows[k] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(sums + offsets[k])),
                                       _mm_loadu_ps(sums + offsets[k + 4]), 1);
    const __m256 a0 = _mm256_unpacklo_ps(rows[0], rows[1]), a1 = _mm256_unpackhi_ps(rows[0], rows[1]),
                 a2 = _mm256_unpacklo_ps(rows[2], rows[3]), a3 = _mm256_unpackhi_ps(rows[2], rows[3]);
    return { (Floats8) _mm256_shuffle_ps(a0, a2, 0x44), (Floats8) _mm256_shuffle_ps(a0, a2, 0xEE),
             (Floats8) _mm256_shuffle_ps(a1, a3, 0x44), (Floats8) _mm256_shuffle_ps(a1, a3, 0xEE) };
}

// sliceRow eight pixels at a time; the remaining pixels through sliceRow
// itself. Each corner's next value is read from the value after it even at a
// whole value position (where sliceRow reads the value itself again): the
// fraction dz is then 0, every term with a next value is multiplied by it,
// and the result differs at most in the sign of a zero, which no byte shows.
// The grid holds spare floats after its last cell for that read.
__attribute__((target("avx2"))) void sliceRowAvx2(const float* __restrict sums, const int32_t* __restrict xAt,
                                                  const int32_t* __restrict xNext, const float* __restrict xD,
                                                  int32_t yAt, int32_t yNext, float dy,
                                                  const int32_t* __restrict rAt, const int32_t* __restrict rNext,
                                                  const float* __restrict rD, const uint8_t* __restrict edges,
                                                  uint8_t* __restrict out, int w)
{
    const Floats8 fy = (Floats8) _mm256_set1_ps(dy);
    alignas(32) int32_t truncated[8];
    alignas(32) int32_t cc[8], nc[8], cn[8], nn[8];
    int x = 0;
    for (; x + 8 <= w; x += 8)
    {
        alignas(32) float dz[8];
        for (int k = 0; k < 8; ++k)
        {
            const int v = edges[x + k];
            const int32_t r = rAt[v];
            dz[k] = rD[v];
            cc[k] = xAt[x + k] + yAt + r;
            nc[k] = xNext[x + k] + yAt + r;
            cn[k] = xAt[x + k] + yNext + r;
            nn[k] = xNext[x + k] + yNext + r;
        }
        const Floats8 fx = (Floats8) _mm256_loadu_ps(xD + x), fz = (Floats8) _mm256_load_ps(dz);
        const CornerQuads Icc = cornerQuads(sums, cc), Inc = cornerQuads(sums, nc), Icn = cornerQuads(sums, cn),
                          Inn = cornerQuads(sums, nn);
        const Floats8 value = trilinear<Floats8>(Icc.sum, Inc.sum, Icn.sum, Inn.sum, Icc.nextSum, Inc.nextSum,
                                                 Icn.nextSum, Inn.nextSum, fx, fy, fz);
        const Floats8 weight = trilinear<Floats8>(Icc.weight, Inc.weight, Icn.weight, Inn.weight, Icc.nextWeight,
                                                  Inc.nextWeight, Icn.nextWeight, Inn.nextWeight, fx, fy, fz);
        _mm256_store_si256(reinterpret_cast<__m256i*>(truncated), _mm256_cvttps_epi32((__m256) (value / weight)));
        for (int k = 0; k < 8; ++k)
            out[x + k] = (uint8_t) truncated[k];
    }
    if (x < w)
        sliceRow(sums, xAt + x, xNext + x, xD + x, yAt, yNext, dy, rAt, rNext, rD, edges + x, out + x, w - x);
}
#endif

inline float roundHalfUp(float v)
{
    return std::floor(v + 0.5f);
}
}

void blurVolume(float* data, int w, int h, int d, int planes, float sigmaX, float sigmaY, float sigmaZ, bool neumann)
{
    if (data == nullptr || w <= 0 || h <= 0 || d <= 0 || planes <= 0)
        return;
    blurAxes(data, w, h, d, planes, sigmaX, sigmaY, sigmaZ, neumann);
}

void diffusionTensors(float* image, int w, int h, int planes, float alpha, float sigma, float* out)
{
    if (image == nullptr || out == nullptr || w <= 0 || h <= 0 || planes <= 0)
        return;
    const size_t plane = (size_t) w * (size_t) h, count = plane * (size_t) planes;
    const float sharpness = 0.0f, anisotropy = 1.0f;
    const float nsharpness = std::max(sharpness, 1e-5f), power1 = 1 * nsharpness,
                power2 = power1 / (1e-7f + 1 - anisotropy);

    const float nalpha = alpha >= 0 ? alpha : -alpha * std::max(w, h) / 100;
    blurAxes(image, w, h, 1, planes, nalpha, nalpha, nalpha, true);
    // normalize(0, 255).
    float m, M;
    minMax(image, count, m, M);
    if (m == M)
        std::fill(image, image + count, 0.0f);
    else if (m != 0.0f || M != 255.0f)
    {
        const float fm = m, fM = M, a = 0.0f, b = 255.0f;
        parallelSpans(count, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                image[i] = (image[i] - fm) / (fM - fm) * (b - a) + a;
        });
    }

    // Structure tensors from central differences (edges repeated), summed over the planes.
    float* xx = out;
    float* xy = out + plane;
    float* yy = out + 2 * plane;
    parallelRows(0, h, (int64_t) w * planes * 8, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            const int py = y > 0 ? y - 1 : 0, ny = y + 1 < h ? y + 1 : h - 1;
            for (int x = 0; x < w; ++x)
            {
                const int px = x > 0 ? x - 1 : 0, nx = x + 1 < w ? x + 1 : w - 1;
                float sxx = 0, sxy = 0, syy = 0;
                for (int c = 0; c < planes; ++c)
                {
                    const float* p = image + (size_t) c * plane;
                    const float ix = (p[(size_t) y * w + nx] - p[(size_t) y * w + px]) / 2;
                    const float iy = (p[(size_t) ny * w + x] - p[(size_t) py * w + x]) / 2;
                    sxx += ix * ix;
                    sxy += ix * iy;
                    syy += iy * iy;
                }
                const size_t i = (size_t) y * w + x;
                xx[i] = sxx;
                xy[i] = sxy;
                yy[i] = syy;
            }
        }
    });
    const float nsigma = sigma >= 0 ? sigma : -sigma * std::max(w, h) / 100;
    blurAxes(out, w, h, 1, 3, nsigma, nsigma, nsigma, true);

    // The eigen decomposition of every tensor and its diffusion tensor.
    parallelSpans(plane, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const double a = xx[i], b = xy[i], c = xy[i], d = yy[i], e = a + d,
                         f = std::sqrt(std::max(e * e - 4 * (a * d - b * c), 0.0)), l1 = 0.5 * (e - f),
                         l2 = 0.5 * (e + f), n = std::sqrt((l2 - a) * (l2 - a) + b * b);
            const float val0 = (float) l2, val1 = (float) l1;
            float vec0, vec2;
            if (n > 0)
            {
                vec0 = (float) (b / n);
                vec2 = (float) ((l2 - a) / n);
            }
            else
            {
                vec0 = 1;
                vec2 = 0;
            }
            const float vec1 = -vec2, vec3 = vec0;
            const float _l1 = val1, _l2 = val0, L1 = _l1 > 0 ? _l1 : 0, L2 = _l2 > 0 ? _l2 : 0, ux = vec1, uy = vec3,
                        vx = vec0, vy = vec2, n1 = (float) std::pow(1 + L1 + L2, -power1),
                        n2 = (float) std::pow(1 + L1 + L2, -power2);
            xx[i] = n1 * ux * ux + n2 * vx * vx;
            xy[i] = n1 * ux * uy + n2 * vx * vy;
            yy[i] = n1 * uy * uy + n2 * vy * vy;
        }
    });
}

void bilateralGrid(uint8_t* image, int w, int h, int planes, float sigma, float sigmaR, float samplingX,
                   float samplingY, float samplingR)
{
    if (image == nullptr || w <= 0 || h <= 0 || planes <= 0 || !sigma)
        return;
    const size_t plane = (size_t) w * (size_t) h;
    const std::vector<uint8_t> guide(image, image + plane * (size_t) planes);
    uint8_t edgeMin, edgeMax;
    minMax(guide.data(), guide.size(), edgeMin, edgeMax);
    if (edgeMin == edgeMax)
    {
        // A flat image takes the plain blur, one axis at a time through floats.
        std::vector<float> work(guide.size());
        auto axis = [&](bool horizontal) {
            std::copy(image, image + work.size(), work.begin());
            if (horizontal)
                filterAxis(work.data(), 1, 0, h * planes, (size_t) w, w, 1, sigma, true);
            else
                filterAxis(work.data(), planes, plane, w, 1, h, (size_t) w, sigma, true);
            for (size_t i = 0; i < work.size(); ++i)
                image[i] = (uint8_t) (int) work[i];
        };
        // Below sigma 0.5 the second-order filter runs on the bytes themselves.
        auto byteAxis = [&](bool horizontal) {
            if (horizontal)
                filterAxis(image, 1, 0, h * planes, (size_t) w, w, 1, sigma, true);
            else
                filterAxis(image, planes, plane, w, 1, h, (size_t) w, sigma, true);
        };
        const bool second = (double) sigma < 0.5f;
        if (w > 1)
            second ? byteAxis(true) : axis(true);
        if (h > 1)
            second ? byteAxis(false) : axis(false);
        return;
    }
    const float edgeDelta = (float) (edgeMax - edgeMin),
                sigmaRange = sigmaR >= 0 ? sigmaR : -sigmaR * edgeDelta / 100,
                sx = samplingX ? samplingX : std::max(sigma, 1.f), sy = samplingY ? samplingY : std::max(sigma, 1.f),
                sr = samplingR ? samplingR : std::max(sigmaRange, edgeDelta / 256),
                derivedX = sigma / sx, derivedY = sigma / sy, derivedR = sigmaRange / sr;
    const int padX = (int) (2 * derivedX) + 1, padY = (int) (2 * derivedY) + 1, padR = (int) (2 * derivedR) + 1;
    const unsigned int bx = (unsigned int) ((unsigned int) (w - 1) / sx + 1 + 2 * padX),
                       by = (unsigned int) ((unsigned int) (h - 1) / sy + 1 + 2 * padY),
                       br = (unsigned int) (edgeDelta / sr + 1 + 2 * padR);
    // Cell (x, y, r) of plane p (sums, then weights) at ((y * bx + x) * br + r) * 2 + p:
    // a cell's sum and weight and those of the next value lie together, which
    // the slicing reads at once (sliceRowAvx2 reads past the last cell).
    const size_t column = 2 * (size_t) br, gridRow = column * bx, spare = 4;
    // Every grid row is cleared where it is made.
    const std::unique_ptr<float[]> grid(new float[gridRow * by + spare]);
    float* const sums = grid.get();
    std::fill(sums + gridRow * by, sums + gridRow * by + spare, 0.0f);

    // Grid cells of every column, row and value, and where they read the grid back.
    std::vector<size_t> cellX((size_t) w);
    std::vector<int> cellY((size_t) h);
    SliceTaps sliceX((size_t) w);
    std::vector<AxisTap> sliceY((size_t) h);
    for (int x = 0; x < w; ++x)
    {
        cellX[(size_t) x] = (size_t) ((int) roundHalfUp(x / sx) + padX) * column;
        sliceX.set((size_t) x, axisTap(x / sx + padX, (int) bx, column));
    }
    for (int y = 0; y < h; ++y)
    {
        cellY[(size_t) y] = (int) roundHalfUp(y / sy) + padY;
        sliceY[(size_t) y] = axisTap(y / sy + padY, (int) by, gridRow);
    }
    int cellR[256];
    SliceTaps sliceR(256);
    for (int v = 0; v < 256; ++v)
    {
        const float edge = (float) v;
        cellR[v] = 2 * ((int) roundHalfUp((edge - edgeMin) / sr) + padR);
        sliceR.set((size_t) v, axisTap((edge - edgeMin) / sr + padR, (int) br, 2));
    }

#if VARN_SLICE_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const auto slice = avx2 ? sliceRowAvx2 : sliceRow;
#else
    const auto slice = sliceRow;
#endif
    // Along x and y with the edges repeated, along the values with zeros beyond.
    const AxisRecursion alongX(bx > 1 ? (int) bx : 0, column, axisSigma(derivedX, (int) bx), true);
    const AxisRecursion alongY(by > 1 ? (int) by : 0, gridRow, axisSigma(derivedY, (int) by), true);
    const AxisRecursion alongR(br > 1 ? (int) br : 0, 2, axisSigma(derivedR, (int) br), false);
    const LineGroups columnLines((int) column);
    // Blocks of a few hundred lanes, whose columns stay in the cache between the two axes.
    const int blockCells = std::max(1, (int) ((256 + column - 1) / column));
    const int blocks = ((int) bx + blockCells - 1) / blockCells;
    for (int c = 0; c < planes; ++c)
    {
        uint8_t* values = image + (size_t) c * plane;
        const uint8_t* edges = guide.data() + (size_t) c * plane;
        // Each band clears and takes whole grid rows, and adds its pixels in
        // scan order, so every cell sums its pixels in the order of one pass;
        // then it filters its rows along x.
        parallelRows(0, (int) by, (int64_t) w * std::max(1, (int) sy) * 2 + (int64_t) gridRow * 2, [&](int g0, int g1) {
            std::fill(sums + (size_t) g0 * gridRow, sums + (size_t) g1 * gridRow, 0.0f);
            const int y0 = (int) (std::lower_bound(cellY.begin(), cellY.end(), g0) - cellY.begin());
            const int y1 = (int) (std::lower_bound(cellY.begin(), cellY.end(), g1) - cellY.begin());
            for (int y = y0; y < y1; ++y)
            {
                float* const row = sums + (size_t) cellY[(size_t) y] * gridRow;
                const uint8_t* const v = values + (size_t) y * w;
                const uint8_t* const e = edges + (size_t) y * w;
                for (int x = 0; x < w; ++x)
                {
                    float* const cell = row + cellX[(size_t) x] + (size_t) cellR[e[x]];
                    cell[0] += (float) v[x];
                    cell[1] += 1;
                }
            }
            if (alongX.skip)
                return;
            LaneScratch<float> scratch(alongX);
            for (int g = g0; g < g1; ++g)
                columnLines.filterAll(alongX, sums + (size_t) g * gridRow, 1, scratch);
        });
        // Blocks of neighbouring cell columns along y, then along the values
        // while the block is at hand.
        parallelRows(0, blocks, (int64_t) by * blockCells * (int64_t) column * 4, [&](int b0, int b1) {
            LaneScratch<float> yScratch(alongY), rScratch(alongR);
            for (int b = b0; b < b1; ++b)
            {
                const int x0 = b * blockCells, cells = std::min(blockCells, (int) bx - x0);
                float* const block = sums + (size_t) x0 * column;
                if (!alongY.skip)
                    LineGroups(cells * (int) column).filterAll(alongY, block, 1, yScratch);
                if (!alongR.skip)
                    for (int y = 0; y < (int) by; ++y)
                        filterCellPairs(alongR, block + (size_t) y * gridRow, cells, rScratch);
            }
        });
        parallelRows(0, h, (int64_t) w * 32, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
            {
                const AxisTap& Y = sliceY[(size_t) y];
                slice(sums, sliceX.at.data(), sliceX.next.data(), sliceX.d.data(), (int32_t) Y.at,
                         (int32_t) Y.next, Y.d, sliceR.at.data(), sliceR.next.data(), sliceR.d.data(),
                         edges + (size_t) y * w, values + (size_t) y * w, w);
            }
        });
    }
}

namespace
{
// Whether every pixel within reach (a square of side 2 reach + 1, clipped to
// the image) has the pixel's own value, in every plane.
std::vector<uint8_t> flatWithinReach(const uint8_t* image, int w, int h, int planes, int reach)
{
    const size_t plane = (size_t) w * (size_t) h;
    std::vector<uint8_t> flat(plane, 1), across(plane);
    const uint8_t cap = (uint8_t) std::min(reach, 255);
    for (int c = 0; c < planes; ++c)
    {
        const uint8_t* values = image + (size_t) c * plane;
        // Rows: equal neighbours to the left and right, counted up to the reach.
        parallelRows(0, h, (int64_t) w * 4, [&](int y0, int y1) {
            std::vector<uint8_t> left((size_t) w), right((size_t) w);
            for (int y = y0; y < y1; ++y)
            {
                const uint8_t* p = values + (size_t) y * w;
                uint8_t* out = across.data() + (size_t) y * w;
                left[0] = 0;
                for (int x = 1; x < w; ++x)
                    left[(size_t) x] = p[x] == p[x - 1] ? (uint8_t) std::min<int>(left[(size_t) x - 1] + 1, cap) : 0;
                right[(size_t) w - 1] = 0;
                for (int x = w - 2; x >= 0; --x)
                    right[(size_t) x] = p[x] == p[x + 1] ? (uint8_t) std::min<int>(right[(size_t) x + 1] + 1, cap) : 0;
                for (int x = 0; x < w; ++x)
                    out[x] = left[(size_t) x] >= std::min(reach, x) && right[(size_t) x] >= std::min(reach, w - 1 - x);
            }
        });
        // Columns: rows above and below whose whole span is flat at the same value.
        parallelRows(0, w, (int64_t) h * 4, [&](int x0, int x1) {
            const int n = x1 - x0;
            std::vector<uint8_t> up((size_t) n * (size_t) h), down((size_t) n);
            for (int y = 0; y < h; ++y)
            {
                const uint8_t* p = values + (size_t) y * w + x0;
                const uint8_t* a = across.data() + (size_t) y * w + x0;
                uint8_t* u = up.data() + (size_t) y * n;
                for (int i = 0; i < n; ++i)
                    u[i] = y > 0 && a[i] && a[i - w] && p[i] == p[i - w] ? (uint8_t) std::min<int>(u[i - n] + 1, cap)
                                                                         : 0;
            }
            for (int y = h - 1; y >= 0; --y)
            {
                const uint8_t* p = values + (size_t) y * w + x0;
                const uint8_t* a = across.data() + (size_t) y * w + x0;
                const uint8_t* u = up.data() + (size_t) y * n;
                uint8_t* f = flat.data() + (size_t) y * w + x0;
                for (int i = 0; i < n; ++i)
                {
                    down[(size_t) i] = y < h - 1 && a[i] && a[i + w] && p[i] == p[i + w]
                                         ? (uint8_t) std::min<int>(down[(size_t) i] + 1, cap)
                                         : 0;
                    f[i] = f[i] && a[i] && u[i] >= std::min(reach, y) && down[(size_t) i] >= std::min(reach, h - 1 - y);
                }
            }
        });
    }
    return flat;
}

// The farthest a streamline of the blur reaches from its pixel, in whole
// pixels with a margin for rounding, or -1 when it is not bounded: the walk
// length is at most precision x |G v| x sqrt(2 amplitude) and every step is at
// most dl long.
int streamlineReach(const float* ga, const float* gb, const float* gc, int w, int h, float sqrt2amplitude, float dl,
                    float gaussPrecision)
{
    std::vector<double> rows((size_t) h, 0.0);
    parallelRows(0, h, (int64_t) w * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            double most = 0.0;
            for (size_t i = (size_t) y * w, end = i + (size_t) w; i < end; ++i)
            {
                const double a = ga[i], b = gb[i], c = gc[i];
                // The largest eigenvalue's size bounds |G v| for unit v.
                const double norm = std::fabs(a + c) * 0.5 + std::sqrt((a - c) * (a - c) * 0.25 + b * b);
                most = norm > most ? norm : most;
            }
            rows[(size_t) y] = most;
        }
    });
    const double norm = *std::max_element(rows.begin(), rows.end());
    const double length = (double) gaussPrecision * (norm * 1.001 + 1e-4) * (double) sqrt2amplitude * 1.001;
    if (!(dl > 0) || !(length < 4096.0))
        return -1;
    const double steps = std::floor(length / (double) dl) + 2.0;
    return (int) std::ceil(steps * (double) dl * 1.001) + 2;
}
}

void lineIntegralBlur(uint8_t* image, int w, int h, int planes, const float* field, float amplitude, float dl,
                      float da, float gaussPrecision)
{
    if (image == nullptr || field == nullptr || w <= 0 || h <= 0 || planes <= 0 || dl < 0 || !(da > 0))
        return;
    const size_t plane = (size_t) w * (size_t) h;
    const float namplitude = amplitude >= 0 ? amplitude : -amplitude * std::max(w, h) / 100;
    uint8_t valMin, valMax;
    minMax(image, plane * (size_t) planes, valMin, valMax);
    const float sqrt2amplitude = (float) std::sqrt(2 * namplitude);
    const int dx1 = w - 1, dy1 = h - 1;
    std::vector<float> result(plane * (size_t) planes, 0.0f), directions(3 * plane);
    // Each pixel's step, x and y side by side, then its field length.
    float* W01 = directions.data();
    float* W2 = W01 + 2 * plane;
    const float* ga = field;
    const float* gb = field + plane;
    const float* gc = field + 2 * plane;
    // Where every pixel within reach has one value, every streamline averages
    // that value exactly: such pixels keep it and are not walked.
    const int reach = streamlineReach(ga, gb, gc, w, h, sqrt2amplitude, dl, gaussPrecision);
    const std::vector<uint8_t> flat =
        reach >= 0 && reach < std::max(w, h) ? flatWithinReach(image, w, h, planes, reach) : std::vector<uint8_t>(plane, 0);
    int N = 0;
    const float start = (float) ((double) 360.f - (double) da * std::floor((double) 360.f / (double) da)) / 2.f;
    for (float theta = start; theta < 360; (theta += da), ++N)
    {
        const float thetar = (float) (theta * 3.14159265358979323846 / 180), vx = (float) (std::cos(thetar)),
                    vy = (float) (std::sin(thetar));
        parallelSpans(plane, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
            {
                const float a = ga[i], b = gb[i], c = gc[i];
                const float u = (float) (a * vx + b * vy), v = (float) (b * vx + c * vy),
                            n = std::max(1e-5f, std::sqrt(u * u + v * v)), dln = dl / n;
                W01[2 * i] = u * dln;
                W01[2 * i + 1] = v * dln;
                W2[i] = n;
            }
        });
        parallelRows(0, h, (int64_t) w * 16, [&](int y0, int y1) {
            std::vector<float> val((size_t) planes);
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const size_t at = (size_t) y * w + x;
                    if (flat[at])
                    {
                        for (int c = 0; c < planes; ++c)
                            result[at + (size_t) c * plane] += (float) image[at + (size_t) c * plane];
                        continue;
                    }
                    const float n = W2[at], fsigma = (float) (n * sqrt2amplitude), length = gaussPrecision * fsigma;
                    float S = 0, X = (float) x, Y = (float) y;
                    if (planes == 1)
                    {
                        float sum = 0;
                        for (float l = 0; l < length && X >= 0 && X <= dx1 && Y >= 0 && Y <= dy1; l += dl)
                        {
                            const int cx = (int) (X + 0.5f), cy = (int) (Y + 0.5f);
                            const size_t here = (size_t) cy * w + cx;
                            const float u = W01[2 * here], v = W01[2 * here + 1];
                            sum += (float) image[here];
                            ++S;
                            X += u;
                            Y += v;
                        }
                        result[at] += S > 0 ? sum / S : (float) image[at];
                        continue;
                    }
                    std::fill(val.begin(), val.end(), 0.0f);
                    for (float l = 0; l < length && X >= 0 && X <= dx1 && Y >= 0 && Y <= dy1; l += dl)
                    {
                        const int cx = (int) (X + 0.5f), cy = (int) (Y + 0.5f);
                        const size_t here = (size_t) cy * w + cx;
                        const float u = W01[2 * here], v = W01[2 * here + 1];
                        for (int c = 0; c < planes; ++c)
                            val[(size_t) c] += (float) image[here + (size_t) c * plane];
                        ++S;
                        X += u;
                        Y += v;
                    }
                    if (S > 0)
                        for (int c = 0; c < planes; ++c)
                            result[at + (size_t) c * plane] += val[(size_t) c] / S;
                    else
                        for (int c = 0; c < planes; ++c)
                            result[at + (size_t) c * plane] += (float) image[at + (size_t) c * plane];
                }
        });
    }
    parallelSpans(plane * (size_t) planes, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const float v = result[i] / N;
            image[i] = v < valMin ? valMin : (v > valMax ? valMax : (uint8_t) v);
        }
    });
}
}
