// The black-and-white styles' model: names, random settings, the mix sliders,
// saved keys and spotlights, the control page and the spotlight tool panel.

#include "BlackWhiteTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/blackwhite/BlackWhite.h"
#include "effects/blackwhite/StormtoneBlackWhite.h"
#include "effects/blackwhite/StormtoneInfrared.h"
#include "layers/EffectStyleFactory.h"
#include "layers/LayerSaveOptions.h"
#include "tools/SxEllipseTool.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxNegativeToOneLabelSlider.h"
#include "ui/controls/SxRGBSlider.h"
#include "ui/controls/SxSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using namespace blackwhitetest;

namespace
{
// Packed colours carry alpha in the lowest byte, then red, green and blue going up. 0x1A5B67F0
// therefore splits into alpha 0xF0, red 0x67, green 0x5B and blue 0x1A.
int red(uint32_t c) { return (int) ((c >> 8) & 0xFF); }
int green(uint32_t c) { return (int) ((c >> 16) & 0xFF); }
// Needs no mask: shifting an unsigned 32-bit value down by 24 leaves just the top byte.
int blue(uint32_t c) { return (int) (c >> 24); }
int alpha(uint32_t c) { return (int) (c & 0xFF); }

const auto& kStyles = styleClasses;

// The shared list emptied around a test, so that tests do not see each other's spotlights.
struct SharedSpotlights
{
    // The list is shared between styles, so clearing it through a throwaway instance empties it
    // for the style under test too. Clearing on entry also removes what a test without this guard
    // left behind.
    SharedSpotlights() { BlackWhite().getSharedSpotlights()->clear(); }
    // Runs even when an ASSERT returns from the test early, so a failed test cannot hand its
    // spotlights to the next one.
    ~SharedSpotlights() { BlackWhite().getSharedSpotlights()->clear(); }
};

// The total of the grey mix. Random draws and fresh layers keep it at 1 apart from float rounding,
// which is why callers compare it with a tolerance.
float sum(const BlackWhite& s)
{
    return s.redColorOutsideStrength + s.greenColorOutsideStrength + s.blueColorOutsideStrength;
}


}

TEST(BlackWhiteStyles, NamesFoldersAndPages)
{
    struct Case
    {
        const char* className;
        const char* name;
        const char* longName;
    };
    // The short and long names differ for the two Stormtone styles. The preset folder is checked
    // against the long name, so changing a long name also changes where that style's presets are
    // looked for.
    const Case cases[] = { { "BlackWhite", "Black & White", "Black & White" },
                           { "StormtoneBlackWhite", "Stormtone B&W", "Stormtone Black & White" },
                           { "StormtoneInfrared", "Infrared", "Infrared Photo" } };
    for (const auto& c : cases)
    {
        auto style = makeStyle(c.className);
        ASSERT_NE(style, nullptr) << c.className;
        EXPECT_EQ(style->getClassName(), c.className);
        EXPECT_EQ(style->getStyleName(), c.name);
        EXPECT_EQ(style->getStyleLongName(), c.longName);
        EXPECT_EQ(Layer::getEffectPresetFolder(*style).getFileName(), c.longName);
        // The caller owns what newInstance returns, hence the smart pointer. The copy has to be of
        // the same concrete class, not a plain BlackWhite.
        std::unique_ptr<Layer> another(style->newInstance());
        EXPECT_EQ(another->getClassName(), c.className);
        // buildControls has not been called at this point, so there are no tabs yet and the key
        // press is expected to be left unhandled.
        EXPECT_EQ(style->getMainTabCount(), 0);
        EXPECT_TRUE(style->usesScrollingTabPages());
        EXPECT_FALSE(style->handleKeyPress(juce::KeyPress('[')));
        EXPECT_EQ(style->getDefaultTool(), nullptr) << "no tool without controls";
    }
    BlackWhite style;
    // Titles are looked up by index alone and work without any page having been built. Three exist
    // here, although buildControls makes a single main tab.
    EXPECT_EQ(style.getTabTitle(0), "Adjust");
    EXPECT_EQ(style.getTabTitle(1), "Filter");
    EXPECT_EQ(style.getTabTitle(2), "Grain");
    EXPECT_EQ(style.getTabTitle(3), "");
}

