/*
 * Checks the grain noise generator, in its single and threaded forms, and the step that adds grain
 * to an image. referenceGrain sums several octaves of interpolated hash values per pixel, and both
 * generators must match it byte for byte. The adding step is tested with a small hand-made mask
 * whose results can be worked out on paper, then with a mask it generates itself.
 */
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/GenerateGrainThread.h"
#include "imaging/Grain.h"
#include "imaging/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The grain recipe pixel by pixel, straight from its description: every
// column recomputes its cell, weight and corner values.
SxImageAlphaByte* referenceGrain(int w, int h, int seed, float size, float scale)
{
    // These settings must equal the ones the generators use, or the byte comparison fails. The
    // caller gets a new mask and has to release it.
    NoiseOctaves o;
    initNoiseOctaves(o, seed);
    setNoiseZoom(o, 5.0f);
    setNoiseSize(o, 20.0f);
    setNoiseOctaveCount(o, 7);
    setNoisePersistence(o, 0.75f);
    const float d = size / 15.0f * scale;
    auto s = [](float t) { return t * t * (3.0f - 2.0f * t); };
    auto* mask = new SxImageAlphaByte(w, h);
    for (int r = 0; r < h; ++r)
    {
        // Sums are kept as int and cut after each octave, so adding the octaves in another order
        // could change the bytes.
        std::vector<int> acc((size_t) w, 0);
        for (int i = 0; i < o.octaveCount; ++i)
        {
            const double f = o.octaveFrequencies[i];
            // The integer part picks the lattice cell and the fraction the position within it.
            // Coordinates start at 0, so the cast acts as floor.
            const double fy = (double) r * f / d;
            const int iy = (int) fy;
            const float ty = (float) (fy - iy);
            const float g = o.seed;
            // The hash of the lattice row plus the seed becomes the key for hashing along x, one
            // key for the row above and one for the row below.
            const int k0 = (int) ((float) grainHash16(iy, (int) g) + g);
            const int k1 = (int) ((float) grainHash16(iy + 1, (int) g) + g);
            int a0 = grainHash16(0, k0), a1 = grainHash16(0, k1);
            for (int x = 0; x < w; ++x)
            {
                const double fx = (double) x * f / d;
                const int ix = (int) fx;
                const float tx = (float) (fx - ix);
                const int b0 = grainHash16(ix + 1, k0), b1 = grainHash16(ix + 1, k1);
                // Both horizontal blends are cut to int before the vertical blend; keeping their
                // fractions would alter the result.
                const int top = (int) (a0 + (b0 - a0) * s(tx));
                const int bottom = (int) (a1 + (b1 - a1) * s(tx));
                const float value = top + (bottom - top) * s(ty);
                acc[(size_t) x] = (int) (acc[(size_t) x] + value * o.octaveWeights[i]);
                // The right corners become the left ones when the next pixel falls in a later
                // cell. If one step crosses several cells, the left corners are still those of the
                // old ix + 1, not of the new ix.
                if ((int) ((x + 1) * f / d) > ix)
                {
                    a0 = b0;
                    a1 = b1;
                }
            }
        }
        // Dividing by 257 maps the 16-bit maximum to a byte, 65535 / 257 = 255.
        for (int x = 0; x < w; ++x)
            mask->setPixel((uint8_t) std::min(255, std::max(0, (int) (acc[(size_t) x] / 257.0))), x, r);
    }
    return mask;
}
}

TEST(Grain, NoiseFollowsTheRecipeAndThreadedEqualsSingle)
{
    struct Case { int w, h, seed; float size, scale; };
    for (const Case c : { Case { 97, 61, 0, 6.0f, 1.0f }, Case { 64, 33, 0, 6.0f, 0.35f }, Case { 40, 20, 7, 6.0f, 3.9f },
                          Case { 5, 1, 0, 6.0f, 1.0f }, Case { 1, 2, 0, 6.0f, 1.0f } })
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " seed " << c.seed << " scale " << c.scale);
        SxImageAlphaByte* expected = referenceGrain(c.w, c.h, c.seed, c.size, c.scale);
        SxImageAlphaByte single(c.w, c.h), threaded(c.w, c.h);
        generateGrainNoise(single, c.seed, nullptr, c.size, c.scale);
        generateGrainThreaded(threaded, c.seed, c.size, c.scale);
        EXPECT_EQ(0, std::memcmp(single.data, expected->data, single.byteCount()));
        EXPECT_EQ(0, std::memcmp(threaded.data, expected->data, threaded.byteCount()));
        expected->release();
    }

    // The grain is noise around the neutral value.
    SxImageAlphaByte mask(200, 150);
    generateGrainThreaded(mask, 0, 6.0f, 1.0f);
    long sum = 0;
    int lowest = 255, highest = 0;
    for (size_t i = 0; i < mask.byteCount(); ++i)
    {
        sum += mask.data[i];
        lowest = std::min(lowest, (int) mask.data[i]);
        highest = std::max(highest, (int) mask.data[i]);
    }
    EXPECT_NEAR((double) sum / (double) mask.byteCount(), 127.0, 20.0);
    // A flat mask of 127 would pass the mean check, so the spread is tested as well.
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, 150);
}

