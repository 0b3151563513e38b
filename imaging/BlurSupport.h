#pragma once

// Building blocks shared by the blur, sharpening and unsharp-mask code.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// Hot loops built twice, for the baseline and for AVX2, and picked at load
// time. Plain IEEE arithmetic without fused multiply-add either way, so both
// give the same bytes. The race-detector build keeps the baseline alone: its
// instrumented load-time pickers would run before the detector is ready; so
// do clang builds (the fuzz build), as clang clones no function templates.
#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define VARN_VECTOR_CLONES
#else
#define VARN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// Pixel loops with selects vectorise only when the compiler may evaluate both
// sides of them; assuming that no floating-point operation traps changes no
// value they compute.
#define VARN_SELECTS_WITHOUT_TRAPS __attribute__((optimize("no-trapping-math")))

namespace blursupport
{
// Exact floor division of whole numbers 0 <= n < 256 d by a multiplication:
// r = the smallest float >= 1 / d makes trunc(n * r) == n / d whenever
// d <= kFloatReciprocalLimit and n < 2^24; the double form holds for every d
// that fits an int. (The relative error of n * r stays below 1 / (256 d).)
constexpr int kFloatReciprocalLimit = 16384;

inline float floatReciprocalUp(int d)
{
    float r = 1.0f / (float) d;
    if ((double) r * (double) d < 1.0) // exact: 24-bit x 31-bit product
        r = std::nextafter(r, 2.0f);
    return r;
}

inline double doubleReciprocalUp(int d)
{
    return std::nextafter(1.0 / (double) d, 2.0);
}

// out[i] = n[i] / d[i] with reciprocals from the functions above (result < 256).
void divideToBytes(const int32_t* numerators, const float* reciprocals, uint8_t* out, int count);
void divideToBytes(const int32_t* numerators, const double* reciprocals, uint8_t* out, int count);
// The float form for divisors up to kCorrectedFloatLimit (n < 2^24): the
// quotient can come out one too large and is corrected with an exact product.
constexpr int kCorrectedFloatLimit = 65793;
void divideToBytes(const int32_t* numerators, const float* reciprocals, const float* divisors, uint8_t* out, int count);
// out[i] = n[i] / d for one divisor d >= 1 and 0 <= n[i] < 256 d.
void divideToBytes(const int32_t* numerators, int divisor, uint8_t* out, int count);

// Exact out[i] = n[i] / d[i] for divisors fixed in advance (the same for many
// rows of one length), 0 <= n[i] < 256 d[i].
class ByteDivisors
{
public:
    void prepare(const int32_t* divisors, int count);
    void divide(const int32_t* numerators, uint8_t* out) const;

private:
    int count = 0;
    int mode = 0; // 0 float, 1 corrected float, 2 double
    std::vector<float> reciprocals, divisorsF;
    std::vector<double> reciprocalsD;
};

// Holds the image to read from: the source itself, or a private copy of it when
// it is also the image being written.
template <typename Image>
class ReadSource
{
public:
    ReadSource(const Image& source, const Image& destination)
    {
        if (&source == &destination)
            copy.reset(new Image(source));
        image = copy != nullptr ? copy.get() : &source;
    }

    const Image& get() const { return *image; }

private:
    std::unique_ptr<Image> copy;
    const Image* image = nullptr;
};

// lower = (lower * (256 - w) + upper * w + 127) >> 8 over the common area.
void mixAlphaWeighted(SxImageAlphaByte& lower, const SxImageAlphaByte& upper, int w);

// The box blur of each image type over the whole image.
void wholeBox(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);
void wholeBox(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);

// destination = upper x f + destination x (1 - f): in single precision for
// colour images (SxImageRgbaBytes::mixWith), in 1/256 steps with rounding for masks.
void mixFraction(SxImageRgbaBytes& destination, const SxImageRgbaBytes& upper, float f);
void mixFraction(SxImageAlphaByte& destination, const SxImageAlphaByte& upper, float f);

// Copies source into destination (common area) unless they are the same image.
void copyUnlessSame(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination);
void copyUnlessSame(const SxImageAlphaByte& source, SxImageAlphaByte& destination);

// The rows y0 .. y1 - 1 of mixFraction.
void mixFractionRows(SxImageRgbaBytes& destination, const SxImageRgbaBytes& upper, float f, int y0, int y1);
void mixFractionRows(SxImageAlphaByte& destination, const SxImageAlphaByte& upper, float f, int y0, int y1);

// The box blurs of source at each radius into the targets (count of them, all
// of the source's size and none of them the source), then finish(y0, y1) on
// those rows: band by band, in short runs of rows, so that finish finds what
// the blurs just wrote still in cache. The same bytes as every blur over the
// whole image followed by finish(0, height).
using RowsFinish = std::function<void(int y0, int y1)>;
void boxBlursThen(const SxImageRgbaBytes& source, SxImageRgbaBytes* const* targets, const float* radii, int count,
                  const RowsFinish& finish);
void boxBlursThen(const SxImageAlphaByte& source, SxImageAlphaByte* const* targets, const float* radii, int count,
                  const RowsFinish& finish);

// The whole box radius of blurRgbaBox / blurAlphaBox on a width x height
// image, 0 where the blur copies.
int boxRadiusOf(float radius, int width, int height);

// High-boost: out = clamp(trunc(s + (s - b) * amount)) in double or in single
// precision (the unsharp masks), n bytes. out may be blurred.
void highBoostBytes(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n, double amount);
void highBoostBytes(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n, float amount);

// highBoostBytes of one amount over a picture of `bytes` bytes, a span at a
// time: large pictures go through an integer form found once, when one gives
// the same bytes.
class HighBoost
{
public:
    HighBoost(double amount, size_t bytes);
    HighBoost(float amount, size_t bytes);

    void apply(const uint8_t* source, const uint8_t* blurred, uint8_t* out, size_t n) const;

    // apply() with the colour form of mixFraction in place of blurred: the
    // bytes of mixing upper into lower by f, then boosting source against
    // that, in one pass. lower (or upper) may be out.
    void applyToMix(const uint8_t* source, const uint8_t* lower, const uint8_t* upper, float f, uint8_t* out,
                    size_t n) const;

private:
    bool single;
    double amountDouble = 0.0;
    float amountSingle = 0.0f;
    bool stepsFound = false;
    int32_t up = 0, down = 0; // the integer form's steps
};
}
