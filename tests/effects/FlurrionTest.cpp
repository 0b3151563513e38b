// The snow style: snowfall and mist figures, texture fitting, keys and renders.

#include "BrushTestServices.h"
#include "StyleTestSupport.h"

#include "core/SxImageAlphaByte.h"
#include "effects/snow/Snow.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace styletest;

namespace
{
SxImageAlphaByte* flatMask(int w, int h, int value)
{
    auto* mask = new SxImageAlphaByte(w, h);
    std::memset(mask->data, value, mask->byteCount());
    return mask;
}

int channel(uint32_t pixel, int c)
{
    return (int) ((pixel >> (8 * c)) & 255u);
}

// The snow colour and its straight-alpha "over" onto an opaque pixel of
// value v, from the formulas written out in doubles.
int expectedSnow(int v, int t, int coverage)
{
    const auto rounded = [](double x) { return (int) std::floor(x / 255.0 + 0.5); };
    const int u = rounded((255.0 - v) * (255.0 - t));
    const int screened = 255 - rounded((double) u * (255.0 - t));
    const int snow = std::min(255, (int) (0.8 * screened + 0.2 * std::floor(screened * t / 256.0)));
    if (coverage == 255)
        return snow;
    const int k = rounded(255.0 * (255 - coverage));
    return (int) ((snow * coverage + v * k) / (double) (coverage + k));
}
}

// Snow colour: 80 % under t = 0, the screened colour under t = 255; the
// strength fades to 1 - 1 / 1.8 (44 %) at the bottom with the fade at 1, and
// reaches only the top 15 % with the fade at 0.
TEST(FlurrionRender, SnowfallFigures)
{
    const int w = 4, h = 400, v = 100;
    const struct
    {
        int t;
        float fade;
        int row;
    } cases[] = { { 0, 1.0f, 0 }, { 255, 1.0f, 0 }, { 128, 1.0f, 0 }, { 0, 1.0f, h - 1 }, { 200, 1.0f, h / 2 },
                  { 200, 0.0f, 30 }, { 200, 0.0f, 60 }, { 200, 0.0f, h - 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.t << " " << c.fade << " " << c.row);
        Snow snow;
        snow.strength = 1.0f;
        snow.rainFade = c.fade;
        snow.snowTexture.reset(flatMask(w, h, c.t));
        SxImageRgbaBytes image(w, h);
        image.fill(SxImageRgbaBytes::packPixel(255, v, v, v));
        snow.applySnowfall(image, nullptr);
        const double d = c.fade * 1.65 + 0.15;
        const double e = 1.0 - std::min(1.0, c.row / (h * d));
        const int coverage = (int) (255.0 * e);
        const int expected = coverage == 0 ? v : expectedSnow(v, c.t, coverage);
        EXPECT_EQ(channel(image.getPixel(1, c.row), 1), expected);
        EXPECT_EQ(channel(image.getPixel(1, c.row), 0), 255);
    }
    EXPECT_EQ(expectedSnow(100, 0, 255), 80);
    EXPECT_NEAR(1.0 - 399.0 / (400.0 * 1.8), 0.446, 0.001);
}