// The draws of a randomisation, predicted with the formulas of the parameter
// table in its order from a copy of the shared generator.
TEST(BlackWhiteStyles, RandomSettingsAreDrawnInTableOrder)
{
    // The order of this list matters as well as its content, because the random grain is picked by
    // index into it.
    const juce::StringArray grains = resourceEntryNames(BlackWhite::grainGroup, false);
    ASSERT_FALSE(grains.isEmpty());
    for (const char* className : kStyles)
        for (int round = 0; round < 3; ++round)
        {
            auto style = makeStyle(className);
            const bool variant = juce::String(className) != "BlackWhite";
            const bool infrared = juce::String(className) == "StormtoneInfrared";
            // Marker values set before the draw. Whatever still holds its marker afterwards was
            // not drawn: 0.33 has to survive in BlackWhite, and the alpha 0x7B in all three
            // styles.
            style->brightnessOutsideStrength = 0.33f;
            style->brightnessStrength = 0.44f;
            style->toneColor = (style->toneColor & 0xFFFFFF00u) | 0x7Bu;
            // The copy has to be taken after makeStyle, which itself starts a style with random
            // settings, and directly before randomizeParameters. A draw from the shared generator
            // in between would shift each prediction that follows.
            SharedGeneratorCopy random;
            ASSERT_TRUE(random.found);
            style->randomizeParameters();
            const auto r = [&random] { return random.nextFloat(); };
            // A draw is below 1, so the truncated product stays a valid index. With 10 names, a
            // draw of 0.37 gives 3.7 and picks index 3.
            const juce::String grain = grains[(int) (r() * (float) grains.size())];
            float grainStrength = r() * 0.65f;
            // Eight draws, each in its own statement so that their order is fixed. Passing several
            // r() calls as arguments of one call would leave the order to the compiler.
            const auto drawTone = [&](float& strength, int& cr, int& cg, int& cb, float& rd, float& gr, float& bl,
                                      float& sat, float& con)
            {
                strength = r() * 0.35f;
                // Truncated, not rounded: a draw of 0.5 gives 22.5 + 25 = 47.5 and so 47. The tone
                // stays dark because no channel gets far above this range of roughly 25 to 70.
                cr = (int) (r() * 45.0f + 25.0f);
                cg = (int) (r() * 45.0f + 25.0f);
                cb = (int) (r() * 45.0f + 25.0f);
                // Red takes at most 0.6, green a random part of what is left, and blue the
                // remainder without a draw of its own. Red 0.3 and a green draw of 0.5 give 0.35
                // for green and 0.35 for blue.
                rd = r() * 0.6f;
                gr = (1.0f - rd) * r();
                // Kept in exactly this form because the weights are compared for equality below.
                // Writing 1 - rd - gr can round differently in the last bit.
                bl = 1.0f - (gr + rd);
                sat = r() * 0.25f + 0.75f;
                con = r() * 0.75f + 0.25f;
            };
            float tone, rd, gr, bl, sat, con;
            int cr, cg, cb;
            drawTone(tone, cr, cg, cb, rd, gr, bl, sat, con);
            float blur = r() - 0.5f;
            float brightness = r() - 0.5f;
            float spotlight = 0.33f;
            if (variant)
            {
                // The variants draw the tone group a second time and overwrite the first results.
                // The first draws still have to be made here, since they move the generator on:
                // BlackWhite uses 12 draws, StormtoneBlackWhite 23 and StormtoneInfrared 24.
                drawTone(tone, cr, cg, cb, rd, gr, bl, sat, con);
                spotlight = r() * 0.5f + 0.5f;
                blur = r() - 0.5f;
                // StormtoneBlackWhite makes no second brightness draw, so it keeps the value from
                // the common part. Drawing here for both variants would also put the grain
                // strength off by one.
                if (infrared)
                    brightness = r() - 0.5f;
                // Only the strength is drawn again; the grain name stays as first picked.
                grainStrength = r() * 0.65f;
            }

            SCOPED_TRACE(juce::String(className) + " round " + juce::String(round));
            EXPECT_EQ(style->grainFileName, grain);
            EXPECT_EQ(style->grainStrength, grainStrength);
            EXPECT_EQ(style->toneColorStrength, tone);
            EXPECT_EQ(red(style->toneColor), cr);
            EXPECT_EQ(green(style->toneColor), cg);
            EXPECT_EQ(blue(style->toneColor), cb);
            EXPECT_EQ(alpha(style->toneColor), 0x7B) << "the tone's alpha is not drawn";
            EXPECT_EQ(style->redColorOutsideStrength, rd);
            EXPECT_EQ(style->greenColorOutsideStrength, gr);
            EXPECT_EQ(style->blueColorOutsideStrength, bl);
            EXPECT_NEAR(sum(*style), 1.0f, 1e-6f);
            EXPECT_EQ(style->saturationOutsideStrength, sat);
            EXPECT_EQ(style->contrastOutsideStrength, con);
            EXPECT_EQ(style->blurOutsideStrength, blur);
            EXPECT_EQ(style->brightnessOutsideStrength, spotlight) << "drawn by the variants only";
            EXPECT_EQ(style->brightnessStrength, brightness);
        }
}

TEST(BlackWhiteStyles, FreshLayersStartRandomAroundTheirFixedValues)
{
    const juce::StringArray grains = resourceEntryNames(BlackWhite::grainGroup, false);
    // The settings are random, so ranges are checked over repeated creations instead of single
    // values.
    for (int i = 0; i < 20; ++i)
        for (const char* className : kStyles)
        {
            auto style = makeStyle(className);
            const bool variant = juce::String(className) != "BlackWhite";
            SCOPED_TRACE(className);
            EXPECT_TRUE(grains.contains(style->grainFileName)) << style->grainFileName;
            // Randomising leaves the tone's alpha alone, so a fresh layer still shows the opaque
            // alpha it was created with.
            EXPECT_EQ(alpha(style->toneColor), 255);
            EXPECT_NEAR(sum(*style), 1.0f, 1e-6f);
            // The variants draw the spotlight as r x 0.5 + 0.5, which lies in the upper half.
            // BlackWhite never draws it and starts at exactly 0.
            if (variant)
            {
                EXPECT_GE(style->brightnessOutsideStrength, 0.5f);
                EXPECT_LT(style->brightnessOutsideStrength, 1.0f);
            }
            else
                EXPECT_EQ(style->brightnessOutsideStrength, 0.0f);
            EXPECT_GE(style->grainStrength, 0.0f);
            EXPECT_LT(style->grainStrength, 0.65f);
            EXPECT_GE(style->saturationOutsideStrength, 0.75f);
            EXPECT_GE(style->contrastOutsideStrength, 0.25f);
            // The blur is r - 0.5, so a draw of 0 gives exactly -0.5. The small allowance lets
            // that end pass the strict comparison.
            EXPECT_LT(std::abs(style->blurOutsideStrength), 0.5f + 1e-6f);
        }
}

