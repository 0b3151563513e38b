/*
 * Equalizes contrast locally by comparing each pixel's grey with the greys in a window around it.
 * The comparison curve is expanded into a sine series; each term that is used needs two box-mean
 * passes over the grey plane, done in fixed point and added to a shared 16-bit accumulator. The
 * accumulator starts with a linear share of the grey itself, and a count of 128 in it is one grey
 * level, centred on 127.5. Once the terms are summed, the accumulator becomes the new luminance
 * and colour is rebuilt from the source pixel. Rows and columns are processed in parallel bands,
 * and the row sums of a term must be complete before its column pass.
 */
#include "imaging/LocalEqualization.h"

#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace
{
constexpr double kPi = 3.1415927410125732; // the single-precision value of pi
// Relative change at which the series and the continued fraction stop, ten times the
// double-precision epsilon.
constexpr double kSeriesEpsilon = 2.220446049250313e-15;

// Gamma(1 + a) for 0 <= a <= 1, polynomial of Abramowitz and Stegun 6.1.36.
double gammaOnePlus(double a)
{
    static const double b[8] = { -0.577191652, 0.988205891, -0.897056937, 0.918206857,
                                 -0.756704078, 0.482199394, -0.193527818, 0.035868343 };
    // Horner evaluation from the highest coefficient down. The fit holds for 0..1 only, so alpha,
    // and with it heFactor, has to stay in that range; both ends give 1.
    double sum = 0.0;
    for (int i = 7; i >= 0; --i)
        sum = (sum + b[i]) * a;
    return 1.0 + sum;
}

// Integral of t^alpha sin((1/2) pi t) over 0..1 as a power series.
double firstTermIntegral(double alpha)
{
    // The terms come from integrating by parts twice, which works because at t = 1 the sine is 1
    // and the cosine is 0. For alpha = 1 they run 0.5, -0.1028, 0.0085 and so on, towards 4 / pi^2
    // = 0.4053.
    double term = 1.0 / (alpha + 1.0);
    double sum = term;
    for (int j = 1; j < 1000; ++j)
    {
        term = term * (-kPi * kPi / 4.0) / ((alpha + 2.0 * j) * (alpha + 2.0 * j + 1.0));
        sum += term;
        if (std::fabs(term) <= kSeriesEpsilon * std::fabs(sum))
            break;
    }
    return std::fabs(sum);
}

// The part beyond t = 1 of the integral of t^alpha sin(x t), x = (k - 1/2) pi,
// from the continued fraction of the incomplete gamma function at -ix (Lentz).
double tailIntegral(double alpha, double x, int k)
{
    using C = std::complex<double>;
    const double a = alpha + 1.0;
    const C z(0.0, -x);
    // Stands in for a zero c or d, so that the divisions in the loop stay defined.
    const double tiny = 1e-300;
    C b = z + 1.0 - a;
    C c = 1.0 / tiny;
    C d = 1.0 / b;
    C h = d;
    for (int i = 1; i <= 300; ++i)
    {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::abs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::abs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const C delta = d * c;
        h *= delta;
        if (std::abs(delta - 1.0) <= kSeriesEpsilon)
            break;
    }
    // The integral from 1 to infinity of t^alpha e^(ixt) is e^(ix) h, and e^(ix) = i (-1)^(k+1).
    const double sign = (k % 2 == 0) ? -1.0 : 1.0;
    // The sine integral is the imaginary part of e^(ix) h; as e^(ix) is purely imaginary here,
    // that is the real part of h with a sign.
    return sign * h.real();
}

struct Split
{
    double mantissa;
    int exponent;
};

// frexp gives v = mantissa * 2^exponent with the mantissa in 0.5..1, which lets the caller turn
// the power of two into a bit shift.
Split splitDouble(double v)
{
    int e = 0;
    const double m = std::frexp(v, &e);
    return { m, e };
}

}

