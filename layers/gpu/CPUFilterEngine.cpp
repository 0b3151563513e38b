#include "layers/gpu/CPUFilterEngine.h"

#include "core/RowBands.h"
#include "core/SxImageRgbaFloat.h"
#include "imaging/BlurSupport.h"
#include "layers/gpu/GPUFieldTiles.h"
#include "layers/gpu/GPUImageAnisotropic.h"
#include "layers/gpu/GPUImageAnisotropicSmooth.h"
#include "layers/gpu/GPUTiling.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <CImg.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace
{
// The tile edge of the pipelines whose cap is min(2000, 0.95 x the largest
// texture size), for every OpenGL limit of 2106 and above.
constexpr int kTileSize = 2000;

constexpr float kByte = 1.0f / 255.0f;

// Leaves the elements of a vector's resize uninitialised, for buffers whose
// every element is written before it is read (large ones would otherwise be
// cleared on one thread first).
template <typename T>
struct Uninitialised : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = Uninitialised<U>;
    };
    Uninitialised() = default;
    template <typename U>
    Uninitialised(const Uninitialised<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Whether the AVX2 forms of the hot loops may run (CPUFilterEngine::setVectorInstructions).
std::atomic<bool> vectorInstructionsAllowed { true };

bool vectorInstructions()
{
    return vectorInstructionsAllowed.load(std::memory_order_relaxed);
}

// A float as a framebuffer of bytes stores it: clamped to 0..1, rounded.
inline uint8_t toByte(float value)
{
    return (uint8_t) (int) (std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Values below the smallest normal float become 0, as where the software
// renderer flushes denormals (written with integer tests, so that loops over
// it vectorise).
__attribute__((always_inline)) inline float flushDenormal(float value)
{
    const uint32_t bits = __builtin_bit_cast(uint32_t, value);
    const uint32_t keep = (bits & 0x7fffffffu) < 0x00800000u ? 0u : ~0u;
    return __builtin_bit_cast(float, bits & keep);
}

// e^x for -1e6 <= x <= 0 in straight-line arithmetic, so that loops over it
// vectorise (relative error below 3e-7). Like the renderer's exp it gives 0
// once 2^(x log2 e) would fall below 2^-126.
__attribute__((always_inline)) inline float expOfNegative(float x)
{
    const float t = x * 1.44269504088896341f;
    const int n = (int) (t - 0.5f);   // nearest integer, t <= 0
    const float f = t - (float) n;    // -0.5 .. 0.5
    float p = 1.535336188319500e-4f;
    p = p * f + 1.339887440266574e-3f;
    p = p * f + 9.618437357674640e-3f;
    p = p * f + 5.550332471162809e-2f;
    p = p * f + 2.402264791363012e-1f;
    p = p * f + 6.931472028550421e-1f;
    p = p * f + 1.0f;
    const uint32_t keep = __builtin_bit_cast(uint32_t, t) > 0xC2FC0000u ? 0u : ~0u;   // 0 for t < -126 (t <= 0)
    const float value = p * __builtin_bit_cast(float, (uint32_t) (n + 127) << 23);
    return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, value) & keep);
}

// Round to nearest, ties to even, for |x| below 2^22 (the default rounding mode).
__attribute__((always_inline)) inline float roundToNearest(float x)
{
    return (x + 12582912.0f) - 12582912.0f;
}

// One linear step between two bytes as the software renderer filters them:
// an 8-bit weight (0 .. 256) and a rounded byte result.
__attribute__((always_inline)) inline int lerpBytes(int a, int b, int weight)
{
    return a + (((b - a) * weight + 128) >> 8);
}

// Chosen bytes of an image's pixels, read with linear filtering and edge
// clamping at texel coordinates whose texel x has its centre at x + 0.5.
// A read places the coordinate to 1/256 of a texel and rounds each of the
// three linear steps to a byte, as the software renderer does; results are
// bytes / 255.
struct ByteTexture
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8_t> texels;

    const uint8_t* texel(int x, int y) const
    {
        return texels.data() + ((size_t) y * (size_t) width + (size_t) x) * (size_t) channels;
    }

    template <int Channels>
    void sample(float u, float v, float* out) const
    {
        const int fixedX = (int) roundToNearest(std::clamp(u, -2.0f, (float) width + 2.0f) * 256.0f) - 128;
        const int fixedY = (int) roundToNearest(std::clamp(v, -2.0f, (float) height + 2.0f) * 256.0f) - 128;
        const int wx = fixedX & 255, wy = fixedY & 255;
        const int x0 = std::clamp(fixedX >> 8, 0, width - 1), x1 = std::clamp((fixedX >> 8) + 1, 0, width - 1);
        const int y0 = std::clamp(fixedY >> 8, 0, height - 1), y1 = std::clamp((fixedY >> 8) + 1, 0, height - 1);
        const uint8_t* t00 = texel(x0, y0);
        const uint8_t* t10 = texel(x1, y0);
        const uint8_t* t01 = texel(x0, y1);
        const uint8_t* t11 = texel(x1, y1);
        for (int c = 0; c < Channels; ++c)
            out[c] = (float) lerpBytes(lerpBytes(t00[c], t10[c], wx), lerpBytes(t01[c], t11[c], wx), wy) * kByte;
    }
};

// Chosen bytes of every pixel, in the order given.
ByteTexture textureOf(const SxImageRgbaBytes& image, std::initializer_list<int> byteIndices)
{
    ByteTexture texture;
    texture.width = image.width;
    texture.height = image.height;
    texture.channels = (int) byteIndices.size();
    texture.texels.resize((size_t) image.width * (size_t) image.height * (size_t) texture.channels);
    const std::vector<int> indices(byteIndices);
    parallelRows(0, image.height, (int64_t) image.width * texture.channels, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* in = image.rowPointer(y);
            uint8_t* out = texture.texels.data() + (size_t) y * (size_t) image.width * (size_t) texture.channels;
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < texture.channels; ++c)
                    *out++ = in[4 * x + indices[(size_t) c]];
        }
    });
    return texture;
}

// Up to four chosen bytes of each pixel packed in one word, lowest byte first
// (index -1 for a zero byte), so that a lane loop reads a texel with one gather.
struct PackedTexture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;
};

PackedTexture packedTextureOf(const SxImageRgbaBytes& image, std::initializer_list<int> byteIndices)
{
    PackedTexture texture;
    texture.width = image.width;
    texture.height = image.height;
    texture.texels.resize((size_t) image.width * (size_t) image.height);
    const std::vector<int> indices(byteIndices);
    parallelRows(0, image.height, (int64_t) image.width * 4, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* in = image.rowPointer(y);
            uint32_t* out = texture.texels.data() + (size_t) y * (size_t) image.width;
            for (int x = 0; x < image.width; ++x)
            {
                uint32_t word = 0;
                for (size_t c = 0; c < indices.size(); ++c)
                    word |= indices[c] < 0 ? 0u : (uint32_t) in[4 * x + indices[c]] << (8 * c);
                out[x] = word;
            }
        }
    });
    return texture;
}

// ByteTexture::sample on a packed texture, written with selects and whole-word
// reads so that a loop over lanes vectorises: the four texels around a
// position and the 8-bit weights between them.
struct TexelQuad
{
    int i00, i10, i01, i11;   // texel indices
    uint32_t wx, wy;
};

__attribute__((always_inline)) inline TexelQuad texelQuad(int width, int height, float u, float v)
{
    const float highU = (float) width + 2.0f, highV = (float) height + 2.0f;
    const float cu = u < -2.0f ? -2.0f : (highU < u ? highU : u);
    const float cv = v < -2.0f ? -2.0f : (highV < v ? highV : v);
    const int fixedX = (int) roundToNearest(cu * 256.0f) - 128;
    const int fixedY = (int) roundToNearest(cv * 256.0f) - 128;
    const int ix = fixedX >> 8, iy = fixedY >> 8;
    const int x0 = std::min(std::max(ix, 0), width - 1), x1 = std::min(std::max(ix + 1, 0), width - 1);
    const int y0 = std::min(std::max(iy, 0), height - 1), y1 = std::min(std::max(iy + 1, 0), height - 1);
    return { y0 * width + x0, y0 * width + x1, y1 * width + x0, y1 * width + x1, (uint32_t) (fixedX & 255),
             (uint32_t) (fixedY & 255) };
}

// lerpBytes on the bytes at bits 0 and 16 of a word at once: per byte
// (a (256 - w) + b w + 128) >> 8, the same floor as lerpBytes (w < 256), and
// below 2^16, so the halves do not carry into each other.
__attribute__((always_inline)) inline uint32_t lerpBytePairs(uint32_t a, uint32_t b, uint32_t weight)
{
    return ((a * (256u - weight) + b * weight + 0x00800080u) >> 8) & 0x00ff00ffu;
}

// The filtered bytes at bits 0 and 16 of four texels shifted right by `shift`.
__attribute__((always_inline)) inline uint32_t filteredBytePairs(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11,
                                                                 const TexelQuad& q, int shift)
{
    const uint32_t mask = 0x00ff00ffu;
    const uint32_t upper = lerpBytePairs((t00 >> shift) & mask, (t10 >> shift) & mask, q.wx);
    const uint32_t lower = lerpBytePairs((t01 >> shift) & mask, (t11 >> shift) & mask, q.wx);
    return lerpBytePairs(upper, lower, q.wy);
}

__attribute__((always_inline)) inline uint32_t filteredBytePairs(const uint32_t* __restrict texels, const TexelQuad& q,
                                                                 int shift)
{
    return filteredBytePairs(texels[q.i00], texels[q.i10], texels[q.i01], texels[q.i11], q, shift);
}

// The filtered first three bytes of a texture's texels: the first and third at
// bits 0 and 16 of redBlue, the second in green.
__attribute__((always_inline)) inline void filteredColour(const uint32_t* __restrict texels, const TexelQuad& q,
                                                          uint32_t& redBlue, uint32_t& green)
{
    const uint32_t t00 = texels[q.i00], t10 = texels[q.i10], t01 = texels[q.i01], t11 = texels[q.i11];
    redBlue = filteredBytePairs(t00, t10, t01, t11, q, 0);
    green = filteredBytePairs(t00, t10, t01, t11, q, 8);
}

// Runs each tile of the grid on the CPU: the tile is cut (with its margin) from
// the image as it stands, processed, and its core written back, in the OpenGL
// filters' order (column by column, top to bottom). With sourceCopy the tiles
// are cut from the unprocessed image.
template <typename Process>
void runTiles(SxImageRgbaBytes& image, const GPUTileGrid& grid, bool sourceCopy, Process&& process)
{
    if (grid.isSingleTile())
    {
        const GPUTile tile = grid.tileAt(0, 0);
        SxRef<SxImageRgbaBytes> result = process(tile, image);
        std::memcpy(image.data, result->data, image.byteCount());
        return;
    }
    SxRef<SxImageRgbaBytes> copy(sourceCopy ? image.clone() : nullptr);
    for (int column = 0; column < grid.columns; ++column)
        for (int row = 0; row < grid.rows; ++row)
        {
            const GPUTile tile = grid.tileAt(column, row);
            SxRef<SxImageRgbaBytes> source = copyImageRect(sourceCopy ? *copy : image, tile.extended);
            SxRef<SxImageRgbaBytes> result = process(tile, *source);
            stitchTileCore(image, result->data, result->width * 4, tile);
        }
}
}

// ---------------------------------------------------------------------------
// Bilateral filter: 26 x 26 taps at half-integer offsets times the blur
// multiplier, spatial sigma 18 taps, a range weight per colour channel.

