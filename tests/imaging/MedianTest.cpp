/*
 * Compares the median filters with two references, OpenCV and a brute-force window sort, byte for
 * byte. Seeded patterns make the inputs repeatable, so the same image can be rebuilt after an
 * in-place filter has overwritten it. Expected results are therefore computed before the filter
 * under test runs on that buffer. The plane filter is also driven directly, to reach stripe
 * budgets and radii that the image-level tests leave out, and small hand-worked images show what a
 * median keeps and removes.
 */
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Median.h"
#include "imaging/MedianFilterAlphaThread.h"
#include "imaging/MedianFilterColorThread.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Noise with flat patches and steps, so ties and edges both occur.
void fillTestPattern(uint8_t* data, size_t count, uint32_t seed)
{
    uint32_t s = seed;
    for (size_t i = 0; i < count; ++i)
    {
        s = s * 1664525u + 1013904223u;
        const uint8_t noise = (uint8_t) (s >> 24);
        // Bytes are grouped in runs of 37 and one run in five is flat: bytes 0 to 36 are 0, and
        // 185 to 221 are again 0. The flat value rises by 40 every 911 bytes and wraps in the
        // cast, so step 7 gives 280 - 256 = 24. Runs count bytes, not pixels, and so cut across
        // channels.
        data[i] = ((i / 37) % 5 == 0) ? (uint8_t) ((i / 911) * 40) : noise;
    }
}

// The caller owns the returned image and must end with release(); the tests that use it check with
// EXPECT, so a mismatch doesn't skip that call.
SxImageRgbaBytes* makeRgba(int w, int h, uint32_t seed)
{
    auto* image = new SxImageRgbaBytes(w, h);
    fillTestPattern(image->data, image->byteCount(), seed);
    return image;
}

SxImageAlphaByte* makeAlpha(int w, int h, uint32_t seed)
{
    auto* mask = new SxImageAlphaByte(w, h);
    fillTestPattern(mask->data, mask->byteCount(), seed);
    return mask;
}

// Brute-force median with edge replication, any size and radius.
std::vector<uint8_t> bruteMedian(const uint8_t* src, int w, int h, int cn, int r)
{
    std::vector<uint8_t> out((size_t) w * h * cn);
    std::vector<uint8_t> window;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < cn; ++c)
            {
                window.clear();
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx)
                    {
                        const int yy = std::clamp(y + dy, 0, h - 1);
                        const int xx = std::clamp(x + dx, 0, w - 1);
                        window.push_back(src[((size_t) yy * w + xx) * cn + c]);
                    }
                // The window holds (2r + 1) squared samples, an odd number, so the middle index is
                // the exact median: 9 samples at radius 1 give index 4. nth_element reorders the
                // window, which is refilled for the next sample.
                std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
                out[((size_t) y * w + x) * cn + c] = window[window.size() / 2];
            }
    return out;
}

std::vector<uint8_t> opencvMedian(const uint8_t* src, int w, int h, int cn, int r)
{
    // cv::Mat wraps the caller's bytes without copying and takes a non-const pointer. The blur
    // writes to a separate Mat, so the source stays unchanged.
    cv::Mat in(h, w, CV_8UC(cn), const_cast<uint8_t*>(src));
    cv::Mat result;
    cv::medianBlur(in, result, 2 * r + 1);
    return std::vector<uint8_t>(result.data, result.data + (size_t) w * h * cn);
}

bool sameBytes(const uint8_t* a, const std::vector<uint8_t>& b)
{
    return std::memcmp(a, b.data(), b.size()) == 0;
}
}