// Expands (2u)^alpha - 2 * passThrough * u, where u is a grey difference divided by 255, in sines
// of (k - 1/2) pi u. The linear part is removed because the accumulator already starts with it:
// alpha 1 with passThrough 1 leaves coefficients near 0, and the image keeps its luminance.
LocalEqualizationCoefficients localEqualizationCoefficients(double alpha, int terms, double sigma, float passThrough)
{
    LocalEqualizationCoefficients result;
    const int n = terms > 0 ? terms : 0;
    // Entry 0 stays 0 so that c can be indexed by k from 1. With no terms c has just that entry
    // although activeTerms is still 1, so a caller must also limit k by its own term count.
    result.c.assign((size_t) n + 1, 0.0);
    const double scale = std::pow(2.0, alpha + 1.0);
    const double gammaPart = gammaOnePlus(alpha) * std::sin((alpha + 1.0) * kPi / 2.0);
    const float taperStep = (float) kPi / (float) (2 * (n > 0 ? n : 1));
    for (int k = 1; k <= n; ++k)
    {
        double ck;
        // The continued fraction converges slowest at small x, so the first term uses the power
        // series instead.
        if (k == 1)
        {
            ck = scale * firstTermIntegral(alpha);
        }
        else
        {
            // Integral over 0..infinity minus the part beyond 1.
            const double x = (k - 0.5) * kPi;
            // For alpha >= 0 neither improper integral converges in the ordinary sense. Both are
            // values of the same analytic continuation, so their difference is still the integral
            // over 0..1.
            ck = scale * (gammaPart / std::pow(x, alpha + 1.0) - tailIntegral(alpha, x, k));
        }
        const double odd = 2.0 * k - 1.0;
        const double alternate = (k % 2 == 1) ? 1.0 : -1.0; // (-1)^(k-1)
        ck -= alternate * 16.0 * (double) passThrough / (kPi * kPi * odd * odd);

        double w = 1.0;
        // Taper against ringing from the cut-off series: with 15 terms the factor falls from
        // 0.9975 at k = 1 to 0.0825 at k = 15.
        w *= 0.54 + 0.46 * std::cos(odd * (double) taperStep);
        // Gaussian damping that hits high terms hardest: sigma 100 leaves 0.83 of the first term
        // but 0.18 of the second.
        w *= std::exp(-1.8972712322919827e-05 * 1.0 * sigma * sigma * odd * odd);

        const float product = (float) (ck * w);
        // Going through 1 - product in single precision rounds the coefficient to the float
        // spacing near 1; products smaller than about 3e-8 become 0.
        const float complement = 1.0f - product;
        result.c[(size_t) k] = (double) (1.0f - complement);
    }

    result.activeTerms = 1;
    float sum = 0.0f;
    // Sums sizes from the last term back until they reach 0.0025, so the dropped terms together
    // stay below that. With 0.01, 0.0015 and 0.0008 at k = 9, 10 and 11, the sums are 0.0008,
    // 0.0023 and 0.0123, and 9 terms remain.
    for (int k = n; k >= 1; --k)
    {
        sum += (float) std::fabs(result.c[(size_t) k]);
        if (sum >= 0.0025f)
        {
            result.activeTerms = k;
            break;
        }
    }
    return result;
}