namespace
{
struct BilateralTap
{
    int dx, dy;       // texel of the tap's top-left neighbour, relative to the pixel
    int wx, wy;       // 8-bit linear weights toward the right and lower neighbours
    float spatial;
    int column;       // its horizontal step (dx, wx) among the fan's distinct ones
};

// A run of consecutive taps with one vertical step.
struct BilateralTapRow
{
    int first, count;
    int dy, wy;
};

// The taps of the fan, row by row, and their distinct horizontal steps.
struct BilateralFan
{
    std::vector<BilateralTap> taps;
    std::vector<BilateralTapRow> rows;
    std::vector<float> spatials;   // the taps' spatial weights, in tap order
    std::vector<std::pair<int, int>> columns;   // (dx, wx)
    int lowestDy = 0, highestDy = 0;
};

BilateralFan bilateralFan(float blurMultiplier)
{
    BilateralFan fan;
    for (float j = -12.5f; j < 13.0f; j += 1.0f)
        for (float i = -12.5f; i < 13.0f; i += 1.0f)
        {
            const int fixedX = (int) roundToNearest(i * blurMultiplier * 256.0f);
            const int fixedY = (int) roundToNearest(j * blurMultiplier * 256.0f);
            BilateralTap tap;
            tap.dx = fixedX >> 8;
            tap.dy = fixedY >> 8;
            tap.wx = fixedX & 255;
            tap.wy = fixedY & 255;
            tap.spatial = std::exp(-(i * i + j * j) / (2.0f * 18.0f * 18.0f)) / (2.0f * 3.14159f * 18.0f * 18.0f);
            const std::pair<int, int> step { tap.dx, tap.wx };
            const auto found = std::find(fan.columns.begin(), fan.columns.end(), step);
            tap.column = (int) (found - fan.columns.begin());
            if (found == fan.columns.end())
                fan.columns.push_back(step);
            fan.taps.push_back(tap);
        }
    fan.lowestDy = fan.highestDy = fan.taps.front().dy;
    for (size_t t = 0; t < fan.taps.size(); ++t)
    {
        const BilateralTap& tap = fan.taps[t];
        fan.spatials.push_back(tap.spatial);
        if (fan.rows.empty() || fan.rows.back().dy != tap.dy || fan.rows.back().wy != tap.wy)
            fan.rows.push_back({ (int) t, 0, tap.dy, tap.wy });
        ++fan.rows.back().count;
        fan.lowestDy = std::min(fan.lowestDy, tap.dy);
        fan.highestDy = std::max(fan.highestDy, tap.dy);
    }
    return fan;
}

// One colour channel of the image with `pad` edge-replicated texels on every side.
struct PaddedPlane
{
    int pad = 0;
    int stride = 0;
    std::vector<uint8_t, Uninitialised<uint8_t>> values;

    const uint8_t* row(int y) const { return values.data() + (size_t) (y + pad) * (size_t) stride + (size_t) pad; }
};

PaddedPlane paddedPlane(const SxImageRgbaBytes& image, int channel, int pad)
{
    PaddedPlane plane;
    plane.pad = pad;
    plane.stride = image.width + 2 * pad;
    plane.values.resize((size_t) plane.stride * (size_t) (image.height + 2 * pad));
    parallelRows(-pad, image.height + pad, plane.stride, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* in = image.rowPointer(std::clamp(y, 0, image.height - 1));
            uint8_t* out = plane.values.data() + (size_t) (y + pad) * (size_t) plane.stride;
            for (int x = -pad; x < image.width + pad; ++x)
                out[x + pad] = in[4 * std::clamp(x, 0, image.width - 1) + channel];
        }
    });
    return plane;
}

// lerpBytes for weights 0 .. 256 in unsigned arithmetic: a (256 - w) + b w + 128
// stays below 2^16, and a 256 + (b - a) w + 128 has the same floor after >> 8.
__attribute__((always_inline)) inline uint32_t lerpBytesUnsigned(uint32_t a, uint32_t b, uint32_t weight)
{
    return (a * (256u - weight) + b * weight + 128u) >> 8;
}

// The horizontal linear step of one tap column over a row.
VARN_VECTOR_CLONES void lerpRow(uint8_t* __restrict out, const uint8_t* __restrict in, int count, int wx)
{
    const uint32_t weight = (uint32_t) wx;
    for (int x = 0; x < count; ++x)
        out[x] = (uint8_t) lerpBytesUnsigned(in[x], in[x + 1], weight);
}

// One tap over a run of pixels: the vertical linear step between its two
// horizontally filtered rows, and the tap's weight of its difference to the
// centre: its spatial weight times the range weight (a table of the 256
// differences: the samples are bytes), denormals flushed. The AVX2 form reads
// the table with gathers, the portable one element by element; both do the
// same float operations in the same order, so they give the same bytes.
__attribute__((always_inline)) inline void addBilateralTapAt(float* __restrict sum, float* __restrict weights,
                                                             const uint8_t* __restrict centre,
                                                             const uint8_t* __restrict upper,
                                                             const uint8_t* __restrict lower, int x, uint32_t weightY,
                                                             float spatial, const float* __restrict rangeWeights)
{
    const uint32_t sample = lerpBytesUnsigned(upper[x], lower[x], weightY);
    const uint32_t c = centre[x];
    const float weight = flushDenormal(spatial * rangeWeights[c > sample ? c - sample : sample - c]);
    sum[x] += flushDenormal(weight * ((float) (int) sample * kByte));
    weights[x] += weight;
}

VARN_VECTOR_CLONES void addBilateralTap(float* __restrict sum, float* __restrict weights,
                                        const uint8_t* __restrict centre, const uint8_t* __restrict upper,
                                        const uint8_t* __restrict lower, int count, int wy, float spatial,
                                        const float* __restrict rangeWeights)
{
    for (int x = 0; x < count; ++x)
        addBilateralTapAt(sum, weights, centre, upper, lower, x, (uint32_t) wy, spatial, rangeWeights);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"), always_inline)) inline __m256i eightBytes(const uint8_t* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// flushDenormal of eight floats.
__attribute__((target("avx2"), always_inline)) inline __m256 flushedDenormals(__m256 value)
{
    const __m256i bits = _mm256_castps_si256(value);
    const __m256i normal = _mm256_cmpgt_epi32(_mm256_and_si256(bits, _mm256_set1_epi32(0x7fffffff)),
                                              _mm256_set1_epi32(0x007fffff));
    return _mm256_castsi256_ps(_mm256_and_si256(bits, normal));
}

__attribute__((target("avx2"))) void addBilateralTapAvx2(float* __restrict sum, float* __restrict weights,
                                                         const uint8_t* __restrict centre,
                                                         const uint8_t* __restrict upper,
                                                         const uint8_t* __restrict lower, int count, int wy,
                                                         float spatial, const float* __restrict rangeWeights)
{
    const __m256 spatialWeight = _mm256_set1_ps(spatial);
    const __m256i toLower = _mm256_set1_epi32(wy), toUpper = _mm256_set1_epi32(256 - wy);
    const __m256i half = _mm256_set1_epi32(128);
    const __m256 byteScale = _mm256_set1_ps(kByte);
    int x = 0;
    for (; x + 8 <= count; x += 8)
    {
        const __m256i sample = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(eightBytes(upper + x), toUpper),
                                              _mm256_mullo_epi32(eightBytes(lower + x), toLower)),
                             half),
            8);
        const __m256i difference = _mm256_abs_epi32(_mm256_sub_epi32(eightBytes(centre + x), sample));
        const __m256 weight =
            flushedDenormals(_mm256_mul_ps(spatialWeight, _mm256_i32gather_ps(rangeWeights, difference, 4)));
        const __m256 flushed = flushedDenormals(_mm256_mul_ps(weight, _mm256_mul_ps(_mm256_cvtepi32_ps(sample), byteScale)));
        _mm256_storeu_ps(sum + x, _mm256_add_ps(_mm256_loadu_ps(sum + x), flushed));
        _mm256_storeu_ps(weights + x, _mm256_add_ps(_mm256_loadu_ps(weights + x), weight));
    }
    for (; x < count; ++x)
        addBilateralTapAt(sum, weights, centre, upper, lower, x, (uint32_t) wy, spatial, rangeWeights);
}

// Entries 0 .. 15 of a table held in two registers, at indices below 16.
__attribute__((target("avx2"), always_inline)) inline __m256 lookup16(__m256 first, __m256 second, __m256i index)
{
    const __m256 aboveSeven = _mm256_castsi256_ps(_mm256_slli_epi32(index, 28));   // bit 3 to the sign
    return _mm256_blendv_ps(_mm256_permutevar8x32_ps(first, index), _mm256_permutevar8x32_ps(second, index), aboveSeven);
}

// flushDenormal of eight floats that are +0 or above (bits compared as signed integers).
__attribute__((target("avx2"), always_inline)) inline __m256 flushedNonNegative(__m256 value)
{
    const __m256i bits = _mm256_castps_si256(value);
    return _mm256_castsi256_ps(_mm256_and_si256(bits, _mm256_cmpgt_epi32(bits, _mm256_set1_epi32(0x007fffff))));
}

