// The duotone watercolour: its colours, keys, ramp and controls.

#include "RinsewellTestSupport.h"
#include "StyleRender.h"
#include "StyleRenderSession.h"

#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "effects/watercolor/RinsewellImaging.h"
#include "effects/watercolor/TwoTone.h"
#include "imaging/ColorSpaces.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxThreeImageButton.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using rinsewelltest::findByName;

// Checks what a newly constructed style holds before any settings are loaded. The two colours are
// compared as single packed integers, so a channel packed in the wrong place fails as surely as a
// wrong value.
TEST(TwoTone, DefaultsAndName)
{
    TwoTone style;
    EXPECT_EQ(style.getStyleName(), "Two Tone");
    EXPECT_EQ(style.getClassName(), "TwoTone");
    EXPECT_EQ(style.color1, packedFromChannels(200, 125, 25, 255));
    EXPECT_EQ(style.color2, packedFromChannels(255, 245, 82, 255));
    EXPECT_EQ(style.washFile, "A10");
    EXPECT_TRUE(EffectStyleFactory::isRegistered("TwoTone"));
    // newInstance hands over a raw pointer that the unique_ptr then owns. The cast checks the real
    // type: TwoTone derives from Watercolor, so an inherited newInstance that still made a
    // Watercolor would give null here.
    std::unique_ptr<Layer> fresh(style.newInstance());
    EXPECT_NE(dynamic_cast<TwoTone*>(fresh.get()), nullptr);
}

TEST(TwoTone, RampTable)
{
    // Main (200, 125, 25) and secondary (255, 245, 82), worked out from the
    // ramp: brightness b = (R + G + B) / 765, t = 2b below the middle, mixed
    // by w = (R / 8 + G / 8 + 3 B / 4) / 255.
    struct Case
    {
        // Two rows carry unusual alphas, 77 and 0. The ramp has to recolour even the fully
        // transparent pixel and give its alpha back as it was.
        int r, g, b, alpha;
        int outR, outG, outB;
    };
    // The rows also fix where fractions are dropped. For pure blue, t = 2/3 and w = 0.75: the blue
    // channels 25 and 82 are first scaled and cut to 16 and 54, then mixed to 16 x 0.25 + 54 x
    // 0.75 = 44.5, cut to 44. Mixing before scaling would give 67.75 x 2/3 = 45.
    const Case cases[] = {
        { 0, 0, 0, 255, 0, 0, 0 },          // black stays black
        { 255, 255, 255, 255, 255, 255, 255 }, // white stays white
        { 100, 100, 100, 77, 173, 134, 36 }, // alpha untouched
        { 0, 0, 255, 255, 160, 143, 44 },   // a quarter of the main ramp, three quarters of the secondary
        { 255, 0, 0, 0, 137, 93, 20 },      // mostly the main colour
        { 0, 255, 0, 255, 137, 93, 20 },
        { 200, 150, 40, 255, 216, 161, 45 }, // upper half: the colour toward white
        { 120, 240, 90, 255, 229, 190, 85 },
    };
    SxImageRgbaBytes image(8, 1);
    for (int i = 0; i < 8; ++i)
        image.setPixel(SxImageRgbaBytes::packPixel((uint32_t) cases[i].alpha, (uint32_t) cases[i].r,
                                                   (uint32_t) cases[i].g, (uint32_t) cases[i].b),
                       i, 0);
    // The secondary colour goes in with alpha 0, yet the table expects its full share in the mix,
    // so the alpha of the two colours must not weigh on the result.
    applyTwoToneRamp(image, packedFromChannels(200, 125, 25, 255), packedFromChannels(255, 245, 82, 0));
    for (int i = 0; i < 8; ++i)
    {
        // Pixels lie in memory as alpha, red, green, blue, which is why alpha is byte 0 here and
        // in the other pixel checks.
        const uint8_t* p = image.rowPointer(0) + 4 * i;
        EXPECT_EQ(p[0], cases[i].alpha) << i;
        EXPECT_EQ(p[1], cases[i].outR) << i;
        EXPECT_EQ(p[2], cases[i].outG) << i;
        EXPECT_EQ(p[3], cases[i].outB) << i;
    }

    // Black colours: dark pixels go black, light ones run from black to white.
    SxImageRgbaBytes grey(2, 1);
    grey.setPixel(SxImageRgbaBytes::packPixel(255, 90, 90, 90), 0, 0);
    grey.setPixel(SxImageRgbaBytes::packPixel(255, 200, 200, 200), 1, 0);
    applyTwoToneRamp(grey, 0, 0);
    EXPECT_EQ(grey.getPixel(0, 0), SxImageRgbaBytes::packPixel(255, 0, 0, 0));
    // b = 600 / 765: t = 1 - (b - 0.5) x 2 = 0.431 and base = (1 - t) x 255 = 145.04.
    const uint8_t* p = grey.rowPointer(0) + 4;
    // With both ramp colours the same, the mixing weight drops out, and a grey pixel has to stay
    // grey.
    EXPECT_TRUE(p[1] == p[2] && p[2] == p[3]);
    EXPECT_NEAR(p[1], 145, 1);
}

