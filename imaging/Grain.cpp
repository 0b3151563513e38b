#include "imaging/Grain.h"

#include "core/Helpers.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/GenerateGrainThread.h"
#include "imaging/RandomNumbers.h"

#include <vector>

namespace
{
inline float smoothWeight(float t)
{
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

// A mask that points into another mask's rows without owning them.
struct MaskView
{
    SxImageAlphaByte image;

    MaskView(SxImageAlphaByte& owner, int firstRow, int rows)
    {
        image.data = owner.data + (size_t) firstRow * (size_t) owner.width;
        image.width = owner.width;
        image.height = rows;
    }

    ~MaskView() { image.data = nullptr; }
};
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
            const int ix = (int) fx;
            c.cell[(size_t) x] = ix;
            c.weight[(size_t) x] = smoothWeight((float) (fx - (double) ix));
            c.advance[(size_t) x] = (int) ((double) (x + 1) * f / (double) d) > ix ? 1 : 0;
        }
    }

    const float g = octaves.seed;
    const int gi = (int) g;
    std::vector<int> accumulator((size_t) w);
    for (int r = 0; r < h; ++r)
    {
        std::fill(accumulator.begin(), accumulator.end(), 0);
        for (int i = 0; i < count; ++i)
        {
            const double f = (double) octaves.octaveFrequencies[i];
            const float weight = octaves.octaveWeights[i];
            const double fy = ((double) oy + (double) r) * f / (double) d;
            const int iy = (int) fy;
            const float sy = smoothWeight((float) (fy - (double) iy));
            const int k0 = (int) ((float) grainHash16(iy, gi) + g);
            const int k1 = (int) ((float) grainHash16(iy + 1, gi) + g);
            int a0 = grainHash16(0, k0);
            int a1 = grainHash16(0, k1);
            const OctaveColumns& c = columns[(size_t) i];
            int cachedCell = -1;
            int b0 = 0;
            int b1 = 0;
            for (int x = 0; x < w; ++x)
            {
                const int ix = c.cell[(size_t) x];
                if (ix != cachedCell)
                {
                    b0 = grainHash16(ix + 1, k0);
                    b1 = grainHash16(ix + 1, k1);
                    cachedCell = ix;
                }
                const float sx = c.weight[(size_t) x];
                const int top = (int) ((float) a0 + (float) (b0 - a0) * sx);
                const int bottom = (int) ((float) a1 + (float) (b1 - a1) * sx);
                const float value = (float) top + (float) (bottom - top) * sy;
                accumulator[(size_t) x] = (int) ((float) accumulator[(size_t) x] + value * weight);
                if (c.advance[(size_t) x] != 0)
                {
                    a0 = b0;
                    a1 = b1;
                }
            }
        }
        uint8_t* row = mask.rowPointer(r);
        for (int x = 0; x < w; ++x)
        {
            const int v = (int) ((double) accumulator[(size_t) x] / 257.0);
            row[x] = (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

void generateGrainThreaded(SxImageAlphaByte& mask, int seed, float size, float scale)
{
    if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return;
    const int half = mask.height / 2;
    MaskView top(mask, 0, half);
    MaskView bottom(mask, half, mask.height - half);
    {
        GenerateGrainThread worker(top.image, size, scale, seed);
        worker.startThread();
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
    SxImageAlphaByte* made = nullptr;
    if (grain == nullptr)
    {
        made = new SxImageAlphaByte(image.width, image.height);
        generateGrainThreaded(*made, seed, size, scale);
        grain = made;
    }

    float area[4] = { 0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1) };
    if (rect != nullptr)
    {
        const float bounds[4] = { area[0], area[1], area[2], area[3] };
        for (int i = 0; i < 4; ++i)
            area[i] = rect[i];
        clipRectToBounds(area, bounds);
    }

    // A mask smaller than the image is never read beyond its own size.
    const int lastColumn = minInt((int) area[2], grain->width - 1);
    const int lastRow = minInt((int) area[3], grain->height - 1);
    for (int y = (int) area[1]; (float) y <= area[3] && y <= lastRow; ++y)
    {
        uint8_t* p = image.rowPointer(y);
        const uint8_t* g = grain->rowPointer(y);
        for (int x = (int) area[0]; (float) x <= area[2] && x <= lastColumn; ++x)
        {
            const float offset = (float) ((int) g[x] - 127) * amount;
            for (int c = 1; c < 4; ++c)
            {
                const int v = (int) ((float) p[4 * x + c] + offset);
                p[4 * x + c] = (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }

    if (made != nullptr)
        made->release();
}
