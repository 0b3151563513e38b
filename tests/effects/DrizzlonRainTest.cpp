// The rain styles: streak painting, clouds, keys and renders over a photograph.

#include "StyleTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxPropertySet.h"
#include "effects/rain/DreamRain.h"
#include "effects/rain/RainScreen.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace styletest;

namespace
{
// Alpha comes first here, while packedFromChannels, also used in these tests, takes it last.
uint32_t argb(int a, int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

// Settings of a rain style with the given look; clouds and vignette off
// unless the test turns them on.
void plainSettings(RainScreen& style)
{
    style.grungeFileName = {};
    style.textureStrength = 0.0f;
    style.spotlightStrength = 0.0f;
    style.strength = 1.0f;
    style.rainThickness = 0.8f;
    style.rainLength = 0.6f;
    style.rainAngle = 0.1f;
    style.rainFade = 0.5f;
    style.saturationStrength = 0.6f;
    style.brightnessStrength = 0.5f;
    style.contrastStrength = 0.5f;
    style.toneColorStrength = 0.3f;
}

// Renders the style straight from a context at scale max(w, h) / 1024.
void renderStyle(RainScreen& style, SxImageRgbaBytes& photo)
{
    // One style may be rendered more than once, as the thread comparison does, so the caches go
    // and the render flag is set before each render. Otherwise a second call could hand back the
    // earlier picture.
    style.releaseRenderCaches(&photo, false);
    LayerRenderContext context;
    // The longer side sets the scale: a photo of 512 by 384 renders at 0.5.
    context.scale = (float) juce::jmax(photo.width, photo.height) / 1024.0f;
    context.inputImage = &photo;
    context.sourceImage = &photo;
    style.setNeedsRender(true);
    // The returned picture is ignored; the tests read rainResult and dryResult, which stay with
    // the style.
    style.getRenderedImage(&context);
}
}

TEST(DrizzlonRain, StreakIndicesAndTheirMasks)
{
    struct Case
    {
        float thickness, length, angle;
        int t, l, a;
    };
    // The rows fit equal steps with the top end clamped: five for thickness, four for length, five
    // for angle. Thickness 0.19 * 5 = 0.95 gives 0, and 1.0 * 5 = 5 is held at 4. The angle counts
    // downward from 0.5: (0.5 - 0.25) * 5 = 1.25 gives 1, and -0.5 gives 4.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.5f, 0, 0, 0 },   { 1.0f, 1.0f, -0.5f, 4, 3, 4 }, { 0.5f, 0.5f, 0.0f, 2, 2, 2 },
        { 0.19f, 0.24f, 0.31f, 0, 0, 0 }, { 0.85f, 0.8f, -0.25f, 4, 3, 3 }, { 0.4f, 0.3f, 0.25f, 2, 1, 1 },
    };
    for (const auto& c : cases)
    {
        // No valid index is -1, so an output that rainIndices leaves unwritten fails the
        // comparison.
        int t = -1, l = -1, a = -1;
        RainScreen::rainIndices(c.thickness, c.length, c.angle, t, l, a);
        EXPECT_EQ(t, c.t) << c.thickness;
        EXPECT_EQ(l, c.l) << c.length;
        EXPECT_EQ(a, c.a) << c.angle;
    }
    EXPECT_EQ(RainScreen::rainMaskName(4, 5, 0), "4-5-0-RainImage");

    // Every pair the indices reach exists, both masks of one size, with streaks.
    for (int t = 0; t <= 4; ++t)
        for (int l = 0; l <= 3; ++l)
            for (int a = 0; a <= 4; ++a)
            {
                SxRef<SxImageAlphaByte> light(loadResourceAlphaImage("Rain", RainScreen::rainMaskName(t, l, a)));
                // The dark mask of a pair is the one two length steps further on. Light lengths
                // run from 0 to 3, so names up to length 5 must exist, although rainIndices itself
                // stops at 3.
                SxRef<SxImageAlphaByte> dark(loadResourceAlphaImage("Rain", RainScreen::rainMaskName(t, l + 2, a)));
                // Stops the test before a missing mask is dereferenced below.
                ASSERT_TRUE(light && dark) << t << l << a;
                EXPECT_EQ(light->width, dark->width);
                EXPECT_EQ(light->height, dark->height);
                int lit = 0;
                for (size_t i = 0; i < light->byteCount(); ++i)
                    lit += light->data[i] > 10 ? 1 : 0;
                EXPECT_GT(lit, 1000);
            }
}