// A row of the fan's taps (one vertical step, wy) over a run of pixels, the
// sums kept in registers across the row's taps: per pixel the same float
// operations in the same order as addBilateralTapAvx2 tap by tap. Sixteen
// pixels at a time: the linear steps and differences in 16-bit lanes (a
// (256 - w) + b w + 128 stays below 2^16), the weights in two halves of eight.
// With Sampled the rows hold the taps' samples already (uppers only).
template <bool Sampled>
__attribute__((target("avx2"))) void addBilateralTapRowAvx2(float* __restrict sum, float* __restrict weights,
                                                            const uint8_t* __restrict centre,
                                                            const uint8_t* const* __restrict uppers,
                                                            const uint8_t* const* __restrict lowers,
                                                            const float* __restrict spatials, int taps, int count,
                                                            int wy, const float* __restrict rangeWeights)
{
    const __m256i toLower = _mm256_set1_epi16((short) wy), toUpper = _mm256_set1_epi16((short) (256 - wy));
    const __m256i half = _mm256_set1_epi16(128);
    const __m256 byteScale = _mm256_set1_ps(kByte);
    const __m256i fifteen = _mm256_set1_epi16(15);
    const __m256 nearWeights0 = _mm256_loadu_ps(rangeWeights), nearWeights1 = _mm256_loadu_ps(rangeWeights + 8);
    int x = 0;
    for (; x + 16 <= count; x += 16)
    {
        const __m256i middle = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + x)));
        // The registers hold pixels 0 - 3 and 8 - 11 (low) and 4 - 7 and 12 - 15
        // (high), the order in which 16-bit lanes widen within their halves.
        const __m256 sum0 = _mm256_loadu_ps(sum + x), sum1 = _mm256_loadu_ps(sum + x + 8);
        const __m256 weight0 = _mm256_loadu_ps(weights + x), weight1 = _mm256_loadu_ps(weights + x + 8);
        __m256 sumLow = _mm256_permute2f128_ps(sum0, sum1, 0x20), sumHigh = _mm256_permute2f128_ps(sum0, sum1, 0x31);
        __m256 weightLow = _mm256_permute2f128_ps(weight0, weight1, 0x20);
        __m256 weightHigh = _mm256_permute2f128_ps(weight0, weight1, 0x31);
        for (int t = 0; t < taps; ++t)
        {
            const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(uppers[t] + x)));
            __m256i sample = a;
            if constexpr (! Sampled)
            {
                const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lowers[t] + x)));
                sample = _mm256_srli_epi16(
                    _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, toUpper), _mm256_mullo_epi16(b, toLower)),
                                     half),
                    8);
            }
            const __m256i difference = _mm256_abs_epi16(_mm256_sub_epi16(middle, sample));
            const __m256 spatial = _mm256_set1_ps(spatials[t]);
            const __m256i zero = _mm256_setzero_si256();
            const __m256i sampleLow = _mm256_unpacklo_epi16(sample, zero);
            const __m256i sampleHigh = _mm256_unpackhi_epi16(sample, zero);
            const __m256i differenceLow = _mm256_unpacklo_epi16(difference, zero);
            const __m256i differenceHigh = _mm256_unpackhi_epi16(difference, zero);
            // Where all sixteen differences are below 16 (smooth areas) the
            // weights come from registers; gathers are slow.
            __m256 rangeLow, rangeHigh;
            if (_mm256_movemask_epi8(_mm256_cmpgt_epi16(difference, fifteen)) == 0)
            {
                rangeLow = lookup16(nearWeights0, nearWeights1, differenceLow);
                rangeHigh = lookup16(nearWeights0, nearWeights1, differenceHigh);
            }
            else
            {
                rangeLow = _mm256_i32gather_ps(rangeWeights, differenceLow, 4);
                rangeHigh = _mm256_i32gather_ps(rangeWeights, differenceHigh, 4);
            }
            const __m256 wLow = flushedNonNegative(_mm256_mul_ps(spatial, rangeLow));
            const __m256 wHigh = flushedNonNegative(_mm256_mul_ps(spatial, rangeHigh));
            sumLow = _mm256_add_ps(sumLow, flushedNonNegative(_mm256_mul_ps(wLow, _mm256_mul_ps(_mm256_cvtepi32_ps(sampleLow), byteScale))));
            sumHigh = _mm256_add_ps(sumHigh, flushedNonNegative(_mm256_mul_ps(wHigh, _mm256_mul_ps(_mm256_cvtepi32_ps(sampleHigh), byteScale))));
            weightLow = _mm256_add_ps(weightLow, wLow);
            weightHigh = _mm256_add_ps(weightHigh, wHigh);
        }
        _mm256_storeu_ps(sum + x, _mm256_permute2f128_ps(sumLow, sumHigh, 0x20));
        _mm256_storeu_ps(sum + x + 8, _mm256_permute2f128_ps(sumLow, sumHigh, 0x31));
        _mm256_storeu_ps(weights + x, _mm256_permute2f128_ps(weightLow, weightHigh, 0x20));
        _mm256_storeu_ps(weights + x + 8, _mm256_permute2f128_ps(weightLow, weightHigh, 0x31));
    }
    // A sample is its own linear step with weight 0.
    if (x < count)
        for (int t = 0; t < taps; ++t)
            for (int i = x; i < count; ++i)
                addBilateralTapAt(sum, weights, centre, uppers[t], Sampled ? uppers[t] : lowers[t], i,
                                  Sampled ? 0u : (uint32_t) wy, spatials[t], rangeWeights);
}

const bool bilateralHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// Whether the row form of the taps runs (AVX2).
bool bilateralTapRows()
{
#if defined(__x86_64__) && defined(__GNUC__)
    return bilateralHasAvx2 && vectorInstructions();
#else
    return false;
#endif
}

void addBilateralTapRun(float* sum, float* weights, const uint8_t* centre, const uint8_t* upper, const uint8_t* lower,
                        int count, int wy, float spatial, const float* rangeWeights)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (bilateralHasAvx2 && vectorInstructions())
    {
        addBilateralTapAvx2(sum, weights, centre, upper, lower, count, wy, spatial, rangeWeights);
        return;
    }
#endif
    addBilateralTap(sum, weights, centre, upper, lower, count, wy, spatial, rangeWeights);
}

// The linear reads of a padded plane with one pair of weights toward the
// right and lower neighbours: texel (x, y) of the result is the read between
// texels x, x + 1 and rows y, y + 1, rounded to a byte at each step as a tap's.
PaddedPlane sampledPlane(const PaddedPlane& plane, int width, int height, uint32_t wx, uint32_t wy)
{
    PaddedPlane result;
    result.pad = plane.pad;
    result.stride = plane.stride;
    result.values.assign(plane.values.size(), 0);
    const int pad = plane.pad;
    parallelRows(-pad, height + pad - 1, plane.stride, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* upper = plane.row(y);
            const uint8_t* lower = plane.row(y + 1);
            uint8_t* out = result.values.data() + (size_t) (y + pad) * (size_t) result.stride + (size_t) pad;
            for (int x = -pad; x < width + pad - 1; ++x)
                out[x] = (uint8_t) lerpBytesUnsigned(lerpBytesUnsigned(upper[x], upper[x + 1], wx),
                                                     lerpBytesUnsigned(lower[x], lower[x + 1], wx), wy);
        }
    });
    return result;
}

// The image in blocks of rows and columns; each block first filters the rows
// its taps reach along x once per tap column, then sums its taps in their
// order, so every pixel gets the same sums as tap by tap from the image.
constexpr int kBilateralBlockRows = 16;
constexpr int kBilateralBlockColumns = 256;

void bilateralPass(SxImageRgbaBytes& image, const BilateralFan& fan, int pad, float rangeSigma)
{
    const int width = image.width, height = image.height;
    const PaddedPlane planes[3] = { paddedPlane(image, 1, pad), paddedPlane(image, 2, pad), paddedPlane(image, 3, pad) };
    // Colour differences lie within -1 .. 1; the bound keeps the exponent in range.
    const float rangeScale = -1.0f / std::max(rangeSigma * rangeSigma, 1.0e-6f);
    float rangeWeights[256];
    for (int k = 0; k < 256; ++k)
    {
        const float d = (float) k * kByte;
        rangeWeights[k] = expOfNegative(d * d * rangeScale);
    }

    const int blockColumns = (width + kBilateralBlockColumns - 1) / kBilateralBlockColumns;
    const int blockRows = (height + kBilateralBlockRows - 1) / kBilateralBlockRows;
    const int reach = fan.highestDy - fan.lowestDy + 1;
    const bool rowsOfTaps = bilateralTapRows();
    // Where every tap has the same linear weights (whole or half-integral
    // spacings), the taps' samples are one plane read at the taps' offsets.
    bool uniform = rowsOfTaps;
    for (const auto& column : fan.columns)
        uniform = uniform && column.second == fan.columns.front().second;
    for (const BilateralTapRow& row : fan.rows)
        uniform = uniform && row.wy == fan.rows.front().wy;
    PaddedPlane sampled[3];
    if (uniform)
        for (int c = 0; c < 3; ++c)
            sampled[c] = sampledPlane(planes[c], width, height, (uint32_t) fan.columns.front().second,
                                      (uint32_t) fan.rows.front().wy);
    const int64_t workPerBlock = (int64_t) kBilateralBlockColumns * kBilateralBlockRows * (int64_t) fan.taps.size() * 3;
    parallelRows(0, blockColumns * blockRows, workPerBlock, [&](int firstBlock, int endBlock) {
        std::vector<uint8_t> filtered;
        std::vector<const uint8_t*> uppers(fan.taps.size()), lowers(fan.taps.size());
        std::vector<float> buffer((size_t) kBilateralBlockColumns * 2);
        float* __restrict sum = buffer.data();
        float* __restrict weights = buffer.data() + kBilateralBlockColumns;
        for (int block = firstBlock; block < endBlock; ++block)
        {
            const int x0 = (block % blockColumns) * kBilateralBlockColumns;
            const int y0 = (block / blockColumns) * kBilateralBlockRows;
            const int count = std::min(kBilateralBlockColumns, width - x0);
            const int rows = std::min(kBilateralBlockRows, height - y0);
            const int firstSourceRow = y0 + fan.lowestDy;
            const int sourceRows = rows + reach;
            filtered.resize(fan.columns.size() * (size_t) sourceRows * (size_t) count);
            const auto filteredRow = [&](int column, int y) {
                return filtered.data() + ((size_t) column * (size_t) sourceRows + (size_t) (y - firstSourceRow)) * (size_t) count;
            };
            for (int c = 0; c < 3; ++c)
            {
                const PaddedPlane& plane = planes[c];
                for (size_t k = 0; k < (uniform ? 0 : fan.columns.size()); ++k)
                    for (int y = firstSourceRow; y < firstSourceRow + sourceRows; ++y)
                        lerpRow(filteredRow((int) k, y), plane.row(y) + x0 + fan.columns[k].first, count,
                                fan.columns[k].second);
                for (int y = y0; y < y0 + rows; ++y)
                {
                    const uint8_t* __restrict centre = plane.row(y) + x0;
                    std::fill(sum, sum + count, 0.0f);
                    std::fill(weights, weights + count, 0.0f);
                    if (uniform)
                    {
#if defined(__x86_64__) && defined(__GNUC__)
                        for (const BilateralTapRow& tapRow : fan.rows)
                        {
                            for (int t = 0; t < tapRow.count; ++t)
                            {
                                const BilateralTap& tap = fan.taps[(size_t) (tapRow.first + t)];
                                uppers[(size_t) t] = sampled[c].row(y + tap.dy) + x0 + fan.columns[(size_t) tap.column].first;
                            }
                            addBilateralTapRowAvx2<true>(sum, weights, centre, uppers.data(), uppers.data(),
                                                         fan.spatials.data() + tapRow.first, tapRow.count, count,
                                                         tapRow.wy, rangeWeights);
                        }
#endif
                    }
                    else if (rowsOfTaps)
                    {
                        for (const BilateralTapRow& tapRow : fan.rows)
                        {
                            for (int t = 0; t < tapRow.count; ++t)
                            {
                                const BilateralTap& tap = fan.taps[(size_t) (tapRow.first + t)];
                                uppers[(size_t) t] = filteredRow(tap.column, y + tap.dy);
                                lowers[(size_t) t] = filteredRow(tap.column, y + tap.dy + 1);
                            }
#if defined(__x86_64__) && defined(__GNUC__)
                            addBilateralTapRowAvx2<false>(sum, weights, centre, uppers.data(), lowers.data(),
                                                   fan.spatials.data() + tapRow.first, tapRow.count, count, tapRow.wy,
                                                   rangeWeights);
#endif
                        }
                    }
                    else
                        for (const BilateralTap& tap : fan.taps)
                            addBilateralTapRun(sum, weights, centre, filteredRow(tap.column, y + tap.dy),
                                               filteredRow(tap.column, y + tap.dy + 1), count, tap.wy, tap.spatial,
                                               rangeWeights);
                    // Where every range weight underflows the centre colour is kept.
                    uint8_t* out = image.rowPointer(y) + 4 * x0;
                    for (int x = 0; x < count; ++x)
                        out[4 * x + 1 + c] = weights[x] > 0.0f ? toByte(sum[x] / std::max(weights[x], 1.0e-37f)) : centre[x];
                }
            }
            for (int y = y0; y < y0 + rows; ++y)
            {
                uint8_t* out = image.rowPointer(y) + 4 * x0;
                for (int x = 0; x < count; ++x)
                    out[4 * x] = 255;
            }
        }
    });
}
}

void CPUFilterEngine::runBilateralFilter(SxImageRgbaBytes& image, int passes, float radius, float range,
                                         float blurMultiplier)
{
    (void) radius;   // the shader's window is fixed; the radius only sizes the OpenGL tiles' margins
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    const BilateralFan fan = bilateralFan(blurMultiplier);
    const int pad = (int) std::ceil(12.5f * std::fabs(blurMultiplier)) + 2;
    const float rangeSigma = range * 0.09f + 0.005f;
    for (int pass = 0; pass < std::max(1, passes); ++pass)
        bilateralPass(image, fan, pad, rangeSigma);
}