namespace
{
// One term: its cosine and sine passes. Each pass takes the box means of the
// field f(A(grey)) scaled to 255 * 2^23, their upper 16 bits V, and
// v += (2^(s-1) + V * T[grey]) >> s; both passes run in one sweep, the
// cosine step before the sine step at every pixel.
struct TermPass
{
    const uint8_t* grey;
    int width;
    int height;
    // The window is 2 * half + 1 on a side and has to fit inside the image, since both passes read
    // a whole window before they slide it.
    int halfX;
    int halfY;
    std::vector<int32_t>& rowSums;  // cosine field, then sine field, each width x height
    std::vector<uint32_t>& columnSums; // 2 x width
};

struct TermTables
{
    // The first index is the pass, 0 for cosine and 1 for sine; the second is the grey value.
    int32_t field[2][256];
    int32_t multiplier[2][256];
};

// Rows firstRow .. endRow - 1 of the row pass: the horizontal window sums of
// both fields, shifted.
void termRowSums(const TermPass& p, const TermTables& t, int shiftRows, int firstRow, int endRow)
{
    const int w = p.width, halfX = p.halfX, sideX = 2 * halfX + 1;
    const size_t plane = (size_t) w * (size_t) p.height;
    int32_t* rows = p.rowSums.data();
    const uint8_t* grey = p.grey;
    const int32_t* fieldA = t.field[0];
    const int32_t* fieldB = t.field[1];
    // Allocated per call, so parallel bands do not share it.
    std::vector<int32_t> fieldRows((size_t) w * 2);
    for (int y = firstRow; y < endRow; ++y)
    {
        const uint8_t* g = grey + (size_t) y * (size_t) w;
        int32_t* fa = fieldRows.data();
        int32_t* fb = fa + w;
        for (int x = 0; x < w; ++x)
        {
            fa[x] = fieldA[g[x]];
            fb[x] = fieldB[g[x]];
        }
        int32_t* outA = rows + (size_t) y * (size_t) w;
        int32_t* outB = outA + plane;
        // Window sums fit 32 bits; unsigned arithmetic keeps the running sums exact.
        uint32_t sumA = 0, sumB = 0;
        for (int x = 0; x < sideX; ++x)
        {
            sumA += (uint32_t) fa[x];
            sumB += (uint32_t) fb[x];
        }
        // The window stays at column 0 up to x = halfX, then slides one column
        // per pixel until its left column reaches w - sideX, and stays there.
        const int lastLeft = w - sideX;
        // With w = 10 and halfX = 2, pixels 0 to 2 use columns 0 to 4, pixel 7 is the last to
        // slide and uses columns 5 to 9, and pixels 8 and 9 reuse that sum. The window keeps its
        // full size at the borders, so one divisor serves the whole image.
        const int slideEnd = lastLeft + halfX; // the first x whose window starts at lastLeft
        int x = 0;
        const int32_t firstA = (int32_t) sumA >> shiftRows, firstB = (int32_t) sumB >> shiftRows;
        for (; x <= halfX && x < w; ++x)
        {
            outA[x] = firstA;
            outB[x] = firstB;
        }
        for (; x <= slideEnd; ++x)
        {
            sumA += (uint32_t) fa[x + halfX] - (uint32_t) fa[x - halfX - 1];
            sumB += (uint32_t) fb[x + halfX] - (uint32_t) fb[x - halfX - 1];
            outA[x] = (int32_t) sumA >> shiftRows;
            outB[x] = (int32_t) sumB >> shiftRows;
        }
        const int32_t lastA = (int32_t) sumA >> shiftRows, lastB = (int32_t) sumB >> shiftRows;
        for (; x < w; ++x)
        {
            outA[x] = lastA;
            outB[x] = lastB;
        }
    }
}

// Columns x0 .. x1 - 1 of the column pass: running sums of both fields' row
// sums down each column, and the accumulator steps they give. V fits 16 bits
// and |T| <= 16320, so 2^(s-1) + V T (s <= 31) fits 32 bits.
void termColumns(const TermPass& p, const TermTables& t, int shift, int16_t* accumulator, int x0, int x1)
{
    const int w = p.width, h = p.height, halfY = p.halfY, sideY = 2 * halfY + 1, steadyTop = h - sideY, n = x1 - x0;
    const size_t plane = (size_t) w * (size_t) h;
    const int32_t half = (int32_t) 1 << (shift - 1);
    const int32_t* rowsA = p.rowSums.data();
    const int32_t* rowsB = rowsA + plane;
    uint32_t* colsA = p.columnSums.data() + x0;
    uint32_t* colsB = p.columnSums.data() + w + x0;
    const int32_t* multiplierA = t.multiplier[0];
    const int32_t* multiplierB = t.multiplier[1];
    // The buffer still holds the sums of the previous term, so this band clears its own columns
    // first.
    std::memset(colsA, 0, sizeof(uint32_t) * (size_t) n);
    std::memset(colsB, 0, sizeof(uint32_t) * (size_t) n);
    for (int y = 0; y < sideY; ++y)
    {
        const size_t row = (size_t) y * (size_t) w + (size_t) x0;
        const int32_t* ra = rowsA + row;
        const int32_t* rb = rowsB + row;
        for (int x = 0; x < n; ++x)
        {
            colsA[x] += (uint32_t) ra[x];
            colsB[x] += (uint32_t) rb[x];
        }
    }
    int top = 0;
    for (int y = 0; y < h; ++y)
    {
        // wantTop rises by at most 1 per row, so adding one row and removing one is enough to keep
        // the sums in step.
        const int wantTop = std::max(0, std::min(y - halfY, steadyTop));
        if (wantTop != top)
        {
            const size_t addRow = (size_t) (top + sideY) * (size_t) w + (size_t) x0;
            const size_t subRow = (size_t) top * (size_t) w + (size_t) x0;
            const int32_t* addA = rowsA + addRow;
            const int32_t* subA = rowsA + subRow;
            const int32_t* addB = rowsB + addRow;
            const int32_t* subB = rowsB + subRow;
            for (int x = 0; x < n; ++x)
            {
                colsA[x] += (uint32_t) addA[x] - (uint32_t) subA[x];
                colsB[x] += (uint32_t) addB[x] - (uint32_t) subB[x];
            }
            top = wantTop;
        }
        const uint8_t* g = p.grey + (size_t) y * (size_t) w + (size_t) x0;
        int16_t* acc = accumulator + (size_t) y * (size_t) w + (size_t) x0;
        for (int x = 0; x < n; ++x)
        {
            const int32_t va = (int32_t) colsA[x] >> 16;
            const int32_t vb = (int32_t) colsB[x] >> 16;
            // Adding half before the shift rounds to the nearest step instead of down. It also
            // requires shift >= 1, which the caller checks.
            const int32_t changeA = (half + va * multiplierA[g[x]]) >> shift;
            const int32_t changeB = (half + vb * multiplierB[g[x]]) >> shift;
            const int16_t afterA = (int16_t) ((int32_t) acc[x] + changeA);
            acc[x] = (int16_t) ((int32_t) afterA + changeB);
        }
    }
}

// The row pass in bands of rows; the column sums run down the image, so
// the column pass takes bands of columns, each with its own running sums
// (modular, so exact in any order).
void runTermPass(const TermPass& p, const TermTables& t, int shiftRows, int shift, int16_t* accumulator)
{
    parallelRows(0, p.height, (int64_t) p.width * 6,
                 [&](int firstRow, int endRow) { termRowSums(p, t, shiftRows, firstRow, endRow); });
    // Here the bands are columns. This pass reads row sums from the whole height, so the row pass
    // has to be finished first.
    parallelRows(0, p.width, (int64_t) p.height * 8,
                 [&](int x0, int x1) { termColumns(p, t, shift, accumulator, x0, x1); });
}

inline int32_t roundTowardZero(double v)
{
    return (int32_t) std::trunc(v);
}

// Truncation toward zero, limited to a range that every int holds.
inline int truncLimited(double v)
{
    // NaN is the one value that differs from itself. The limits below matter for infinities such
    // as 255.0 / 0, whose conversion to int would be undefined.
    if (!(v == v))
        return 0;
    return (int) std::trunc(std::max(-1e9, std::min(1e9, v)));
}
}

