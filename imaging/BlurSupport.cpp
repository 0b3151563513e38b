/*
 * Exact byte arithmetic for box means, mixes of two images and high-boost sharpening. Division
 * multiplies by a reciprocal rounded up, with a float, corrected float or double route picked by
 * the size of the divisor; ByteDivisors keeps that choice for a row of divisors, so prepare has to
 * run before divide. High-boost sharpening works in two stages: the HighBoost constructor looks
 * for integer multipliers that reproduce the floating-point result, and apply or applyToMix then
 * runs the integer loop or falls back to the floating-point one. Both methods only read the
 * object, so one HighBoost serves the parallel spans of a picture.
 */
#include "imaging/BlurSupport.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <algorithm>
#include <cstring>

namespace blursupport
{
VARN_VECTOR_CLONES
void divideToBytes(const int32_t* numerators, const float* reciprocals, uint8_t* out, int count)
{
    // The reciprocals are rounded up, so a whole quotient cannot land just short and truncate one
    // too low: 765 over 3 gives 255, not 254.
    for (int i = 0; i < count; ++i)
        out[i] = (uint8_t) (int32_t) ((float) numerators[i] * reciprocals[i]);
}

VARN_VECTOR_CLONES
void divideToBytes(const int32_t* numerators, const double* reciprocals, uint8_t* out, int count)
{
    // A double holds every 32-bit numerator exactly, whereas a float does so only up to 2^24.
    for (int i = 0; i < count; ++i)
        out[i] = (uint8_t) (int32_t) ((double) numerators[i] * reciprocals[i]);
}

VARN_VECTOR_CLONES
void divideToBytes(const int32_t* numerators, const float* reciprocals, const float* divisors, uint8_t* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const float n = (float) numerators[i];
        // For a numerator just under a multiple of its divisor, the rounded product can reach that
        // multiple, so q may be one too large but not too small.
        const int32_t q = (int32_t) (n * reciprocals[i]);
        // q * d is exact: below 2^24, or 256 d, a multiple of 256.
        out[i] = (uint8_t) (q - ((float) q * divisors[i] > n ? 1 : 0));
    }
}

VARN_VECTOR_CLONES
void divideToBytes(const int32_t* numerators, int divisor, uint8_t* out, int count)
{
    // Numerators stay below 256 x divisor, so the divisor alone decides the route. 16384 still
    // takes the plain float product; 20000 needs the correction, with numerators below 5120000 and
    // so exact in a float; 70000 allows numerators up to 17919999, past 2^24, and goes to double.
    if (divisor <= kFloatReciprocalLimit)
    {
        const float r = floatReciprocalUp(divisor);
        for (int i = 0; i < count; ++i)
            out[i] = (uint8_t) (int32_t) ((float) numerators[i] * r);
    }
    else if (256LL * divisor <= (1LL << 24))
    {
        const float r = floatReciprocalUp(divisor);
        const float d = (float) divisor;
        for (int i = 0; i < count; ++i)
        {
            const float n = (float) numerators[i];
            const int32_t q = (int32_t) (n * r);
            out[i] = (uint8_t) (q - ((float) q * d > n ? 1 : 0));
        }
    }
    else
    {
        const double r = doubleReciprocalUp(divisor);
        for (int i = 0; i < count; ++i)
            out[i] = (uint8_t) (int32_t) ((double) numerators[i] * r);
    }
}

// Divisors must be at least 1. The object can be prepared again with another length or other
// divisors.
void ByteDivisors::prepare(const int32_t* divisors, int n)
{
    count = n;
    int largest = 1;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, divisors[i]);
    // The largest divisor sets one mode for the whole row, which keeps the loops in divide free of
    // branches; the slower routes are exact for small divisors too. Divisors 1 and 20000 together
    // give mode 1.
    mode = largest <= kFloatReciprocalLimit ? 0 : (256LL * largest <= (1LL << 24) ? 1 : 2);
    if (mode == 2)
    {
        reciprocalsD.resize((size_t) n);
        for (int i = 0; i < n; ++i)
            reciprocalsD[(size_t) i] = doubleReciprocalUp(divisors[i]);
        // The float tables keep whatever an earlier prepare left in them; mode 2 stops divide from
        // reading them.
        return;
    }
    reciprocals.resize((size_t) n);
    divisorsF.resize((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        reciprocals[(size_t) i] = floatReciprocalUp(divisors[i]);
        divisorsF[(size_t) i] = (float) divisors[i];
    }
}