// ---------------------------------------------------------------------------
// Gaussian blur: the OpenGL group's box filters, each pass along columns and
// then along rows, every pass stored as bytes.

namespace
{
// One box filter: a centre weight, pairs of taps at offsets (in texels) with
// their weights, and a divisor.
struct BoxKernel
{
    float centre = 0.5f;
    std::vector<float> offsets;
    std::vector<float> weights;
    float divisor = 1.0f;
    int passes = 1;
};

BoxKernel fixedBox(std::initializer_list<float> offsets, float spread, float divisor, int passes)
{
    BoxKernel kernel;
    for (float offset : offsets)
    {
        kernel.offsets.push_back(offset * spread);
        kernel.weights.push_back(1.0f);
    }
    kernel.divisor = divisor;
    kernel.passes = passes;
    return kernel;
}

// The chain GPUImageGaussianBlur builds for a radius (two passes per stage).
std::vector<BoxKernel> gaussianKernels(float radius)
{
    const float b = radius * 0.5f;
    if (b <= 1.5f)
    {
        BoxKernel kernel;
        kernel.centre = 0.2f;
        kernel.offsets = { b };
        kernel.weights = { 0.4f };
        kernel.passes = 2;
        return { kernel };
    }
    if (b <= 12.0f)
    {
        BoxKernel kernel;
        const float h = std::fmin(b, 12.0f) * 0.5f;
        const int pairs = (int) std::ceil(h);
        const float outer = 1.0f - ((float) pairs - h);
        for (int i = 0; i < pairs; ++i)
        {
            kernel.offsets.push_back(2.0f * (float) i + 1.5f);
            kernel.weights.push_back(i < pairs - 1 ? 1.0f : outer);
        }
        kernel.divisor = 0.5f + 2.0f * (float) (pairs - 1) + 2.0f * outer;
        kernel.passes = 2;
        return { kernel };
    }
    if (2.0f * b <= 175.0f)
        return { fixedBox({ 1.5f, 3.5f, 5.5f, 7.5f }, b / 10.0f, 8.5f, 2), fixedBox({ 1.5f, 3.5f, 5.5f, 7.5f }, 1.0f, 8.5f, 2) };
    return { fixedBox({ 1.5f, 3.5f, 5.5f, 7.5f }, b / 10.0f * 0.7f, 8.5f, 4),
             fixedBox({ 1.5f, 3.5f, 5.5f, 7.5f, 9.5f, 11.5f }, 1.0f, 12.5f, 3) };
}

// A tap as the renderer places it: the texel before it and an 8-bit weight.
struct FixedTap
{
    int offset;
    int weight;
};

FixedTap fixedTap(float offset)
{
    const int fixed = (int) roundToNearest(offset * 256.0f);
    return { fixed >> 8, fixed & 255 };
}

// Adds weight x (the linear sample between bytes a[i] and b[i]) / 255 to sum[i].
void addLinearSamples(float* __restrict sum, const uint8_t* __restrict a, const uint8_t* __restrict b, int count,
                      int linearWeight, float weight)
{
    for (int i = 0; i < count; ++i)
        sum[i] += (float) lerpBytes(a[i], b[i], linearWeight) * kByte * weight;
}

// One pass of a box kernel along columns (vertical) or rows, over all four bytes.
void boxPass(const SxImageRgbaBytes& in, SxImageRgbaBytes& out, const BoxKernel& kernel, bool vertical)
{
    const int w = in.width, h = in.height;
    std::vector<FixedTap> taps;
    std::vector<float> weights;
    int reach = 1;
    for (size_t p = 0; p < kernel.offsets.size(); ++p)
        for (float offset : { -kernel.offsets[p], kernel.offsets[p] })
        {
            taps.push_back(fixedTap(offset));
            weights.push_back(kernel.weights[p]);
            reach = std::max(reach, std::abs(taps.back().offset) + 2);
        }
    const int bytes = w * 4;
    parallelRows(0, h, (int64_t) bytes * (int64_t) (taps.size() + 1), [&](int firstRow, int endRow) {
        std::vector<float> line((size_t) bytes);
        // A row with `reach` edge pixels on each side, for the taps along rows.
        std::vector<uint8_t> padded(vertical ? 0 : (size_t) (w + 2 * reach) * 4);
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* centre = in.rowPointer(y);
            for (int i = 0; i < bytes; ++i)
                line[(size_t) i] = (float) centre[i] * kByte * kernel.centre;
            if (! vertical)
            {
                for (int x = -reach; x < w + reach; ++x)
                    std::memcpy(&padded[(size_t) (x + reach) * 4], centre + 4 * std::clamp(x, 0, w - 1), 4);
            }
            // The taps in the shader's order: each pair's minus side, then its plus side.
            for (size_t t = 0; t < taps.size(); ++t)
            {
                const FixedTap& tap = taps[t];
                const uint8_t* a;
                const uint8_t* b;
                if (vertical)
                {
                    a = in.rowPointer(std::clamp(y + tap.offset, 0, h - 1));
                    b = in.rowPointer(std::clamp(y + tap.offset + 1, 0, h - 1));
                }
                else
                {
                    a = padded.data() + (size_t) (reach + tap.offset) * 4;
                    b = a + 4;
                }
                addLinearSamples(line.data(), a, b, bytes, tap.weight, weights[t]);
            }
            uint8_t* result = out.rowPointer(y);
            for (int i = 0; i < bytes; ++i)
                result[i] = toByte(line[(size_t) i] / kernel.divisor);
        }
    });
}

void gaussianBlur(SxImageRgbaBytes& image, float radius)
{
    SxRef<SxImageRgbaBytes> other(new SxImageRgbaBytes(image.width, image.height));
    for (const BoxKernel& kernel : gaussianKernels(radius))
        for (int pass = 0; pass < std::max(1, kernel.passes); ++pass)
        {
            boxPass(image, *other, kernel, true);
            boxPass(*other, image, kernel, false);
        }
}
}

void CPUFilterEngine::runGaussianBlur(SxImageRgbaBytes& image, float sigma)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    gaussianBlur(image, sigma);
}

void CPUFilterEngine::runUnsharpMask(SxImageRgbaBytes& image, float blurRadius, float intensity)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    SxRef<SxImageRgbaBytes> blurred(image.clone());
    gaussianBlur(*blurred, blurRadius);
    parallelRows(0, image.height, (int64_t) image.width * 4, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* s = image.rowPointer(y);
            const uint8_t* b = blurred->rowPointer(y);
            for (int x = 0; x < image.width; ++x)
                for (int c = 1; c < 4; ++c)
                {
                    const float source = (float) s[4 * x + c] * kByte;
                    const float blur = (float) b[4 * x + c] * kByte;
                    s[4 * x + c] = toByte(source + (source - blur) * intensity);
                }
        }
    });
}

SxRef<SxImageRgbaBytes> CPUFilterEngine::resized(const SxImageRgbaBytes& image, int width, int height, int type)
{
    SxRef<SxImageRgbaBytes> destination(new SxImageRgbaBytes(std::max(1, width), std::max(1, height)));
    const int destinationTile = std::max(1, (int) (2000.0f * (float) width / (float) image.width));
    const GPUTileGrid grid(destination->width, destination->height, destinationTile, 0);
    for (int column = 0; column < grid.columns; ++column)
        for (int row = 0; row < grid.rows; ++row)
        {
            const GPUTile tile = grid.tileAt(column, row);
            const GPUTileRect rect = clippedFieldRect(column * 2000, row * 2000, 2000, image.width, image.height);
            SxRef<SxImageRgbaBytes> source = copyImageRect(image, rect);
            const ByteTexture texture = textureOf(*source, { 0, 1, 2, 3 });
            const int tw = tile.core.width(), th = tile.core.height();
            // The shader's scale is the tile's: its width over its source's; it steps in source texels.
            const float scale = (float) tw / (float) source->width;
            const float texelWidth = 1.0f / (float) source->width, texelHeight = 1.0f / (float) source->height;
            const bool average = type == 2;
            const float halfWidth = texelWidth / (2.0f * scale), halfHeight = texelHeight / (2.0f * scale);
            const int steps = (int) std::floor(1.0f / (2.0f * scale) + 0.001f);
            parallelRows(0, th, (int64_t) tw * 4 * (average ? (steps + 1) * (steps + 1) : 1), [&](int firstRow, int endRow) {
                for (int y = firstRow; y < endRow; ++y)
                {
                    uint8_t* out = destination->rowPointer(tile.core.y1 + y) + (size_t) tile.core.x1 * 4;
                    const float v = ((float) y + 0.5f) / (float) th;
                    for (int x = 0; x < tw; ++x)
                    {
                        const float u = ((float) x + 0.5f) / (float) tw;
                        float sum[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
                        float count = 0.0f;
                        for (int j = 0; j <= (average ? steps : 0); ++j)
                            for (int i = 0; i <= (average ? steps : 0); ++i)
                            {
                                const float su = average ? u - halfWidth + (float) i * 2.0f * texelWidth : u;
                                const float sv = average ? v - halfHeight + (float) j * 2.0f * texelHeight : v;
                                float sample[4];
                                texture.sample<4>(su * (float) texture.width, sv * (float) texture.height, sample);
                                for (int c = 0; c < 4; ++c)
                                    sum[c] += sample[c];
                                count += 1.0f;
                            }
                        for (int c = 0; c < 4; ++c)
                            out[4 * x + c] = toByte(sum[c] / count);
                    }
                }
            });
        }
    return destination;
}

void CPUFilterEngine::runContrastFilter(SxImageRgbaBytes& image, float radius, float intensity)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    // A reference an eighth of the size (at least one pixel), blurred.
    SxRef<SxImageRgbaBytes> reference = resized(image, (int) std::max(1.0f, (float) image.width * 0.125f),
                                                (int) std::max(1.0f, (float) image.height * 0.125f), 1);
    gaussianBlur(*reference, radius * 0.125f * 2.5f);

    const int referenceTile = std::max(1, (int) (0.125f * (float) kTileSize));
    const GPUTileGrid grid(image.width, image.height, kTileSize, 0);
    for (int column = 0; column < grid.columns; ++column)
        for (int row = 0; row < grid.rows; ++row)
        {
            const GPUTile tile = grid.tileAt(column, row);
            const GPUTileRect rect = clippedFieldRect(column * referenceTile, row * referenceTile, referenceTile,
                                                      reference->width, reference->height);
            SxRef<SxImageRgbaBytes> referencePixels = copyImageRect(*reference, rect);
            const ByteTexture texture = textureOf(*referencePixels, { 1, 2, 3 });
            const int tw = tile.core.width(), th = tile.core.height();
            const float texelWidth = 1.0f / (float) tw, texelHeight = 1.0f / (float) th;
            parallelRows(0, th, (int64_t) tw * 8, [&](int firstRow, int endRow) {
                for (int y = firstRow; y < endRow; ++y)
                {
                    uint8_t* s = image.rowPointer(tile.core.y1 + y) + (size_t) tile.core.x1 * 4;
                    const float v = ((float) y + 0.5f) * texelHeight * (float) texture.height;
                    for (int x = 0; x < tw; ++x)
                    {
                        float blur[3];
                        texture.sample<3>(((float) x + 0.5f) * texelWidth * (float) texture.width, v, blur);
                        for (int c = 0; c < 3; ++c)
                        {
                            const float source = (float) s[4 * x + 1 + c] * kByte;
                            s[4 * x + 1 + c] = toByte(source + (source - blur[c]) * intensity);
                        }
                    }
                }
            });
        }
}