TEST(Median, MatchesOpenCvForMasksAndColourImages)
{
    for (int r : { 1, 2, 7 })
    {
        SCOPED_TRACE(r);
        SxImageAlphaByte* mask = makeAlpha(157, 93, 11u + (uint32_t) r);
        // Must come before the threaded call, which overwrites the mask with its own result.
        const auto expectedMask = opencvMedian(mask->data, mask->width, mask->height, 1, r);
        SxImageAlphaByte filtered(mask->width, mask->height);
        medianFilterAlpha(*mask, filtered, r);
        EXPECT_TRUE(sameBytes(filtered.data, expectedMask));
        medianFilterAlphaThreaded(*mask, r);
        EXPECT_TRUE(sameBytes(mask->data, expectedMask));
        mask->release();

        // cv::medianBlur takes only 1, 3 or 4 channels; RGBA here is four channels.
        SxImageRgbaBytes* image = makeRgba(131, 77, 5u + (uint32_t) r);
        const auto expectedImage = opencvMedian(image->data, image->width, image->height, 4, r);
        medianFilterRgba(*image, *image, r);
        EXPECT_TRUE(sameBytes(image->data, expectedImage));
        image->release();

        // The same size and seed rebuild the image that the in-place filter has just overwritten,
        // so expectedImage still applies.
        SxImageRgbaBytes* threaded = makeRgba(131, 77, 5u + (uint32_t) r);
        medianFilterRgbaThreaded(*threaded, r);
        EXPECT_TRUE(sameBytes(threaded->data, expectedImage));
        threaded->release();
    }
}

TEST(Median, StripesAndLargeRadiiMatchBruteForce)
{
    // 2000 columns exceed one stripe of the budget; a tiny budget forces many
    // stripes; large radii on small images replicate edges many times over.
    // Radii 1 and 2 take the sorting networks, larger ones the histograms.
    // first: the value of every first channel (-1: the pattern; -2: 200 but
    // for the last pixel), the path that filters the other three alone.
    struct Case { int w, h, cn, r; size_t budget; int first = -1; };
    // Radius 130 makes a window of 261 x 261 = 68121 samples, more than the 65535 a 16-bit count
    // can hold. Radius 25 on 40 x 30 makes a window 51 wide, larger than the image, so each window
    // reaches past an edge.
    const Case cases[] = {
        { 1025, 5, 4, 1, kMedianMemoryBudget },
        { 2, 4, 4, 1, kMedianMemoryBudget }, // edge pixels only
        { 2000, 9, 1, 2, kMedianMemoryBudget },
        { 2000, 9, 1, 3, kMedianMemoryBudget },
        { 1100, 7, 4, 3, kMedianMemoryBudget },
        { 300, 11, 1, 4, 1088 * 20 },
        { 97, 13, 4, 5, 1088 * 12 },
        { 40, 30, 1, 25, kMedianMemoryBudget },
        { 9, 5, 4, 6, kMedianMemoryBudget },
        { 33, 20, 1, 130, kMedianMemoryBudget }, // 32-bit window counts
        { 1100, 7, 4, 3, kMedianMemoryBudget, 255 },
        { 97, 13, 4, 5, 1088 * 12, 0 },
        { 9, 5, 4, 6, kMedianMemoryBudget, 17 },
        { 33, 20, 4, 130, kMedianMemoryBudget, 255 },
        { 97, 13, 4, 5, kMedianMemoryBudget, -2 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " cn " << c.cn << " r " << c.r << " first "
                                        << c.first);
        std::vector<uint8_t> src((size_t) c.w * c.h * c.cn);
        fillTestPattern(src.data(), src.size(), (uint32_t) (c.w * 7 + c.r));
        if (c.first != -1)
        {
            for (size_t i = 0; i < src.size(); i += (size_t) c.cn)
                src[i] = (uint8_t) (c.first >= 0 ? c.first : 200);
            // The odd value 3 sits in the bottom right corner. At radius 5 replication repeats it
            // at most 6 x 6 = 36 times among 121 samples, so the expected median of this channel
            // is still 200 everywhere.
            if (c.first == -2)
                src[src.size() - (size_t) c.cn] = 3;
        }
        std::vector<uint8_t> dst(src.size(), 0);
        medianFilterPlane(src.data(), dst.data(), c.w, c.h, c.w * c.cn, c.w * c.cn, c.r, c.cn, c.budget);
        EXPECT_TRUE(dst == bruteMedian(src.data(), c.w, c.h, c.cn, c.r));
    }
}