void equalizeLocalHistogram(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float windowScale,
                            float heFactor, float termScale, float smoothing, float passThroughReduction)
{
    const int w = destination.width;
    const int h = destination.height;
    if (w <= 0 || h <= 0 || destination.data == nullptr || source.data == nullptr || source.width != w
        || source.height != h)
        return;

    // A windowScale of 0.5 on an image 2048 pixels wide asks for 60 * 2 = 120 pixels, which gives
    // halfX = 60 and a window of 121.
    const float windowFloat = (windowScale * 100.0f + 10.0f) * (float) std::max(w, h) / 1024.0f;
    long long windowSize = windowFloat > 0.0f ? (long long) windowFloat : 0;
    // With at most w - 1 here, 2 * halfX + 1 does not exceed w.
    windowSize = std::min(windowSize, (long long) (w - 1));
    const int halfX = (int) (windowSize / 2);
    // A window taller than the image (very wide images) is limited to the image height.
    const int halfY = std::min(halfX, (h - 1) / 2);
    const double alpha = 1.0 - (double) heFactor;
    const int terms = (int) (termScale * 15.0f);
    const double sigma = (double) smoothing * 100.0;
    const float passThrough = 1.0f - passThroughReduction;

    const size_t count = (size_t) w * (size_t) h;
    std::vector<uint8_t> grey(count);
    parallelRows(0, h, (int64_t) w * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* s = source.rowPointer(y);
            uint8_t* g = grey.data() + (size_t) y * (size_t) w;
            for (int x = 0, end = w; x < end; ++x)
            {
                const double v = 0.212671 * s[4 * x + 1] + 0.71516 * s[4 * x + 2] + 0.072169 * s[4 * x + 3];
                g[x] = (uint8_t) (int) v;
            }
        }
    });

    std::vector<int16_t> accumulator(count);
    {
        // With passThrough 1, grey 0 starts at -16320, grey 128 at 64 and grey 255 at 16320.
        // restoreColourFromLuminance undoes this with (v + 16320) / 128.
        const float offset = (float) (int) (64.0f * (-255.0f * passThrough));
        int16_t start[256];
        for (int v = 0; v < 256; ++v)
            start[v] = (int16_t) (int) (128.0f * passThrough * (float) v + offset);
        parallelSpans(count, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                accumulator[i] = start[grey[i]];
        });
    }

    const LocalEqualizationCoefficients coefficients = localEqualizationCoefficients(alpha, terms, sigma, passThrough);

    const int sideX = 2 * halfX + 1;
    const int sideY = 2 * halfY + 1;
    // The division by the window area is split between the field scale and the row shift, so that
    // a row sum uses most of 32 bits without overflowing. For an 11 x 11 window, 1 / 121 is 0.5289
    // * 2^-6 and 0.5289 * 11 is 0.7273 * 2^3, so the shift is 3.
    const Split area = splitDouble(1.0 / ((double) sideX * (double) sideY));
    const Split rowPart = splitDouble(area.mantissa * (double) sideX);
    const int shiftRows = (int) ((unsigned) (-area.exponent - rowPart.exponent) & 31u);
    const float fieldScale = (float) (255.0 * 8388608.0 * area.mantissa * std::ldexp(1.0, -rowPart.exponent));

    // Shared by the terms in turn; the row pass overwrites both planes completely.
    std::vector<int32_t> rowSums(count * 2);
    std::vector<uint32_t> columnSums((size_t) w * 2);
    const TermPass pass { grey.data(), w, h, halfX, halfY, rowSums, columnSums };

    TermTables tables;
    for (int k = 1; k <= terms; ++k)
    {
        if (k > coefficients.activeTerms)
            break;
        const float ck = (float) coefficients.c[(size_t) k];
        int exponent = 0;
        // Splits the coefficient into a multiplier of at most 16320 and a shift. For ck = 0.5 the
        // mantissa is 0.502 and the exponent -37, giving a multiplier peak of 8192 and a shift of
        // 15. The tiny addend gives a zero coefficient a huge shift, so the next test skips it.
        const float mantissa = std::frexp(ck * 1.1920928955078125e-07f / 16320.0f + 1.17549435e-38f, &exponent);
        const int shift = -22 - exponent;
        // Such a term would move the accumulator by less than half a count, which rounds to
        // nothing.
        if (shift > 31)
            continue;
        if (shift < 1) // coefficients stay far below this size
            continue;
        const float e = mantissa * 16320.0f;
        // The passes use sin(a) cos(b) - cos(a) sin(b) = sin(a - b): a pixel's own sine times the
        // window mean of the cosines, minus the reverse, is the window mean of the sine of the
        // grey difference. The 127.5 centre cancels out in that difference.
        const float omega = (float) (2 * k - 1) * (float) kPi / 255.0f * 1.0f * 0.5f;

        for (int x = 0; x < 256; ++x)
        {
            const double angle = (double) (omega * ((float) x - 127.5f));
            // Cosine pass: field cos, multiplier sin; sine pass: field sin, multiplier -cos.
            tables.field[0][x] = roundTowardZero(std::cos(angle) * (double) fieldScale + 0.5);
            tables.multiplier[0][x] = roundTowardZero(std::sin(angle) * (double) e + 0.5);
            tables.field[1][x] = roundTowardZero(std::sin(angle) * (double) fieldScale + 0.5);
            tables.multiplier[1][x] = roundTowardZero(0.5 - std::cos(angle) * (double) e);
        }
        runTermPass(pass, tables, shiftRows, shift, accumulator.data());
    }

    restoreColourFromLuminance(source, destination, accumulator.data());
}

