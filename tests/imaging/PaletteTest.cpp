/*
 * Tests palette extraction from its building blocks up to its entry points. Pixels are counted
 * into a weighted histogram, a median-cut search reduces that to a palette, and a map of heads
 * answers nearest-colour queries on it. Float colours carry red, green and blue scaled by alpha
 * and passed through a gamma table. extractPalette returns its colours in that gamma form, while
 * extractPaletteRefined returns them as they appear in the picture and also rewrites its target
 * image. Random inputs use fixed seeds.
 */
#include "imaging/ColorSpaces.h"
#include "imaging/Palette.h"

#include "ToolkitTestImages.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <algorithm>
#include <set>

namespace
{
RgbaPtr makeImage(int width, int height, uint32_t packed)
{
    RgbaPtr image(new SxImageRgbaBytes(width, height));
    image->fill(packed);
    return image;
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return SxImageRgbaBytes::packPixel(a, r, g, b);
}

// Histogram of an A, R, G, B image as the entry points build it.
std::unique_ptr<ColourHistogram> histogramOf(const SxImageRgbaBytes& image, unsigned speed)
{
    // argbToRgba reorders the bytes in place, so the caller's image is left alone. The view below
    // holds row pointers into this copy, which therefore has to outlive both calls that use the
    // view.
    RgbaPtr copy(image.clone());
    copy->argbToRgba();
    QuantImage view;
    view.width = (uint32_t) copy->width;
    view.height = (uint32_t) copy->height;
    for (int y = 0; y < copy->height; ++y)
        view.rows.push_back(copy->rowPointer(y));
    // Must run before the histogram is built, because the importance values set the weight of each
    // pixel.
    buildImportanceMap(view, speed);
    return buildColourHistogram(view, speed);
}

// Shifts 8, 16 and 24 select the colour channels; the low byte is alpha.
float channel(uint32_t packed, int shift)
{
    return (float) ((packed >> shift) & 255);
}
}

TEST(PaletteHistogram, WeightsFollowImportance)
{
    // Uniform image: importance 1.0, each pixel weighs 1.5.
    const RgbaPtr uniform = makeImage(20, 10, argb(255, 10, 20, 30));
    auto h = histogramOf(*uniform, 3);
    ASSERT_EQ((uint32_t) h->count, 1u);
    // 20 x 10 = 200 pixels at 1.5 each.
    EXPECT_FLOAT_EQ(h->items[0].perceptualWeight, 300.0f);
    EXPECT_DOUBLE_EQ(h->totalPerceptualWeight, 300.0);

    // Three pixels wide: no importance map, every pixel weighs 1.
    const RgbaPtr narrow = makeImage(3, 50, argb(255, 10, 20, 30));
    h = histogramOf(*narrow, 3);
    ASSERT_EQ((uint32_t) h->count, 1u);
    EXPECT_FLOAT_EQ(h->items[0].perceptualWeight, 150.0f);

    // Transparent pixels share one item whatever their colour bytes.
    RgbaPtr transparent = makeImage(3, 4, argb(0, 200, 100, 50));
    // Without the folding of transparent colours this pixel would become a second histogram item.
    transparent->setPixel(argb(0, 1, 2, 3), 1, 1);
    h = histogramOf(*transparent, 3);
    ASSERT_EQ((uint32_t) h->count, 1u);
    EXPECT_EQ(h->items[0].colour.a, 0.0f);
    EXPECT_EQ(h->items[0].colour.r, 0.0f);
    // All 12 pixels are counted, including the one with other colour bytes.
    EXPECT_FLOAT_EQ(h->items[0].perceptualWeight, 12.0f);
}

