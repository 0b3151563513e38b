/*
 * Blurs a lightness plane twice, narrowly and widely, and turns the ratio of the two blurs at each
 * pixel into ink or paper. Both public entry points build a private byte plane and hand it to
 * inkLines, which runs the two blurs, gathers histograms of the ratios, derives a dark and a light
 * span from them and then writes the destination. Each blur filters columns, transposes, filters
 * columns again and transposes back, so one column routine serves both directions. The histograms
 * must be complete before any output row is written, because every pixel is scaled by the spans
 * taken from them.
 */
#include "imaging/InkLines.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlurSupport.h"
#include "imaging/ColorSpaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Its square root, about 3.329, divides the blur widths in inkLines to give sigmas: a width of 6
// becomes a sigma of about 1.80.
constexpr double kSigmaDivisor = 11.082527090316852;

// Coefficients for one sigma, computed once per plane and then only read, so all bands can share
// them. The causal pass uses n, d and e; the anti-causal pass uses m, dCopy and f.
struct DericheFilter
{
    explicit DericheFilter(double sigma)
    {
        dericheGaussianCoefficients(n, m, d, dCopy, e, f, sigma);
    }

    double n[5], m[5], d[5], dCopy[5], e[5], f[5];
};

// Clamps before the cast, since converting an out-of-range double to an integer is undefined. The
// fraction is dropped, not rounded: 254.9 gives 254.
inline uint8_t toByte(double v)
{
    return (uint8_t) (int) std::min(std::max(v, 0.0), 255.0);
}

// Columns filtered together, and also the row stride of the work buffers. A plane 40 wide makes
// strips of 16, 16 and 8 columns.
constexpr int kStrip = 16;

// out = (c0 p0 + c1 p1 + c2 p2 + c3 p3) - (e1 q1 + e2 q2 + e3 q3 + e4 q4), element by element.
VARN_VECTOR_CLONES void recursionStep(double* __restrict out, const double* __restrict p0, const double* __restrict p1,
                   const double* __restrict p2, const double* __restrict p3, const double* __restrict q1,
                   const double* __restrict q2, const double* __restrict q3, const double* __restrict q4,
                   const double* c, const double* e, int count)
{
    // The feedback weights start at index 1, as e[0] is not part of the recursion. The output row
    // must not overlap any input row, because the pointers are declared __restrict.
    const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
    const double e1 = e[1], e2 = e[2], e3 = e[3], e4 = e[4];
    for (int k = 0; k < count; ++k)
    {
        const double numerator = c0 * p0[k] + c1 * p1[k] + c2 * p2[k] + c3 * p3[k];
        const double feedback = e1 * q1[k] + e2 * q2[k] + e3 * q3[k] + e4 * q4[k];
        out[k] = numerator - feedback;
    }
}

VARN_VECTOR_CLONES void sumToBytes(uint8_t* __restrict out, const double* __restrict a, const double* __restrict b, int count)
{
    for (int k = 0; k < count; ++k)
        out[k] = toByte(a[k] + b[k]);
}