// The snow texture's fit: the left part at full height for a portrait, the
// top part at full width for a landscape; the original stays for other sizes.
TEST(FlurrionRender, SnowTextureFit)
{
    for (const bool portrait : { true, false })
    {
        SCOPED_TRACE(portrait);
        Snow snow;
        snow.strength = 0.0f;
        auto* texture = new SxImageAlphaByte(100, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                texture->setPixel((uint8_t) (portrait ? x : y), x, y);
        snow.snowTexture.reset(texture);
        SxImageRgbaBytes image(portrait ? 50 : 100, portrait ? 100 : 50);
        snow.applySnowfall(image, nullptr);
        ASSERT_NE(snow.fittedSnow, nullptr);
        for (int i = 0; i < 50; i += 7)
            EXPECT_EQ(portrait ? snow.fittedSnow->getPixel(i, 60) : snow.fittedSnow->getPixel(60, i), i);

        SxImageRgbaBytes larger(portrait ? 200 : 400, portrait ? 400 : 200);
        snow.applySnowfall(larger, nullptr);
        EXPECT_EQ(snow.snowTexture.get(), texture);
        EXPECT_EQ(snow.fittedSnow->width, larger.width);
        EXPECT_NEAR(portrait ? snow.fittedSnow->getPixel(198, 5) : snow.fittedSnow->getPixel(5, 198), 49, 1);
    }
}

// The mist screens the cloud value over the colour by f x the strength.
TEST(FlurrionRender, MistFigures)
{
    Snow snow;
    snow.textureStrength = 1.0f;
    snow.rainFade = 1.0f;
    snow.mistTexture.reset(flatMask(8, 8, 128));
    SxImageRgbaBytes image(20, 100);
    image.fill(SxImageRgbaBytes::packPixel(255, 100, 100, 100));
    snow.applyMist(image, nullptr);
    EXPECT_EQ(channel(image.getPixel(3, 0), 1), (int) (255.0f - 155.0f * 128.0f / 255.0f));
    // Half way down: k = 1 - 50 / 180.
    const float k = 1.0f - 50.0f / 180.0f;
    const int screened = (int) (255.0f - 155.0f * 128.0f / 255.0f);
    EXPECT_NEAR(channel(image.getPixel(3, 50), 1), (int) (100.0f * (1.0f - k) + (float) screened * k), 1);

    snow.textureStrength = 0.0f;
    SxImageRgbaBytes untouched(20, 100);
    untouched.fill(SxImageRgbaBytes::packPixel(255, 100, 100, 100));
    snow.applyMist(untouched, nullptr);
    EXPECT_EQ(untouched.getPixel(3, 0), SxImageRgbaBytes::packPixel(255, 100, 100, 100));
}

// Without textures and at image colour 0 both pictures are grey; the picture
// without snow is 10 % darker than the toned one.
TEST(FlurrionRender, NoTexturesAtColourZeroIsGrey)
{
    BrushTestServices services;
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    EmptyResourceArchive empty;
    Snow snow;
    snow.saturationStrength = 0.0f;
    snow.contrastStrength = 0.3f;
    StyleRenderSession session(snow, *photo);
    SxRef<SxImageRgbaBytes> rendered(session.render({}));
    ASSERT_TRUE(rendered && snow.snowResult && snow.snowFreeResult);
    EXPECT_EQ(snow.snowTexture, nullptr);
    for (const SxImageRgbaBytes* picture : { rendered.get(), snow.snowResult.get(), snow.snowFreeResult.get() })
        for (size_t i = 0; i < picture->byteCount(); i += 4 * 13)
        {
            ASSERT_EQ(picture->data[i + 1], picture->data[i + 2]) << i;
            ASSERT_EQ(picture->data[i + 2], picture->data[i + 3]) << i;
        }
    for (size_t i = 0; i < photo->byteCount(); i += 4 * 17)
        EXPECT_NEAR(snow.snowFreeResult->data[i + 1], snow.snowResult->data[i + 1] * 0.9, 1.0) << i;
}

// Stored names lose their folder and extension; without texture keys the
// groups' first entries are taken; an empty snow name writes no key.
TEST(FlurrionKeys, StoredNames)
{
    Snow snow;
    SxPropertySet old;
    old.setString("grungeFileName", "Mist/cloud-01.jpg");
    old.setString("snowFileName", "Snow/3.jpg");
    snow.loadParameters(old, nullptr);
    EXPECT_EQ(snow.grungeFileName, "cloud-01");
    EXPECT_EQ(snow.snowFileName, "3");
    EXPECT_EQ(snow.strength, 0.0f);

    SxPropertySet none;
    snow.loadParameters(none, nullptr);
    EXPECT_EQ(snow.grungeFileName, resourceEntryNames("Mist", false)[0]);
    EXPECT_EQ(snow.snowFileName, "1");

    snow.snowFileName = {};
    snow.vingetteColor = SxImageRgbaBytes::packPixel(255, 1, 2, 3);
    SxPropertySet saved;
    snow.saveParameters(saved, nullptr);
    EXPECT_FALSE(saved.containsKey("snowFileName"));
    EXPECT_EQ(saved.getValue("vingetteColorBlue"), "3");
    const juce::StringArray keys = saved.getAllProperties().getAllKeys();
    EXPECT_LT(keys.indexOf("grungeFileName"), keys.indexOf("strength"));
    EXPECT_LT(keys.indexOf("vingetteColorAlpha"), keys.indexOf("vingetteColorStrength"));
}

// The groups hold real textures: not flat, cloud thumbnails in the group's order.
TEST(FlurrionResources, GroupsAndThumbnails)
{
    for (const auto& [group, thumbnails] : { std::pair<const char*, const char*> { "Mist", "Thumbnail_Mist" },
                                             { "SnowContent", "Thumbnail_Snow" } })
    {
        const juce::StringArray names = resourceEntryNames(group, false);
        ASSERT_GE(names.size(), 4) << group;
        EXPECT_EQ(resourceEntryNames(thumbnails, false), names);
        SxRef<SxImageAlphaByte> texture(loadResourceAlphaImage(group, names[0]));
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->width, texture->height);
        int low = 255, high = 0;
        for (size_t i = 0; i < texture->byteCount(); ++i)
        {
            low = std::min(low, (int) texture->data[i]);
            high = std::max(high, (int) texture->data[i]);
        }
        EXPECT_GT(high - low, 100) << group;
    }
    EXPECT_TRUE(resourceEntryNames("Mist", false).contains("cloud-01"));
}

// Randomising from texture groups without entries keeps both names.
TEST(FlurrionKeys, RandomizeWithEmptyGroupsKeepsTheNames)
{
    Snow snow;
    snow.grungeFileName = "cloud-02";
    snow.snowFileName = "3";
    EmptyResourceArchive empty;
    snow.randomizeParameters();
    EXPECT_EQ(snow.grungeFileName, "cloud-02");
    EXPECT_EQ(snow.snowFileName, "3");
}