// Moving one weight shares the rest between the other two in their old
// proportion; a share of nothing counts as 0.01 and the second pass evens it out.
TEST(BlackWhiteStyles, MixSlidersShareTheRest)
{
    struct Case
    {
        const char* slider;
        float r, g, b; // after the moved weight was written
        float er, eg, eb;
    };
    // With red at 0.5, green and blue at 0.1 and 0.3 share the other 0.5 as 1 : 3, giving 0.125
    // and 0.375. With red at 0.4 and nothing in the others, each first gets 0.6 x 0.01 = 0.006,
    // and the second pass turns these equal parts into 0.3 each.
    const Case cases[] = {
        { "redGreenBlueSlider", 0.4f, 0.0f, 0.0f, 0.4f, 0.3f, 0.3f },
        { "redGreenBlueSlider", 1.0f, 0.3f, 0.5f, 1.0f, 0.0f, 0.0f },
        { "redGreenBlueSlider", 0.5f, 0.1f, 0.3f, 0.5f, 0.125f, 0.375f },
        { "redGreenBlueSliderBlue", 0.2f, 0.6f, 0.2f, 0.2f, 0.6f, 0.2f },
        { "redGreenBlueSliderBlue", 0.0f, 0.0f, 0.7f, 0.15f, 0.15f, 0.7f },
        { "redGreenBlueSliderGreen", 0.3f, 0.6f, 0.1f, 0.3f, 0.6f, 0.1f },
        // The floor of blue's share leaves the sum slightly above 1.
        { "redGreenBlueSliderGreen", 0.9f, 0.8f, 0.0f, 0.2f * (0.2f / 0.202f), 0.8f, 0.002f },
    };
    for (const auto& c : cases)
    {
        BlackWhite style;
        Owner owner(100, 100);
        style.ownerCallback = &owner;
        style.redColorOutsideStrength = c.r;
        style.greenColorOutsideStrength = c.g;
        style.blueColorOutsideStrength = c.b;
        // A bare component with just a name is enough, because controlChanged tells the moved
        // weight by the slider's name. The new value is already in the field and is not read from
        // the slider.
        juce::Component slider;
        slider.setName(c.slider);
        style.controlChanged(&slider);
        SCOPED_TRACE(juce::String(c.slider) + " " + juce::String(c.r) + " " + juce::String(c.g) + " " + juce::String(c.b));
        EXPECT_NEAR(style.redColorOutsideStrength, c.er, 1e-6f);
        EXPECT_NEAR(style.greenColorOutsideStrength, c.eg, 1e-6f);
        EXPECT_NEAR(style.blueColorOutsideStrength, c.eb, 1e-6f);
        // One slider move counts as one recorded change, even though it alters up to three
        // weights.
        EXPECT_EQ(owner.snapshots, 1);
        EXPECT_TRUE(style.needsRender());
        // The owner is declared after the style and so is destroyed before it. Detaching here
        // keeps the style from holding a pointer to a dead owner.
        style.ownerCallback = nullptr;
    }
}

