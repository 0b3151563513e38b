// The generated papers, borders and fibre texture of the ink-wash styles.
#include "StyleTestSupport.h"

#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxSmartPtr.h"
#include "imaging/Edges.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Loads the generated pictures of the ink-wash styles from the resource archive by name and holds
// them to measured limits. The small helpers reduce a picture to numbers: mean colours, spread of
// the grey, or mean byte difference between two pictures. The tests use those numbers to tell a
// flat picture, a thumbnail of the wrong picture or two near twins from good ones. Borders also go
// through the resample and outline steps of the ink mask, since what counts there is the lines
// they leave. The tests share no state and can run in any order.
juce::StringArray numbered(const char* prefix, int count)
{
    juce::StringArray names;
    for (int i = 1; i <= count; ++i)
        names.add(juce::String::formatted("%s%02d", prefix, i));
    return names;
}

// Spread (standard deviation) of the grey of an image.
double greySpread(const SxImageRgbaBytes& image)
{
    // Pixels are four bytes with alpha first, so the colour bytes sit at offsets 1 to 3 and alpha
    // stays out of the grey.
    double sum = 0.0, squares = 0.0;
    const size_t n = (size_t) image.width * (size_t) image.height;
    for (size_t i = 0; i < n; ++i)
    {
        const double g = (image.data[4 * i + 1] + image.data[4 * i + 2] + image.data[4 * i + 3]) / 3.0;
        sum += g;
        squares += g * g;
    }
    // The variance is the mean of the squares less the square of the mean. Greys 100 and 104 give
    // 10408 - 10404 = 4, so a spread of 2. Rounding can push the difference of a flat picture
    // slightly below zero, and the clamp keeps the square root from returning NaN.
    const double mean = sum / (double) n;
    return std::sqrt(std::max(0.0, squares / (double) n - mean * mean));
}

// Both pictures must have the same size: the count comes from the first and indexes the second as
// well. Alpha is averaged in, so a difference of 8 in the three colour bytes with equal alpha
// gives 24 / 4 = 6.
double meanDifference(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    double sum = 0.0;
    const size_t n = (size_t) a.width * (size_t) a.height * 4;
    for (size_t i = 0; i < n; ++i)
        sum += std::abs((int) a.data[i] - (int) b.data[i]);
    return sum / (double) n;
}

// Mean colour and grey spread of a picture.
struct Look
{
    // In byte units, 0 to 255 for the three means.
    double r = 0.0, g = 0.0, b = 0.0, spread = 0.0;
};

Look lookOf(const SxImageRgbaBytes& image)
{
    Look look;
    const size_t n = (size_t) image.width * (size_t) image.height;
    for (size_t i = 0; i < n; ++i)
    {
        look.r += image.data[4 * i + 1];
        look.g += image.data[4 * i + 2];
        look.b += image.data[4 * i + 3];
    }
    look.r /= (double) n;
    look.g /= (double) n;
    look.b /= (double) n;
    look.spread = greySpread(image);
    return look;
}

// The border's outline as the ink mask takes it: the border resampled to the
// 3000-pixel working size, then outlined with the ink settings' median.
SxImageAlphaByte borderOutline(const SxImageRgbaBytes& border, float outline, float detail)
{
    SxImageAlphaByte b(3000, 2000), lines(3000, 2000);
    const float from[4] = { 0.0f, 0.0f, (float) border.width, (float) border.height };
    const float to[4] = { 0.0f, 0.0f, 3000.0f, 2000.0f };
    resampleRgbaToAlphaImage(b, border, from, to, 1);
    // More detail means a smaller median. Outline 0.45 with detail 0.5 gives d = 1 - (0.15125 +
    // 0.65) * 0.5 = 0.599, so about 1.2 is passed below; detail 0 gives d = 1 and the largest
    // value, 2.
    const float d = 1.0f - ((1.0f - outline) * 0.275f + 0.65f) * detail;
    buildOutlineMask(b, lines, true, outline, 2.0f * d, 0.0f, 1.0f);
    return lines;
}

