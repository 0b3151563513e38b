// The pixel steps of the grunge styles against figures worked out by hand.

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/RowBands.h"
#include "effects/grunge/GrungeOperations.h"
#include "effects/grunge/GrungeTextureCache.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Toning.h"
#include "core/RandomSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Drives the pixel steps behind the grunge styles on small images built in memory and compares the
// bytes they leave with figures in case tables, a plain reference loop or an unbanded blend. Most
// steps change their image in place, so a case starts from a fresh image or a clone. The last
// tests follow textures from a name and group to a decoded picture and a cached, stretched one.
// The random sequence and the minimum band work are shared by the whole process, so tests that
// need them set them first and put the band work back to 0.
uint32_t argb(int a, int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

SxImageRgbaBytes onePixel(uint32_t pixel)
{
    SxImageRgbaBytes image(1, 1);
    image.setPixel(pixel, 0, 0);
    return image;
}

TEST(GrungeOperations, WashPullsColourTowardsItsHardLightGrey)
{
    struct Case
    {
        uint32_t in;
        // Share of the grey in the result. Red at 0.8 gives 0.8 x 85 + 0.2 x 255 = 119, and its
        // green and blue 0.8 x 85 = 68. At 0.35 the red is 29.75 + 165.75 = 195.5 and 195 is
        // expected, so fractions are dropped, not rounded.
        float weight;
        uint32_t out;
    };
    const Case cases[] = {
        // Pure red: g 85, hard light 255, 0, 0, o 85.
        { argb(200, 255, 0, 0), 0.8f, argb(200, 119, 68, 68) },
        { argb(255, 255, 0, 0), 0.35f, argb(255, 195, 29, 29) },
        // Grey 100: hard light (100 x 100) >> 7 = 78, mixed 0.8 x 78 + 0.2 x 100.
        { argb(255, 100, 100, 100), 0.8f, argb(255, 82, 82, 82) },
        { argb(255, 0, 0, 0), 0.8f, argb(255, 0, 0, 0) },
        { argb(255, 255, 255, 255), 0.35f, argb(255, 255, 255, 255) },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image = onePixel(c.in);
        washTowardsHardLightGrey(image, c.weight);
        EXPECT_EQ(image.getPixel(0, 0), c.out) << std::hex << c.in;
    }
}

TEST(GrungeOperations, TwoColourMapJumpsBetweenTheHalvesAndKeepsAlpha)
{
    // Both colours carry alpha 0 while the expected pixels keep 255 or 90, so alpha has to come
    // from the picture. At 382 the factor is 0.9987, which takes 200, 40, 10 down to 199, 39, 9
    // after truncation.
    const uint32_t dark = argb(0, 200, 40, 10), light = argb(0, 20, 180, 90);
    struct Case
    {
        uint32_t in;
        float strength;
        uint32_t out;
    };
    const Case cases[] = {
        // R + G + B 382: k = 2 x 382 / 765, just under the dark colour.
        { argb(255, 127, 127, 128), 1.0f, argb(255, 199, 39, 9) },
        // 383: just over the light colour, with a third of a level of white.
        { argb(255, 127, 128, 128), 1.0f, argb(255, 20, 180, 90) },
        { argb(255, 0, 0, 0), 1.0f, argb(255, 0, 0, 0) },
        { argb(255, 255, 255, 255), 1.0f, argb(255, 255, 255, 255) },
        // Half way: trunc(127 x 0.5 + 199 x 0.5) and so on.
        { argb(90, 127, 127, 128), 0.5f, argb(90, 163, 83, 68) },
        // The float blend of 255 with itself at 0.146 gives 254.99998.
        { argb(255, 10, 10, 10), 0.146f, argb(255, 10, 8, 8) },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image = onePixel(c.in);
        popTwoColorMap(image, dark, light, c.strength);
        EXPECT_EQ(image.getPixel(0, 0), c.out) << std::hex << c.in << " at " << c.strength;
    }
    // An image without pixels leaves nothing to compare; the call only has to return.
    SxImageRgbaBytes empty(0, 0);
    popTwoColorMap(empty, dark, light, 1.0f);
}

TEST(GrungeOperations, EdgeLaysThePictureOverTheEdgeColour)
{
    // With strength 0.5 and edge 100 the red is (200 x 177 + 40 x 39) / 216 = 171.1, kept as 171,
    // and the alpha is 177 + 39 = 216. An edge value of 0 at full strength leaves the edge colour
    // with its own alpha of 128.
    const uint32_t own = argb(255, 200, 100, 50), edgeColour = argb(128, 40, 20, 10);
    struct Case
    {
        int edge;
        float strength;
        uint32_t out;
    };
    const Case cases[] = {
        // k = trunc(127.5 + 50) = 177, J = round((255 - 177) x 128 / 255) = 39,
        // each colour trunc((own x 177 + edge x 39) / 216).
        { 100, 0.5f, argb(216, 171, 85, 42) },
        { 0, 1.0f, edgeColour },
        { 255, 1.0f, argb(255, 200, 100, 50) },
        { 0, 0.0f, argb(255, 200, 100, 50) },
        // A loaded strength outside 0..1 holds k inside 0..255 instead of
        // wrapping it (-127 would become 129, 510 would become 254).
        { 0, 1.5f, edgeColour },
        { 0, -1.0f, argb(255, 200, 100, 50) },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image = onePixel(own);
        SxImageAlphaByte edge(1, 1);
        edge.setPixel((uint8_t) c.edge, 0, 0);
        compositeEdgeTexture(image, edge, edgeColour, c.strength);
        EXPECT_EQ(image.getPixel(0, 0), c.out) << "edge " << c.edge << " strength " << c.strength;
    }
}

TEST(GrungeOperations, ShadowMaskFollowsTheThresholdCurveWithinItsNoise)
{
    struct Case
    {
        float threshold;
        // Inclusive bounds for the mask byte: the curve value with up to 1.5 levels of noise
        // either way, then truncated. For grey 50 that is 189.75 to 192.75, so 189 to 192; for
        // grey 0 the upper end is held at 255.
        int grey, low, high;
    };
    const Case cases[] = {
        { 1.0f, 0, 253, 255 },   // black stays black
        { 1.0f, 50, 189, 192 },  // (1 - 0.5^2) x 255 = 191.25
        { 1.0f, 99, 3, 6 },      // (1 - 0.99^2) x 255 = 5.07
        { 1.0f, 100, 0, 1 },     // at T only the noise
        { 1.0f, 200, 0, 1 },
        { 0.5f, 25, 189, 192 },  // T = 50
        { 0.005f, 0, 0, 1 },     // T = 0: never darkened
        { 0.005f, 30, 0, 1 },
    };
    // Enough draws per row for the noise to show at least two different bytes, which the last
    // check of the loop relies on. The generator is not seeded here, so only ranges can be tested.
    constexpr int samples = 400;
    SxImageRgbaBytes image(samples, (int) std::size(cases));
    for (int row = 0; row < (int) std::size(cases); ++row)
        for (int x = 0; x < samples; ++x)
        {
            const int g = cases[row].grey;
            image.setPixel(argb(255, g, g, g), x, row);
        }
    // Starts without a size and is used again for each case; the build has to give it the size of
    // the image.
    SxImageAlphaByte mask;
    for (int row = 0; row < (int) std::size(cases); ++row)
    {
        const auto& c = cases[row];
        // The whole image is built at this case's threshold, but only the case's own row is read,
        // since the other rows hold greys meant for other thresholds.
        buildGrungeShadowMask(mask, image, c.threshold);
        ASSERT_EQ(mask.width, image.width);
        ASSERT_EQ(mask.height, image.height);
        const uint8_t* values = mask.rowPointer(row);
        const auto [lo, hi] = std::minmax_element(values, values + samples);
        EXPECT_GE(*lo, c.low) << "grey " << c.grey << " threshold " << c.threshold;
        EXPECT_LE(*hi, c.high) << "grey " << c.grey << " threshold " << c.threshold;
        EXPECT_LT(*lo, *hi) << "the noise is drawn per pixel";
    }
}

// The noise is one draw per pixel in row order from the shared generator,
// which ends where the last pixel leaves it: bands of any size give the
// bytes of a plain loop over randomFloat.
TEST(GrungeOperations, ShadowMaskNoiseFollowsTheSharedSequenceInBands)
{
    SxImageRgbaBytes image(173, 61);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Greys run from 0 to 119 while the threshold 0.8 puts T at 80, so both the falling
            // curve and the flat part at zero occur.
            const int g = (x * 3 + y * 5) % 120;
            image.setPixel(argb(255, g, g, g), x, y);
        }
    const float threshold = 0.8f;
    // The expected curve, written out separately from the code under test. Grey 40 gives v = 0.5
    // and (1 - 0.25) x 255 = 191.25; from grey 80 on v is held at 0 and so is the curve.
    float curve[256];
    for (int g = 0; g < 256; ++g)
    {
        const float v = std::min(std::max(1.0f - (float) g / 80.0f, 0.0f), 1.0f);
        curve[g] = (1.0f - (1.0f - v) * (1.0f - v)) * 255.0f;
    }
    constexpr int64_t seed = 0x123456789ALL;
    setSharedRandomState(seed);
    std::vector<uint8_t> expected;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint32_t p = image.getPixel(x, y);
            // Any colour byte would do, as the three are equal in a grey pixel.
            const int g = (int) ((p >> 8) & 255u);
            // The draw has to stay inside this row by row loop, one for each pixel even where the
            // curve is zero, or later pixels would get different noise.
            const float noise = (randomFloat() - 0.5f) * 3.0f;
            // Truncation comes before the clamp, so a sum of -0.7 becomes 0 and 256.4 is held at
            // 255 instead of wrapping to 0.
            expected.push_back((uint8_t) std::clamp((int) std::trunc(curve[g] + noise), 0, 255));
        }
    // One more draw marks where the generator stands after the last pixel. The banded build must
    // leave it at the same place, or whatever draws next would change with the number of bands.
    const float after = randomFloat();

    for (const int64_t bandWork : { (int64_t) 0, (int64_t) 1 })
    {
        // Each round starts from the same seed, because the reference loop and the round before
        // have moved the generator on.
        setSharedRandomState(seed);
        RowBands::setMinimumBandWork(bandWork);
        SxImageAlphaByte mask;
        buildGrungeShadowMask(mask, image, threshold);
        // Put back before the checks: a failing ASSERT leaves the test at once and would otherwise
        // pass the setting on to later tests.
        RowBands::setMinimumBandWork(0);
        // Equal sizes also mean rows without padding, which the single memcmp over the whole mask
        // needs.
        ASSERT_EQ(mask.byteCount(), expected.size());
        EXPECT_EQ(std::memcmp(mask.data, expected.data(), expected.size()), 0) << "band work " << bandWork;
        EXPECT_EQ(randomFloat(), after) << "band work " << bandWork;
    }
}