TEST(BlackWhiteStyles, KeysRoundTripInOrderAndSpotlightsKeepTheirPlaces)
{
    SharedSpotlights clean;
    // The second image is half the first in both directions, so positions and radii loaded there
    // are expected at half their original pixel values.
    Owner wide(600, 400), small(300, 200);
    BlackWhite style;
    style.ownerCallback = &wide;
    style.grainFileName = "Grain-04";
    style.grainStrength = 0.31f;
    style.redColorOutsideStrength = 0.5f;
    style.greenColorOutsideStrength = 0.3f;
    style.blueColorOutsideStrength = 0.2f;
    style.saturationOutsideStrength = 0.9f;
    style.contrastOutsideStrength = 0.65f;
    style.brightnessOutsideStrength = 0.4f;
    style.blurOutsideStrength = -0.35f;
    style.brightnessStrength = 0.15f;
    style.toneColorStrength = 0.27f;
    // Four different bytes, so that swapped channels show up in the saved keys and in the loaded
    // colour.
    style.toneColor = 0x1A5B67F0u;
    *style.getSpotlights() = { spotlight(300.0f, 100.0f, 150.0f, 80.0f, 0.25, true),
                               spotlight(60.0f, 320.0f, 30.0f, 40.0f, -0.5) };

    SxPropertySet set;
    style.saveParameters(set, nullptr);

    Layer plain;
    SxPropertySet layerKeys;
    plain.saveParameters(layerKeys, nullptr);
    // The base layer's own keys come first. Reading them from a plain Layer keeps this test valid
    // when the base class gains a key.
    juce::StringArray expected = layerKeys.getAllProperties().getAllKeys();
    // The comparison includes the order. The first spotlight's keys carry no suffix, the count
    // follows them, and the second spotlight's keys end in 1.
    expected.addArray({ "grainFileName", "grainStrength", "redColorOutsideStrength", "greenColorOutsideStrength",
                        "blueColorOutsideStrength", "saturationOutsideStrength", "contrastOutsideStrength",
                        "brightnessOutsideStrength", "blurOutsideStrength", "brightnessStrength",
                        "toneColorStrength", "toneColorRed", "toneColorGreen", "toneColorBlue", "toneColorAlpha",
                        "ellipseXValue", "ellipseYValue", "ellipseRadiusXValue", "ellipseRadiusYValue",
                        "mOrientation", "numberEllipses", "ellipseXValue1", "ellipseYValue1",
                        "ellipseRadiusXValue1", "ellipseRadiusYValue1", "mOrientation1" });
    EXPECT_EQ(set.getAllProperties().getAllKeys(), expected);

    // Stored in the 1000 x 1000 frame; the list itself is left as it was.
    EXPECT_FLOAT_EQ(set.getFloatValue("ellipseXValue"), 500.0f);
    // Each axis is scaled by its own image side: x 300 of 600 becomes 500, y 100 of 400 becomes
    // 250. Radii follow the same rule, 150 becoming 250 and 80 becoming 200, while the angle is
    // stored unscaled.
    EXPECT_FLOAT_EQ(set.getFloatValue("ellipseYValue"), 250.0f);
    EXPECT_FLOAT_EQ(set.getFloatValue("ellipseRadiusXValue"), 250.0f);
    EXPECT_FLOAT_EQ(set.getFloatValue("ellipseRadiusYValue"), 200.0f);
    EXPECT_FLOAT_EQ(set.getFloatValue("mOrientation1"), -0.5f);
    EXPECT_FLOAT_EQ(set.getFloatValue("ellipseYValue1"), 800.0f);
    EXPECT_EQ(set.getIntValue("numberEllipses"), 2);
    // Saving converts to the frame without touching the live list, which still holds pixels of the
    // 600 x 400 image.
    EXPECT_EQ(style.getSpotlights()->front().center.x, 300.0f);
    EXPECT_EQ(set.getIntValue("toneColorRed"), 0x67);

    // Loaded onto an image of half the size, in a variant.
    StormtoneInfrared loaded;
    loaded.ownerCallback = &small;
    loaded.loadParameters(set, nullptr);
    EXPECT_EQ(loaded.grainFileName, "Grain-04");
    // Compared for exact equality: saving and loading must not change a float even in its last
    // bit.
    EXPECT_EQ(loaded.grainStrength, 0.31f);
    EXPECT_EQ(loaded.redColorOutsideStrength, 0.5f);
    EXPECT_EQ(loaded.greenColorOutsideStrength, 0.3f);
    EXPECT_EQ(loaded.blueColorOutsideStrength, 0.2f);
    EXPECT_EQ(loaded.saturationOutsideStrength, 0.9f);
    EXPECT_EQ(loaded.contrastOutsideStrength, 0.65f);
    EXPECT_EQ(loaded.brightnessOutsideStrength, 0.4f);
    EXPECT_EQ(loaded.blurOutsideStrength, -0.35f);
    EXPECT_EQ(loaded.brightnessStrength, 0.15f);
    EXPECT_EQ(loaded.toneColorStrength, 0.27f);
    EXPECT_EQ(loaded.toneColor, 0x1A5B67F0u);
    EXPECT_TRUE(loaded.needsRender());
    const auto& list = *loaded.getSpotlights();
    ASSERT_EQ(list.size(), 2u);
    // The stored 500 of 1000 on an image 300 wide gives 150; the stored y of 250 on a height of
    // 200 gives 50.
    EXPECT_FLOAT_EQ(list[0].center.x, 150.0f);
    EXPECT_FLOAT_EQ(list[0].center.y, 50.0f);
    EXPECT_FLOAT_EQ(list[0].radii.x, 75.0f);
    EXPECT_FLOAT_EQ(list[0].radii.y, 40.0f);
    EXPECT_FLOAT_EQ((float) list[0].angle, 0.25f);
    EXPECT_FLOAT_EQ(list[1].center.x, 30.0f);
    EXPECT_FLOAT_EQ(list[1].center.y, 160.0f);
    // The selection is not among the saved keys, so loading has to set it anew.
    EXPECT_EQ(list[0].tag, 1) << "the first one is selected";
    EXPECT_EQ(list[1].tag, 0);
    // The sine in the rotation cache is not saved either. It has to be derived from the loaded
    // angle, or the spotlight would be used with a stale rotation.
    EXPECT_NEAR(list[1].rotation[1], std::sin(-0.5), 1e-6) << "the cache is computed";
    style.ownerCallback = nullptr;
    loaded.ownerCallback = nullptr;
}

