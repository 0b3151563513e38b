/*
 * Compares the oil paint filter and its threaded form, byte for byte, with a slow filter written
 * out here one window at a time. patternImage and roundBrush make repeatable inputs,
 * referenceFilter gives the bytes for a whole image, and paddedHalvesFilter gives those of two
 * overlapping strips. The filters under test work in place, so each run gets its own clone. Images
 * made with new or clone are handed back with release(). The last test replays the random draws of
 * the mask scatter by hand.
 */
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/OilPaint.h"
#include "imaging/RandomNumbers.h"
#include "imaging/WeightedMaskThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The same seed gives the same bytes, as the generator steps once per pixel in row order. Alpha is
// random too, so a filter that touched it would show.
SxImageRgbaBytes* patternImage(int w, int h, uint32_t seed)
{
    auto* image = new SxImageRgbaBytes(w, h);
    uint32_t s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            s = s * 1664525u + 1013904223u;
            // Smooth bands with some noise, so windows hold a few dozen luminances.
            const int r = (x * 3 + y * 2 + (int) (s >> 29)) & 255;
            const int g = (x * 5 + (int) ((s >> 20) & 15)) & 255;
            const int b = (y * 7 + 40) & 255;
            image->setPixel(SxImageRgbaBytes::packPixel((uint32_t) (s >> 24), (uint32_t) r, (uint32_t) g, (uint32_t) b), x, y);
        }
    return image;
}

// Full in the middle and fading outwards. For size 9, c is 4: the centre gives 255 * 1.3, limited
// to 255, the middle of an edge 255 * (1.3 - 4 / 4.5) = 104, and a corner 10. The filter counts
// brush values from 128 up.
SxImageAlphaByte* roundBrush(int size)
{
    auto* brush = new SxImageAlphaByte(size, size);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const double d = std::hypot(x - c, y - c) / (c + 0.5);
            brush->setPixel((uint8_t) std::max(0.0, std::min(255.0, 255.0 * (1.3 - d))), x, y);
        }
    return brush;
}

// The filter pixel by pixel, straight from its description.
void referenceFilter(SxImageRgbaBytes& image, const SxImageAlphaByte& brush, float radius)
{
    // The radius is truncated and the window reaches half of it each way: 11.5 gives r = 11, half
    // = 5 and a window of 11 pixels, one less than the cell of 12. An even r = 6 fills its cell of
    // 7.
    const int r = (int) radius, half = r / 2, w = image.width, h = image.height;
    SxImageAlphaByte cell(r + 1, r + 1);
    float from[4] = { 0.0f, 0.0f, (float) (brush.width - 1), (float) (brush.height - 1) };
    float to[4] = { 0.0f, 0.0f, (float) r, (float) r };
    resampleAlphaImage(cell, brush, from, to, 1);
    // Windows read from the copy, since painted pixels must not feed later windows.
    SxImageRgbaBytes copy(image);
    std::vector<int> lum((size_t) w * h);
    for (int i = 0; i < w * h; ++i)
    {
        const uint8_t* p = copy.data + 4 * i;
        // Bytes lie as alpha, red, green, blue. The weights add up to 1, which keeps the index
        // within the 256 bins.
        lum[(size_t) i] = (int) (0.2126 * p[1] + 0.7152 * p[2] + 0.0722 * p[3]);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int count[256] = {}, sum[256][3] = {};
            const int top = std::max(0, y - half), bottom = std::min(h, y + half + 1);
            const int left = std::max(0, x - half), right = std::min(w, x + half + 1);
            // The cell is indexed from the clamped corner, so at the left and top borders the
            // brush slides along instead of being cropped: for x = 0 and half = 3, image column 0
            // meets cell column 0, not 3.
            for (int wy = top; wy < bottom; ++wy)
                for (int wx = left; wx < right; ++wx)
                    if (cell.getPixel(wx - left, wy - top) >= 128)
                    {
                        const int k = lum[(size_t) (wy * w + wx)];
                        const uint8_t* p = copy.data + 4 * (wy * w + wx);
                        ++count[k];
                        for (int c = 0; c < 3; ++c)
                            sum[k][c] += p[1 + c];
                    }
            int m = 0;
            for (int k = 0; k < 256; ++k)
                m = std::max(m, count[k]);
            // The small start value keeps the division defined when no pixel was counted. It also
            // pulls whole results just below themselves: one bin of value 200 gives 200 /
            // 1.000001, which truncates to 199.
            float total = 0.000001f, acc[3] = { 0, 0, 0 };
            for (int k = 0; k < 256 && m > 0; ++k)
            {
                // Three squarings raise the share to the eighth power, so a bin half as full as
                // the fullest weighs 1 / 256.
                float weight = (float) count[k] / (float) m;
                weight *= weight;
                weight *= weight;
                weight *= weight;
                total += weight;
                // The guard avoids dividing by an empty bin. The mean is an integer division, and
                // its truncation is part of the expected bytes.
                if (count[k] > 0)
                    for (int c = 0; c < 3; ++c)
                        acc[c] += weight * (float) (sum[k][c] / count[k]);
            }
            uint8_t* out = image.rowPointer(y) + 4 * x;
            for (int c = 0; c < 3; ++c)
                out[1 + c] = (uint8_t) std::max(0, std::min(255, (int) (acc[c] / total)));
        }
}