TEST(Grain, AddFilmGrainWorkedValues)
{
    SxImageAlphaByte grain(4, 2);
    // A grain value g shifts the colours by (g - 127) * amount: 255 adds 128, 0 takes away 127,
    // and 60 takes away 67.
    const uint8_t values[8] = { 255, 0, 127, 200, 255, 0, 127, 60 };
    std::memcpy(grain.data, values, 8);
    auto make = []() {
        auto* image = new SxImageRgbaBytes(4, 2);
        for (int y = 0; y < 2; ++y)
        {
            image->setPixel(SxImageRgbaBytes::packPixel(17, 250, 5, 128), 0, y);
            image->setPixel(SxImageRgbaBytes::packPixel(17, 5, 250, 128), 1, y);
            image->setPixel(SxImageRgbaBytes::packPixel(17, 99, 98, 97), 2, y);
            image->setPixel(SxImageRgbaBytes::packPixel(17, 10, 100, 200), 3, y);
        }
        return image;
    };

    SxImageRgbaBytes* image = make();
    addFilmGrain(*image, &grain, 0, nullptr, 6.0f, 1.0f, 1.0f);
    EXPECT_EQ(image->getPixel(0, 0), SxImageRgbaBytes::packPixel(17, 255, 133, 255)); // +128, clamped
    EXPECT_EQ(image->getPixel(1, 0), SxImageRgbaBytes::packPixel(17, 0, 123, 1));     // -127
    EXPECT_EQ(image->getPixel(2, 0), SxImageRgbaBytes::packPixel(17, 99, 98, 97));    // grain 127: none
    EXPECT_EQ(image->getPixel(3, 1), SxImageRgbaBytes::packPixel(17, 0, 33, 133));    // -67
    image->release();

    // Fractional amounts truncate toward zero: 10 + 73 * 0.3 = 31.9 -> 31.
    image = make();
    addFilmGrain(*image, &grain, 0, nullptr, 6.0f, 1.0f, 0.3f);
    EXPECT_EQ(image->getPixel(3, 0), SxImageRgbaBytes::packPixel(17, 31, 121, 221));
    image->release();

    // Amount 0, an inverted rectangle, and a rectangle past the image.
    image = make();
    SxImageRgbaBytes* before = image->clone();
    addFilmGrain(*image, &grain, 0, nullptr, 6.0f, 1.0f, 0.0f);
    // The rectangle is left, top, right, bottom. Read as a width and height, these numbers would
    // select pixel (3, 0), whose grain of 200 would change it.
    const float inverted[4] = { 3.0f, 0.0f, 1.0f, 1.0f };
    addFilmGrain(*image, &grain, 0, inverted, 6.0f, 1.0f, 1.0f);
    EXPECT_EQ(0, std::memcmp(image->data, before->data, image->byteCount()));
    const float past[4] = { 2.0f, 1.0f, 90.0f, 90.0f };
    addFilmGrain(*image, &grain, 0, past, 6.0f, 1.0f, 1.0f);
    // The result uses the grain at (3, 1), which is 60, so the mask is read at image coordinates
    // and not relative to the rectangle.
    EXPECT_EQ(image->getPixel(3, 1), SxImageRgbaBytes::packPixel(17, 0, 33, 133));
    EXPECT_EQ(image->getPixel(0, 1), before->getPixel(0, 1));
    EXPECT_EQ(image->getPixel(3, 0), before->getPixel(3, 0));
    image->release();
    before->release();
}

TEST(Grain, GeneratesItsOwnMaskWhenGivenNone)
{
    SxImageRgbaBytes image(30, 21);
    image.fill(SxImageRgbaBytes::packPixel(255, 128, 128, 128));
    addFilmGrain(image, nullptr, 0, nullptr, 6.0f, 1.0f, 1.0f);
    SxImageAlphaByte grain(30, 21);
    generateGrainNoise(grain, 0, nullptr, 6.0f, 1.0f);
    // No lower clamp is needed, since grain 0 still gives 128 - 127 = 1. The match relies on both
    // calls using the same seed, size and scale.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(image.rowPointer(y)[4 * x + 1], std::min(255, 128 + grain.getPixel(x, y) - 127));

    GenerateGrainThread worker(grain, 6.0f, 1.0f, 0);
    EXPECT_EQ(worker.getThreadName(), "GenerateGrainThread");
}