// Hand-computed pixels: the base colour, the light shift, the coverage and
// the "over" of the streaks, with the row factor fading toward the ground.
TEST(DrizzlonRain, PaintRainStreaksByHand)
{
    // The picture is one column wider than the streaks, so column 3 tests reading past their edge.
    // Column 0 stays clear and tests a pixel inside the streaks without rain.
    SxImageRgbaBytes image(4, 8);
    image.fill(argb(255, 10, 20, 30));
    SxImageRgbaBytes streaks(3, 8); // column 3 lies outside: transparent black
    streaks.clear();
    for (int y = 0; y < 8; ++y)
    {
        streaks.setPixel(argb(255, 200, 200, 200), 1, y);
        streaks.setPixel(argb(20, 255, 255, 255), 2, y);
    }
    // The last argument is the fade distance as a share of the height: 0.5 * 8 = 4 rows. The row
    // factor is 1 - y / 4, so row 1 gets 0.75 and row 4 gets 0.
    RainScreen::paintRainStreaks(image, streaks, argb(255, 100, 50, 0), 1.0f, 0.5f);

    struct Case
    {
        int x, y;
        uint32_t expected;
    };
    // In column 1, row 1 the streak colour is white and its coverage is 255 * 0.75 = 191. Red
    // becomes 191 + 10 * 64 / 255 = 193, green 196 and blue 198, with fractions dropped.
    const Case cases[] = {
        { 0, 0, argb(255, 10, 20, 30) },    // no streak
        { 1, 0, argb(255, 255, 255, 255) }, // full coverage, 200 + 100 clamped
        { 2, 0, argb(255, 106, 98, 86) },   // 20 over the rain colour, coverage 100
        { 1, 1, argb(255, 193, 196, 198) }, // row factor 0.75: coverage 191
        { 3, 0, argb(255, 10, 20, 30) },    // outside the streak image
        { 1, 4, argb(255, 10, 20, 30) },    // at the fade distance the rain is gone
        { 1, 7, argb(255, 10, 20, 30) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(image.getPixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(DrizzlonRain, CloudsDarkenAndFadeByHand)
{
    RainScreen style;
    style.rainFade = 0.5f; // d = 0.775
    style.textureStrength = 0.5f;
    // A black texture put in by hand gives the strongest darkening and makes the expected values
    // independent of the cloud pictures.
    style.cloudTexture.reset(new SxImageAlphaByte(2, 4));
    std::fill(style.cloudTexture->data, style.cloudTexture->data + 8, (uint8_t) 0);
    SxImageRgbaBytes image(2, 4);
    image.fill(argb(200, 200, 100, 0));
    style.applyClouds(image, nullptr);
    // The darkening fades over 0.775 * 4 = 3.1 rows. Row 0 keeps 1 - 0.5 = 0.5 of the colour, so
    // 200 becomes 100. Row 1 keeps 1 - 0.5 * (1 - 1 / 3.1) = 0.661, giving 132, and row 3 keeps
    // 0.984, giving 196. Alpha stays 200 throughout.
    EXPECT_EQ(image.getPixel(0, 0), argb(200, 100, 50, 0));
    EXPECT_EQ(image.getPixel(1, 1), argb(200, 132, 66, 0));
    EXPECT_EQ(image.getPixel(0, 3), argb(200, 196, 98, 0));

    // At strength 0 the mask is white: nothing changes.
    style.textureStrength = 0.0f;
    // The black texture is still set, so an unchanged picture here is due to the strength alone.
    SxImageRgbaBytes untouched(2, 4);
    untouched.fill(argb(255, 90, 80, 70));
    style.applyClouds(untouched, nullptr);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(untouched.getPixel(0, y), argb(255, 90, 80, 70));
}

TEST(DrizzlonRain, GreyRainWithoutColourStaysGrey)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    ASSERT_TRUE(photo);
    RainScreen style;
    plainSettings(style);
    // These settings must follow plainSettings, which would empty the cloud name and zero both
    // strengths again.
    style.grungeFileName = "cloud-04";
    style.textureStrength = 0.6f;
    style.spotlightStrength = 0.8f;
    // Each source of colour has to be neutral for the check to hold: no saturation, no tone, a
    // grey rain colour and a black vignette. A tint in one of them would make the channels differ.
    style.saturationStrength = 0.0f;
    style.toneColorStrength = 0.0f;
    style.rainColor = packedFromChannels(127, 127, 127, 255);
    style.vingetteColor = packedFromChannels(0, 0, 0, 255);
    renderStyle(style, *photo);
    ASSERT_NE(style.rainResult, nullptr);
    int mismatched = 0;
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            const uint32_t p = style.rainResult->getPixel(x, y);
            // The conditional applies to the whole "or", so a pixel counts once even if both pairs
            // differ. Two equal pairs are enough to prove all three channels equal.
            mismatched += packedRed(p) != packedGreen(p) || packedGreen(p) != packedBlue(p) ? 1 : 0;
        }
    EXPECT_EQ(mismatched, 0);
    keepForALook(*style.rainResult, "rain-grey");
}

// With fade 0 the rain and clouds reach the top 15 % only; below, both
// results are one picture. Threads give the bytes of one thread.
TEST(DrizzlonRain, FadeZeroLeavesTheGroundDryAndThreadsAgree)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    RainScreen style;
    plainSettings(style);
    style.grungeFileName = "cloud-02";
    style.textureStrength = 0.7f;
    style.rainFade = 0.0f;
    renderStyle(style, *photo);
    ASSERT_NE(style.rainResult, nullptr);
    const int w = photo->width, h = photo->height;
    // Rounding up picks the first row wholly past the limit: at a height of 250, 37.5 becomes row
    // 38.
    const int firstDry = (int) std::ceil(0.15 * h);
    const size_t rowBytes = (size_t) w * 4;
    EXPECT_EQ(std::memcmp(style.rainResult->rowPointer(firstDry), style.dryResult->rowPointer(firstDry),
                          rowBytes * (size_t) (h - firstDry)),
              0);
    // Only the upper half of the wet band is compared, where the fade has not yet thinned the rain
    // to almost nothing.
    EXPECT_NE(std::memcmp(style.rainResult->data, style.dryResult->data, rowBytes * (size_t) (firstDry / 2)), 0);
    keepForALook(*style.rainResult, "rain-fade-0");

    // The second render changes the style's own result, so the first is copied; without the copy
    // the picture would be compared with itself.
    SxRef<SxImageRgbaBytes> threaded(style.rainResult->clone());
    RowBands::setThreadCount(1);
    renderStyle(style, *photo);
    // The thread count is not tied to this style, so it is put back before the check and later
    // tests do not stay on one thread.
    RowBands::setThreadCount(0);
    EXPECT_TRUE(sameBytes(*threaded, *style.rainResult));
}

TEST(DrizzlonRain, TransparencyCarriesOver)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("astronaut.png"));
    ASSERT_TRUE(photo);
    // The first byte of a pixel is its alpha. The colour bytes keep their values, so the left half
    // is transparent but not black.
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width / 2; ++x)
            photo->rowPointer(y)[4 * x] = 0;
    // The casts give the list a single element type. The loop owns both styles and deletes each
    // through the base class at the end of its pass.
    for (RainScreen* style : { (RainScreen*) new RainScreen(), (RainScreen*) new DreamRain() })
    {
        plainSettings(*style);
        style->spotlightStrength = 0.9f;
        renderStyle(*style, *photo);
        for (auto* result : { style->rainResult.get(), style->dryResult.get() })
        {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(packedAlpha(result->getPixel(5, 5)), 0);
            // The last cleared column, in the bottom row: at a width of 512, columns 0 to 255 are
            // cleared and 255 is read.
            EXPECT_EQ(packedAlpha(result->getPixel(photo->width / 2 - 1, photo->height - 1)), 0);
            EXPECT_EQ(packedAlpha(result->getPixel(photo->width - 5, 5)), 255);
        }
        delete style;
    }
}

