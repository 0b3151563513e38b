/*
 * Builds a byte mask of layered lattice noise and adds it to the colour bytes of an image.
 * generateGrainNoise works out the column positions once, then fills the rows in parallel bands
 * that share those positions and the hash table read-only. generateGrainThreaded splits a mask
 * into two views and tells the lower one its starting row, so that both halves belong to one noise
 * field. addFilmGrain takes a given mask or makes one, limits the area, and sends each row through
 * grainRow, which picks the vector or the scalar loop.
 */
#include "imaging/Grain.h"

#include "core/Helpers.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/GenerateGrainThread.h"
#include "imaging/RandomNumbers.h"

#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace
{
inline float smoothWeight(float t)
{
    // Runs from 0 to 1 with zero slope at both ends, so neighbouring lattice cells meet without a
    // visible crease. For example, 0.25 becomes 0.15625.
    return t * t * (3.0f - 2.0f * t);
}

// Per octave and column: the lattice cell, the smoothed position inside it,
// and whether the next column starts in a later cell.
struct OctaveColumns
{
    std::vector<int> cell;
    std::vector<float> weight;
    std::vector<uint8_t> advance;
};

// grainHash16 depends only on the low 16 bits of a ^ b: all its values, built
// once (the function-local static is safe across threads).
const uint16_t* grainHashTable()
{
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> t(65536);
        // With 0 as the second argument the xor is v itself, so the loop covers every possible
        // 16-bit key.
        for (int v = 0; v < 65536; ++v)
            t[(size_t) v] = (uint16_t) grainHash16(v, 0);
        return t;
    }();
    return table.data();
}

inline int hashed(const uint16_t* table, int a, int b)
{
    // The unsigned cast and the mask keep the index within 0 to 65535 even when a ^ b is negative.
    return table[(uint32_t) (a ^ b) & 0xFFFFu];
}

// A mask that points into another mask's rows without owning them.
struct MaskView
{
    SxImageAlphaByte image;

    MaskView(SxImageAlphaByte& owner, int firstRow, int rows)
    {
        // Rows are packed at one byte per pixel, so the width is also the distance between rows.
        image.data = owner.data + (size_t) firstRow * (size_t) owner.width;
        image.width = owner.width;
        image.height = rows;
    }

    // This body runs before the member image is destroyed, so that image no longer holds the
    // owner's rows by then.
    ~MaskView() { image.data = nullptr; }
};
}

namespace
{
// p[c] = clamp(trunc(p[c] + (g - 127) x amount)) for the colour bytes of n
// pixels, the alpha kept.
void grainPixels(uint8_t* p, const uint8_t* g, int n, float amount)
{
    for (int x = 0; x < n; ++x)
    {
        // Grain 137 with amount 0.5 gives +5, so a byte of 100 becomes 105 and one of 253 is held
        // at 255.
        const float offset = (float) ((int) g[x] - 127) * amount;
        // Byte 0 of a pixel is alpha, so the colours start at 1.
        for (int c = 1; c < 4; ++c)
        {
            const int v = (int) ((float) p[4 * x + c] + offset);
            p[4 * x + c] = (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same sums two pixels to a register; the saturating packs are the clamp.
__attribute__((target("avx2"))) void grainPixelsAvx2(uint8_t* p, const uint8_t* g, int n, float amount)
{
    const __m256 scale = _mm256_set1_ps(amount);
    const __m256i centre = _mm256_set1_epi32(127);
    const __m128i alpha = _mm_set1_epi32(0xFF);
    // Each entry repeats two neighbouring offsets four times, once per byte of a pixel, so entry 1
    // serves pixels 2 and 3 of the group of eight.
    const __m256i spread[4] = { _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
                                _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5), _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7) };
    int x = 0;
    // Only whole groups of eight grains are taken here. With n = 19 this loop does 16 pixels and
    // leaves 3 for the scalar call.
    for (; x + 8 <= n; x += 8)
    {
        const __m256i grains = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + x)));
        const __m256 offsets = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(grains, centre)), scale);
        for (int pair = 0; pair < 4; ++pair)
        {
            uint8_t* at = p + 4 * (size_t) (x + 2 * pair);
            const __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
            const __m256 sums = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(pixels)),
                                              _mm256_permutevar8x32_ps(offsets, spread[pair]));
            // Truncates towards zero like the (int) cast in grainPixels. A rounding conversion
            // would make the two paths differ.
            const __m256i v = _mm256_cvttps_epi32(sums);
            // Passing the low and high halves separately keeps the two pixels in order, as a
            // 256-bit pack would work within each half. Packing to signed words and then to
            // unsigned bytes turns 258 into 255 and -5 into 0.
            const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
            const __m128i bytes = _mm_packus_epi16(words, words);
            // Writes just the eight bytes of this pair, taking the lowest byte of each pixel from
            // the source so that alpha survives.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at),
                             _mm_or_si128(_mm_and_si128(pixels, alpha), _mm_andnot_si128(alpha, bytes)));
        }
    }
    grainPixels(p + 4 * (size_t) x, g + x, n - x, amount);
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