TEST(InkWashResources, GroupsHoldTheirEntriesInOrderWithMatchingThumbnails)
{
    juce::StringArray borders { "0a-none" };
    borders.addArray(numbered("border-", 8));
    struct Case
    {
        const char* group;
        const char* thumbnails; // empty: none
        juce::StringArray names;
        int width, height;
    };
    // The factory presets name "Aged-Paper13" .. "Aged-Paper37"; the names sort before "Pictora-".
    juce::StringArray papers;
    // 25 papers here and 10 below make 35. The order matters, because the lists are compared entry
    // by entry.
    for (int i = 13; i <= 37; ++i)
        papers.add("Aged-Paper" + juce::String(i));
    papers.addArray(numbered("Pictora-", 10));
    // The two thumbnail groups put their words in a different order, so a thumbnail group's name
    // cannot be built from its picture group and has its own column.
    const Case cases[] = {
        { "Sumiko_Backgrounds", "Thumbnail_Sumiko_Backgrounds", papers, 2048, 1536 },
        { "Sumiko_Borders", "Sumiko_Thumbnail_Borders", borders, 3000, 2000 },
        { "PhotoPictora_Sumiko_General", "", { "Fibers" }, 2048, 1536 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(resourceEntryNames(c.group, false), c.names);
        if (*c.thumbnails != 0)
            EXPECT_EQ(resourceEntryNames(c.thumbnails, false), c.names);
        for (const auto& name : c.names)
        {
            SCOPED_TRACE(name);
            SxRef<SxImageRgbaBytes> image(loadResourceRgbaImage(c.group, name));
            // A missing picture ends the whole test here, as the lines below dereference it; the
            // size checks only record a failure and go on.
            ASSERT_TRUE(image);
            EXPECT_EQ(image->width, c.width);
            EXPECT_EQ(image->height, c.height);
            const bool blank = name == "0a-none";
            if (!blank)
                EXPECT_GT(greySpread(*image), 2.0) << "a flat picture";
            styletest::keepForALook(*image, juce::String(c.group) + "-" + name);
            if (*c.thumbnails == 0)
                continue;
            SxRef<SxImageRgbaBytes> thumbnail(loadResourceRgbaImage(c.thumbnails, name));
            ASSERT_TRUE(thumbnail);
            EXPECT_EQ(thumbnail->width, 130);
            EXPECT_EQ(thumbnail->height, 130);
            // The thumbnail shows its own picture.
            const Look whole = lookOf(*image), small = lookOf(*thumbnail);
            // Shrinking hardly moves a mean colour, so a 130 x 130 thumbnail can be held to its
            // large picture within 6 levels. The spread is left out because shrinking averages
            // fine grain away.
            EXPECT_NEAR(small.r, whole.r, 6.0);
            EXPECT_NEAR(small.g, whole.g, 6.0);
            EXPECT_NEAR(small.b, whole.b, 6.0);
            styletest::keepForALook(*thumbnail, juce::String(c.thumbnails) + "-" + name);
        }
    }
}

// Each paper has a tint or a grain of its own; each border thumbnail shows a
// frame of its own.
TEST(InkWashResources, PapersAndBordersDifferFromOneAnother)
{
    const juce::StringArray papers = resourceEntryNames("Sumiko_Backgrounds", false);
    std::vector<Look> looks;
    for (const auto& name : papers)
    {
        SxRef<SxImageRgbaBytes> paper(loadResourceRgbaImage("Sumiko_Backgrounds", name));
        ASSERT_TRUE(paper) << name;
        // Keeping four numbers for a paper avoids holding 35 pictures of 2048 x 1536 x 4 bytes,
        // about 12.6 MB each, at once.
        looks.push_back(lookOf(*paper));
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
        {
            const Look &a = looks[i], &b = looks[j];
            // Grain counts four times as much as a tint channel, so two papers of equal tint still
            // pass if their spreads differ by more than 1.5: 4 and 5.6 give 6.4.
            const double distance = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)
                                  + 4.0 * std::abs(a.spread - b.spread);
            EXPECT_GT(distance, 6.0) << papers[(int) i] << " " << papers[(int) j];
        }

    const juce::StringArray borders = resourceEntryNames("Sumiko_Thumbnail_Borders", false);
    std::vector<SxRef<SxImageRgbaBytes>> thumbnails;
    for (const auto& name : borders)
        thumbnails.emplace_back(loadResourceRgbaImage("Sumiko_Thumbnail_Borders", name));
    for (size_t i = 0; i < thumbnails.size(); ++i)
        for (size_t j = i + 1; j < thumbnails.size(); ++j)
        {
            // The loading loop above does not check its results, so null is caught here before the
            // dereference.
            ASSERT_TRUE(thumbnails[i] && thumbnails[j]);
            EXPECT_GT(meanDifference(*thumbnails[i], *thumbnails[j]), 6.0) << borders[(int) i] << " " << borders[(int) j];
        }
}

// The fibres shape the wash edges about 128: brighter strands carry the
// pigment out, darker ones hold it back.
TEST(InkWashResources, FibersLieAboutMidGreyWithBrightAndDarkStrands)
{
    SxRef<SxImageAlphaByte> fibres(loadResourceAlphaImage("PhotoPictora_Sumiko_General", "Fibers"));
    ASSERT_TRUE(fibres);
    const size_t n = fibres->byteCount();
    size_t bright = 0, dark = 0, middle = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const int v = fibres->data[i];
        // A comparison adds 0 or 1. The middle band is 128 give or take 20, ends included; values
        // 90 to 107 and 149 to 180 fall in no class, so the three shares need not add up to 1.
        bright += v > 180;
        dark += v < 90;
        middle += v >= 108 && v <= 148;
    }
    EXPECT_GT((double) middle / (double) n, 0.5);
    EXPECT_GT((double) bright / (double) n, 0.01);
    EXPECT_GT((double) dark / (double) n, 0.002);
}