TEST(GrungeOperations, WearMaskKeepsWhatTheTextureLeaves)
{
    struct Case
    {
        int in;
        float strength;
        int out;
    };
    // The result is 255 less the value times the strength: 200 at 0.5 leaves 255 - 100 = 155. At
    // strength 2 the product is 510, and the result stops at 0 instead of wrapping.
    const Case cases[] = { { 255, 1.0f, 0 }, { 200, 0.5f, 155 }, { 200, 0.0f, 255 }, { 0, 1.0f, 255 }, { 255, 2.0f, 0 } };
    for (const auto& c : cases)
    {
        SxImageAlphaByte mask(1, 1);
        mask.setPixel((uint8_t) c.in, 0, 0);
        invertWearMask(mask, c.strength);
        EXPECT_EQ(mask.getPixel(0, 0), c.out) << c.in << " at " << c.strength;
    }
}

TEST(GrungeOperations, TextureFetchFallsBackToTheGroupsFirstEntry)
{
    struct Case
    {
        const char* group;
        const char* name;
        const char* resolved;
    };
    const Case cases[] = {
        { GrungeGroups::overlays, "", "Overlay_01" },
        { GrungeGroups::overlays, "NoSuchOverlay", "Overlay_01" },
        { GrungeGroups::overlays, "Overlay_06", "Overlay_06" },
        { GrungeGroups::borders, "Border_99", "0a-none" },
        { GrungeGroups::borders, "", "0a-none" },
    };
    for (const auto& c : cases)
    {
        // A copy, because the fetch writes the resolved name back into its first argument.
        juce::String name = c.name;
        SxRef<SxImageAlphaByte> slot;
        EXPECT_TRUE(fetchGrungeTexture(name, c.group, slot)) << c.name;
        EXPECT_EQ(name, juce::String(c.resolved));
        ASSERT_NE(slot, nullptr);
        EXPECT_GT(slot->width, 0);
    }
    // The same call fills a colour slot as well as a mask slot, with the same fallback to the
    // first entry.
    juce::String paper = "Crumpled";
    SxRef<SxImageRgbaBytes> paperSlot;
    EXPECT_TRUE(fetchGrungeTexture(paper, GrungeGroups::backgrounds, paperSlot));
    EXPECT_EQ(paper, "Aged-Paper00");

    // A group without entries is skipped and leaves the name alone.
    juce::String kept = "Overlay_06";
    SxRef<SxImageAlphaByte> none;
    EXPECT_FALSE(fetchGrungeTexture(kept, "No_Such_Group", none));
    EXPECT_EQ(kept, "Overlay_06");
    EXPECT_EQ(none, nullptr);
}
}