// ---------------------------------------------------------------------------
// Flow field: structure tensor codes, their separable blur and the flow image
// (GPUFlowShaders.h describes the codes and channels).

namespace
{
// The two signed 16-bit tensor codes of a pixel as the filters store them.
struct TensorCodes
{
    std::vector<int32_t> first, second;   // (e - g) / 0.75 and f / 0.75, as code - 32768
    int width = 0, height = 0;
};

inline int32_t packSigned16(float value)
{
    return (int32_t) std::floor(std::clamp(value, -1.0f, 1.0f) * 32767.0f + 0.5f);
}

inline float unpackSigned16(int32_t code)
{
    return (float) code / 32767.0f;
}

TensorCodes structureTensors(const SxImageRgbaBytes& image)
{
    TensorCodes codes;
    codes.width = image.width;
    codes.height = image.height;
    codes.first.resize((size_t) image.width * (size_t) image.height);
    codes.second.resize(codes.first.size());
    const int w = image.width, h = image.height;
    parallelRows(0, h, (int64_t) w * 12, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* below = image.rowPointer(std::min(y + 1, h - 1));
            const uint8_t* above = image.rowPointer(std::max(y - 1, 0));
            const uint8_t* row = image.rowPointer(y);
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* left = row + 4 * std::max(x - 1, 0);
                const uint8_t* right = row + 4 * std::min(x + 1, w - 1);
                float e = 0.0f, f = 0.0f, g = 0.0f;
                for (int c = 1; c <= 3; ++c)
                {
                    const float gx = ((float) right[c] * kByte - (float) left[c] * kByte) * 0.5f;
                    const float gy = ((float) below[4 * x + c] * kByte - (float) above[4 * x + c] * kByte) * 0.5f;
                    e += gx * gx;
                    f += gx * gy;
                    g += gy * gy;
                }
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                codes.first[i] = packSigned16((e - g) / 0.75f);
                codes.second[i] = packSigned16(f / 0.75f);
            }
        }
    });
    return codes;
}

// One pass of the seven-tap tensor blur along columns (vertical) or rows.
TensorCodes blurTensorPass(const TensorCodes& in, float spread, bool vertical)
{
    static const float kWeights[7] = { 0.3246525f, 0.6065307f, 0.8824969f, 1.0f, 0.8824969f, 0.6065307f, 0.3246525f };
    TensorCodes out = in;
    const int w = in.width, h = in.height;
    const int extent = vertical ? h : w;
    // The texels and weights of each tap, the same for every pixel of a line up to its position.
    parallelRows(0, h, (int64_t) w * 28, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int along = vertical ? y : x;
                float sumFirst = 0.0f, sumSecond = 0.0f;
                float terms[7][2];
                for (int k = 0; k < 7; ++k)
                {
                    const float position = (float) along + (float) (k - 3) * spread;
                    const float lower = std::floor(position);
                    const float fraction = position - lower;
                    const int i0 = std::clamp((int) lower, 0, extent - 1);
                    const int i1 = std::clamp((int) lower + 1, 0, extent - 1);
                    const size_t a = vertical ? (size_t) i0 * (size_t) w + (size_t) x : (size_t) y * (size_t) w + (size_t) i0;
                    const size_t b = vertical ? (size_t) i1 * (size_t) w + (size_t) x : (size_t) y * (size_t) w + (size_t) i1;
                    const float f0 = unpackSigned16(in.first[a]), f1 = unpackSigned16(in.first[b]);
                    const float s0 = unpackSigned16(in.second[a]), s1 = unpackSigned16(in.second[b]);
                    terms[k][0] = f0 + (f1 - f0) * fraction;
                    terms[k][1] = s0 + (s1 - s0) * fraction;
                }
                sumFirst = terms[3][0] + (terms[2][0] + terms[4][0]) * kWeights[2] + (terms[1][0] + terms[5][0]) * kWeights[1]
                         + (terms[0][0] + terms[6][0]) * kWeights[0];
                sumSecond = terms[3][1] + (terms[2][1] + terms[4][1]) * kWeights[2] + (terms[1][1] + terms[5][1]) * kWeights[1]
                          + (terms[0][1] + terms[6][1]) * kWeights[0];
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                out.first[i] = packSigned16(sumFirst / 4.6273602f);
                out.second[i] = packSigned16(sumSecond / 4.6273602f);
            }
    });
    return out;
}

void writeFlowImage(SxImageRgbaBytes& image, const TensorCodes& codes)
{
    parallelRows(0, image.height, (int64_t) image.width * 8, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* out = image.rowPointer(y);
            for (int x = 0; x < image.width; ++x)
            {
                const size_t i = (size_t) y * (size_t) image.width + (size_t) x;
                const float ox = unpackSigned16(codes.first[i]) * 0.75f;   // e - g
                const float oy = unpackSigned16(codes.second[i]) * 1.5f;   // 2f
                const float anisotropy = std::sqrt(ox * ox + oy * oy);
                const float fx = anisotropy > 1.0e-6f ? -ox / anisotropy : 0.0f;
                const float fy = anisotropy > 1.0e-6f ? -oy / anisotropy : 0.0f;
                const float strength = std::sqrt(std::clamp(anisotropy / 0.75f, 0.0f, 1.0f));
                out[4 * x] = 255;
                out[4 * x + 1] = toByte((fx * 127.0f + 128.0f) / 255.0f);
                out[4 * x + 2] = toByte((fy * 127.0f + 128.0f) / 255.0f);
                out[4 * x + 3] = toByte(strength);
            }
        }
    });
}
}

void CPUFilterEngine::computeFlowImage(SxImageRgbaBytes& image, float tensorBlurSize)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    float spread = 0.125f * tensorBlurSize;
    int iterations = 1;
    if (tensorBlurSize > 12.0f)
    {
        spread = tensorBlurSize / 20.0f;
        iterations = (int) (tensorBlurSize / 10.0f + 1.0f);
    }
    TensorCodes codes = structureTensors(image);
    for (int i = 0; i < std::max(1, iterations); ++i)
        codes = blurTensorPass(blurTensorPass(codes, spread, true), spread, false);
    writeFlowImage(image, codes);
}

// ---------------------------------------------------------------------------
// Smoothing along the flow image.

namespace
{
constexpr int kFlowLanes = 16;

// The flow direction of each pair of filtered flow bytes (r + 256 g), as a
// unit vector of either sign, as the shader computes it.
struct FlowDirections
{
    std::vector<float> x, y;
};

FlowDirections flowDirections()
{
    FlowDirections table;
    table.x.resize(65536);
    table.y.resize(65536);
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < 256; ++r)
        {
            const float x = ((float) r * kByte * 255.0f - 128.0f) / 127.0f;
            const float y = ((float) g * kByte * 255.0f - 128.0f) / 127.0f;
            const float ax = x >= 0.0f ? 1.0f + x : y;
            const float ay = x >= 0.0f ? y : 1.0f - x;
            const float n = 1.0f / std::sqrt(ax * ax + ay * ay);
            table.x[(size_t) (r + 256 * g)] = ax * n;
            table.y[(size_t) (r + 256 * g)] = ay * n;
        }
    return table;
}

// The flow direction at a flow texel coordinate.
__attribute__((always_inline)) inline void flowAt(const uint32_t* __restrict flow, int flowWidth, int flowHeight,
                                                  const float* __restrict directionX,
                                                  const float* __restrict directionY, float u, float v, float& dx,
                                                  float& dy)
{
    const uint32_t rg = filteredBytePairs(flow, texelQuad(flowWidth, flowHeight, u, v), 0);
    const int index = (int) ((rg & 255u) | (rg >> 8));
    dx = directionX[index];
    dy = directionY[index];
}

struct SmoothSettings
{
    int length = 1;
    float documentScale = 1.0f;   // as the shader text writes it: two decimals
    std::array<float, 4> mapping {};
};

// What one pass of the flow smoothing reads.
struct FlowWalk
{
    const uint32_t* colours;
    int width, height;
    const uint32_t* flow;
    int flowWidth, flowHeight;
    const float* directionX;
    const float* directionY;
    std::array<float, 4> mapping;
    float stepX, stepY;
};

// Walks kFlowLanes streamlines of `length` steps side by side from (px[k],
// py[k]) along (dx[k], dy[k]), the first step `firstAdvance` long, adding
// each step's colour times weights[i] to sums[c * kFlowLanes + k];
// directionX and directionY are walk's FlowDirections.
VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS void walkFlowLanes(
    const FlowWalk& walk, const float* __restrict directionX, const float* __restrict directionY,
    float* __restrict px, float* __restrict py, float* __restrict dx, float* __restrict dy,
    const float* __restrict weights, int length, float firstAdvance, float* __restrict sums)
{
    const FlowWalk local = walk;   // not reloaded after the stores below
    const float w = (float) local.width, h = (float) local.height;
    const float flowWidth = (float) local.flowWidth, flowHeight = (float) local.flowHeight;
    const auto& map = local.mapping;
    for (int i = 0; i < length; ++i)
    {
        const float advance = i == 0 ? firstAdvance : 1.0f;
        const float weight = weights[i];
        for (int k = 0; k < kFlowLanes; ++k)
        {
            const float x = px[k] + dx[k] * local.stepX * advance;
            const float y = py[k] + dy[k] * local.stepY * advance;
            float nx, ny;
            flowAt(local.flow, local.flowWidth, local.flowHeight, directionX, directionY,
                   (map[0] + x * map[2]) * flowWidth,
                   (map[1] + y * map[3]) * flowHeight, nx, ny);
            const bool flip = nx * dx[k] + ny * dy[k] < 0.0f;
            dx[k] = flip ? -nx : nx;
            dy[k] = flip ? -ny : ny;
            px[k] = x;
            py[k] = y;
            const TexelQuad q = texelQuad(local.width, local.height, x * w, y * h);
            uint32_t redBlue, green;
            filteredColour(local.colours, q, redBlue, green);
            sums[k] += (float) (int) (redBlue & 255u) * kByte * weight;
            sums[kFlowLanes + k] += (float) (int) (green & 255u) * kByte * weight;
            sums[2 * kFlowLanes + k] += (float) (int) (redBlue >> 16) * kByte * weight;
        }
    }
}