bool sameImages(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}
// The image cut at h / 2 into two strips that carry trunc(radius) extra rows
// across the cut (clamped to the image), each strip filtered on its own and
// its own rows copied back.
void paddedHalvesFilter(SxImageRgbaBytes& image, const SxImageAlphaByte& brush, float radius)
{
    // With h = 17 and radius 5 the cut is at 8: the top strip takes rows 0 to 12 and keeps 0 to 7,
    // the bottom one takes 3 to 16 and keeps 8 to 16. A window reaches radius / 2 rows, no more
    // than the padding, so kept rows see what they would see in the whole image.
    const int w = image.width, h = image.height, half = h / 2, extra = (int) radius;
    if (half == 0)
    {
        referenceFilter(image, brush, radius);
        return;
    }
    auto strip = [&](int first, int count, int keepFrom, int keepCount) {
        SxImageRgbaBytes piece(w, count);
        std::memcpy(piece.data, image.rowPointer(first), (size_t) w * 4 * (size_t) count);
        referenceFilter(piece, brush, radius);
        // keepFrom counts rows of the whole image, so first is taken off to find the row in the
        // strip. The bytes are copied because the strip ends with the lambda.
        return std::make_pair(std::vector<uint8_t>(piece.rowPointer(keepFrom - first),
                                                   piece.rowPointer(keepFrom - first) + (size_t) w * 4 * (size_t) keepCount),
                              keepFrom);
    };
    // Both strips are filtered before either is written back, since the bottom one reads rows
    // above the cut.
    const auto top = strip(0, std::min(h, half + extra), 0, half);
    const int bottomFirst = std::max(0, half - extra);
    const auto bottom = strip(bottomFirst, h - bottomFirst, half, h - half);
    for (const auto& rows : { top, bottom })
        std::memcpy(image.rowPointer(rows.second), rows.first.data(), rows.first.size());
}

// Restores the row engine's defaults when a test ends.
struct RowEngineSettings
{
    // As a destructor this also runs when an exception leaves the test early, so later tests do
    // not inherit the settings.
    ~RowEngineSettings()
    {
        RowBands::setThreadCount(0);
        RowBands::setMinimumBandWork(0);
    }
};
}