TEST(TwoTone, KeysSaveAndLoadAndMissingColoursAreBlack)
{
    TwoTone style;
    style.color1 = packedFromChannels(10, 20, 30, 255);
    style.color2 = packedFromChannels(200, 150, 100, 128);
    SxPropertySet set;
    style.saveParameters(set, {});
    const juce::StringArray keys = set.getAllProperties().getAllKeys();
    const juce::StringArray colourKeys { "color1.red", "color1.green", "color1.blue", "color1.alpha",
                                         "color2.red", "color2.green", "color2.blue", "color2.alpha" };
    // The keys are looked up from the end of the list, because the inherited settings come first.
    // Keys added to the base class in front of them therefore leave this check alone, while their
    // own order stays fixed.
    ASSERT_GE(keys.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(keys[keys.size() - 8 + i], colourKeys[i]);
    // This is the last key that Watercolor writes, so finding it directly before the colours shows
    // that the base class saves first.
    EXPECT_EQ(keys[keys.size() - 9], "bloomFlippedVerticle");
    EXPECT_EQ(set.getValue("color2.alpha", {}), "128");

    TwoTone loaded;
    loaded.loadParameters(set, {});
    EXPECT_EQ(loaded.color1, style.color1);
    EXPECT_EQ(loaded.color2, style.color2);

    SxPropertySet without;
    without.setString("washFile", "G22.JPG");
    without.setString("color1.red", "300"); // out of range: held at 255
    without.setString("color1.green", "nan");
    TwoTone bare;
    bare.loadParameters(without, {});
    EXPECT_EQ(bare.washFile, "G22");
    // Red is held at 255, the unreadable green becomes 0, and the absent blue and alpha are 0 too.
    // A set without colour keys thus replaces the constructor's colours with transparent black
    // instead of leaving them in place.
    EXPECT_EQ(bare.color1, packedFromChannels(255, 0, 0, 0));
    EXPECT_EQ(bare.color2, 0u);
}

TEST(TwoTone, RandomColoursHaveTheFixedSaturationAndLightness)
{
    TwoTone style;
    // An alpha of 40 differs from the default of 255, so the loop can tell whether randomising
    // leaves the alpha alone or writes a fresh one.
    style.color1 = packedFromChannels(1, 2, 3, 40);
    for (int i = 0; i < 200; ++i)
    {
        style.randomizeParameters();
        for (const uint32_t colour : { style.color1, style.color2 })
        {
            // rgbToHsl works in place: the variables go in as red, green and blue and come out as
            // hue, saturation and lightness. Eight-bit channels can't hold the chosen values
            // exactly, hence the small tolerances below.
            int h = packedRed(colour), s = packedGreen(colour), l = packedBlue(colour);
            rgbToHsl(h, s, l);
            ASSERT_NEAR(s, 84, 3);
            ASSERT_NEAR(l, 150, 2);
        }
        ASSERT_EQ(packedAlpha(style.color1), 40);
        ASSERT_EQ(packedAlpha(style.color2), 255);
        // Randomising also draws the inherited watercolour settings, and it must keep to papers 0
        // to 5, leaving out 6.
        ASSERT_LE(style.textureStyle, 5);
    }
}

TEST(TwoTone, ControlsAddTheColoursAndRandomiseOnlyThem)
{
    TwoTone style;
    style.buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(style.getMainTabs()[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTitle(), "Adjust");
    EXPECT_NE(findByName(*page, "overallStrengthSlider"), nullptr);
    EXPECT_NE(findByName(*page, "mainColorChip"), nullptr);
    auto* button = dynamic_cast<SxThreeImageButton*>(findByName(*page, "TwoToneRandomButton"));
    ASSERT_NE(button, nullptr);
    // The style keeps its own pointer to the button, and controlChanged is handed that same
    // component below, so the two must be one object.
    EXPECT_EQ(button, style.randomColorsButton);
    EXPECT_EQ(button->text, "Randomize Colors");
    EXPECT_EQ(button->getHeight(), 31);
    EXPECT_EQ(button->getX(), 5);

    // These values are remembered to tell the button from randomizeParameters, which would draw a
    // new wash and strength as well as new colours.
    const float strength = style.washStrength;
    const juce::String wash = style.washFile;
    const uint32_t before1 = style.color1, before2 = style.color2;
    style.controlChanged(button);
    // One changed colour is enough, since a random draw may happen to repeat the other.
    EXPECT_TRUE(style.color1 != before1 || style.color2 != before2);
    EXPECT_FLOAT_EQ(style.washStrength, strength);
    EXPECT_EQ(style.washFile, wash);

    page->layoutControls();
    EXPECT_TRUE(rinsewelltest::saveSnapshot(*page, 900, "twotone-adjust.png"));
    style.releaseControls();
    EXPECT_EQ(style.randomColorsButton, nullptr);
}

TEST(TwoTone, FactoryPresetsCarryAllEightColourKeys)
{
    registerFactoryPresetTables();
    const auto tables = FactoryPresets::getTables(FactoryPresets::tableKey("TwoTone"));
    // Entries come in pairs, a picture followed by its settings, so 56 entries make 28 presets and
    // the loop reads the odd indices.
    ASSERT_EQ(tables.count, 56);
    int upperCaseExtensions = 0;
    for (int i = 1; i < tables.count; i += 2)
    {
        const auto xml = juce::parseXML(juce::String::fromUTF8((const char*) tables.fileData[i], tables.fileSizes[i]));
        ASSERT_TRUE(xml);
        SxPropertySet set;
        set.fromXml(*xml);
        // Each channel has to be present because an absent one loads as 0, which would silently
        // darken the preset's colour.
        for (const char* key : { "color1.red", "color1.green", "color1.blue", "color2.red", "color2.green", "color2.blue" })
            EXPECT_TRUE(set.containsKey(key)) << key;
        EXPECT_EQ(set.getValue("color1.alpha", {}), "255");
        EXPECT_EQ(set.getValue("color2.alpha", {}), "255");
        EXPECT_FALSE(set.containsKey("overallStrength"));
        // The comparison minds case, so this counts the one preset whose wash name ends in
        // capitals. Loading must cut that ending just as it cuts the lower-case one.
        upperCaseExtensions += set.getValue("washFile", {}).endsWith(".JPG") ? 1 : 0;
    }
    EXPECT_EQ(upperCaseExtensions, 1);
}

TEST(TwoTone, RendersTheDuotone)
{
    SxRef<SxImageRgbaBytes> photo(StyleRender::loadPhoto(juce::File(VARN_TESTDATA_DIR).getChildFile("astronaut.png")));
    ASSERT_TRUE(photo);
    photo->resize(120, 120, 4);
    TwoTone style;
    style.textureStyle = 99; // the painting alone
    style.color1 = packedFromChannels(0, 0, 255, 255);
    style.color2 = packedFromChannels(0, 0, 255, 255);
    SxRef<SxImageRgbaBytes> result;
    {
        // The session lives only inside this block. The image it returns belongs to the caller, so
        // it's still valid for the checks after the session is gone.
        StyleRenderSession session(style, *photo);
        StyleRenderSession::Options options;
        options.presetPreview = true;
        result.reset(session.render(options));
    }
    ASSERT_TRUE(result);
    // Both colours blue: no pixel has more red than blue.
    for (int y = 0; y < result->height; ++y)
        for (int x = 0; x < result->width; ++x)
        {
            const uint8_t* p = result->rowPointer(y) + 4 * x;
            // A ramp with blue at both ends gives (0, 0, x) for dark pixels and (x, x, 255) for
            // light ones, so red can't pass blue in either half. The 2 leaves room for rounding in
            // later stages.
            ASSERT_LE(p[1], p[3] + 2) << x << ", " << y;
        }
}
}