TEST(BlackWhiteStyles, LoadsMendWhatIsMissingOrTooMuch)
{
    SharedSpotlights clean;
    BlackWhite style;
    // No spotlight: no spotlight keys at all.
    style.getSpotlights()->clear();
    SxPropertySet none;
    style.saveParameters(none, nullptr);
    EXPECT_FALSE(none.containsKey("numberEllipses"));
    EXPECT_FALSE(none.containsKey("ellipseXValue"));

    // Without the mix keys the reset mix loads, not black.
    SxPropertySet empty;
    style.loadParameters(empty, nullptr);
    EXPECT_EQ(style.redColorOutsideStrength, 0.2f);
    EXPECT_EQ(style.greenColorOutsideStrength, 0.2f);
    EXPECT_EQ(style.blueColorOutsideStrength, 0.6f);
    // Settings outside the mix load as 0 when their key is absent; the three weights are the
    // exception, because a mix of zeros would give a black picture.
    EXPECT_EQ(style.contrastOutsideStrength, 0.0f);
    EXPECT_TRUE(style.getSpotlights()->empty()) << "a first spotlight without radii is dropped";

    // "numberEllipses" counts only spotlights whose keys are there, and at most four.
    const auto withKeys = [](int stored, int withKeys)
    {
        // Writes the keys of the given number of spotlights but stores an independent count, so
        // the two can disagree as they might in a damaged or edited preset.
        SxPropertySet set;
        for (int i = 0; i < withKeys; ++i)
        {
            // The same naming as in a saved set: no suffix for the first spotlight, then 1, 2 and
            // so on.
            const juce::String suffix = i == 0 ? juce::String() : juce::String(i);
            set.setFloat("ellipseXValue" + suffix, 100.0f + 50.0f * (float) i);
            set.setFloat("ellipseYValue" + suffix, 500.0f);
            set.setFloat("ellipseRadiusXValue" + suffix, 80.0f);
            set.setFloat("ellipseRadiusYValue" + suffix, 60.0f);
            set.setFloat("mOrientation" + suffix, 0.0f);
        }
        set.setInt("numberEllipses", stored);
        return set;
    };
    struct Case
    {
        int stored, present;
        size_t loaded;
    };
    // A count of 9 with two present loads two, and 7 with six present stops at the limit of four.
    // A smaller count wins over extra keys, and a count of -2 still loads the first spotlight.
    for (const Case c : { Case { 9, 2, 2 }, Case { 7, 6, 4 }, Case { 3, 3, 3 }, Case { 1, 4, 1 }, Case { -2, 2, 1 } })
    {
        // Each load replaces the list instead of adding to it, which is why one style can serve
        // for all the cases.
        style.loadParameters(withKeys(c.stored, c.present), nullptr);
        EXPECT_EQ(style.getSpotlights()->size(), c.loaded) << c.stored << " stored, " << c.present << " present";
    }

    // Grain names lose an image ending in any letter case, nothing else.
    struct Name
    {
        const char* stored;
        const char* loaded;
    };
    for (const Name n : { Name { "Grain-03.PNG", "Grain-03" }, Name { "Grain-05.jpg", "Grain-05" },
                          Name { "Grain-07.JpG", "Grain-07" }, Name { "Grain-02.tif", "Grain-02.tif" },
                          Name { "Grain-08", "Grain-08" } })
    {
        // Just the name is stored here. Its check against the names in the grain group is not part
        // of loading.
        SxPropertySet set;
        set.setString("grainFileName", n.stored);
        style.loadParameters(set, nullptr);
        EXPECT_EQ(style.grainFileName, n.loaded);
    }
}

// A copy that renders a preset thumbnail loads into its own list and leaves
// the live layer's spotlights alone; the tool always edits the shared list.
TEST(BlackWhiteStyles, PresetThumbnailCopiesKeepTheirOwnSpotlights)
{
    SharedSpotlights clean;
    BlackWhite live, copy;
    *live.getSharedSpotlights() = { spotlight(500.0f, 500.0f, 400.0f, 400.0f, 0.0, true) };
    SxPropertySet set;
    // No count is stored in this set; the first spotlight loads from its unsuffixed keys alone.
    set.setFloat("ellipseXValue", 250.0f);
    set.setFloat("ellipseYValue", 250.0f);
    set.setFloat("ellipseRadiusXValue", 100.0f);
    set.setFloat("ellipseRadiusYValue", 100.0f);

    const LayerSaveOptions thumbnail(0, 1, 0, 0);
    copy.loadParameters(set, &thumbnail);
    EXPECT_TRUE(copy.usesOwnSpotlights);
    ASSERT_EQ(copy.getSpotlights()->size(), 1u);
    // Loading with these options makes getSpotlights return the copy's own list. Code that reads
    // the shared list directly would render the live layer's spotlights in the thumbnail.
    EXPECT_EQ(copy.getSpotlights(), &copy.ownSpotlights);
    // No owner is attached, so there is no image size to scale to and the stored 250 is expected
    // back as it is.
    EXPECT_EQ(copy.getSpotlights()->front().center.x, 250.0f);
    EXPECT_EQ(copy.getEllipses(), copy.getSharedSpotlights());
    ASSERT_EQ(live.getSpotlights()->size(), 1u);
    EXPECT_EQ(live.getSpotlights()->front().center.x, 500.0f);

    // Loading without options switches the copy back to the shared list, so the choice of list
    // follows the latest load and does not stick.
    copy.loadParameters(set, nullptr);
    EXPECT_FALSE(copy.usesOwnSpotlights);
    EXPECT_EQ(live.getSpotlights()->front().center.x, 250.0f) << "a plain load changes the shared list";
}