TEST(DrizzlonRain, LoadRules)
{
    const juce::String first = resourceEntryNames(RainScreen::cloudGroup, false)[0];
    ASSERT_EQ(first, "cloud-01");
    struct Case
    {
        const char* stored; // null: key absent
        juce::String expected;
    };
    // Folder and extension are dropped whatever the case of the extension, but suffixes such as _R
    // and -R stay. An unknown, empty or absent name falls back to the first cloud.
    const Case cases[] = {
        { "RainBackground/cloud-05.JPG", "cloud-05" },
        { "cloud-10_R.png", "cloud-10_R" },
        { "cloud-08-R", "cloud-08-R" },
        { "a-none", first },
        { "", first },
        { nullptr, first },
    };
    for (const auto& c : cases)
    {
        RainScreen style;
        SxPropertySet set;
        if (c.stored != nullptr)
            set.setString("grungeFileName", c.stored);
        style.loadParameters(set, nullptr);
        EXPECT_EQ(style.grungeFileName, c.expected) << (c.stored != nullptr ? c.stored : "(absent)");
        // Absent keys read as 0, colours as transparent black.
        EXPECT_EQ(style.strength, 0.0f);
        EXPECT_EQ(style.rainAngle, 0.0f);
        EXPECT_EQ(style.toneColor, 0u);
        EXPECT_EQ(style.vingetteColor, 0u);
    }

    // Colour keys keep their low byte; an empty name writes no key.
    RainScreen style;
    SxPropertySet set;
    // 300 - 256 = 44 is the red that remains. Green and blue have no key and read as 0.
    set.setInt("toneColorRed", 300);
    set.setInt("toneColorAlpha", 255);
    style.loadParameters(set, nullptr);
    EXPECT_EQ(style.toneColor, packedFromChannels(44, 0, 0, 255));
    // Loading without a name has just filled in the first cloud, so the name must be emptied again
    // to test that no key is written.
    style.grungeFileName = {};
    SxPropertySet saved;
    style.saveParameters(saved, nullptr);
    EXPECT_FALSE(saved.containsKey("grungeFileName"));
    const juce::StringArray keys = saved.getAllProperties().getAllKeys();
    // The order is checked from "strength" onward, so keys written before it do not matter.
    const int at = keys.indexOf("strength");
    ASSERT_GE(at, 0);
    const juce::StringArray expectedOrder = juce::StringArray::fromTokens(
        "strength rainThickness rainLength rainAngle rainFade textureStrength saturationStrength brightnessStrength "
        "contrastStrength spotlightStrength toneColorRed toneColorGreen toneColorBlue toneColorAlpha "
        "toneColorStrength rainColorRed rainColorGreen rainColorBlue rainColorAlpha vingetteColorRed "
        "vingetteColorGreen vingetteColorBlue vingetteColorAlpha vingetteColorStrength",
        " ", "");
    // A JUCE string array returns an empty string for an index past its end, so a missing key
    // shows up as a mismatch.
    for (int i = 0; i < expectedOrder.size(); ++i)
        EXPECT_EQ(keys[at + i], expectedOrder[i]);
}