namespace
{
// The banded table form against the toolkit's own per-pixel blend, over
// every value and mask value, for colours of every strength.
TEST(GrungeOperations, TabledSoftLightGivesTheToolkitsBytes)
{
    // Red is x, and for a fixed x the mask runs through its 256 values within 256 rows because 5
    // is odd. The 300 rows therefore cover each pair of red and mask value.
    SxImageRgbaBytes image(256, 300);
    SxImageAlphaByte mask(256, 300);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            image.setPixel(argb((x * 7 + y) & 255, x, (x + 3 * y) & 255, (255 - x + y) & 255), x, y);
            mask.setPixel((uint8_t) ((x * 13 + y * 5) & 255), x, y);
        }
    // The alphas 0, 1, 128 and 255 cover both ends and the middle, and the colours include black
    // and white.
    for (const uint32_t colour : { argb(0, 200, 40, 90), argb(1, 10, 250, 128), argb(128, 250, 130, 0),
                                   argb(255, 0, 0, 0), argb(255, 255, 255, 255) })
    {
        SxRef<SxImageRgbaBytes> expected(image.clone());
        softLightColorThroughMask(*expected, *expected, &mask, colour);
        SxRef<SxImageRgbaBytes> tabled(image.clone());
        // Band work 1 applies only to the banded call, so the reference blend above runs under the
        // usual setting.
        RowBands::setMinimumBandWork(1);
        softLightColourInBands(*tabled, mask, colour);
        RowBands::setMinimumBandWork(0);
        EXPECT_EQ(std::memcmp(expected->data, tabled->data, image.byteCount()), 0) << std::hex << colour;
    }
}