void ByteDivisors::divide(const int32_t* numerators, uint8_t* out) const
{
    // Both arrays must hold the count given to prepare.
    if (mode == 0)
        divideToBytes(numerators, reciprocals.data(), out, count);
    else if (mode == 1)
        divideToBytes(numerators, reciprocals.data(), divisorsF.data(), out, count);
    else
        divideToBytes(numerators, reciprocalsD.data(), out, count);
}

namespace
{
VARN_VECTOR_CLONES
void mixRow(uint8_t* lower, const uint8_t* upper, int n, int keep, int w)
{
    // The weights add up to 256, so w = 0 keeps lower, w = 256 gives upper, and equal bytes stay
    // as they are. Adding 127 rounds to nearest with exact halves going down: 0 and 255 at w = 128
    // give 32767 >> 8 = 127.
    for (int x = 0; x < n; ++x)
        lower[x] = (uint8_t) (((int) lower[x] * keep + (int) upper[x] * w + 127) >> 8);
}
}

namespace
{
// Rows y0 .. y1 - 1 of mixAlphaWeighted, on the calling thread.
void mixAlphaRows(SxImageAlphaByte& lower, const SxImageAlphaByte& upper, int w, int y0, int y1)
{
    const int width = std::min(lower.width, upper.width);
    // Rows outside either image are dropped here, so callers may pass a range that reaches past
    // the common area.
    y1 = std::min(y1, std::min(lower.height, upper.height));
    for (int y = std::max(y0, 0); y < y1 && width > 0; ++y)
        mixRow(lower.rowPointer(y), upper.rowPointer(y), width, 256 - w, w);
}
}

void mixAlphaWeighted(SxImageAlphaByte& lower, const SxImageAlphaByte& upper, int w)
{
    const int width = std::min(lower.width, upper.width);
    const int height = std::min(lower.height, upper.height);
    if (width <= 0 || height <= 0)
        return;
    // Each output byte depends only on the two bytes at its own position, so the bands can run in
    // any order.
    parallelRows(0, height, width, [&](int y0, int y1) { mixAlphaRows(lower, upper, w, y0, y1); });
}

void mixFractionRows(SxImageRgbaBytes& destination, const SxImageRgbaBytes& upper, float f, int y0, int y1)
{
    // Far corner half a pixel in: the same pixels, and never the all-zero
    // rectangle that stands for the whole image.
    const float rows[4] = { 0.0f, (float) y0, (float) std::min(destination.width, upper.width) - 0.5f,
                            (float) y1 - 0.5f };
    // For row 0 of an image one pixel wide, the rectangle is 0, 0, 0.5, 0.5, where whole corners
    // would have made it four zeros.
    destination.mixWith(upper, rows, f);
}

void mixFractionRows(SxImageAlphaByte& destination, const SxImageAlphaByte& upper, float f, int y0, int y1)
{
    // The weight is cut to whole 256ths, as in mixFraction, so that both give the same bytes: f =
    // 0.3 becomes 76. No threads are started, which suits callers already working inside a band.
    mixAlphaRows(destination, upper, (int) (f * 256.0f), y0, y1);
}

void copyUnlessSame(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination)
{
    if (&source != &destination)
        destination.copyPixelsFrom(source);
}

void copyUnlessSame(const SxImageAlphaByte& source, SxImageAlphaByte& destination)
{
    if (&source == &destination || source.data == nullptr || destination.data == nullptr)
        return;
    const int w = std::min(source.width, destination.width);
    const int h = std::min(source.height, destination.height);
    if (w <= 0 || h <= 0)
        return;
    if (source.width == destination.width && source.height == destination.height)
    {
        std::memcpy(destination.data, source.data, source.byteCount());
        return;
    }
    // Images of different widths have different row lengths, so each row is copied separately;
    // destination pixels outside the common area keep their values.
    for (int y = 0; y < h; ++y)
        std::memcpy(destination.rowPointer(y), source.rowPointer(y), (size_t) w);
}