// Filters every column of a byte plane, kStrip columns side by side so that
// the recursions vectorise across columns; each column's arithmetic is the
// plain one-line recursion. Samples beyond the ends repeat the end samples,
// and missing outputs take the steady response to that constant edge.
VARN_VECTOR_CLONES void filterColumnStrips(const DericheFilter& c, uint8_t* plane, int w, int h,
                                                                          int firstStrip, int endStrip,
                                                                          std::vector<double>& work)
{
    if (w <= 0 || h <= 0)
        return;
    // Sized for full strips even when the last one is narrower, so row i always starts at i x
    // kStrip. The buffer is reused from strip to strip, so it may still hold the previous strip's
    // values.
    work.resize((size_t) h * kStrip * 2 + (size_t) 5 * kStrip);
    double* in = work.data();                       // h rows of kStrip samples
    double* forward = in + (size_t) h * kStrip;     // h rows of causal results
    double* backward = forward + (size_t) h * kStrip; // 5 rows, ring by row index

    const double n0 = c.n[0], n1 = c.n[1], n2 = c.n[2], n3 = c.n[3];
    const double m1 = c.m[1], m2 = c.m[2], m3 = c.m[3], m4 = c.m[4];

    for (int x0 = firstStrip * kStrip; x0 < std::min(w, endStrip * kStrip); x0 += kStrip)
    {
        const int s = std::min(kStrip, w - x0);
        for (int i = 0; i < h; ++i)
        {
            // The samples are copied out first because the anti-causal pass overwrites the plane
            // while it still needs the original values of later rows.
            const uint8_t* row = plane + (size_t) i * w + x0;
            double* out = in + (size_t) i * kStrip;
            for (int k = 0; k < s; ++k)
                out[k] = row[k];
        }
        const double* first = in;
        const double* last = in + (size_t) (h - 1) * kStrip;

        // Causal pass.
        for (int i = 0; i < h; ++i)
        {
            const double* x0r = in + (size_t) i * kStrip;
            // Clamping the row index to 0 repeats the first sample above the top edge, which also
            // covers planes with fewer than four rows.
            const double* x1r = in + (size_t) std::max(i - 1, 0) * kStrip;
            const double* x2r = in + (size_t) std::max(i - 2, 0) * kStrip;
            const double* x3r = in + (size_t) std::max(i - 3, 0) * kStrip;
            double* y = forward + (size_t) i * kStrip;
            // From row 4 on, all four earlier outputs exist and the vectorised step applies; rows
            // 0 to 3 need the edge terms.
            if (i >= 4)
            {
                recursionStep(y, x0r, x1r, x2r, x3r, y - kStrip, y - 2 * kStrip, y - 3 * kStrip, y - 4 * kStrip, c.n,
                              c.d, s);
            }
            else
            {
                for (int k = 0; k < s; ++k)
                {
                    const double numerator = n0 * x0r[k] + n1 * x1r[k] + n2 * x2r[k] + n3 * x3r[k];
                    double feedback = 0.0;
                    // Outputs before row 0 are replaced by e[j] times the first sample, which
                    // already includes the factor d[j]. At i = 1, j = 1 reads row 0 of forward and
                    // j = 2 to 4 use the edge term.
                    for (int j = 1; j <= 4; ++j)
                        feedback += i - j >= 0 ? c.d[j] * forward[(size_t) (i - j) * kStrip + k] : c.e[j] * first[k];
                    y[k] = numerator - feedback;
                }
            }
        }

        // Anti-causal pass, summed with the causal one into the plane.
        for (int i = h - 1; i >= 0; --i)
        {
            const double* x1r = in + (size_t) std::min(i + 1, h - 1) * kStrip;
            const double* x2r = in + (size_t) std::min(i + 2, h - 1) * kStrip;
            const double* x3r = in + (size_t) std::min(i + 3, h - 1) * kStrip;
            const double* x4r = in + (size_t) std::min(i + 4, h - 1) * kStrip;
            // Only four later outputs are needed, so five rows suffice: row i takes over the slot
            // of row i + 5, which is no longer read, and the five pointers never coincide.
            double* y = backward + (size_t) (i % 5) * kStrip;
            const double* y1 = backward + (size_t) ((i + 1) % 5) * kStrip;
            const double* y2 = backward + (size_t) ((i + 2) % 5) * kStrip;
            const double* y3 = backward + (size_t) ((i + 3) % 5) * kStrip;
            const double* y4 = backward + (size_t) ((i + 4) % 5) * kStrip;
            const double* f = forward + (size_t) i * kStrip;
            uint8_t* row = plane + (size_t) i * w + x0;
            if (i + 4 < h)
            {
                // Passing m + 1 lines up m[1] to m[4] with the samples at i + 1 to i + 4. The
                // current sample is left out here because the causal pass has already counted it.
                recursionStep(y, x1r, x2r, x3r, x4r, y1, y2, y3, y4, c.m + 1, c.dCopy, s);
            }
            else
            {
                for (int k = 0; k < s; ++k)
                {
                    const double numerator = m1 * x1r[k] + m2 * x2r[k] + m3 * x3r[k] + m4 * x4r[k];
                    double feedback = 0.0;
                    const double* ys[5] = { nullptr, y1, y2, y3, y4 };
                    // Near the bottom, ring rows for i + j >= h have not been written for this
                    // strip, so the constant-edge term stands in for them. At i = h - 1 all four
                    // terms come from f.
                    for (int j = 1; j <= 4; ++j)
                        feedback += i + j < h ? c.dCopy[j] * ys[j][k] : c.f[j] * last[k];
                    y[k] = numerator - feedback;
                }
            }
            sumToBytes(row, f, y, s);
        }
    }
}

// Strips of kStrip columns are independent of one another: bands of strips.
void filterColumns(const DericheFilter& c, uint8_t* plane, int w, int h)
{
    // Rounds up so that a partial last strip is included. Bands write disjoint columns of the
    // plane, and each has its own work buffer.
    const int strips = (w + kStrip - 1) / kStrip;
    parallelRows(0, strips, (int64_t) h * kStrip * 16, [&](int first, int end) {
        std::vector<double> work;
        filterColumnStrips(c, plane, w, h, first, end, work);
    });
}

