/*
 * Checks that blurVolume gives the same floats, bit for bit, as the recursive Gaussian blur of
 * CImg. Each case fills a volume with repeatable pseudo-random values, blurs one copy with each of
 * the two and compares the memory.
 */
#include "imaging/EdgePreservingFilters.h"

#include <CImg.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using cimg_library::CImg;

namespace
{
struct VolumeCase
{
    int w, h, d, planes;
    float sigma;
    bool neumann;
};

// Lengths of every remainder of three and of one and two samples, line
// counts below, at and past the lane groups, both filter orders and both
// boundaries.
const VolumeCase kVolumes[] = {
    { 37, 5, 1, 2, 1.3f, true },  { 3, 70, 1, 1, 2.0f, false }, { 64, 2, 3, 1, 0.8f, true },
    { 1, 1, 40, 1, 3.5f, false }, { 50, 33, 1, 1, 6.0f, true }, { 20, 9, 1, 3, 0.3f, true },
    { 2, 4, 1, 1, 1.0f, false },  { 16, 48, 1, 1, 0.6f, false }, { 1, 1, 1, 1, 2.0f, true },
};
}

TEST(EdgePreservingFilters, RecursiveBlurMatchesCImgAtEveryLength)
{
    for (const VolumeCase& c : kVolumes)
    {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " x " << c.d << " x " << c.planes << " sigma "
                                        << c.sigma << (c.neumann ? " neumann" : " zeros"));
        CImg<float> reference(c.w, c.h, c.d, c.planes);
        uint32_t s = 2024u + (uint32_t) c.w;
        for (float& v : reference)
        {
            s = s * 1664525u + 1013904223u;
            // The top byte gives 0 to 255 and the byte at bit 8 a fraction in steps of 1/256, so a
            // float holds the value exactly.
            v = (float) (s >> 24) + (float) ((s >> 8) & 255u) / 256.0f;
        }
        CImg<float> ours(reference);
        reference.blur(c.sigma, c.sigma, c.sigma, c.neumann, true);
        edgefilters::blurVolume(ours.data(), c.w, c.h, c.d, c.planes, c.sigma, c.sigma, c.sigma, c.neumann);
        // memcmp allows no tolerance, so even adding the same terms in another order may fail
        // here.
        EXPECT_EQ(std::memcmp(ours.data(), reference.data(), reference.size() * sizeof(float)), 0);
    }
}