TEST(OilPaint, ThreadedGivesThePaddedHalvesBytesOnAnyThreadCount)
{
    const RowEngineSettings restore;
    struct Case { int w, h; float radius; int brushSize; };
    // Odd heights put the cut off centre; radii from below the padding's
    // reach to windows taller than either strip.
    const Case cases[] = {
        { 33, 17, 5.0f, 9 }, { 29, 2, 3.0f, 4 }, { 40, 31, 11.5f, 12 }, { 17, 45, 30.0f, 31 }, { 64, 7, 9.0f, 10 },
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes* source = patternImage(c.w, c.h, (uint32_t) c.h * 17u + (uint32_t) c.brushSize);
        SxImageAlphaByte* brush = roundBrush(c.brushSize);
        SxImageRgbaBytes* expected = source->clone();
        paddedHalvesFilter(*expected, *brush, c.radius);
        RowBands::setMinimumBandWork(1); // bands down to one row, even here
        for (const int threads : { 1, 2, 8 })
        {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " radius " << c.radius << " threads " << threads);
            RowBands::setThreadCount(threads);
            SxImageRgbaBytes* threaded = source->clone();
            weightedOilPaintThreaded(*threaded, brush, c.radius);
            EXPECT_TRUE(sameImages(*threaded, *expected));
            threaded->release();
        }
        for (auto* image : { source, expected })
            image->release();
        brush->release();
    }

    // A raised cancel flag stops it on every thread count.
    SxImageAlphaByte* brush = roundBrush(8);
    const std::atomic<bool> cancel { true };
    for (const int threads : { 1, 8 })
    {
        RowBands::setThreadCount(threads);
        SxImageRgbaBytes* image = patternImage(40, 30, 3u);
        {
            // The inner block ends the cancel scope before the next thread count is set.
            const RowBands::CancelScope scope(&cancel);
            EXPECT_THROW(weightedOilPaintThreaded(*image, brush, 7.0f), RowBands::Cancelled);
        }
        image->release();
    }
    brush->release();
}


TEST(OilPaint, MatchesTheDirectFilterAndThreadedMatchesSingle)
{
    struct Case { int w, h; float radius; int brushSize; };
    // Radius 0.7 truncates to 0 and leaves a window of one pixel; 2.9 counts as 2 and gives 3 x 3.
    const Case cases[] = {
        { 61, 47, 0.7f, 9 }, { 61, 47, 1.0f, 2 }, { 70, 41, 2.9f, 3 }, { 64, 64, 6.0f, 31 },
        { 80, 60, 13.0f, 14 }, { 90, 37, 20.0f, 64 }, { 1, 1, 7.0f, 8 }, { 3, 50, 9.0f, 10 },
        { 50, 3, 9.0f, 10 }, { 40, 9, 64.0f, 65 }, // window larger than the image; quotients in double
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " radius " << c.radius);
        SxImageRgbaBytes* source = patternImage(c.w, c.h, (uint32_t) c.w * 31u + (uint32_t) c.brushSize);
        SxImageAlphaByte* brush = roundBrush(c.brushSize);
        SxImageRgbaBytes* expected = source->clone();
        referenceFilter(*expected, *brush, c.radius);
        SxImageRgbaBytes* single = source->clone();
        weightedOilPaintFilter(*single, brush, c.radius);
        EXPECT_TRUE(sameImages(*single, *expected));
        SxImageRgbaBytes* threaded = source->clone();
        weightedOilPaintThreaded(*threaded, brush, c.radius);
        EXPECT_TRUE(sameImages(*threaded, *expected));
        // Alpha is left as it was.
        for (int i = 0; i < c.w * c.h; ++i)
            EXPECT_EQ(single->data[4 * i], source->data[4 * i]);
        for (auto* image : { source, expected, single, threaded })
            image->release();
        brush->release();
    }
}