// Pixel (x, y) lands at x * h + y, so the result is h wide and w high, and a second call with w
// and h swapped undoes it. Working in 32 x 32 blocks keeps both the reads and the writes local in
// memory. Source and destination must be different buffers.
void transposePlane(const uint8_t* source, uint8_t* destination, int w, int h)
{
    constexpr int block = 32;
    const int blockRows = (h + block - 1) / block;
    parallelRows(0, blockRows, (int64_t) w * block, [&](int firstBlock, int endBlock) {
        for (int y0 = firstBlock * block; y0 < std::min(h, endBlock * block); y0 += block)
            for (int x0 = 0; x0 < w; x0 += block)
            {
                const int y1 = std::min(y0 + block, h), x1 = std::min(x0 + block, w);
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        destination[(size_t) x * h + y] = source[(size_t) y * w + x];
            }
    });
}

// Columns first, then rows (through a transposed copy).
void blurPlane(const DericheFilter& filter, uint8_t* plane, int w, int h, std::vector<uint8_t>& transposed)
{
    transposed.resize((size_t) w * (size_t) h);
    filterColumns(filter, plane, w, h);
    transposePlane(plane, transposed.data(), w, h);
    filterColumns(filter, transposed.data(), h, w);
    transposePlane(transposed.data(), plane, h, w);
}

void blurPlanes(std::vector<uint8_t>& fine, std::vector<uint8_t>& coarse, int w, int h, double fineSigma,
                double coarseSigma)
{
    // Two planes apart: side by side.
    std::vector<uint8_t> fineTransposed, coarseTransposed;
    // Each job has its own transpose buffer, and the two planes must be separate vectors, since
    // both are overwritten in place.
    runIndependentJobs({ [&] { blurPlane(DericheFilter(fineSigma), fine.data(), w, h, fineTransposed); },
                         [&] { blurPlane(DericheFilter(coarseSigma), coarse.data(), w, h, coarseTransposed); } });
}

// First histogram index at which the running count exceeds share of the total.
int shareIndex(const std::vector<uint64_t>& histogram, uint64_t total, double share)
{
    // The comparison is strict: for counts 2, 1, 1 and a share of 0.5 the limit is 2, so index 0
    // does not pass and index 1 is returned. With a share of 1 or more no count can exceed the
    // limit and the result is -1.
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
    // The wide plane has to be copied before blurring, as the fine blur replaces the lightness it
    // starts from.
    std::vector<uint8_t>& fine = lightness;
    std::vector<uint8_t> wide(lightness);

    // More detail narrows the fine blur until t reaches its floor of 1: detail 0.5 gives t = 5 and
    // sigma 6 / 3.329, about 1.80, while values above 0.9 stay at about 0.60. The sign of coarse
    // is ignored, and the added 1 keeps its sigma above zero.
    const double t = std::max(1.0, (1.0 - (double) detail) * 10.0);
    const double root = std::sqrt(kSigmaDivisor);
    blurPlanes(fine, wide, w, h, (t + 1.0) / root, (std::fabs((double) coarse) + 1.0) / root);

    // Ratios below 0.75 and from 0.75 up to 2, counted by trunc(ratio x 1000).
    // Counted per band, then added up in band order.
    std::vector<uint64_t> darkHistogram(2000, 0), lightHistogram(2000, 0);
    uint64_t darkCount = 0, lightCount = 0;
    const RowBands bands(0, h, (int64_t) w * 4);
    std::vector<std::vector<uint64_t>> darkParts((size_t) bands.count()), lightParts((size_t) bands.count());
    bands.run([&](int band, int y0, int y1) {
        std::vector<uint64_t>& dark = darkParts[(size_t) band];
        std::vector<uint64_t>& light = lightParts[(size_t) band];
        dark.assign(2000, 0);
        light.assign(2000, 0);
        for (size_t i = (size_t) y0 * (size_t) w; i < (size_t) y1 * (size_t) w; ++i)
        {
            // Avoids a division by zero; such pixels enter neither histogram.
            if (wide[i] == 0)
                continue;
            const double ratio = (double) fine[i] / (double) wide[i];
            if (ratio < 0.75)
                ++dark[(size_t) (ratio * 1000.0)];
            else if (ratio < 2.0)
                ++light[(size_t) (ratio * 1000.0)];
        }
    });
    // The counts are integers, so the totals do not depend on how the rows were divided into
    // bands.
    for (size_t band = 0; band < darkParts.size(); ++band)
        for (size_t k = 0; k < 2000; ++k)
        {
            darkHistogram[k] += darkParts[band][k];
            darkCount += darkParts[band][k];
            lightHistogram[k] += lightParts[band][k];
            lightCount += lightParts[band][k];
        }
    double dark = 1.0;
    // Distance below 0.75 at which ink becomes fully black, set by the lowest quarter of the dark
    // ratios. If the quarter is passed at index 500, dark is 0.25 and ratios of 0.5 or less give
    // 0.
    if (darkCount > 0)
        dark = 0.75 - shareIndex(darkHistogram, darkCount, 0.25) / 1000.0;

    const double share = 1.0 - (double) lightShare;
    double light = 0.0;
    // A light span of 0 makes every pixel at or above 0.75 white; that happens with lightShare 1
    // or when no light ratio was counted. Otherwise a larger lightShare picks a lower index and so
    // reaches white sooner. If shareIndex finds none, the span is 1.
    if (share != 0.0 && lightCount > 0)
    {
        const int q = shareIndex(lightHistogram, lightCount, share);
        light = q < 0 ? 1.0 : q / 1000.0 - 0.75;
    }

    const int outWidth = destination.width;
    parallelRows(0, h, (int64_t) w * 8, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* fineRow = fine.data() + (size_t) y * w;
            const uint8_t* wideRow = wide.data() + (size_t) y * w;
            uint8_t* out = destination.data + (size_t) y * (size_t) outWidth;
            for (int x = 0, end = w; x < end; ++x)
            {
                const double f = fineRow[x], c = wideRow[x];
                // Very dark surroundings become solid ink whatever the ratio, which also keeps
                // zero out of the division below.
                if (c < 3.0)
                {
                    out[x] = 0;
                    continue;
                }
                // Both branches give f at a ratio of 0.75 and move away from it on either side.
                // With dark 0.25, f = 70 and c = 112 give ratio 0.625 and 70 x 0.125 / 0.25 = 35.
                // With light 0.25, f = 105 and c = 120 give ratio 0.875 and 255 - 150 x 0.5 = 180;
                // from ratio 1 the result is 255.
                const double ratio = f / c;
                if (ratio < 0.75)
                    out[x] = dark == 0.0 ? 0 : toByte(f * (dark - std::min(dark, 0.75 - ratio)) / dark);
                else
                    out[x] = light == 0.0 ? 255
                                          : toByte(255.0 - (255.0 - f) * (1.0 - std::min(light, ratio - 0.75) / light));
            }
        }
    });
}
}