SxRef<SxImageRgbaBytes> smoothTile(const SxImageRgbaBytes& tile, const SxImageRgbaBytes& flowTile, int passes,
                                   const SmoothSettings& settings)
{
    const int w = tile.width, h = tile.height;
    const PackedTexture flow = packedTextureOf(flowTile, { 1, -1, 2 });
    const FlowDirections directions = flowDirections();
    const float texelWidth = 1.0f / (float) w, texelHeight = 1.0f / (float) h;
    const float sigma = (float) settings.length * 0.5f;
    const auto& map = settings.mapping;
    const float flowWidth = (float) flow.width, flowHeight = (float) flow.height;

    SxRef<SxImageRgbaBytes> current(tile.clone());
    SxRef<SxImageRgbaBytes> next(new SxImageRgbaBytes(w, h));
    for (int pass = 0; pass < std::max(1, passes); ++pass)
    {
        const PackedTexture input = packedTextureOf(*current, { 1, 2, 3 });
        const FlowWalk walk { input.texels.data(), w, h, flow.texels.data(), flow.width, flow.height,
                              directions.x.data(), directions.y.data(), map, texelWidth * settings.documentScale,
                              texelHeight * settings.documentScale };
        const float phase = (float) (pass % 2) * 0.5f;
        const float centreWeight = 1.0f - 2.0f * phase;
        std::vector<float> weights((size_t) settings.length);
        for (int i = 0; i < settings.length; ++i)
        {
            const float distance = (float) i + 1.0f - phase;
            weights[(size_t) i] = std::exp(-0.5f * distance * distance / (sigma * sigma));
        }
        float weightSum = centreWeight;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < settings.length; ++i)
                weightSum += weights[(size_t) i];
        parallelRows(0, h, (int64_t) w * settings.length * 40, [&](int firstRow, int endRow) {
            alignas(32) float px[kFlowLanes], py[kFlowLanes], dx[kFlowLanes], dy[kFlowLanes];
            alignas(32) float startX[kFlowLanes], startY[kFlowLanes], sx[kFlowLanes], sy[kFlowLanes];
            alignas(32) float sums[3 * kFlowLanes];
            for (int y = firstRow; y < endRow; ++y)
            {
                const uint8_t* in = current->rowPointer(y);
                uint8_t* out = next->rowPointer(y);
                const float cy = ((float) y + 0.5f) * texelHeight;
                for (int first = 0; first < w; first += kFlowLanes)
                {
                    const int lanes = std::min(kFlowLanes, w - first);
                    for (int k = 0; k < kFlowLanes; ++k)
                    {
                        const int x = first + std::min(k, lanes - 1);
                        const float cx = ((float) x + 0.5f) * texelWidth;
                        startX[k] = cx;
                        startY[k] = cy;
                        flowAt(walk.flow, flow.width, flow.height, walk.directionX, walk.directionY,
                               (map[0] + cx * map[2]) * flowWidth,
                               (map[1] + cy * map[3]) * flowHeight, sx[k], sy[k]);
                        for (int c = 0; c < 3; ++c)
                            sums[c * kFlowLanes + k] = (float) in[4 * x + 1 + c] * kByte * centreWeight;
                    }
                    for (int side = 0; side < 2; ++side)
                    {
                        for (int k = 0; k < kFlowLanes; ++k)
                        {
                            px[k] = startX[k];
                            py[k] = startY[k];
                            dx[k] = side == 0 ? sx[k] : -sx[k];
                            dy[k] = side == 0 ? sy[k] : -sy[k];
                        }
                        walkFlowLanes(walk, walk.directionX, walk.directionY, px, py, dx, dy, weights.data(), settings.length,
                                      1.0f - phase, sums);
                    }
                    for (int k = 0; k < lanes; ++k)
                    {
                        const int x = first + k;
                        out[4 * x] = in[4 * x];
                        for (int c = 0; c < 3; ++c)
                            out[4 * x + 1 + c] = toByte(sums[c * kFlowLanes + k] / weightSum);
                    }
                }
            }
        });
        std::swap(current, next);
    }
    return current;
}
}

void CPUFilterEngine::runAnisotropicSmooth(SxImageRgbaBytes& image, const SxImageRgbaBytes& flowField, int passes,
                                           float length, float scale)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 || flowField.data == nullptr
        || flowField.width <= 0 || flowField.height <= 0)
        return;
    const GPUPairedTileGrids grids = flowSmoothingGrids(image, flowField, kTileSize, length, scale);
    SmoothSettings settings;
    settings.length = (int) std::max(length, 1.0f);
    settings.documentScale = GPUImageAnisotropicSmooth::documentScaleAsWritten(scale);
    runTiles(image, grids.image, true, [&](const GPUTile& tile, const SxImageRgbaBytes& source) {
        const GPUTileRect flowRect = grids.fieldRect(tile);
        SxRef<SxImageRgbaBytes> flowTile = copyImageRect(flowField, flowRect);
        settings.mapping = grids.fieldMapping(tile, flowRect);
        return smoothTile(source, *flowTile, passes, settings);
    });
}

// ---------------------------------------------------------------------------
// Line-integral filter along a tensor field.

namespace
{
struct AnisotropicSettings
{
    int passes = 1;
    float da = 60.0f;
    float dl = 1.0f;
    float gaussPrec = 1.0f;   // as the shader receives it: sqrt(2 x amplitude) x gaussPrec
};

constexpr int kLanes = 32;

// What the streamline walk of a tile reads: its colours, its direction field and
// the scales from normalised coordinates to their texels.
struct AnisotropicWalk
{
    const uint32_t* colours;
    int width, height;
    const uint32_t* directions;
    int mapWidth, mapHeight;
    float texelWidth, texelHeight;
};

// The direction at a normalised position, as the shader unpacks it, from the
// filtered bytes at bits 0 and 16.
__attribute__((always_inline)) inline void unpackDirection(uint32_t pair, float& du, float& dv)
{
    du = ((float) (int) (pair & 255u) * kByte - 0.5f) * 4.0f;
    dv = ((float) (int) (pair >> 16) * kByte - 0.5f) * 4.0f;
}

__attribute__((always_inline)) inline void anisotropicDirection(const AnisotropicWalk& walk, float px, float py,
                                                                float& du, float& dv)
{
    const TexelQuad q = texelQuad(walk.mapWidth, walk.mapHeight, px * (float) walk.mapWidth, py * (float) walk.mapHeight);
    unpackDirection(filteredBytePairs(walk.directions, q, 0), du, dv);
}

// Adds a step's filtered colour (redBlue and green as filteredColour gives
// them) to lane k's sums while the lane walks, and moves the lane on.
__attribute__((always_inline)) inline void takeLaneStep(float* __restrict sums, float* __restrict px,
                                                        float* __restrict py, int k, bool active, uint32_t redBlue,
                                                        uint32_t green, float stepX, float stepY)
{
    sums[k] += active ? (float) (int) (redBlue & 255u) * kByte : 0.0f;
    sums[kLanes + k] += active ? (float) (int) (green & 255u) * kByte : 0.0f;
    sums[2 * kLanes + k] += active ? (float) (int) (redBlue >> 16) * kByte : 0.0f;
    px[k] += stepX;
    py[k] += stepY;
}

// Walks kLanes streamlines side by side, lane k for steps[k] steps from
// (px[k], py[k]), adding each step's colour to sums[c * kLanes + k], for a
// direction field of another size than the colours.
VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS void walkAnisotropicLanes(const AnisotropicWalk& walk,
                                                                        float* __restrict px, float* __restrict py,
                                                                        const int* __restrict steps, int maxSteps,
                                                                        float* __restrict sums)
{
    const AnisotropicWalk local = walk;   // not reloaded after the stores below
    const float w = (float) local.width, h = (float) local.height;
    for (int i = 0; i < maxSteps; ++i)
        for (int k = 0; k < kLanes; ++k)
        {
            const TexelQuad q = texelQuad(local.width, local.height, px[k] * w, py[k] * h);
            float du, dv;
            anisotropicDirection(local, px[k], py[k], du, dv);
            uint32_t redBlue, green;
            filteredColour(local.colours, q, redBlue, green);
            takeLaneStep(sums, px, py, k, i < steps[k], redBlue, green, du * local.texelWidth,
                         dv * local.texelHeight);
        }
}

// The colours and directions of a walk, two words per texel (the colour's
// bytes R, G, B, then the direction's U at bit 0 and V at bit 16), with kEdge
// edge-replicated texels on every side. A read clamps its position to
// -2 .. size + 2 texels, so its top-left texel lies within -3 .. size + 1 and
// its right and lower neighbours are the next texel and the next row, with no
// clamping; a texel and its right neighbour are 16 adjacent bytes.
constexpr int kEdge = 3;
constexpr int kColourWord = 0, kDirectionWord = 1;

struct PaddedTexels
{
    int width = 0, height = 0;   // of the image
    int stride = 0;              // texels per padded row
    std::vector<uint32_t, Uninitialised<uint32_t>> words;   // every word is filled before a walk reads it
};

PaddedTexels paddedTexelsOf(int width, int height)
{
    PaddedTexels texels;
    texels.width = width;
    texels.height = height;
    texels.stride = width + 2 * kEdge;
    texels.words.resize((size_t) texels.stride * (size_t) (height + 2 * kEdge) * 2);
    return texels;
}

// One word of every texel from chosen bytes of an image of the texels' size,
// lowest byte first (index -1 for a zero byte).
void fillPaddedWords(PaddedTexels& texels, const SxImageRgbaBytes& image, int word, std::initializer_list<int> byteIndices)
{
    const std::vector<int> indices(byteIndices);
    parallelRows(-kEdge, image.height + kEdge, (int64_t) texels.stride * 4, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* in = image.rowPointer(std::clamp(y, 0, image.height - 1));
            uint32_t* out = texels.words.data() + (size_t) (y + kEdge) * (size_t) texels.stride * 2 + (size_t) word;
            for (int x = -kEdge; x < image.width + kEdge; ++x)
            {
                const uint8_t* pixel = in + 4 * std::clamp(x, 0, image.width - 1);
                uint32_t value = 0;
                for (size_t c = 0; c < indices.size(); ++c)
                    value |= indices[c] < 0 ? 0u : (uint32_t) pixel[indices[c]] << (8 * c);
                out[2 * (x + kEdge)] = value;
            }
        }
    });
}

struct PaddedWalk
{
    const uint32_t* words;
    int width, height, stride;
    float texelWidth, texelHeight;
};

// texelQuad on padded texels: the index of the top-left texel and the weights.
struct PaddedQuad
{
    int index;
    uint32_t wx, wy;
};

__attribute__((always_inline)) inline PaddedQuad paddedQuad(const PaddedWalk& walk, float u, float v)
{
    const float highU = (float) walk.width + 2.0f, highV = (float) walk.height + 2.0f;
    const float cu = u < -2.0f ? -2.0f : (highU < u ? highU : u);
    const float cv = v < -2.0f ? -2.0f : (highV < v ? highV : v);
    const int fixedX = (int) roundToNearest(cu * 256.0f) - 128;
    const int fixedY = (int) roundToNearest(cv * 256.0f) - 128;
    return { ((fixedY >> 8) + kEdge) * walk.stride + (fixedX >> 8) + kEdge, (uint32_t) (fixedX & 255),
             (uint32_t) (fixedY & 255) };
}

// filteredBytePairs of one word of the texels at a padded quad.
__attribute__((always_inline)) inline uint32_t paddedBytePairs(const PaddedWalk& walk, const PaddedQuad& q, int word,
                                                               int shift)
{
    const uint32_t mask = 0x00ff00ffu;
    const uint32_t* t = walk.words + 2 * (size_t) q.index + (size_t) word;
    const size_t below = 2 * (size_t) walk.stride;
    const uint32_t upper = lerpBytePairs((t[0] >> shift) & mask, (t[2] >> shift) & mask, q.wx);
    const uint32_t lower = lerpBytePairs((t[below] >> shift) & mask, (t[below + 2] >> shift) & mask, q.wx);
    return lerpBytePairs(upper, lower, q.wy);
}

__attribute__((always_inline)) inline void paddedDirection(const PaddedWalk& walk, float px, float py, float& du,
                                                           float& dv)
{
    const PaddedQuad q = paddedQuad(walk, px * (float) walk.width, py * (float) walk.height);
    unpackDirection(paddedBytePairs(walk, q, kDirectionWord, 0), du, dv);
}