namespace
{
// A byte recipe out = f(s, b) in its integer form clamp(s + q(s - b)), with
// q(d) = (d x up) >> 16 from d = 0 up and -((-d x down + 65535) >> 16) below
// (a multiple of the difference rounded down); found only where it gives the
// recipe's bytes for every pair.
struct BoostSteps
{
    bool found = false;
    // Multipliers with 16 fractional bits, 65536 standing for 1.0: up serves s >= b, down serves s
    // < b.
    int32_t up = 0, down = 0;
};

template <typename Recipe>
BoostSteps findBoostSteps(double amount, Recipe recipe)
{
    BoostSteps steps;
    // The limit keeps the products within 32 bits: 255 x 64 x 65536 is about 1.07 x 10^9. Written
    // as a negated test, it turns NaN away as well.
    if (!(amount >= 0.0 && amount <= 64.0))
        return steps;
    std::vector<uint8_t> truth(65536);
    for (int s = 0; s < 256; ++s)
        for (int b = 0; b < 256; ++b)
            truth[(size_t) (s * 256 + b)] = recipe(s, b);
    auto matches = [&](bool rising, int32_t m) {
        for (int s = 0; s < 256; ++s)
            for (int b = 0; b < 256; ++b)
            {
                const int d = s - b;
                if ((d >= 0) != rising)
                    continue;
                // The recipe truncates s + x after clamping at 0, which amounts to rounding x
                // down, so a negative step must round away from zero. With amount 0.5, m = 32768,
                // s = 100 and b = 103, the recipe gives 98.5, hence 98; here (98304 + 65535) >> 16
                // = 2, and 100 - 2 = 98.
                const int q = d >= 0 ? (d * m) >> 16 : -(((-d) * m + 65535) >> 16);
                const int v = s + q;
                if ((v < 0 ? 0 : (v > 255 ? 255 : v)) != truth[(size_t) (s * 256 + b)])
                    return false;
            }
        return true;
    };
    // Rounding up keeps whole products from falling short: for amount 0.1, 6554 x 10 >> 16 is 1,
    // while 6553 would give 0.
    const int32_t centre = (int32_t) std::ceil(amount * 65536.0);
    bool up = false, down = false;
    // Tries the eight multipliers from centre - 4 to centre + 3, nearest first, and keeps the
    // first match for each sign. The two signs round differently, so they may settle on different
    // multipliers.
    for (int32_t k = 0; k < 4 && !(up && down); ++k)
        for (const int32_t m : { centre + k, centre - k - 1 })
        {
            if (!up && m >= 0 && matches(true, m))
            {
                steps.up = m;
                up = true;
            }
            if (!down && m >= 0 && matches(false, m))
            {
                steps.down = m;
                down = true;
            }
        }
    steps.found = up && down;
    return steps;
}

// Below this many bytes the recipe runs as it stands rather than finding its steps.
constexpr size_t kBoostStepsMinimum = 1u << 20;

VARN_VECTOR_CLONES
void stepsSpan(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n, int32_t up, int32_t down)
{
    for (size_t i = 0; i < n; ++i)
    {
        // Both inputs are read before out is written at the same index, so out may be either of
        // them.
        const int s = source[i], d = s - (int) blurred[i];
        const int q = d >= 0 ? (d * up) >> 16 : -(((-d) * down + 65535) >> 16);
        const int v = s + q;
        out[i] = (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

// The high-boost byte of one pair in the precision of Real.
template <typename Real>
VARN_SELECTS_WITHOUT_TRAPS inline uint8_t highBoostByte(int source, int blurred, Real amount)
{
    const Real s = (Real) source;
    const Real v = s + (s - (Real) blurred) * amount;
    // Clamp before converting so that huge amounts cannot overflow the integer.
    const Real c = v < (Real) 0 ? (Real) 0 : (v > (Real) 255 ? (Real) 255 : v);
    return (uint8_t) (int32_t) c;
}

VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void highBoostSpan(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n, double amount)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = highBoostByte(source[i], blurred[i], amount);
}

VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void highBoostSpan(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n, float amount)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = highBoostByte(source[i], blurred[i], amount);
}

// SxImageRgbaBytes::mixWith's byte: clampTrunc(upper x f + lower x keep) in
// single precision, keep = 1 - f.
VARN_SELECTS_WITHOUT_TRAPS inline int mixedByte(int lower, int upper, float f, float keep)
{
    const float v = (float) upper * f + (float) lower * keep;
    return (int) (v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f);
}

VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void mixStepsSpan(const uint8_t* source, const uint8_t* lower, const uint8_t* upper, float f, uint8_t* out, size_t n,
                  int32_t up, int32_t down)
{
    const float keep = 1.0f - f;
    for (size_t i = 0; i < n; ++i)
    {
        // The mix is cut to a whole byte before the difference is taken; carrying its fraction
        // into the boost would give other bytes than mixing and boosting in two passes.
        const int s = source[i], d = s - mixedByte(lower[i], upper[i], f, keep);
        const int q = d >= 0 ? (d * up) >> 16 : -(((-d) * down + 65535) >> 16);
        const int v = s + q;
        out[i] = (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void mixBoostSpan(const uint8_t* source, const uint8_t* lower, const uint8_t* upper, float f, uint8_t* out, size_t n,
                  float amount)
{
    const float keep = 1.0f - f;
    for (size_t i = 0; i < n; ++i)
        out[i] = highBoostByte(source[i], mixedByte(lower[i], upper[i], f, keep), amount);
}

template <typename Real>
BoostSteps stepsFor(Real amount, size_t bytes)
{
    // The search fills a table of 65536 pairs and checks candidates against it, a fixed cost that
    // only a large picture repays.
    if (bytes < kBoostStepsMinimum)
        return {};
    // The table is filled in the precision of Real, so a float amount is matched with its own
    // rounding; only the starting multiplier is worked out in double.
    return findBoostSteps((double) amount, [amount](int s, int b) { return highBoostByte(s, b, amount); });
}

template <typename Real>
void highBoostAll(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n, Real amount)
{
    // Built once from the full length, so the search runs a single time and every span takes the
    // same route.
    const HighBoost boost(amount, n);
    parallelSpans(n, [&](size_t begin, size_t end) {
        boost.apply(source + begin, blurred + begin, out + begin, end - begin);
    });
}
}

// The size only decides whether the integer form is looked for; it puts no limit on the spans
// given to apply later.
HighBoost::HighBoost(double amount, size_t bytes) : single(false), amountDouble(amount)
{
    const BoostSteps steps = stepsFor(amount, bytes);
    stepsFound = steps.found;
    up = steps.up;
    down = steps.down;
}

HighBoost::HighBoost(float amount, size_t bytes) : single(true), amountSingle(amount)
{
    const BoostSteps steps = stepsFor(amount, bytes);
    stepsFound = steps.found;
    up = steps.up;
    down = steps.down;
}

void HighBoost::apply(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n) const
{
    // The steps were checked against every pair of bytes, so this choice affects speed and not the
    // result.
    if (stepsFound)
        stepsSpan(source, blurred, out, n, up, down);
    else if (single)
        highBoostSpan(source, blurred, out, n, amountSingle);
    else
        highBoostSpan(source, blurred, out, n, amountDouble);
}

void HighBoost::applyToMix(const uint8_t* source, const uint8_t* lower, const uint8_t* upper, float f, uint8_t* out,
                           size_t n) const
{
    if (stepsFound)
        mixStepsSpan(source, lower, upper, f, out, n, up, down);
    else if (single)
        mixBoostSpan(source, lower, upper, f, out, n, amountSingle);
    else
    {
        // No caller boosts a mix in double precision: mix, then boost.
        for (size_t i = 0; i < n; ++i)
            out[i] = (uint8_t) mixedByte(lower[i], upper[i], f, 1.0f - f);
        // The mix is held in out, which then acts as the blurred input. On this path source must
        // be a different buffer from out, or the mix would overwrite it before the boost reads it.
        apply(source, out, out, n);
    }
}

void highBoostBytes(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n, double amount)
{
    highBoostAll(source, blurred, out, n, amount);
}

void highBoostBytes(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n, float amount)
{
    highBoostAll(source, blurred, out, n, amount);
}
}