TEST(BlackWhiteStyles, FreshLayersStartWithOneSpotlightOverTheImage)
{
    SharedSpotlights clean;
    // Odd sides show the truncation: half of 601 is expected as 300 and half of 401 as 200, for
    // the centre and the radii alike.
    Owner owner(601, 401);
    StormtoneBlackWhite style;
    style.ownerCallback = &owner;
    // This call puts the first spotlight into the empty list; constructing the style does not.
    style.releaseRenderCaches(&owner.image, false);
    const auto& list = *style.getSpotlights();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].center.x, 300.0f);
    EXPECT_EQ(list[0].center.y, 200.0f);
    EXPECT_EQ(list[0].radii.x, 300.0f);
    EXPECT_EQ(list[0].radii.y, 200.0f);
    // The angle is checked against a bound, not a value. The extra 1e-7 covers a limit of 0.1 that
    // was rounded as a float.
    EXPECT_LE(std::abs(list[0].angle), 0.1 + 1e-7);
    EXPECT_EQ(list[0].tag, 1);

    // The full-size render sees the spotlights at the full size, and they come back exactly.
    *style.getSpotlights() = { spotlight(123.25f, 77.5f, 40.0f, 31.0f), spotlight(10.0f, 390.0f, 5.0f, 8.0f) };
    // A copy, not a reference, because the next calls scale the list in place.
    const auto before = *style.getSpotlights();
    // 1803 is three times 601 and 802 is twice 401. The different factors would expose mixed-up
    // axes: the x of 123.25 becomes 369.75, the y radius of 31 becomes 62.
    SxImageRgbaBytes full(1803, 802);
    style.beginFullResolution(&owner.image, &full);
    EXPECT_FLOAT_EQ(style.getSpotlights()->at(0).center.x, 123.25f * 3.0f);
    EXPECT_FLOAT_EQ(style.getSpotlights()->at(0).radii.y, 31.0f * 2.0f);
    // Must follow beginFullResolution with the same two images, since the scaling is undone by
    // their size ratio. Leaving it out would keep the spotlights at full-size positions in the
    // preview.
    style.endFullResolution(&owner.image, &full);
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_FLOAT_EQ(style.getSpotlights()->at(i).center.x, before[i].center.x);
        EXPECT_FLOAT_EQ(style.getSpotlights()->at(i).center.y, before[i].center.y);
        EXPECT_FLOAT_EQ(style.getSpotlights()->at(i).radii.x, before[i].radii.x);
    }

    // Resetting the shapes starts over with one spotlight and records the change.
    style.resetShapes();
    EXPECT_EQ(style.getSpotlights()->size(), 1u);
    // The total for the whole test, so it also shows that neither the first spotlight nor the
    // full-size scaling was recorded as a change.
    EXPECT_EQ(owner.snapshots, 1);
    style.ownerCallback = nullptr;
}

TEST(BlackWhiteStyles, AdjustPageRows)
{
    struct Row
    {
        const char* name;
        const char* label;
        const char* tooltip;
    };
    // Listed from top to bottom as on the page; the order is checked along with the texts.
    const Row rows[] = {
        { "redGreenBlueSlider", "R", "Red Filter Strength." },
        { "saturationOutsideSlider", "Black and White Strength",
          "Move slider right to increase the opacity of the Black and White effect or left to blend the original "
          "color back in." },
        { "toneStrengthSlider", "Tone",
          "Create a mood or add depth using the tone slider. Select a color then move slider right to tone the "
          "image." },
        { "brightnessSlider", "Darken", "Enhances the lighter tones in the image." },
        { "contrastOutsideSlider", "Contrast",
          "Increase highlights in the image and darken shadows. Move slider right to increase contrast strength." },
        { "blurOutsideSlider", "Soften", "Move slider left to for a dreamy feel or right to bring out details in the image." },
        { "brightnessOutsideSlider", "Spotlight",
          "Fade black in and around the placed spotlight. Move slider right to increase spotlight opacity." },
        { "grainImageListSlider", "Grain Strength",
          "Add interest to the image by choosing a darkroom-style grain. Move slider right to increase  grain "
          "opacity." },
    };
    for (const char* className : kStyles)
    {
        auto style = makeStyle(className);
        // StormtoneBlackWhite gets no "Darken" row, in line with its render, which ignores the
        // brightness.
        const bool darken = juce::String(className) != "StormtoneBlackWhite";
        style->buildControls();
        ASSERT_EQ(style->mainTabs.size(), 1);
        auto* page = dynamic_cast<SxMainTabComponent*>(style->mainTabs[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getName(), "Adjust");
        ASSERT_NE(page->getTabButton(), nullptr);
        EXPECT_EQ(page->getTabButton()->getWidth(), 24);

        juce::StringArray shown;
        // A std::function, because the lambda has to call itself. It does not descend into a row
        // once found, so the sliders inside the row are not counted as rows of their own.
        std::function<void(juce::Component&)> collectRows = [&](juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (dynamic_cast<SxSlider*>(child) != nullptr)
                    shown.add(child->getName());
                else
                    collectRows(*child);
            }
        };
        collectRows(*page);
        juce::StringArray expected;
        for (const auto& row : rows)
            if (darken || juce::String(row.name) != "brightnessSlider")
                expected.add(row.name);
        EXPECT_EQ(shown, expected) << className;
        EXPECT_EQ(style->brightnessSlider != nullptr, darken);

        for (const auto& row : rows)
        {
            // A row may be absent here only for the missing "Darken" row; the comparison of the
            // name lists above has already caught any other gap.
            auto* component = findByName(*page, row.name);
            if (component == nullptr)
                continue;
            EXPECT_TRUE(labelTexts(*component).contains(row.label)) << row.name;
            auto* slider = innerSlider(component);
            ASSERT_NE(slider, nullptr) << row.name;
            // The inner slider repeats its row's name. This matters because controlChanged goes by
            // the slider's name when it shares out the mix.
            EXPECT_EQ(slider->getName(), row.name);
            EXPECT_EQ(slider->getTooltip(), row.tooltip) << row.name;
        }
        // Bindings: the slider shows the field it is bound to.
        style->contrastOutsideStrength = 0.73f;
        style->greenColorOutsideStrength = 0.41f;
        // Writing a field does not move its slider; the controls take over the values only in this
        // call.
        style->syncControls();
        EXPECT_NEAR(innerSlider(findByName(*page, "contrastOutsideSlider"))->getValue(), 0.73, 1e-6);
        // The order inside the mix row is red, blue, green, so the third slider is green and the
        // second blue. Binding by position in RGB order would swap the two.
        EXPECT_NEAR(style->rgbSlider->thirdSlider->getValue(), 0.41, 1e-6);
        EXPECT_EQ(style->rgbSlider->thirdSlider->getName(), "redGreenBlueSliderGreen");
        EXPECT_EQ(style->rgbSlider->secondSlider->getName(), "redGreenBlueSliderBlue");
        ASSERT_NE(style->grainList, nullptr);
        EXPECT_EQ(style->grainList->imageList->getToggleButton()->getTooltip(), "Choose a darkroom-style grain");
        EXPECT_EQ(static_cast<juce::Component*>(style->blurSlider), findByName(*page, "blurOutsideSlider"));

        page->layoutControls();
        EXPECT_TRUE(styletest::saveSnapshot(*page, 560, juce::String(className) + "-adjust.png"));
        style->releaseControls();
        // The style's pointers to its controls are reset by the release, so later code can test
        // them before use.
        EXPECT_EQ(style->grainList, nullptr);
        EXPECT_EQ(style->rgbSlider, nullptr);
    }
}