void grainRow(uint8_t* p, const uint8_t* g, int n, float amount)
{
#if defined(__x86_64__) && defined(__GNUC__)
    // Checked at run time because the AVX2 function would stop with an illegal instruction on a
    // processor without it.
    if (hasAvx2)
    {
        grainPixelsAvx2(p, g, n, amount);
        return;
    }
#endif
    grainPixels(p, g, n, amount);
}
}

void generateGrainNoise(SxImageAlphaByte& mask, int seed, const float* origin, float size, float scale)
{
    const int w = mask.width;
    const int h = mask.height;
    if (mask.data == nullptr || w <= 0 || h <= 0)
        return;

    NoiseOctaves octaves;
    initNoiseOctaves(octaves, seed);
    setNoiseZoom(octaves, 5.0f);
    setNoiseSize(octaves, 20.0f);
    setNoiseOctaveCount(octaves, 7);
    setNoisePersistence(octaves, 0.75f);

    const float ox = origin != nullptr ? origin[0] : 0.0f;
    const float oy = origin != nullptr ? origin[1] : 0.0f;
    // Positions are divided by d, so it must not be zero, and a larger d stretches the lattice
    // into coarser grain. Size 15 with scale 2 gives d = 2.
    const float d = size / 15.0f * scale;
    const int count = octaves.octaveCount;

    // The column positions do not depend on the row.
    std::vector<OctaveColumns> columns((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const double f = (double) octaves.octaveFrequencies[i];
        OctaveColumns& c = columns[(size_t) i];
        c.cell.resize((size_t) w);
        c.weight.resize((size_t) w);
        c.advance.resize((size_t) w);
        for (int x = 0; x < w; ++x)
        {
            const double fx = ((double) x + (double) ox) * f / (double) d;
            // The cast drops the fraction, which equals rounding down only for positions that are
            // not negative.
            const int ix = (int) fx;
            c.cell[(size_t) x] = ix;
            c.weight[(size_t) x] = smoothWeight((float) (fx - (double) ix));
            c.advance[(size_t) x] = (int) ((double) (x + 1) * f / (double) d) > ix ? 1 : 0;
        }
    }

    const uint16_t* hash = grainHashTable();
    const float g = octaves.seed;
    const int gi = (int) g;
    parallelRows(0, h, (int64_t) w * count * 4, [&](int firstRow, int endRow) {
        // These buffers are declared inside the band function so that no two bands write to the
        // same memory.
        std::vector<int> accumulator((size_t) w);
        std::vector<int> left0((size_t) w), left1((size_t) w), right0((size_t) w), right1((size_t) w);
        for (int r = firstRow; r < endRow; ++r)
        {
            // The accumulator is reused for each row of the band and must start from zero.
            std::fill(accumulator.begin(), accumulator.end(), 0);
            for (int i = 0; i < count; ++i)
            {
                const double f = (double) octaves.octaveFrequencies[i];
                const float weight = octaves.octaveWeights[i];
                const double fy = ((double) oy + (double) r) * f / (double) d;
                const int iy = (int) fy;
                const float sy = smoothWeight((float) (fy - (double) iy));
                // k0 and k1 are keys for the lattice rows above and below this pixel row. Looking
                // up a column number together with a key then gives the corner value at that
                // crossing.
                const int k0 = (int) ((float) hashed(hash, iy, gi) + g);
                const int k1 = (int) ((float) hashed(hash, iy + 1, gi) + g);
                int a0 = hashed(hash, 0, k0);
                int a1 = hashed(hash, 0, k1);
                const OctaveColumns& c = columns[(size_t) i];
                // Corner values of every column first (the left corners are carried
                // from column to column), then the interpolation, which vectorises.
                int cachedCell = -1;
                int b0 = 0;
                int b1 = 0;
                for (int x = 0, end = w; x < end; ++x)
                {
                    const int ix = c.cell[(size_t) x];
                    // The right corners change only with the cell, so wide cells cost one pair of
                    // lookups rather than one per column.
                    if (ix != cachedCell)
                    {
                        b0 = hashed(hash, ix + 1, k0);
                        b1 = hashed(hash, ix + 1, k1);
                        cachedCell = ix;
                    }
                    left0[(size_t) x] = a0;
                    left1[(size_t) x] = a1;
                    right0[(size_t) x] = b0;
                    right1[(size_t) x] = b1;
                    // Done after the corners are stored, so column x keeps its own left values and
                    // the next column starts from the present right ones.
                    if (c.advance[(size_t) x] != 0)
                    {
                        a0 = b0;
                        a1 = b1;
                    }
                }
                const float* sxs = c.weight.data();
                const int* l0 = left0.data();
                const int* l1 = left1.data();
                const int* r0 = right0.data();
                const int* r1 = right1.data();
                int* acc = accumulator.data();
                for (int x = 0, end = w; x < end; ++x)
                {
                    const float sx = sxs[x];
                    // Each stage truncates to an integer, and keeping fractions would change the
                    // bytes of the mask. Corners 1000 and 2000 at sx = 0.5 give 1500. With a
                    // bottom of 3000 and sy = 0.25 the value is 1875, and a weight of 0.5 adds 937
                    // to an empty accumulator.
                    const int top = (int) ((float) l0[x] + (float) (r0[x] - l0[x]) * sx);
                    const int bottom = (int) ((float) l1[x] + (float) (r1[x] - l1[x]) * sx);
                    const float value = (float) top + (float) (bottom - top) * sy;
                    acc[x] = (int) ((float) acc[x] + value * weight);
                }
            }
            uint8_t* row = mask.rowPointer(r);
            for (int x = 0, end = w; x < end; ++x)
            {
                // Dividing by 257 maps the 16-bit range onto a byte: 65535 gives 255 and 32768
                // gives 127, the neutral grain. The clamp catches sums of octaves that leave that
                // range.
                const int v = (int) ((double) accumulator[(size_t) x] / 257.0);
                row[x] = (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    });
}

void generateGrainThreaded(SxImageAlphaByte& mask, int seed, float size, float scale)
{
    if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return;
    // An odd row goes to the lower half, so height 5 splits into 2 and 3. Height 1 leaves the
    // upper view without rows, and generateGrainNoise returns at once for it.
    const int half = mask.height / 2;
    MaskView top(mask, 0, half);
    MaskView bottom(mask, half, mask.height - half);
    {
        GenerateGrainThread worker(top.image, size, scale, seed);
        if (! worker.startThread())
            worker.run(); // no thread to be had: do its half here
        // Without this starting row the lower half would repeat the pattern of the upper one.
        const float origin[2] = { 0.0f, (float) half };
        generateGrainNoise(bottom.image, seed, origin, size, scale);
        // No time limit: the views must outlive the worker.
        worker.waitForThreadToExit(-1);
    }
}

void addFilmGrain(SxImageRgbaBytes& image, const SxImageAlphaByte* grain, int seed, const float* rect, float size,
                  float scale, float amount)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    // Holds a generated mask until the function ends, because grain is only a raw pointer to it.
    SxRef<SxImageAlphaByte> made;
    if (grain == nullptr)
    {
        made.reset(new SxImageAlphaByte(image.width, image.height));
        generateGrainThreaded(*made, seed, size, scale);
        grain = made.get();
    }

    float area[4] = { 0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1) };
    if (rect != nullptr)
    {
        // A copy is needed because area is about to be overwritten with the caller's rectangle.
        const float bounds[4] = { area[0], area[1], area[2], area[3] };
        for (int i = 0; i < 4; ++i)
            area[i] = rect[i];
        clipRectToBounds(area, bounds);
    }

    // A mask smaller than the image is never read beyond its own size.
    const int lastColumn = minInt((int) area[2], grain->width - 1);
    const int lastRow = minInt((int) area[3], grain->height - 1);
    // The far edges are inclusive and may be fractional, so the end is found by counting. From top
    // 2 to bottom 4.5 the rows are 2, 3 and 4, and endRow is 5.
    int endRow = (int) area[1];
    while ((float) endRow <= area[3] && endRow <= lastRow)
        ++endRow;
    const int firstColumn = (int) area[0];
    int endColumn = firstColumn;
    while ((float) endColumn <= area[2] && endColumn <= lastColumn)
        ++endColumn;
    if (endColumn <= firstColumn)
        return;
    // Mask and image share the same coordinates, so moving the rectangle uncovers other grain
    // rather than shifting the pattern. Each band writes only its own image rows.
    parallelRows((int) area[1], endRow, (int64_t) (endColumn - firstColumn) * 4, [&](int firstRow, int bandEnd) {
        for (int y = firstRow; y < bandEnd; ++y)
            grainRow(image.rowPointer(y) + 4 * (size_t) firstColumn, grain->rowPointer(y) + firstColumn,
                     endColumn - firstColumn, amount);
    });
}