// Replaces each pixel's luminance with the accumulator's while keeping its hue where possible.
// Accumulator rows are source.width apart, and alpha in the destination is not written.
void restoreColourFromLuminance(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                                const int16_t* accumulator)
{
    const int w = std::min(source.width, destination.width);
    const int h = std::min(source.height, destination.height);
    // Dark-blend weight t = ((255 - m) / 255)^3 for the largest channel m <= 126.
    float darkWeight[127];
    for (int m = 0; m < 127; ++m)
        darkWeight[m] = (float) std::pow((255.0 - m) / 255.0, 3.0);
    parallelRows(0, h, (int64_t) w * 16, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* s = source.rowPointer(y);
            uint8_t* d = destination.rowPointer(y);
            const int16_t* acc = accumulator + (size_t) y * (size_t) source.width;
            for (int x = 0, end = w; x < end; ++x)
            {
                const int R = s[4 * x + 1];
                const int G = s[4 * x + 2];
                const int B = s[4 * x + 3];
                const int v = acc[x];
                const int f = (v + 16320) / 128;
                // v < -16447 is exactly where f turns negative; from -16447 to -16321 the division
                // already truncates to 0.
                const bool blackClipped = v < -16447;
                const int g = blackClipped ? 0 : std::min(f, 255);

                // Greys and near-blacks take the new level directly. This also protects the
                // divisions by Yi below: a pixel that gets past has R >= 6, G >= 2 or B >= 15,
                // each of which alone makes Yi at least 1.
                if ((R == G && G == B) || (R <= 5 && G <= 1 && B <= 14))
                {
                    d[4 * x + 1] = d[4 * x + 2] = d[4 * x + 3] = (uint8_t) g;
                    continue;
                }

                const int Xi = (int) (0.392453 * R + 0.37758 * G + 0.180423 * B);
                const double Yd = 0.212671 * R + 0.71516 * G + 0.072169 * B;
                const int Yi = (int) Yd;
                const int Zi = (int) (0.009334 * R + 0.119193 * G + 0.950227 * B);
                const int m = std::max(R, std::max(G, B));

                int X, Y, Z;
                // Brightening can push a channel past 255, so this branch first finds the channel
                // that gets there first and the luminance at which it does.
                if (Yi < f)
                {
                    const float sum = (float) (Xi + Yi + Zi);
                    const float cy = (float) Yi / sum;
                    const float cx = (float) Xi / sum;
                    const float cz = 1.0f - cx - cy;
                    enum { red, green, blue } limit;
                    if (cy > 0.329)
                        limit = (cx > 0.3128 && (cy - 0.329) < (cx - 0.3128) * 0.176247 / 0.10651899999999997) ? red : green;
                    else
                        limit = ((cy - 0.329) * 0.008145999999999987 / -0.17480500000000002 > (cx - 0.3128)) ? blue : red;
                    // J is the limiting channel's value per unit of luminance, so 255 / J is the
                    // highest luminance this chromaticity can reach.
                    double J;
                    if (limit == red)
                        J = (3.240479 * cx - 1.53715 * cy - 0.498535 * cz) / cy;
                    else if (limit == green)
                        J = (-0.969256 * cx + 1.876992 * cy + 0.041556 * cz) / cy;
                    else
                        J = (0.055648 * cx - 0.204043 * cy + 1.057311 * cz) / cy;
                    const int K = truncLimited(255.0 / J);

                    if (K < f)
                    {
                        float nx, ny;
                        double L;
                        if (v > 16319)
                        {
                            nx = 0.3128f;
                            ny = 0.329f;
                            L = 255.0;
                        }
                        else
                        {
                            // The line from the neutral point (0.3128, 0.329) through the colour
                            // is x = u + O * y. Putting it into J = q = 255 / f and solving for y
                            // gives S / D, the point where the limiting channel is 255 at
                            // luminance f, so the colour is desaturated only as far as needed.
                            const double O = (0.3128 - cx) / (0.329 - cy);
                            const double q = 255.0 / (double) f;
                            const double u = cx - O * cy;
                            double S, D;
                            if (limit == red)
                            {
                                S = 3.739014 * u - 0.498535;
                                D = q - 3.739014 * O + 1.038615;
                            }
                            else if (limit == green)
                            {
                                S = -1.010812 * u + 0.041556;
                                D = q + 1.010812 * O - 1.876992 + 0.041556;
                            }
                            else
                            {
                                S = -1.001663 * u + 1.057311;
                                D = q + 1.001663 * O + 0.204043 + 1.057311;
                            }
                            ny = (float) (S / D);
                            nx = (float) (O * ((double) ny - cy) + cx);
                            L = (double) f;
                        }
                        Y = (int) L;
                        X = truncLimited(L * nx / ny);
                        Z = truncLimited(L * (1.0 - nx - ny) / ny);
                    }
                    else
                    {
                        X = (Xi * f) / Yi;
                        Z = (Zi * f) / Yi;
                        Y = f;
                    }
                }
                else
                {
                    // Scaling down cannot push a channel over 255, so no limit is looked up; a
                    // clipped pixel goes to black.
                    const int target = blackClipped ? 0 : f;
                    X = (Xi * target) / Yi;
                    Z = (Zi * target) / Yi;
                    Y = target;
                }

                int out[3] = {
                    (int) (3.240479 * X - 1.53715 * Y - 0.498535 * Z + 0.5),
                    (int) (-0.969256 * X + 1.876992 * Y + 0.041556 * Z + 0.5),
                    (int) (0.055648 * X - 0.204043 * Y + 1.057311 * Z + 0.5),
                };
                for (int& c : out)
                    c = c < 0 ? 0 : (c > 255 ? 255 : c);

                // Dark pixels have coarse chromaticity, so they are faded towards the plain grey
                // g. A largest channel of 60 gives t = (195 / 255)^3 = 0.447, and 126 still gives
                // 0.13.
                if (m <= 126)
                {
                    const float t = darkWeight[m];
                    const float u = 1.0f - t;
                    for (int& c : out)
                        c = (int) (u * (float) c + t * (float) g);
                }
                d[4 * x + 1] = (uint8_t) out[0];
                d[4 * x + 2] = (uint8_t) out[1];
                d[4 * x + 3] = (uint8_t) out[2];
            }
        }
    });
}