TEST(DrizzlonRain, RandomRulesAndFamilyBrush)
{
    // The brush belongs to the whole rain family, not to one style. The odd size set first shows
    // that constructing a DreamRain resets the shared size and strength.
    EffectBrushState::of(EffectBrushState::Family::rain).brushSize = 90.0f;
    DreamRain style;
    EXPECT_EQ(EffectBrushState::of(EffectBrushState::Family::rain).brushSize, 40.0f);
    EXPECT_EQ(EffectBrushState::of(EffectBrushState::Family::rain).brushStrength, 0.5f);
    // The values are random, so many draws are checked against their limits. The rain's red stays
    // within 7 of 127, and the vignette is opaque black on every draw.
    for (int i = 0; i < 200; ++i)
    {
        style.randomizeParameters();
        EXPECT_GE(style.rainAngle, -0.25f);
        EXPECT_LE(style.rainAngle, 0.25f);
        EXPECT_GE(style.romanticStrength, 0.4f);
        EXPECT_LT(style.romanticStrength, 1.0f);
        EXPECT_GE(packedRed(style.rainColor), 120);
        EXPECT_LE(packedRed(style.rainColor), 134);
        EXPECT_EQ(style.vingetteColor, packedFromChannels(0, 0, 0, 255));
        EXPECT_EQ(packedAlpha(style.toneColor), 255);
    }
}