TEST(Median, ThinAndTinyImagesOnOneAndTwoThreads)
{
    struct Size { int w, h; };
    for (const Size s : { Size { 1, 1 }, Size { 3, 50 }, Size { 50, 3 }, Size { 2, 2 }, Size { 1, 7 } })
        for (int r : { 1, 2, 7 })
        {
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " r " << r);
            SxImageAlphaByte* mask = makeAlpha(s.w, s.h, 3u);
            const auto expectedMask = bruteMedian(mask->data, s.w, s.h, 1, r);
            medianFilterAlphaThreaded(*mask, r);
            EXPECT_TRUE(sameBytes(mask->data, expectedMask));
            mask->release();

            SxImageRgbaBytes* image = makeRgba(s.w, s.h, 4u);
            const auto expected = bruteMedian(image->data, s.w, s.h, 4, r);
            // Filtering the clone in place leaves the original pixels in image for the threaded
            // run below.
            SxImageRgbaBytes* copy = image->clone();
            medianFilterRgba(*copy, *copy, r);
            EXPECT_TRUE(sameBytes(copy->data, expected));
            medianFilterRgbaThreaded(*image, r);
            EXPECT_TRUE(sameBytes(image->data, expected));
            copy->release();
            image->release();
        }
}

TEST(Median, WorkedCases)
{
    // Radius 0 copies; a lone bright pixel and a one-pixel dark line vanish;
    // a straight step edge stays; a transparent speck in opaque alpha fills in.
    SxImageRgbaBytes* image = new SxImageRgbaBytes(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            image->setPixel(SxImageRgbaBytes::packPixel(x == 4 && y == 4 ? 0 : 255, x < 5 ? 0 : 255,
                                                         (x == 2 && y == 2) ? 255 : 10, y == 6 ? 0 : 90),
                            x, y);
    SxImageRgbaBytes out(9, 9);
    medianFilterRgba(*image, out, 0);
    EXPECT_EQ(0, std::memcmp(out.data, image->data, image->byteCount()));
    medianFilterRgba(*image, out, 1);
    // At radius 1 the lone pixel and the speck fill one sample in nine, and the dark row three in
    // nine, so the surround wins. Beside the step, column 4 sees six samples of 0 and three of 255
    // and stays 0; column 5 sees the reverse and stays 255.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(out.getPixel(x, y), SxImageRgbaBytes::packPixel(255, x < 5 ? 0 : 255, 10, 90));
    image->release();

    // Corner of a 3 x 3 window: the corner four times, its edge neighbours
    // twice each, the diagonal once: {9,9,9,9,1,1,1,1,1} gives 1; with the
    // right neighbour also 9 the window holds six 9s and gives 9.
    SxImageAlphaByte mask(3, 3);
    const uint8_t values[9] = { 9, 1, 0, 1, 1, 0, 0, 0, 0 };
    std::memcpy(mask.data, values, 9);
    SxImageAlphaByte result(3, 3);
    medianFilterAlpha(mask, result, 1);
    EXPECT_EQ(result.getPixel(0, 0), 1);
    mask.setPixel(9, 1, 0);
    medianFilterAlpha(mask, result, 1);
    EXPECT_EQ(result.getPixel(0, 0), 9);
}

TEST(Median, WorkerThreadsCarryTheirNames)
{
    // The images are declared before the workers that are built on them, so they are destroyed
    // after them.
    SxImageAlphaByte mask(4, 4);
    SxImageRgbaBytes image(4, 4);
    MedianFilterAlphaThread alphaWorker(mask, 1);
    MedianFilterColorThread colourWorker(image, 1);
    EXPECT_EQ(alphaWorker.getThreadName(), "MedianFilterAlphaThread");
    EXPECT_EQ(colourWorker.getThreadName(), "MedianFilterColorThread");
}