TEST(PaletteHistogram, PosterisationCopiesTopBits)
{
    auto table = buildColourHash(100, 4, 2);
    uint8_t pixel[4] = { 0xB7, 0x00, 0xFF, 0xFF };
    uint8_t* rows[1] = { pixel };
    ASSERT_TRUE(hashImageColours(*table, rows, 1, 1, nullptr));
    const auto h = histogramFromHash(*table, 0.45455);
    ASSERT_EQ((uint32_t) h->count, 1u);
    // Has to use the same gamma value as histogramFromHash above, or the exact comparisons fail.
    const float* gamma = buildGammaTable(0.45455);
    // With two bits dropped, 0xB7 becomes 0xB4, and its top two bits, 10, are copied into the gap
    // to give 0xB6. This is how 0xFF stays 0xFF and 0x00 stays 0x00.
    EXPECT_EQ(h->items[0].colour.r, gamma[0xB6]);
    EXPECT_EQ(h->items[0].colour.g, 0.0f);
    EXPECT_EQ(h->items[0].colour.b, gamma[0xFF]);

    // Passing the colour limit reports failure.
    // Colours in free slots are not counted against the limit; the limit is
    // tested only when a bucket needs an overflow array. Keys (17 j, 26 j)
    // differ by multiples of the hash size 6673 and share a bucket.
    auto small = buildColourHash(2, 16, 0);
    uint8_t many[4 * 4];
    // The first two bytes read as a little-endian number give (17 + 26 x 256) j = 6673 j. At j = 4
    // they are 68 and 104, so the casts lose nothing and the keys keep their spacing.
    for (int j = 1; j <= 4; ++j)
    {
        uint8_t* p = many + (j - 1) * 4;
        p[0] = (uint8_t) (17 * j);
        p[1] = (uint8_t) (26 * j);
        p[2] = 0;
        p[3] = 255;
    }
    uint8_t* manyRows[1] = { many };
    EXPECT_TRUE(hashImageColours(*small, manyRows, 2, 1, nullptr));
    // The table is reused and already holds the first two colours, so it is the third and fourth
    // that bring the failure.
    EXPECT_FALSE(hashImageColours(*small, manyRows, 4, 1, nullptr));
}

TEST(PaletteHistogram, BoxBlurNeedsRoom)
{
    // 6 x 6: 2 x 3 is not below 6, so nothing changes.
    std::vector<float> plane(36), scratch(36);
    // A ramp, because a constant plane would come through a blur unchanged and prove nothing.
    for (size_t i = 0; i < plane.size(); ++i)
        plane[i] = (float) i;
    const auto before = plane;
    boxBlurPlane(plane.data(), scratch.data(), 6, 6, 3);
    EXPECT_EQ(plane, before);

    // 7 x 7: window i - 2 ... i + 3 along each axis, edges repeated.
    std::vector<float> line(49, 0.0f), scratch7(49);
    // A single non-zero value shows the reach of the window: an output is 1 where the window
    // covers this cell on both axes and 0 elsewhere.
    line[3 * 7 + 3] = 36.0f;
    boxBlurPlane(line.data(), scratch7.data(), 7, 7, 3);
    EXPECT_FLOAT_EQ(line[3 * 7 + 3], 1.0f);  // 36 / 6 / 6
    EXPECT_FLOAT_EQ(line[0 * 7 + 0], 1.0f);  // rows and columns 0 ... 3 all see it
    EXPECT_FLOAT_EQ(line[6 * 7 + 3], 0.0f);  // 6 - 2 = 4 > 3
}