TEST(BlackWhiteStyles, GrainListPicksAnEntryOfTheGroup)
{
    Owner owner(200, 100);
    BlackWhite style;
    style.ownerCallback = &owner;
    style.buildControls();
    const juce::StringArray grains = resourceEntryNames(BlackWhite::grainGroup, false);
    ASSERT_GE(grains.size(), 3);
    // Loaded first so that the null check after the pick means something: choosing another grain
    // has to drop the texture of the old one.
    style.loadGrainTexture();
    ASSERT_NE(style.grainImage.get(), nullptr);
    style.imageListItemChosen(style.grainList->imageList, 2);
    EXPECT_EQ(style.grainFileName, grains[2]);
    EXPECT_EQ(style.grainImage.get(), nullptr);
    EXPECT_EQ(owner.snapshots, 1);
    // Another list's pick is not this row's.
    GenericImageList other(false, false, "0, 0, 10, 10");
    // Index 0 differs from the current pick, so a style that did not compare the sending list
    // would change the grain name and record a second change.
    style.imageListItemChosen(&other, 0);
    EXPECT_EQ(style.grainFileName, grains[2]);
    EXPECT_EQ(owner.snapshots, 1);
    style.releaseControls();
    style.ownerCallback = nullptr;
}

TEST(BlackWhiteStyles, SpotlightToolPanel)
{
    SharedSpotlights clean;
    ToolSwitch tools;
    Owner owner(800, 600);
    BlackWhite style;
    style.ownerCallback = &owner;
    style.releaseRenderCaches(&owner.image, false);
    // This state is shared by the whole family and outlives a single style, so an earlier test may
    // have left it either way. The panel reads it to decide whether the tool starts active.
    BlackWhiteSpotlights::family().toolWasActive = true;
    style.buildControls();
    // The caller owns the panel, while the style keeps pointers to the tool and buttons inside it.
    std::unique_ptr<juce::Component> panel(style.buildToolPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWidth(), 370);
    EXPECT_EQ(panel->getHeight(), 28);

    struct Child
    {
        const char* name;
        juce::Rectangle<int> bounds;
        const char* text;
    };
    const Child children[] = {
        { "Spotlight", { 0, 2, 62, 23 }, "Spotlight:" },
        { "ellipseTool", { 43, 0, 60, 27 }, "Show or hide the spotlight(s) placed on the image." },
        { "Add Spotlight", { 98, 2, 90, 23 }, "Add Spotlight:" },
        { "addEllipseTool", { 170, 0, 50, 27 },
          "Add a spotlight to the image - use multiple ones for a creative look. Resize the spotlight using anchor "
          "points on ellipses place on top of the image." },
        { "Delete Spotlight", { 221, 2, 99, 23 }, "Delete Spotlight:" },
        { "removeEllipseTool", { 304, 0, 50, 27 }, "Delete spotlight(s) placed on the image." },
    };
    ASSERT_EQ(panel->getNumChildComponents(), 6);
    for (int i = 0; i < 6; ++i)
    {
        auto* child = panel->getChildComponent(i);
        EXPECT_EQ(child->getName(), children[i].name);
        EXPECT_EQ(child->getBounds(), children[i].bounds) << children[i].name;
        auto* label = dynamic_cast<juce::Label*>(child);
        // A juce::Label is a tooltip client too, so the label is tested first below; otherwise its
        // tooltip would be compared in place of its text.
        auto* tip = dynamic_cast<juce::SettableTooltipClient*>(child);
        ASSERT_TRUE(label != nullptr || tip != nullptr) << children[i].name;
        EXPECT_EQ(label != nullptr ? label->getText() : tip->getTooltip(), children[i].text);
    }
    ASSERT_NE(style.spotlightTool, nullptr);
    EXPECT_EQ(style.getDefaultTool(), style.spotlightTool.getComponent());
    EXPECT_EQ(tools.active, style.spotlightTool.getComponent()) << "on by default";
    EXPECT_EQ(style.spotlightTool->maxEllipses, 4);
    EXPECT_TRUE(style.addSpotlightButton->isEnabled());
    EXPECT_TRUE(style.deleteSpotlightButton->isEnabled());

    // Adding selects only the new spotlight, up to four.
    for (int i = 0; i < 5; ++i)
        style.buttonClicked(style.addSpotlightButton);
    const auto& list = *style.getSpotlights();
    // One spotlight was there already, so of the five presses three add one and two are refused.
    // The three recorded changes below confirm that a refused press records nothing.
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].tag, i == 3 ? 1 : 0);
    EXPECT_EQ(list[3].center.x, 400.0f);
    EXPECT_FALSE(style.addSpotlightButton->isEnabled());
    EXPECT_EQ(owner.snapshots, 3) << "each added spotlight is one undo step";

    // Deleting goes down to an empty list; nothing is saved then.
    for (int i = 0; i < 4; ++i)
    {
        // Deleting works on the selection, so the front spotlight is selected before each press.
        style.getSpotlights()->front().tag = 1;
        style.buttonClicked(style.deleteSpotlightButton);
    }
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(style.addSpotlightButton->isEnabled());
    EXPECT_FALSE(style.deleteSpotlightButton->isEnabled());
    SxPropertySet set;
    style.saveParameters(set, nullptr);
    EXPECT_FALSE(set.containsKey("numberEllipses"));

    // The tool's state survives the controls.
    tools.setActiveTool(nullptr);
    style.releaseControls();
    EXPECT_FALSE(BlackWhiteSpotlights::family().toolWasActive);
    EXPECT_EQ(style.spotlightTool, nullptr);
    EXPECT_EQ(style.addSpotlightButton, nullptr);
    // The panel belongs to the test and survives the release. The deleted tool leaves its parent
    // by itself, which takes the six children to five.
    EXPECT_EQ(panel->getNumChildComponents(), 5) << "the tool is deleted";
    panel.reset(style.buildToolPanel());
    // The stored state was off, so the rebuilt tool does not activate itself; the click below
    // turns it on again.
    EXPECT_EQ(tools.active, nullptr);
    style.spotlightTool->buttonClicked(style.spotlightTool);
    EXPECT_EQ(tools.active, style.spotlightTool.getComponent());
    style.releaseControls();
    EXPECT_TRUE(BlackWhiteSpotlights::family().toolWasActive);
    // The release stores the active state first and then deactivates the tool, so no deleted tool
    // stays active.
    EXPECT_EQ(tools.active, nullptr);
    style.ownerCallback = nullptr;
}