TEST(DrizzlonRain, RomanticKeyComesFirstAndReadsZeroWhenAbsent)
{
    DreamRain style;
    style.romanticStrength = 0.6f;
    SxPropertySet saved;
    style.saveParameters(saved, nullptr);
    EXPECT_EQ(saved.getAllProperties().getAllKeys()[0], "romanticStrength");
    EXPECT_EQ(style.getStyleName(), "Romantic Rain");
    // Loading an empty set overwrites the 0.6 with 0; an absent key does not leave the old value
    // in place.
    style.loadParameters(SxPropertySet(), nullptr);
    EXPECT_EQ(style.romanticStrength, 0.0f);
}

TEST(DrizzlonRain, GivenFactoryPresets)
{
    // The tables are registered before they are asked for by class name.
    registerFactoryPresetTables();
    {
        const auto tables = FactoryPresets::getTables("RainScreen");
        // The count is asserted first because the checks below index straight into the table, up
        // to its last entry, 43.
        ASSERT_EQ(tables.count, 44);
        EXPECT_EQ(juce::String(tables.fileNames[0]), "Light Shower 01.jpg");
        EXPECT_EQ(juce::String(tables.fileNames[43]), "Rain Shower 13.pre");
        RainScreen style;
        // Data and size are taken from the same index. Values read from the preset are compared
        // with float tolerance, names and packed colours exactly.
        ASSERT_TRUE(StyleRender::applyPreset(style, tables.fileData[1], (size_t) tables.fileSizes[1]));
        EXPECT_EQ(style.grungeFileName, "cloud-19");
        EXPECT_FLOAT_EQ(style.strength, 0.572317f);
        EXPECT_FLOAT_EQ(style.rainAngle, -0.144705f);
        EXPECT_FLOAT_EQ(style.rainFade, 0.445817f);
        EXPECT_EQ(style.toneColor, packedFromChannels(107, 100, 36, 255));
        EXPECT_EQ(style.rainColor, packedFromChannels(154, 179, 179, 255));
        EXPECT_EQ(style.vingetteColor, packedFromChannels(255, 255, 255, 255));
        EXPECT_FLOAT_EQ(style.vingetteColorStrength, 0.454738f);
    }
    {
        const auto tables = FactoryPresets::getTables("DreamRain");
        ASSERT_EQ(tables.count, 58);
        // Entries 30 and 32 lie on either side of the change from the "Light Rain" names to the
        // "Romantic Rain" names, so a shift in the table order shows here.
        EXPECT_EQ(juce::String(tables.fileNames[30]), "Light Rain 16.jpg");
        EXPECT_EQ(juce::String(tables.fileNames[32]), "Romantic Rain 01.jpg");
        DreamRain style;
        ASSERT_TRUE(StyleRender::applyPreset(style, tables.fileData[1], (size_t) tables.fileSizes[1]));
        EXPECT_EQ(style.romanticStrength, 1.0f);
        EXPECT_EQ(style.grungeFileName, "cloud-08-R");
        EXPECT_FLOAT_EQ(style.rainFade, 0.334871f);
        EXPECT_EQ(style.vingetteColor, packedFromChannels(160, 156, 135, 255));
    }
}