TEST(Palette, FewColoursComeBackInPerceptualForm)
{
    struct Case
    {
        uint8_t value;
        uint8_t expected;
    };
    // The ends 0 and 255 stay fixed while middle greys come back darker. Five colours are
    // requested each time, but a flat picture can only supply one.
    for (const Case c : { Case { 128, 110 }, Case { 64, 47 }, Case { 0, 0 }, Case { 255, 255 } })
    {
        const RgbaPtr grey = makeImage(40, 30, argb(255, c.value, c.value, c.value));
        std::vector<uint32_t> colours;
        extractPalette(colours, *grey, 5, false, 3);
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(colours[0], argb(255, c.expected, c.expected, c.expected)) << int(c.value);
    }

    // Two flat colours asked for five give two, darker first when sorted.
    RgbaPtr two = makeImage(60, 40, argb(255, 200, 30, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            two->setPixel(argb(255, 10, 100, 10), x, y);
    std::vector<uint32_t> colours;
    extractPalette(colours, *two, 5, true, 3);
    ASSERT_EQ(colours.size(), 2u);
    const float* gamma = buildGammaTable(0.45455);
    // Expected channels are cut, not rounded, when scaled back to bytes.
    EXPECT_EQ(colours[0], argb(255, (uint32_t) (255.0f * gamma[10]), (uint32_t) (255.0f * gamma[100]),
                               (uint32_t) (255.0f * gamma[10])));
    EXPECT_EQ(colours[1], argb(255, (uint32_t) (255.0f * gamma[200]), (uint32_t) (255.0f * gamma[30]),
                               (uint32_t) (255.0f * gamma[40])));
}

TEST(Palette, ExtractionIsRepeatable)
{
    const RgbaPtr photo = loadTestPhoto("chelsea.png");
    ASSERT_NE(photo, nullptr);
    for (int wanted : { 5, 12, 40 })
    {
        std::vector<uint32_t> first, second;
        extractPalette(first, *photo, wanted, false, 3);
        extractPalette(second, *photo, wanted, false, 3);
        EXPECT_EQ(first, second);
        EXPECT_EQ((int) first.size(), wanted);
        // A set drops duplicates, so equal sizes mean that no colour is returned twice.
        EXPECT_EQ(std::set<uint32_t>(first.begin(), first.end()).size(), first.size());
    }

    // Each run rewrites its own clone, while the untouched photo serves as the source for both.
    // Sharing one target would feed the second run an already posterised picture.
    RgbaPtr a(photo->clone()), b(photo->clone());
    std::vector<uint32_t> first, second;
    extractPaletteRefined(first, *a, 6, false, *photo);
    extractPaletteRefined(second, *b, 6, false, *photo);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::memcmp(a->data, b->data, a->byteCount()), 0);
}

TEST(Palette, RefinedRewritesOnlyColour)
{
    const RgbaPtr photo = loadTestPhoto("coffee.png");
    ASSERT_NE(photo, nullptr);
    RgbaPtr target(new SxImageRgbaBytes(120, 80));
    // Taking every fourth pixel reads up to (476, 316), so the photo must be at least 477 x 317.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            target->setPixel(photo->getPixel(x * 4, y * 4), x, y);
    for (int x = 0; x < 120; ++x)
    {
        uint32_t p = target->getPixel(x, 10);
        // Only the low byte changes; alpha runs from 0 to 238 across the row.
        target->setPixel((p & ~255u) | (uint32_t) (x * 2), x, 10); // varied alpha
        target->setPixel(argb(0, 250, 250, 250), x, 20);           // transparent
    }
    // Taken before the call, since the target is also the source there and gets overwritten.
    const RgbaPtr original(target->clone());

    std::vector<uint32_t> colours;
    extractPaletteRefined(colours, *target, 6, false, *target);
    ASSERT_GE(colours.size(), 2u);
    ASSERT_LE(colours.size(), 6u);
    const std::set<uint32_t> written(colours.begin(), colours.end());
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
        {
            const uint32_t p = target->getPixel(x, y);
            EXPECT_EQ(p & 255u, original->getPixel(x, y) & 255u);
            // Palette colours are opaque, so the pixel's alpha is set to 255 before the lookup.
            // The rule covers the transparent row too: its colour bytes are rewritten while alpha
            // stays 0.
            EXPECT_TRUE(written.count((p & ~255u) | 255u)) << x << "," << y;
        }

    // Posterised to six colours, the picture stays close to the original.
    double error = 0.0;
    // Starts below rows 10 and 20, whose alpha was altered. The 50 rows of 120 pixels with three
    // channels match the divisor of the root mean square below.
    for (int y = 30; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            for (int shift : { 8, 16, 24 })
            {
                const double d = channel(target->getPixel(x, y), shift) - channel(original->getPixel(x, y), shift);
                error += d * d;
            }
    EXPECT_LT(std::sqrt(error / (50.0 * 120.0 * 3.0)), 40.0);
}

TEST(Palette, QualityComparableToKMeans)
{
    const RgbaPtr photo = loadTestPhoto("chelsea.png");
    ASSERT_NE(photo, nullptr);
    RgbaPtr posterised(photo->clone());
    std::vector<uint32_t> colours;
    extractPaletteRefined(colours, *posterised, 8, false, *photo);
    ASSERT_EQ(colours.size(), 8u);

    const int n = photo->width * photo->height;
    cv::Mat samples(n, 3, CV_32F);
    // Sums the squared channel error over all pixels, the same quantity that cv::kmeans returns as
    // compactness, so the two can be compared directly.
    double ours = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const uint32_t p = photo->getPixel(i % photo->width, i / photo->width);
        const uint32_t q = posterised->getPixel(i % photo->width, i / photo->width);
        for (int c = 0; c < 3; ++c)
        {
            samples.at<float>(i, c) = channel(p, 8 * (c + 1));
            const double d = channel(p, 8 * (c + 1)) - channel(q, 8 * (c + 1));
            ours += d * d;
        }
    }
    cv::Mat labels, centres;
    // The k-means++ start picks centres at random, so the seed keeps the reference error
    // repeatable.
    cv::setRNGSeed(7);
    // The best of three attempts, each stopping after 20 iterations or once the centres move by no
    // more than 0.5.
    const double kmeans = cv::kmeans(samples, 8, labels, cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.5),
                                     3, cv::KMEANS_PP_CENTERS, centres);
    // The quantiser optimises perceptual error, k-means the plain RGB error.
    EXPECT_LT(ours, kmeans * 1.3);
}