// walkAnisotropicLanes over padded texels, directions of the colours' size.
VARN_SELECTS_WITHOUT_TRAPS void walkPaddedLanes(const PaddedWalk& walk, float* __restrict px, float* __restrict py,
                                                const int* __restrict steps, int maxSteps, float* __restrict sums)
{
    const PaddedWalk local = walk;
    const float w = (float) local.width, h = (float) local.height;
    for (int i = 0; i < maxSteps; ++i)
        for (int k = 0; k < kLanes; ++k)
        {
            const PaddedQuad q = paddedQuad(local, px[k] * w, py[k] * h);
            float du, dv;
            unpackDirection(paddedBytePairs(local, q, kDirectionWord, 0), du, dv);
            const uint32_t redBlue = paddedBytePairs(local, q, kColourWord, 0);
            const uint32_t green = paddedBytePairs(local, q, kColourWord, 8);
            takeLaneStep(sums, px, py, k, i < steps[k], redBlue, green, du * local.texelWidth,
                         dv * local.texelHeight);
        }
}

#if defined(__x86_64__) && defined(__GNUC__)
// walkPaddedLanes eight lanes to a register: the same float operations in the
// same order, the byte steps in 16-bit halves (each half's sum stays below
// 2^16, as in lerpBytePairs). Each lane reads its texel pair of a row (the
// texel and its right neighbour, colour and direction words) as 16 bytes.
struct AvxLanes
{
    __m256 px, py, red, green, blue;
    __m256i steps;
};

struct AvxWalk
{
    const uint32_t* words;
    const uint32_t* lowerWords;   // words, one row down
    __m256 width, height, highU, highV, low, fixedScale, texelWidth, texelHeight, byteScale, half, four;
    __m256i stride, bias, byteMask, wordMask, lowHalf, halfWeight, fullWeight;
};

__attribute__((target("avx2"), always_inline)) inline __m256i lerpHalves(__m256i a, __m256i b, __m256i toA, __m256i toB,
                                                                         __m256i half)
{
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, toA), _mm256_mullo_epi16(b, toB)), half), 8);
}

// The texel pairs of lanes k and k + 4 in the row that `words` starts.
__attribute__((target("avx2"), always_inline)) inline __m256i texelPairs(const uint32_t* words, const int* index, int k)
{
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 2 * (ptrdiff_t) index[k]));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 2 * (ptrdiff_t) index[k + 4]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
}

// The texel pairs of one row at the lanes' indices, as four registers of the
// lanes' left colours, left directions, right colours and right directions.
// The pairs of lanes k and k + 4 share a register, so that transposing within
// each 128-bit half gives the lanes in order.
__attribute__((target("avx2"), always_inline)) inline void gatherRow(const uint32_t* words, const int* index,
                                                                     __m256i& leftColour, __m256i& leftDirection,
                                                                     __m256i& rightColour, __m256i& rightDirection)
{
    const __m256i a = texelPairs(words, index, 0), b = texelPairs(words, index, 1);
    const __m256i c = texelPairs(words, index, 2), d = texelPairs(words, index, 3);
    const __m256i ab0 = _mm256_unpacklo_epi32(a, b), ab1 = _mm256_unpackhi_epi32(a, b);
    const __m256i cd0 = _mm256_unpacklo_epi32(c, d), cd1 = _mm256_unpackhi_epi32(c, d);
    leftColour = _mm256_unpacklo_epi64(ab0, cd0);
    leftDirection = _mm256_unpackhi_epi64(ab0, cd0);
    rightColour = _mm256_unpacklo_epi64(ab1, cd1);
    rightDirection = _mm256_unpackhi_epi64(ab1, cd1);
}

// The 16-bit weights of a bilinear read, and the rounding half.
struct Weights
{
    __m256i toLeft, toRight, toUpper, toLower, half;
};

__attribute__((target("avx2"), always_inline)) inline __m256i filteredHalves(__m256i t00, __m256i t10, __m256i t01,
                                                                             __m256i t11, const Weights& w)
{
    return lerpHalves(lerpHalves(t00, t10, w.toLeft, w.toRight, w.half), lerpHalves(t01, t11, w.toLeft, w.toRight, w.half),
                      w.toUpper, w.toLower, w.half);
}

__attribute__((target("avx2"), always_inline)) inline __m256 byteValue(__m256i bytes, const AvxWalk& c)
{
    return _mm256_mul_ps(_mm256_cvtepi32_ps(bytes), c.byteScale);
}

// Where a step of a register of lanes reads: each lane's top-left texel and
// the 16-bit weights of the bilinear read.
struct LaneQuads
{
    alignas(32) int index[8];
    Weights weights;
};

__attribute__((target("avx2"), always_inline)) inline void locateLanes(const AvxWalk& c, const AvxLanes& lanes,
                                                                       LaneQuads& q)
{
    const __m256 u = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(lanes.px, c.width), c.low), c.highU);
    const __m256 v = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(lanes.py, c.height), c.low), c.highV);
    const __m256i fixedX = _mm256_add_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(u, c.fixedScale)), c.bias);
    const __m256i fixedY = _mm256_add_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(v, c.fixedScale)), c.bias);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q.index),
                       _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(fixedY, 8), c.stride),
                                        _mm256_srai_epi32(fixedX, 8)));
    const __m256i wx = _mm256_and_si256(fixedX, c.byteMask), wy = _mm256_and_si256(fixedY, c.byteMask);
    q.weights.toRight = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
    q.weights.toLower = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
    q.weights.toLeft = _mm256_sub_epi32(c.fullWeight, q.weights.toRight);
    q.weights.toUpper = _mm256_sub_epi32(c.fullWeight, q.weights.toLower);
    q.weights.half = c.halfWeight;
}

// The colour words of a step's four texels, upper left, upper right, lower
// left, lower right.
struct LaneColours
{
    __m256i c00, c10, c01, c11;
};

// Reads a step's texels: their colours, and the filtered direction as the
// shader unpacks it.
__attribute__((target("avx2"), always_inline)) inline void readLanes(const AvxWalk& c, const LaneQuads& q,
                                                                     LaneColours& colours, __m256& du, __m256& dv)
{
    __m256i d00, d10, d01, d11;
    gatherRow(c.words, q.index, colours.c00, d00, colours.c10, d10);
    gatherRow(c.lowerWords, q.index, colours.c01, d01, colours.c11, d11);
    const __m256i direction = filteredHalves(d00, d10, d01, d11, q.weights);
    du = _mm256_mul_ps(_mm256_sub_ps(byteValue(_mm256_and_si256(direction, c.lowHalf), c), c.half), c.four);
    dv = _mm256_mul_ps(_mm256_sub_ps(byteValue(_mm256_srli_epi32(direction, 16), c), c.half), c.four);
}

// Reads a step's texels, keeps their colours and moves the lanes on along the
// filtered direction.
__attribute__((target("avx2"), always_inline)) inline void readAndMoveLanes(const AvxWalk& c, AvxLanes& lanes,
                                                                            const LaneQuads& q, LaneColours& colours)
{
    __m256 du, dv;
    readLanes(c, q, colours, du, dv);
    lanes.px = _mm256_add_ps(lanes.px, _mm256_mul_ps(du, c.texelWidth));
    lanes.py = _mm256_add_ps(lanes.py, _mm256_mul_ps(dv, c.texelHeight));
}

// Adds a step's filtered colour to the sums of the lanes still walking.
__attribute__((target("avx2"), always_inline)) inline void addLaneColours(const AvxWalk& c, AvxLanes& lanes,
                                                                          const LaneQuads& q,
                                                                          const LaneColours& colours, __m256i step)
{
    const __m256i m = c.wordMask;
    const __m256i redBlue =
        filteredHalves(_mm256_and_si256(colours.c00, m), _mm256_and_si256(colours.c10, m),
                       _mm256_and_si256(colours.c01, m), _mm256_and_si256(colours.c11, m), q.weights);
    const __m256i green = filteredHalves(_mm256_and_si256(_mm256_srli_epi32(colours.c00, 8), m),
                                         _mm256_and_si256(_mm256_srli_epi32(colours.c10, 8), m),
                                         _mm256_and_si256(_mm256_srli_epi32(colours.c01, 8), m),
                                         _mm256_and_si256(_mm256_srli_epi32(colours.c11, 8), m), q.weights);
    const __m256 active = _mm256_castsi256_ps(_mm256_cmpgt_epi32(lanes.steps, step));
    lanes.red = _mm256_add_ps(lanes.red, _mm256_and_ps(byteValue(_mm256_and_si256(redBlue, c.lowHalf), c), active));
    lanes.green = _mm256_add_ps(lanes.green, _mm256_and_ps(byteValue(green, c), active));
    lanes.blue = _mm256_add_ps(lanes.blue, _mm256_and_ps(byteValue(_mm256_srli_epi32(redBlue, 16), c), active));
}

// Walks Groups registers of lanes from px, py with their sums at sums,
// sums + kLanes and sums + 2 kLanes. Each step runs every register's reads
// and moves before any register's colour sums, so that the registers'
// chains of position, read and direction overlap.
template <int Groups>
__attribute__((target("avx2"), always_inline)) inline void walkLaneGroupsAvx2(const AvxWalk& c, float* __restrict px,
                                                                             float* __restrict py,
                                                                             const int* __restrict steps, int maxSteps,
                                                                             float* __restrict sums)
{
    AvxLanes lanes[Groups];
    for (int g = 0; g < Groups; ++g)
    {
        lanes[g].px = _mm256_loadu_ps(px + 8 * g);
        lanes[g].py = _mm256_loadu_ps(py + 8 * g);
        lanes[g].red = _mm256_loadu_ps(sums + 8 * g);
        lanes[g].green = _mm256_loadu_ps(sums + kLanes + 8 * g);
        lanes[g].blue = _mm256_loadu_ps(sums + 2 * kLanes + 8 * g);
        lanes[g].steps = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps + 8 * g));
    }
    LaneQuads quads[Groups];
    LaneColours colours[Groups];
    for (int i = 0; i < maxSteps; ++i)
    {
        const __m256i step = _mm256_set1_epi32(i);
        for (int g = 0; g < Groups; ++g)
            locateLanes(c, lanes[g], quads[g]);
        for (int g = 0; g < Groups; ++g)
            readAndMoveLanes(c, lanes[g], quads[g], colours[g]);
        for (int g = 0; g < Groups; ++g)
            addLaneColours(c, lanes[g], quads[g], colours[g], step);
    }
    for (int g = 0; g < Groups; ++g)
    {
        _mm256_storeu_ps(px + 8 * g, lanes[g].px);
        _mm256_storeu_ps(py + 8 * g, lanes[g].py);
        _mm256_storeu_ps(sums + 8 * g, lanes[g].red);
        _mm256_storeu_ps(sums + kLanes + 8 * g, lanes[g].green);
        _mm256_storeu_ps(sums + 2 * kLanes + 8 * g, lanes[g].blue);
    }
}

__attribute__((target("avx2"))) AvxWalk avxWalkOf(const PaddedWalk& walk)
{
    AvxWalk c;
    c.words = walk.words;
    c.lowerWords = walk.words + 2 * (size_t) walk.stride;
    c.width = _mm256_set1_ps((float) walk.width);
    c.height = _mm256_set1_ps((float) walk.height);
    c.highU = _mm256_set1_ps((float) walk.width + 2.0f);
    c.highV = _mm256_set1_ps((float) walk.height + 2.0f);
    c.low = _mm256_set1_ps(-2.0f);
    c.fixedScale = _mm256_set1_ps(256.0f);
    c.texelWidth = _mm256_set1_ps(walk.texelWidth);
    c.texelHeight = _mm256_set1_ps(walk.texelHeight);
    c.byteScale = _mm256_set1_ps(kByte);
    c.half = _mm256_set1_ps(0.5f);
    c.four = _mm256_set1_ps(4.0f);
    c.stride = _mm256_set1_epi32(walk.stride);
    c.bias = _mm256_set1_epi32(kEdge * 256 - 128);   // the edge texels, less half a texel
    c.byteMask = _mm256_set1_epi32(255);
    c.wordMask = _mm256_set1_epi32(0x00ff00ff);
    c.lowHalf = _mm256_set1_epi32(0xffff);
    c.halfWeight = _mm256_set1_epi16(128);
    c.fullWeight = _mm256_set1_epi32(0x01000100);
    return c;
}