// Every border gives ink lines at the default ink settings and at the widest
// median; "0a-none" gives none.
TEST(InkWashResources, BordersOutlineAndTheBlankOneAddsNoLine)
{
    const juce::StringArray borders = resourceEntryNames("Sumiko_Borders", false);
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(borders.isEmpty());
    // Pairs of outline and detail, in the order borderOutline takes them.
    const float settings[][2] = { { 0.45f, 0.5f }, { 0.125f, 0.0f } };
    for (const auto& name : borders)
    {
        SCOPED_TRACE(name);
        SxRef<SxImageRgbaBytes> border(loadResourceRgbaImage("Sumiko_Borders", name));
        ASSERT_TRUE(border);
        for (const auto& s : settings)
        {
            const SxImageAlphaByte lines = borderOutline(*border, s[0], s[1]);
            size_t inked = 0;
            int largest = 0;
            for (size_t i = 0; i < lines.byteCount(); ++i)
            {
                // Faint bytes up to 64 do not count as ink, while the largest value notices even a
                // byte of 1. That is why the blank border is judged by the largest value and the
                // others by their share of ink.
                inked += lines.data[i] > 64;
                largest = std::max(largest, (int) lines.data[i]);
            }
            // True for the first pair only: the name of the kept picture does not hold the
            // settings, so a second one would carry the same name.
            if (s[1] > 0.0f)
            {
                SxImageRgbaBytes look(lines.width, lines.height);
                look.setFromAlphaImage(lines);
                styletest::keepForALook(look, "Sumiko_Borders-outline-" + name);
            }
            if (name == "0a-none")
                EXPECT_EQ(largest, 0) << s[0] << " " << s[1];
            else
                EXPECT_GT((double) inked / (double) lines.byteCount(), 0.002) << s[0] << " " << s[1];
        }
    }
}
}