TEST(PaletteSearch, PopularityOrder)
{
    Palette palette;
    const float popularity[] = { 5.0f, 1.0f, 3.0f, 1.0f, 2.0f };
    const float alpha[] = { 1.0f, 1.0f, 0.5f, 1.0f, 0.25f };
    // Red holds the entry's original index divided by ten, which identifies it after sorting.
    for (int i = 0; i < 5; ++i)
        palette.entries.push_back({ FloatPixel { alpha[i], i / 10.0f, 0.0f, 0.0f }, popularity[i] });
    sortPaletteByPopularity(palette);
    // The translucent entries 4 and 2 come first, then the opaque ones by rising popularity.
    // Entries 1 and 3 tie at popularity 1 and come out in reverse of their input order, so
    // replacing the sort with a stable one would fail here.
    const float expectedR[] = { 0.4f, 0.2f, 0.3f, 0.1f, 0.0f };
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(palette.entries[(size_t) i].colour.r, expectedR[i]) << i;
}

TEST(PaletteSearch, MedianCutSplitsDistinctColours)
{
    // Eight well separated colours with many pixels each are all found.
    RgbaPtr image(new SxImageRgbaBytes(80, 80));
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 3.0f);
    const uint8_t base[8][3] = { { 20, 20, 20 }, { 230, 230, 230 }, { 200, 30, 30 }, { 30, 200, 30 },
                                 { 30, 30, 200 }, { 200, 200, 30 }, { 30, 200, 200 }, { 200, 30, 200 } };
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
        {
            // Four columns of 20 pixels by two rows of 40 give eight tiles of 800 pixels. For
            // example x = 45, y = 50 selects 2 + 4 = 6.
            const uint8_t* c = base[(x / 20) + 4 * (y / 40)];
            // Clamped before the cast, because converting a negative float to an unsigned integer
            // is undefined.
            auto jitter = [&](uint8_t v) { return (uint32_t) std::min(255.0f, std::max(0.0f, v + noise(random))); };
            image->setPixel(argb(255, jitter(c[0]), jitter(c[1]), jitter(c[2])), x, y);
        }
    auto histogram = histogramOf(*image, 3);
    // The noise has to yield more than eight distinct colours, otherwise the search would have
    // nothing to merge.
    ASSERT_GT((uint32_t) histogram->count, 8u);
    const auto palette = findBestPalette(*histogram, 8, 3);
    ASSERT_EQ((uint32_t) palette->count, 8u);
    const float* gamma = buildGammaTable(0.45455);
    // Entries may come back in any order, so each base colour looks for its closest one.
    for (const auto& c : base)
    {
        const FloatPixel target = toFloatPixel(gamma, c[0], c[1], c[2], 255);
        float least = 1e9f;
        for (const auto& e : palette->entries)
            least = std::min(least, colourDifference(target, e.colour));
        EXPECT_LT(least, 0.002f);
    }
    for (size_t i = 1; i < palette->entries.size(); ++i)
        EXPECT_LE(palette->entries[i - 1].popularity, palette->entries[i].popularity);
}