TEST(OilPaint, WorkedCases)
{
    SxImageAlphaByte full(4, 4);
    std::memset(full.data, 255, full.byteCount());

    // Radius below 1: the pixel alone; each value v >= 1 becomes v - 1, 0 stays 0.
    SxImageRgbaBytes image(3, 1);
    image.setPixel(SxImageRgbaBytes::packPixel(9, 0, 1, 200), 0, 0);
    image.setPixel(SxImageRgbaBytes::packPixel(8, 255, 128, 7), 1, 0);
    image.setPixel(SxImageRgbaBytes::packPixel(7, 30, 0, 60), 2, 0);
    // One bin of weight 1 is divided by 1.000001, so 255 becomes 254.9997 and truncates to 254.
    weightedOilPaintFilter(image, &full, 0.5f);
    EXPECT_EQ(image.getPixel(0, 0), SxImageRgbaBytes::packPixel(9, 0, 0, 199));
    EXPECT_EQ(image.getPixel(1, 0), SxImageRgbaBytes::packPixel(8, 254, 127, 6));
    EXPECT_EQ(image.getPixel(2, 0), SxImageRgbaBytes::packPixel(7, 29, 0, 59));

    // A uniform image stays uniform, one level lower.
    SxImageRgbaBytes uniform(30, 20);
    uniform.fill(SxImageRgbaBytes::packPixel(200, 90, 140, 33));
    weightedOilPaintThreaded(uniform, &full, 7.0f);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(uniform.getPixel(x, y), SxImageRgbaBytes::packPixel(200, 89, 139, 32));

    // A brush with nothing at 128 or above blackens the colour and keeps alpha.
    SxImageAlphaByte faint(5, 5);
    // 127 is one below the limit, so no bin is filled and the colour sums stay 0.
    std::memset(faint.data, 127, faint.byteCount());
    SxImageRgbaBytes* dark = patternImage(12, 9, 5u);
    SxImageRgbaBytes* before = dark->clone();
    weightedOilPaintFilter(*dark, &faint, 4.0f);
    for (int i = 0; i < 12 * 9; ++i)
    {
        EXPECT_EQ(dark->data[4 * i], before->data[4 * i]);
        EXPECT_EQ(dark->data[4 * i + 1] | dark->data[4 * i + 2] | dark->data[4 * i + 3], 0);
    }

    // A missing brush leaves the image unchanged.
    dark->copyPixelsFrom(*before);
    weightedOilPaintThreaded(*dark, nullptr, 4.0f);
    // A brush without pixels is treated like a null one.
    SxImageAlphaByte empty;
    weightedOilPaintFilter(*dark, &empty, 4.0f);
    EXPECT_TRUE(sameImages(*dark, *before));
    dark->release();
    before->release();

    WeightedMaskThread worker(image, full, 1.0f);
    EXPECT_EQ(worker.getThreadName(), "WeightedMaskThread");
}

TEST(OilPaint, ScatterMaskPixels)
{
    // Since 37 is odd, 256 successive bytes are all different, so moved pixels show up.
    auto makeMask = []() {
        auto* mask = new SxImageAlphaByte(23, 17);
        for (int i = 0; i < 23 * 17; ++i)
            mask->data[i] = (uint8_t) ((i * 37) & 255);
        return mask;
    };
    SxImageAlphaByte* a = makeMask();
    SxImageAlphaByte* b = makeMask();
    SxImageAlphaByte* original = makeMask();
    scatterMaskPixels(*a, 0, 3.0f);
    scatterMaskPixels(*b, 0, 3.0f);
    EXPECT_EQ(0, std::memcmp(a->data, b->data, a->byteCount()));
    EXPECT_NE(0, std::memcmp(a->data, original->data, a->byteCount()));

    // The recipe by hand: three draws per pixel, target offsets floor((u * 2r - r) * sin/cos).
    seedToolkitRandom(0);
    SxImageAlphaByte* expected = makeMask();
    const float radius = 3.0f;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
        {
            // The first draw sets the angle, the second the sideways step and the third the step
            // down.
            const float u = toolkitRandomFloat(), v = toolkitRandomFloat(), t = toolkitRandomFloat();
            const float angle = (float) (u * 2.0 * 3.141592653589793 - 3.141592653589793);
            // floor rounds towards minus infinity: with sin = 1, v = 0.75 gives 1.5 and a step of
            // 1, while v = 0.25 gives -1.5 and a step of -2.
            const int tx = x + (int) std::floor((v * radius * 2.0f - radius) * std::sin(angle));
            const int ty = y + (int) std::floor((t * radius * 2.0f - radius) * std::cos(angle));
            // A target outside the mask is dropped, though its draws are spent. The mask is read
            // and written in place, so a value moved to a later pixel can move again.
            if (tx >= 0 && ty >= 0 && tx < 23 && ty < 17)
                expected->setPixel(expected->getPixel(x, y), tx, ty);
        }
    EXPECT_EQ(0, std::memcmp(a->data, expected->data, a->byteCount()));

    // Radius 0 leaves the mask unchanged.
    scatterMaskPixels(*b, 4, 0.0f);
    b->release();
    // b was scattered above, so a fresh mask is needed. With radius 0 both offsets are 0 and each
    // pixel lands on itself.
    b = makeMask();
    scatterMaskPixels(*b, 4, 0.0f);
    EXPECT_EQ(0, std::memcmp(b->data, original->data, b->byteCount()));
    for (auto* m : { a, b, original, expected })
        m->release();
}