TEST(GrungeOperations, CachedTexturesFollowTheNameRuleAndTheSize)
{
    // A cache of its own, so the first request cannot be met by a picture another test asked for.
    GrungeTextureCache cache;
    juce::String name = "Overlay_06";
    const auto first = cache.mask(GrungeGroups::overlays, name, 120, 80);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 120);
    EXPECT_EQ(first->height, 80);
    EXPECT_EQ(name, "Overlay_06");
    // Asked again: the same picture, not a new decode.
    EXPECT_EQ(cache.mask(GrungeGroups::overlays, name, 120, 80).get(), first.get());

    // A kept mask must equal the plain route byte for byte: fetch the texture, then stretch it to
    // the requested size.
    SxRef<SxImageAlphaByte> decoded;
    juce::String plain = "Overlay_06";
    ASSERT_TRUE(fetchGrungeTexture(plain, GrungeGroups::overlays, decoded));
    SxImageAlphaByte stretched(120, 80);
    stretchTextureOver(stretched, *decoded);
    EXPECT_EQ(std::memcmp(stretched.data, first->data, stretched.byteCount()), 0);

    // An unknown or empty name takes the group's first entry, and says so.
    for (const char* asked : { "Retired_Overlay", "" })
    {
        juce::String unknown = asked;
        const auto fallback = cache.mask(GrungeGroups::overlays, unknown, 120, 80);
        ASSERT_TRUE(fallback) << asked;
        EXPECT_EQ(unknown, "Overlay_01");
        // The first request has already stored the picture, so this one checks that a hit still
        // replaces the asked name. The variable must be new, as the earlier one now holds the
        // resolved name.
        juce::String again = asked;
        cache.mask(GrungeGroups::overlays, again, 120, 80);
        EXPECT_EQ(again, "Overlay_01") << "a kept entry gives the resolved name too";
    }
    // Another size is another picture.
    EXPECT_EQ(cache.mask(GrungeGroups::overlays, name, 60, 40)->width, 60);
}
}