TEST(PaletteNearest, AgreesWithBruteForce)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto randomColour = [&](bool translucent) {
        FloatPixel p;
        // Alpha is drawn first because the colour channels are scaled by it; none of them can
        // exceed it.
        p.a = translucent ? unit(random) : 1.0f;
        p.r = unit(random) * p.a;
        p.g = unit(random) * p.a;
        p.b = unit(random) * p.a;
        return p;
    };
    // Up to 16 entries the fallback head scans the whole palette: exact. Larger
    // palettes answer from one head's candidates, which may miss entries that
    // an earlier head skipped; the answer stays close to the best.
    for (uint32_t size : { 1u, 2u, 16u, 17u, 40u, 200u })
        for (bool withSubset : { false, true })
        {
            Palette palette;
            for (uint32_t i = 0; i < size; ++i)
                palette.entries.push_back({ randomColour(i % 5 == 0), 1.0f });
            if (withSubset)
            {
                // The subset takes every second entry. Rounding the count up keeps the index in
                // range for odd sizes: 17 gives 9 entries, the last at index 16.
                palette.subset = std::make_unique<Palette>();
                for (uint32_t i = 0; i < (size + 1) / 2; ++i)
                    palette.subset->entries.push_back(palette.entries[i * 2]);
            }
            const auto map = buildNearestMap(palette);
            if (size <= 16)
            {
                EXPECT_EQ(map->headCount, 1u);
            }
            double foundSum = 0.0, leastSum = 0.0;
            for (int q = 0; q < 3000; ++q)
            {
                const FloatPixel query = randomColour(q % 3 == 0);
                float found = 0.0f;
                // The index refers to the full palette, even when a subset was supplied.
                const uint32_t index = nearestSearch(*map, query, &found);
                ASSERT_LT(index, size);
                // Exact equality holds only if the search reports the plain colour difference of
                // the entry it returns.
                EXPECT_EQ(found, colourDifference(query, palette.entries[index].colour));
                float least = 1e30f;
                for (const auto& e : palette.entries)
                    least = std::min(least, colourDifference(query, e.colour));
                if (size <= 16)
                {
                    ASSERT_EQ(found, least) << "size " << size << " query " << q;
                }
                foundSum += found;
                leastSum += least;
            }
            // Compares sums over 3000 queries, so a single poor answer is tolerated while the
            // average may be at most 5 percent worse.
            EXPECT_LT(foundSum, leastSum * 1.05) << size;
            // A palette colour finds itself.
            float d = 1.0f;
            nearestSearch(*map, palette.entries[size / 2].colour, &d);
            EXPECT_EQ(d, 0.0f);
        }
}

TEST(PaletteNearest, HeadsForSeventeenEntries)
{
    Palette palette;
    for (int i = 0; i < 17; ++i)
        palette.entries.push_back({ FloatPixel { 1.0f, i / 16.0f, 0.5f, 1.0f - i / 16.0f }, 1.0f });
    // Entries 0, 4, 8 and 12 form the subset. The expected five heads match one for each of these
    // plus the fallback.
    palette.subset = std::make_unique<Palette>();
    for (int i = 0; i < 4; ++i)
        palette.subset->entries.push_back(palette.entries[(size_t) i * 4]);
    const auto map = buildNearestMap(palette);
    EXPECT_EQ(map->headCount, 5u);
    // The huge radius lets the last head accept any query that the earlier ones turned down.
    EXPECT_EQ(map->heads[map->headCount - 1].radius, 1e20f);
}

TEST(PaletteNearest, HeadTakesNearestUnskippedEntries)
{
    // Centre opaque black; entries listed out of distance order, the first already skipped.
    Palette palette;
    palette.entries = { { FloatPixel { 1.0f, 1.0f, 1.0f, 1.0f }, 1.0f }, { FloatPixel { 1.0f, 0.5f, 0.5f, 0.5f }, 1.0f },
                        { FloatPixel { 1.0f, 0.0f, 0.0f, 0.0f }, 1.0f }, { FloatPixel { 1.0f, 0.01f, 0.0f, 0.0f }, 1.0f } };
    std::vector<uint8_t> marks = { 1, 0, 0, 0 };
    uint32_t skipped = 1;
    // Asks for three candidates. Entry 0 is marked as skipped, so exactly the other three remain
    // and must come back nearest first.
    const NearestHead head = buildNearestHead(FloatPixel { 1.0f, 0.0f, 0.0f, 0.0f }, palette, 3, marks, skipped);

    ASSERT_EQ(head.candidateCount, 3u);
    EXPECT_EQ(head.candidates[0].paletteIndex, 2u);
    EXPECT_EQ(head.candidates[1].paletteIndex, 3u);
    EXPECT_EQ(head.candidates[2].paletteIndex, 1u);
    // Radius: least difference to mid grey (3 x 0.25) / 4; entries below 0.1875 / 4 - 1/128 are skipped.
    EXPECT_FLOAT_EQ(head.radius, 0.1875f);
    // The limit is 0.046875 - 0.0078125 = 0.0390625. Black and near black lie below it and become
    // marked; mid grey, at 0.75, stays available to later heads. The counter rises from 1 to 3
    // accordingly.
    EXPECT_EQ(marks, (std::vector<uint8_t> { 1, 0, 1, 1 }));
    EXPECT_EQ(skipped, 3u);

    // Marks shorter than the palette are extended.
    std::vector<uint8_t> shortMarks = { 1 };
    // Only entry 0 has a mark here. The added marks must start at zero, or the remaining entries
    // would be left out of the candidates.
    uint32_t shortSkipped = 1;
    const NearestHead own = buildNearestHead(FloatPixel { 1.0f, 0.0f, 0.0f, 0.0f }, palette, 3, shortMarks, shortSkipped);
    ASSERT_EQ(own.candidateCount, 3u);
    EXPECT_EQ(own.candidates[2].paletteIndex, 1u);
    EXPECT_EQ(shortMarks, marks);
    EXPECT_EQ(shortSkipped, 3u);
}