// Sigma must be above zero, as every term divides by it. The leading denominator coefficient is an
// implied 1, so d[0] is stored as 0 and the recursions start at index 1.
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

    // Subtracting d[k] * n[0] removes the centre sample's share from the mirrored response, so
    // that adding both passes counts that sample once.
    antiCausal[0] = 0.0;
    for (int k = 1; k <= 4; ++k)
        antiCausal[k] = n[k] - d[k] * n[0];

    // For a constant input v the recursion settles at v times the numerator sum over the
    // denominator sum, which starts at 1 for the implied coefficient. Multiplying by d[k] in
    // advance lets the filter use the edge sample directly as a feedback term.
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

void recursiveGaussianPlane(uint8_t* plane, int width, int height, double sigma)
{
    if (plane == nullptr || width <= 0 || height <= 0)
        return;
    std::vector<uint8_t> transposed;
    blurPlane(DericheFilter(sigma), plane, width, height, transposed);
}

// An empty source leaves the destination untouched, and the last parameter is ignored.
void inkLinesFromRgba(const SxImageRgbaBytes& source, SxImageAlphaByte& destination, float coarse, float detail,
                      float lightShare, float)
{
    const int w = source.width, h = source.height;
    if (w <= 0 || h <= 0 || source.data == nullptr)
        return;
    std::vector<uint8_t> lightness((size_t) w * (size_t) h);
    parallelRows(0, h, (int64_t) w * 8, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* p = source.rowPointer(y);
            uint8_t* out = lightness.data() + (size_t) y * w;
            // Bytes 1 to 3 of each four-byte pixel supply the lightness; byte 0 is skipped.
            for (int x = 0, end = w; x < end; ++x, p += 4)
                out[x] = (uint8_t) rgbLightness(p[1], p[2], p[3]);
        }
    });
    inkLines(lightness, w, h, destination, coarse, detail, lightShare);
}

void inkLinesFromAlpha(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float coarse, float detail,
                       float lightShare, float)
{
    const int w = source.width, h = source.height;
    if (w <= 0 || h <= 0 || source.data == nullptr)
        return;
    // Reads the mask as w x h contiguous bytes, without row padding. This copy is what lets the
    // destination be the source itself.
    std::vector<uint8_t> lightness(source.data, source.data + (size_t) w * (size_t) h);
    inkLines(lightness, w, h, destination, coarse, detail, lightShare);
}