// paddedDirection of every lane, eight lanes to a register.
__attribute__((target("avx2"))) void paddedDirectionsAvx2(const PaddedWalk& walk, const float* __restrict px,
                                                          const float* __restrict py, float* __restrict du,
                                                          float* __restrict dv)
{
    const AvxWalk c = avxWalkOf(walk);
    for (int first = 0; first < kLanes; first += 8)
    {
        AvxLanes lanes;
        lanes.px = _mm256_loadu_ps(px + first);
        lanes.py = _mm256_loadu_ps(py + first);
        LaneQuads q;
        locateLanes(c, lanes, q);
        LaneColours colours;
        __m256 u, v;
        readLanes(c, q, colours, u, v);
        _mm256_storeu_ps(du + first, u);
        _mm256_storeu_ps(dv + first, v);
    }
}

// Groups registers of lanes at once, from lane `first` of the kLanes.
template <int Groups>
__attribute__((target("avx2"))) void walkPaddedLanesAvx2(const PaddedWalk& walk, float* __restrict px,
                                                         float* __restrict py, const int* __restrict steps,
                                                         int maxSteps, float* __restrict sums)
{
    static_assert(kLanes % (8 * Groups) == 0, "whole registers of lanes");
    const AvxWalk c = avxWalkOf(walk);

    for (int first = 0; first < kLanes; first += 8 * Groups)
    {
        int most = 0;
        for (int k = first; k < first + 8 * Groups; ++k)
            most = std::max(most, steps[k]);
        walkLaneGroupsAvx2<Groups>(c, px + first, py + first, steps + first, std::min(most, maxSteps), sums + first);
    }
}

const bool anisotropicHasAvx2 = __builtin_cpu_supports("avx2");
#endif

void walkPaddedLaneRun(const PaddedWalk& walk, float* px, float* py, const int* steps, int maxSteps, float* sums)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (anisotropicHasAvx2 && vectorInstructions())
    {
        // Four registers of lanes keep enough independent reads in flight.
        walkPaddedLanesAvx2<4>(walk, px, py, steps, maxSteps, sums);
        return;
    }
#endif
    walkPaddedLanes(walk, px, py, steps, maxSteps, sums);
}

// paddedDirection of every lane.
void paddedDirections(const PaddedWalk& walk, const float* px, const float* py, float* du, float* dv)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (anisotropicHasAvx2 && vectorInstructions())
    {
        paddedDirectionsAvx2(walk, px, py, du, dv);
        return;
    }
#endif
    for (int k = 0; k < kLanes; ++k)
        paddedDirection(walk, px[k], py[k], du[k], dv[k]);
}

// Each lane's walk length from its direction at the start and its strength,
// as the shader computes it (a square root of a positive value: no error
// handling to keep).
VARN_VECTOR_CLONES __attribute__((optimize("no-math-errno"))) void walkLengths(
    const float* __restrict du, const float* __restrict dv, const float* __restrict strength, float gaussPrec,
    float* __restrict lengths)
{
    for (int k = 0; k < kLanes; ++k)
    {
        const float n = std::sqrt(0.000001f + du[k] * du[k] + dv[k] * dv[k]);
        lengths[k] = std::max(gaussPrec * n * strength[k], 1.0f);
    }
}

// Adds each lane's mean colour over its steps, over the pass count, to the planes.
VARN_VECTOR_CLONES void addLaneMeans(float* __restrict red, float* __restrict green, float* __restrict blue,
                                     const float* __restrict laneSums, const int* __restrict steps, int lanes,
                                     float passes)
{
    for (int k = 0; k < lanes; ++k)
        red[k] += laneSums[k] / (float) steps[k] / passes;
    for (int k = 0; k < lanes; ++k)
        green[k] += laneSums[kLanes + k] / (float) steps[k] / passes;
    for (int k = 0; k < lanes; ++k)
        blue[k] += laneSums[2 * kLanes + k] / (float) steps[k] / passes;
}

// The walked length before each step, as the shader sums it: a walk takes the
// steps whose length before them is below its own.
struct StepLengths
{
    std::vector<float> before;

    explicit StepLengths(float dl)
    {
        constexpr int kMostSteps = 4096;
        before.resize(kMostSteps);
        float walked = 0.0f;
        for (int i = 0; i < kMostSteps; ++i)
        {
            before[(size_t) i] = walked;
            walked += dl;
        }
    }

    // The count of lengths before steps below `length`, from the estimate length / dl.
    int stepsFor(float length, float dl) const
    {
        const int last = (int) before.size();
        int steps = (int) std::clamp(length / dl, 0.0f, (float) last);
        while (steps < last && before[(size_t) steps] < length)
            ++steps;
        while (steps > 0 && before[(size_t) steps - 1] >= length)
            --steps;
        return steps;
    }
};

// The filtered pixels of `core` (in tile coordinates; the rest of the result
// is not written): its walks read the whole tile.
SxRef<SxImageRgbaBytes> anisotropicTile(const SxImageRgbaBytes& source, const SxImageRgbaFloat& tensors,
                                        const AnisotropicSettings& settings, const GPUTileRect& core)
{
    const int w = source.width, h = source.height;
    const bool sameGrid = tensors.width == w && tensors.height == h;
    const float texelWidth = 1.0f / (float) w, texelHeight = 1.0f / (float) h;
    const float passes = (float) settings.passes;
    const StepLengths stepLengths(settings.dl);
    // The sums of the passes, one plane per colour.
    std::vector<float, Uninitialised<float>> sums((size_t) w * (size_t) h * 3);
    parallelSpans(sums.size(), [&sums](size_t begin, size_t end) { std::fill(sums.data() + begin, sums.data() + end, 0.0f); });
    float* const planes[3] = { sums.data(), sums.data() + (size_t) w * (size_t) h, sums.data() + 2 * (size_t) w * (size_t) h };
    // The colours stay for every pass; each pass has its own directions.
    PackedTexture colours;
    PaddedTexels texels;
    if (sameGrid)
    {
        texels = paddedTexelsOf(w, h);
        fillPaddedWords(texels, source, kColourWord, { 1, 2, 3 });
    }
    else
        colours = packedTextureOf(source, { 1, 2, 3 });

    float angle = 0.0f;
    for (int pass = 0; pass < settings.passes; ++pass)
    {
        if (pass > 0)
            angle += settings.da;
        SxRef<SxImageRgbaBytes> directionBytes(GPUImageAnisotropic::directionImageOf(tensors, angle));
        PackedTexture directions;
        if (sameGrid)
            fillPaddedWords(texels, *directionBytes, kDirectionWord, { 0, -1, 1 });
        else
            directions = packedTextureOf(*directionBytes, { 0, -1, 1 });
        const AnisotropicWalk walk { colours.texels.data(), w, h, directions.texels.data(),
                                     directions.width, directions.height, texelWidth, texelHeight };
        const PaddedWalk padded { texels.words.data(), w, h, texels.stride, texelWidth, texelHeight };

        parallelRows(core.y1, core.y2 + 1, (int64_t) core.width() * 400, [&](int firstRow, int endRow) {
            alignas(32) float px[kLanes], py[kLanes], laneSums[3 * kLanes];
            alignas(32) float du[kLanes], dv[kLanes], strength[kLanes], lengths[kLanes];
            alignas(32) int steps[kLanes];
            for (int y = firstRow; y < endRow; ++y)
            {
                const uint8_t* in = source.rowPointer(y);
                for (int first = core.x1; first <= core.x2; first += kLanes)
                {
                    const int lanes = std::min(kLanes, core.x2 + 1 - first);
                    for (int k = 0; k < kLanes; ++k)
                    {
                        const int x = first + std::min(k, lanes - 1);
                        // Positions in normalised coordinates, stepped by texels as the shader steps them.
                        px[k] = ((float) x + 0.5f) * texelWidth;
                        py[k] = ((float) y + 0.5f) * texelHeight;
                        if (! sameGrid)
                            anisotropicDirection(walk, px[k], py[k], du[k], dv[k]);
                        strength[k] = (float) in[4 * x] * kByte;
                    }
                    if (sameGrid)
                        paddedDirections(padded, px, py, du, dv);
                    walkLengths(du, dv, strength, settings.gaussPrec, lengths);
                    int maxSteps = 0;
                    for (int k = 0; k < kLanes; ++k)
                    {
                        steps[k] = k < lanes ? stepLengths.stepsFor(lengths[k], settings.dl) : 0;
                        maxSteps = std::max(maxSteps, steps[k]);
                    }
                    std::fill(laneSums, laneSums + 3 * kLanes, 0.0f);
                    if (sameGrid)
                        walkPaddedLaneRun(padded, px, py, steps, maxSteps, laneSums);
                    else
                        walkAnisotropicLanes(walk, px, py, steps, maxSteps, laneSums);
                    const size_t at = (size_t) y * (size_t) w + (size_t) first;
                    addLaneMeans(planes[0] + at, planes[1] + at, planes[2] + at, laneSums, steps, lanes, passes);
                }
            }
        });
    }

    SxRef<SxImageRgbaBytes> result(new SxImageRgbaBytes(w, h));
    parallelRows(core.y1, core.y2 + 1, (int64_t) core.width() * 3, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const size_t row = (size_t) y * (size_t) w;
            uint8_t* out = result->rowPointer(y);
            for (int x = core.x1; x <= core.x2; ++x)
            {
                out[4 * x] = 255;
                for (int c = 0; c < 3; ++c)
                    out[4 * x + 1 + c] = toByte(planes[c][row + (size_t) x]);
            }
        }
    });
    return result;
}
}

void CPUFilterEngine::setVectorInstructions(bool allowed)
{
    vectorInstructionsAllowed = allowed;
}

void CPUFilterEngine::runAnisotropicFilter(SxImageRgbaBytes& image, const SxTensorField& tensorField,
                                           const SxImageAlphaByte* mask, float amplitude, float dl, float da,
                                           float gaussPrec)
{
    if (amplitude == 0.0f || image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    AnisotropicSettings settings;
    settings.passes = GPUImageAnisotropic::passCountFor(da);
    settings.da = da;
    settings.dl = dl;
    settings.gaussPrec = std::sqrt(2.0f * amplitude) * gaussPrec;
    const GPUPairedTileGrids grids =
        anisotropicFilterGrids(image, (int) tensorField.width(), (int) tensorField.height(), kTileSize);
    // Later tiles read their margins from the results of earlier ones, as the OpenGL filter's do.
    runTiles(image, grids.image, false, [&](const GPUTile& tile, const SxImageRgbaBytes&) {
        SxRef<SxImageRgbaBytes> source = copyMaskedRect(image, mask, tile.extended);
        SxRef<SxImageRgbaFloat> tensors = copyTensorRect(tensorField, grids.fieldRect(tile));
        GPUTileRect core;
        core.x1 = tile.core.x1 - tile.extended.x1;
        core.y1 = tile.core.y1 - tile.extended.y1;
        core.x2 = tile.core.x2 - tile.extended.x1;
        core.y2 = tile.core.y2 - tile.extended.y1;
        return anisotropicTile(*source, *tensors, settings, core);
    });
}