TEST(Palette, LargeImagesAreSampled)
{
    // A colour only in column 1 survives at full size and is lost by the
    // nearest-neighbour squeeze to 250 x 250, which reads every second column.
    auto withColumn = [](int w, int h) {
        RgbaPtr image = makeImage(w, h, argb(255, 200, 60, 60));
        for (int y = 0; y < h; ++y)
            image->setPixel(argb(255, 20, 40, 220), 1, y);
        return image;
    };
    std::vector<uint32_t> colours;
    extractPalette(colours, *withColumn(499, 499), 5, false, 3);
    EXPECT_EQ(colours.size(), 2u);
    // One side of 500 is enough to trigger sampling, however small the area. Columns are then read
    // in steps of 500 / 250 = 2, starting at 0, so column 1 is missed.
    extractPalette(colours, *withColumn(500, 10), 5, false, 3);
    EXPECT_EQ(colours.size(), 1u);
    // Ten columns stretched to 250 repeat each one 25 times, so column 1 is kept although the
    // height triggers sampling.
    extractPalette(colours, *withColumn(10, 600), 5, false, 3);
    EXPECT_EQ(colours.size(), 2u); // rows are squeezed, columns stretched

    // The refined form tests the target's size: a small target uses the whole source.
    RgbaPtr target = makeImage(40, 40, argb(255, 200, 60, 60));
    // The source is 600 wide and would lose its column if its own size decided.
    extractPaletteRefined(colours, *target, 5, false, *withColumn(600, 10));
    ASSERT_EQ(colours.size(), 2u);
    // The colour is found with its original bytes, unlike the gamma form that extractPalette
    // returns.
    EXPECT_TRUE(std::count(colours.begin(), colours.end(), argb(255, 20, 40, 220)) == 1);
    EXPECT_EQ(target->getPixel(3, 3), argb(255, 200, 60, 60));
}

TEST(Palette, CountFollowsItsOwnEntries)
{
    Palette palette;
    // Assigning the count resizes the entries, so the two cannot disagree.
    palette.count = 3; // zero-filled entries
    EXPECT_EQ(palette.entries.size(), 3u);
    EXPECT_EQ(palette.entries[2].popularity, 0.0f);

    // After the move the count must follow the new object's entries: three moved plus one added
    // makes 4. A count still tied to the source object would miss the addition.
    Palette moved = std::move(palette);
    moved.entries.push_back({});
    EXPECT_EQ(moved.count, 4u);

    ColourHistogram histogram;
    histogram.items.resize(2);
    ColourHistogram copy = histogram;
    // Clearing the original must not affect the copy, whose count has to read its own items.
    histogram.items.clear();
    EXPECT_EQ(copy.count, 2u);
    EXPECT_EQ(histogram.count, 0u);
}

TEST(Palette, APerPixelChangeOfTheSampleGivesThePaletteOfTheChangedImage)
{
    // A photograph above the sample size (point-sampled) and one below it (read whole).
    for (const char* photo : { "chelsea.png", "coffee.png" })
        for (const int side : { 0, 300 })
        {
            RgbaPtr image = loadTestPhoto(photo);
            ASSERT_TRUE(image) << photo;
            // Side 0 keeps the photo at its loaded size; 300 shrinks it to 300 x 200, below the
            // sampling limit.
            if (side > 0)
                image->resize(side, side * 2 / 3, 1);
            RgbaPtr whole(image->clone());
            adjustSaturation(*whole, *whole, 1.0f);
            // Sampling first and adjusting afterwards must equal adjusting first and letting
            // extractPalette sample. This works only for changes that treat each pixel on its own;
            // one that reads neighbours would see different ones in the sample.
            RgbaPtr sample(paletteSample(*image));
            adjustSaturation(*sample, *sample, 1.0f);
            std::vector<uint32_t> fromWhole, fromSample;
            extractPalette(fromWhole, *whole, 20, false, 3);
            extractPalette(fromSample, *sample, 20, false, 3);
            // Guards the comparison below, which two empty palettes would also pass.
            ASSERT_FALSE(fromWhole.empty());
            EXPECT_EQ(fromSample, fromWhole) << photo << " " << side;
        }
}