// A render copies the list under the spotlight lock; the tool reports its
// changes without holding it.
TEST(BlackWhiteStyles, SpotlightListIsReadUnderTheLock)
{
    SharedSpotlights clean;
    struct Probe : BlackWhite
    {
        std::vector<EllipseMask>* getSpotlights() override
        {
            bool free = false;
            // The lock is tried from another thread because a juce::CriticalSection is re-entrant:
            // the thread that holds it could enter again, and the lock would look free.
            std::thread other([&] {
                if (getEllipsesLock()->tryEnter())
                {
                    free = true;
                    getEllipsesLock()->exit();
                }
            });
            // Joined before the flag is read, so the result is settled and needs no
            // synchronisation of its own.
            other.join();
            (free ? unlockedReads : lockedReads)++;
            return BlackWhite::getSpotlights();
        }
        void ellipsesChanged() override
        {
            std::thread other([&] {
                reportedUnlocked = getEllipsesLock()->tryEnter();
                if (reportedUnlocked)
                    getEllipsesLock()->exit();
            });
            other.join();
        }
        int lockedReads = 0, unlockedReads = 0;
        bool reportedUnlocked = false;
    };
    Probe probe;
    *probe.getSharedSpotlights() = { spotlight(20.0f, 20.0f, 10.0f, 10.0f, 0.0, true) };
    // Counting starts after the set-up, so just the reads made by applySpotlights are judged.
    probe.lockedReads = probe.unlockedReads = 0;
    probe.applySpotlights(nullptr);
    // Exactly one read, under the lock. A second read could see a list that the tool had changed
    // in between.
    EXPECT_EQ(probe.lockedReads, 1);
    EXPECT_EQ(probe.unlockedReads, 0);

    SxEllipseTool tool("ellipseTool", {}, {}, {});
    tool.callback = &probe;
    tool.addEllipse(spotlight(5.0f, 5.0f, 3.0f, 3.0f));
    // The flag starts as false, so this also fails when the tool does not report the added ellipse
    // at all.
    EXPECT_TRUE(probe.reportedUnlocked);
}
