// The sketch style's model: random settings in their draw order, saved keys,
// loads and old positional presets, which changes drop the outline, the
// controls of its page, and its resource groups and factory presets.

#include "StyleTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/sketch/PictraSketch.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelDualImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
using styletest::findByName;
using styletest::loadTestPhoto;
using styletest::renderAt;

// Packs alpha into the lowest byte, then red, green and blue upwards, which is the layout of the
// style's colour fields: argb(255, 30, 20, 10) is 0x0A141EFF. Nothing is masked, so an argument
// above 255 would spill into the next channel.
uint32_t argb(int a, int r, int g, int b)
{
    return (uint32_t) a | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
}

// An index outside the group gives an empty string, as juce::StringArray does, so a group that is
// too short shows up as a failed comparison and not as a crash.
juce::String entry(const char* group, int index)
{
    return resourceEntryNames(group, false)[index];
}

// The range is half open: 0.25 lies within (0.25, 0.9) and 0.9 does not. Returning an
// AssertionResult instead of a bool makes a failed ASSERT_TRUE print the value and its bounds.
testing::AssertionResult within(float v, float lo, float hi)
{
    if (v >= lo && v < hi)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << v << " outside [" << lo << ", " << hi << ")";
}

// These four undo argb. Blue needs no mask, because shifting a 32-bit value down by 24 leaves only
// its top byte. The int results compare with plain literals without mixing signs.
int red(uint32_t c) { return (int) ((c >> 8) & 255); }
int green(uint32_t c) { return (int) ((c >> 16) & 255); }
int blue(uint32_t c) { return (int) (c >> 24); }
int alpha(uint32_t c) { return (int) (c & 255); }

TEST(SketchStyle, RegisteredWithItsNamesAndDefaults)
{
    // The unique_ptr owns the new style and the cast pointer only borrows it. A null from the
    // factory stays null through dynamic_cast, so the assertion below covers both an unregistered
    // name and a wrong type.
    std::unique_ptr<Layer> layer(EffectStyleFactory::create("PictraSketch"));
    auto* sketch = dynamic_cast<PictraSketch*>(layer.get());
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(sketch->getClassName(), "PictraSketch");
    EXPECT_EQ(sketch->getStyleName(), "Sketch");
    EXPECT_EQ(sketch->getStyleLongName(), "Sketch");
    EXPECT_TRUE(sketch->usesScrollingTabPages());
    EXPECT_EQ(sketch->getMainTabCount(), 0);
    EXPECT_EQ(sketch->buildToolPanel(), nullptr);
    // The caller owns what newInstance returns. It comes back as a plain Layer, so the cast is
    // what shows that the copy has the sketch's own type.
    std::unique_ptr<Layer> other(sketch->newInstance());
    EXPECT_NE(dynamic_cast<PictraSketch*>(other.get()), nullptr);
}

TEST(SketchStyle, RandomSettingsStayInTheirRangesAndTables)
{
    const juce::StringArray papers = resourceEntryNames(PictraSketch::papersGroup, false);
    const juce::StringArray strokes = resourceEntryNames(PictraSketch::strokesGroup, false);
    const juce::StringArray edges = resourceEntryNames(PictraSketch::edgesGroup, false);
    // The allowed choices are written as positions counted from 1 in the archive's list, hence the
    // "number - 1": 7 stands for papers[6]. An entry added ahead of them in the archive would
    // shift what each number means here.
    std::set<juce::String> paperChoices, strokeChoices;
    for (int number : { 7, 9, 13, 14, 16, 18, 19, 20, 22, 23, 24, 26, 27, 28, 29, 30, 31 })
        paperChoices.insert(papers[number - 1]);
    for (int number : { 3, 5, 6, 14, 15, 16 })
        strokeChoices.insert(strokes[number - 1]);

    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    PictraSketch sketch;
    std::set<juce::String> papersSeen, strokesSeen, edgesSeen;
    std::set<int> styles;
    for (int i = 0; i < 300; ++i)
    {
        // Passes 0, 100 and 200 fill the caches and textures first, so that the null checks after
        // randomizing have something to prove. The other passes repeat the range checks without
        // the cost of a render.
        if (i % 100 == 0)
        {
            // The unnamed SxRef takes over the returned image and lets it go at the end of the
            // statement. Only the caches the render leaves in the sketch matter here.
            SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.3f, false));
            sketch.loadTextures();
        }
        // Start values that the checks below would reject: 200 is above the pencil's limit of 75,
        // and 0 is below the tint's lower bound of 141. A channel that randomizing left alone
        // would therefore fail. The odd alpha of 90 shows that the pencil's alpha is carried over.
        sketch.sepiaColor = argb(90, 200, 200, 200);
        sketch.canvasColor = argb(255, 0, 0, 0);
        sketch.randomizeParameters();
        // Every cache and texture is dropped.
        ASSERT_TRUE(sketch.outlineCache == nullptr && sketch.realismImage == nullptr && sketch.edgeTexture == nullptr
                    && sketch.paperTexture == nullptr);
        ASSERT_TRUE(paperChoices.count(sketch.paperFileName)) << sketch.paperFileName;
        ASSERT_TRUE(strokeChoices.count(sketch.strokeFileName)) << sketch.strokeFileName;
        ASSERT_TRUE(edges.contains(sketch.edgeFileName)) << sketch.edgeFileName;
        papersSeen.insert(sketch.paperFileName);
        strokesSeen.insert(sketch.strokeFileName);
        edgesSeen.insert(sketch.edgeFileName);
        styles.insert(sketch.brushStyle);
        ASSERT_TRUE(within(sketch.mOutline, 0.25f, 0.9f));
        ASSERT_TRUE(within(sketch.mOutlineDetail, 0.25f, 0.75f));
        ASSERT_TRUE(within(sketch.mOutlineStrength, 0.5f, 0.85f));
        ASSERT_TRUE(within(sketch.contrast, 0.25f, 1.0f));
        ASSERT_TRUE(within(sketch.mShadeVariation, 0.25f, 0.75f));
        ASSERT_TRUE(within(sketch.mShadows, 0.125f, 0.675f));
        ASSERT_TRUE(within(sketch.canvasColorStrength, 0.35f, 0.9f));
        ASSERT_TRUE(within(sketch.sepiaStrength, 0.4f, 1.0f));
        // The tint: a light colour (155 .. 254) mixed 45 .. 90 % towards 140, alpha towards 255.
        for (int channel : { red(sketch.canvasColor), green(sketch.canvasColor), blue(sketch.canvasColor) })
            ASSERT_TRUE(channel >= 141 && channel <= 203) << channel;
        // The channel bounds above are the ends of the mix: 155 moved 90 % towards 140 gives
        // 141.5, and 254 moved 45 % towards it gives 202.7. Alpha may end one step below 255, so
        // it is not compared for equality.
        ASSERT_GE(alpha(sketch.canvasColor), 254);
        // The pencil: R, G, B below 75, alpha kept.
        ASSERT_EQ(alpha(sketch.sepiaColor), 90);
        for (int channel : { red(sketch.sepiaColor), green(sketch.sepiaColor), blue(sketch.sepiaColor) })
            ASSERT_LT(channel, 75);
    }
    // With 300 even draws, missing one of 17 papers or 6 patterns is very unlikely, yet the paper
    // count still leaves room for three unseen names. The edge count includes "0a-none", so at
    // least three real edges must have turned up.
    EXPECT_GE(papersSeen.size(), 14u);
    EXPECT_EQ(strokesSeen.size(), 6u);
    EXPECT_TRUE(edgesSeen.count("0a-none") && edgesSeen.size() >= 4) << "an edge about half the time";
    EXPECT_EQ(styles, (std::set<int> { 0, 1 }));

    // Reset sets the table's names before randomizing; alpha of both colours is 255.
    sketch.resetParameters();
    // The last pass left the pencil's alpha at 90 and randomizing keeps it, so 255 can only have
    // been written by the reset itself.
    EXPECT_EQ(alpha(sketch.sepiaColor), 255);
    EXPECT_GE(alpha(sketch.canvasColor), 254);
}

TEST(SketchStyle, SavesItsKeysInOrderAndLoadsThemBack)
{
    // The constructor draws random settings, so each saved field is set by hand to make the saved
    // text predictable.
    PictraSketch sketch;
    sketch.edgeFileName = "Pictora-03";
    sketch.paperFileName = "sketch12";
    sketch.strokeFileName = "Hatch_Fine";
    sketch.mOutline = 0.61f;
    sketch.mOutlineDetail = 0.33f;
    sketch.mOutlineStrength = 0.72f;
    sketch.contrast = 0.5f;
    sketch.mShadeVariation = 0.47f;
    sketch.mShadows = 0.29f;
    sketch.brushStyle = 1;
    // The four channels all differ, so a swapped pair would show: green is the 34 that is looked
    // up in the saved set below.
    sketch.sepiaColor = argb(250, 12, 34, 56);
    sketch.sepiaStrength = 0.66f;
    sketch.canvasColor = argb(255, 201, 180, 150);
    sketch.canvasColorStrength = 0.44f;
    SxPropertySet set;
    sketch.saveParameters(set, nullptr);

    const juce::StringArray keys = set.getAllProperties().getAllKeys();
    const juce::StringArray own { "edgeFileName",     "paperFileName",     "strokeFileName",      "mOutline",
                                  "mOutlineDetail",   "mOutlineStrength",  "contrast",            "mShadeVariation",
                                  "mShadows",         "brushStyle",        "sepiaColor.red",      "sepiaColor.green",
                                  "sepiaColor.blue",  "sepiaColor.alpha",  "sepiaStrength",       "canvasColor.red",
                                  "canvasColor.green", "canvasColor.blue", "canvasColor.alpha",   "canvasColorStrength" };
    // Besides asking for the five base keys, this keeps the index arithmetic below from going
    // negative. The style has 20 keys of its own, so with 27 keys in all its first one would be
    // expected at index 7.
    ASSERT_GE(keys.size(), own.size() + 5);
    // The base keys come first, then the style's in the table's order.
    for (const char* base : { "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode" })
        EXPECT_LT(keys.indexOf(base), keys.indexOf("edgeFileName")) << base;
    for (int i = 0; i < own.size(); ++i)
        EXPECT_EQ(keys[keys.size() - own.size() + i], own[i]);
    EXPECT_EQ(set.getValue("sepiaColor.green", {}), "34");
    EXPECT_EQ(set.getValue("brushStyle", {}), "1");

    // The round trip is judged on text: save, load into a second sketch, save again, compare the
    // two sets. Floats that lose digits when written do not disturb it, since both sides are the
    // written form. The colours are whole channel values, so their fields are compared directly as
    // well.
    PictraSketch loaded;
    loaded.loadParameters(set, nullptr);
    SxPropertySet again;
    loaded.saveParameters(again, nullptr);
    EXPECT_EQ(again.getAllProperties(), set.getAllProperties());
    EXPECT_EQ(loaded.sepiaColor, sketch.sepiaColor);
    EXPECT_EQ(loaded.canvasColor, sketch.canvasColor);

    // Empty names are not written.
    sketch.strokeFileName = {};
    // A new set is needed, because the earlier one still holds the key from the first save. A
    // missing key matters on loading: the next test shows that it becomes the first entry of the
    // group.
    SxPropertySet withoutStroke;
    sketch.saveParameters(withoutStroke, nullptr);
    EXPECT_FALSE(withoutStroke.containsKey("strokeFileName"));
}

TEST(SketchStyle, LoadsReduceNamesAndFillMissingOnes)
{
    // One row holds the three names as stored and the three as they should read after loading. A
    // null edge means that none of the three keys is written, so the stored names of a row must be
    // null together.
    struct Case
    {
        const char *edge, *paper, *stroke;
        const char *expectEdge, *expectPaper, *expectStroke;
    };
    // These strings have to stay named locals: the table below keeps the raw pointers from
    // toRawUTF8, which would dangle if they came from temporaries.
    const juce::String firstEdge = entry(PictraSketch::edgesGroup, 0), firstPaper = entry(PictraSketch::papersGroup, 0),
                       firstStroke = entry(PictraSketch::strokesGroup, 0);
    // In order: file extensions are cut off whatever their case, "a-none" turns into the first
    // entry of each group, absent keys do the same, and names that need no change pass through.
    // "0a-none" is a real edge entry and must not be mistaken for "a-none".
    const Case cases[] = {
        { "Pictora-02.jpg", "sketch07.PNG", "Stipple.JPG", "Pictora-02", "sketch07", "Stipple" },
        { "a-none", "a-none", "a-none", firstEdge.toRawUTF8(), firstPaper.toRawUTF8(), firstStroke.toRawUTF8() },
        { nullptr, nullptr, nullptr, firstEdge.toRawUTF8(), firstPaper.toRawUTF8(), firstStroke.toRawUTF8() },
        { "0a-none", "sketch31", "Shade_broad5", "0a-none", "sketch31", "Shade_broad5" },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        if (c.edge != nullptr)
        {
            set.setString("edgeFileName", c.edge);
            set.setString("paperFileName", c.paper);
            set.setString("strokeFileName", c.stroke);
        }
        // A new sketch for each row starts from random settings, so the zeros expected for absent
        // numbers show that a load overwrites fields whose keys are missing instead of leaving
        // them as they were.
        PictraSketch sketch;
        sketch.loadParameters(set, nullptr);
        EXPECT_EQ(sketch.edgeFileName, c.expectEdge);
        EXPECT_EQ(sketch.paperFileName, c.expectPaper);
        EXPECT_EQ(sketch.strokeFileName, c.expectStroke);
        if (c.edge == nullptr)
        {
            // Missing numbers load as 0.
            EXPECT_EQ(sketch.mOutline, 0.0f);
            EXPECT_EQ(sketch.mShadows, 0.0f);
            EXPECT_EQ(sketch.brushStyle, 0);
            EXPECT_EQ(sketch.sepiaColor, 0u);
        }
    }
    // The expected names above are read from the archive and would follow a change in its order
    // without complaint. These two literals pin which entries the fallback really lands on.
    EXPECT_EQ(firstStroke, "Cross_Large");
    EXPECT_EQ(firstEdge, "0a-none");

    // A name the archive does not hold loads the group's first entry; the name stays.
    PictraSketch sketch;
    sketch.paperFileName = "no such paper";
    sketch.edgeFileName = "no such edge";
    sketch.loadTextures();
    ASSERT_NE(sketch.paperTexture, nullptr);
    ASSERT_NE(sketch.edgeTexture, nullptr);
    // A texture that is not null would not tell which entry was loaded, so the paper is compared
    // byte for byte with the group's first entry, loaded here on its own.
    SxRef<SxImageRgbaBytes> first(loadResourceRgbaImage(PictraSketch::papersGroup, firstPaper));
    EXPECT_TRUE(styletest::sameBytes(*sketch.paperTexture, *first));
    EXPECT_EQ(sketch.paperFileName, "no such paper");
}

TEST(SketchStyle, OldPositionalPresetsOfNineteenToTwentyOneValues)
{
    // The values are read by position: six sliders, the style, the pencil's red, green, blue and
    // alpha with its strength, then one value that none of the checked fields receives ("0.123"),
    // the tint's four channels with their strength, and the paper. The extra value has to stay in
    // the list, or everything behind it would move up by one.
    juce::StringArray values { "0.6", "0.4", "0.8", "0.3", "0.55", "0.7", "1", "30", "20", "10", "255", "0.9",
                               "0.123", "240", "230", "200", "255", "0.45", "sketch09.jpg" };
    ASSERT_EQ(values.size(), 19);
    PictraSketch sketch;
    // Both names are set beforehand so that a 19-value load that wrote to them, even with an empty
    // string, would be noticed.
    sketch.edgeFileName = "Pictora-05";
    sketch.strokeFileName = "Stipple";
    sketch.loadLegacyParameters(values);
    EXPECT_EQ(sketch.mOutline, 0.6f);
    EXPECT_EQ(sketch.mOutlineDetail, 0.4f);
    EXPECT_EQ(sketch.mOutlineStrength, 0.8f);
    EXPECT_EQ(sketch.contrast, 0.3f);
    EXPECT_EQ(sketch.mShadeVariation, 0.55f);
    EXPECT_EQ(sketch.mShadows, 0.7f);
    EXPECT_EQ(sketch.brushStyle, 1);
    EXPECT_EQ(sketch.sepiaColor, argb(255, 30, 20, 10));
    EXPECT_EQ(sketch.sepiaStrength, 0.9f);
    EXPECT_EQ(sketch.canvasColor, argb(255, 240, 230, 200));
    EXPECT_EQ(sketch.canvasColorStrength, 0.45f);
    EXPECT_EQ(sketch.paperFileName, "sketch09");
    // Nineteen values set no edge and no shade pattern.
    EXPECT_EQ(sketch.edgeFileName, "Pictora-05");
    EXPECT_EQ(sketch.strokeFileName, "Stipple");

    // The twentieth value is the edge, and its extension is dropped as in keyed loads. The same
    // array grows from load to load, so the earlier values stay in place.
    values.add("Pictora-08.png");
    sketch.loadLegacyParameters(values);
    EXPECT_EQ(sketch.edgeFileName, "Pictora-08");
    EXPECT_EQ(sketch.strokeFileName, "Stipple");

    // The twenty-first value is the shade pattern, and "a-none" is replaced by the group's first
    // entry here too.
    values.add("a-none");
    sketch.loadLegacyParameters(values);
    EXPECT_EQ(sketch.strokeFileName, entry(PictraSketch::strokesGroup, 0));
}

// Follows two caches through control changes, loads and the release calls. The outline depends on
// the outline settings and the style, the loose image on fewer of them, so each step checks which
// of the two survives.
TEST(SketchStyle, WhatDropsTheOutlineAndTheLooseImage)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    photo->resize(226, 150, 1);
    PictraSketch sketch;
    // The loose style is the one that paints realismImage, so both caches exist after the first
    // render.
    sketch.brushStyle = 1;
    // Values that survive the six digits of a saved number.
    sketch.mOutline = 0.5f;
    sketch.mOutlineDetail = 0.25f;
    SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.5f, false));
    ASSERT_NE(sketch.outlineCache, nullptr);
    ASSERT_NE(sketch.realismImage, nullptr);
    // Kept as identities only: they are compared with the current pointers later to tell a reused
    // cache from one that was built anew.
    SxImageAlphaByte* const outline = sketch.outlineCache.get();
    SxImageRgbaBytes* const realism = sketch.realismImage.get();

    sketch.buildControls();
    // Reports a control as changed without moving it, so the fields keep their values. Whether a
    // cache is dropped therefore depends on which control reports, not on a difference in value.
    // The controls must have been built, since the lookup goes through the first tab.
    const auto change = [&sketch](const char* name)
    {
        auto* control = findByName(*sketch.getMainTabs()[0], name);
        EXPECT_NE(control, nullptr) << name;
        sketch.controlChanged(control);
    };
    // Moving "Outline Strength" (and the shading and colour rows) renders without a new outline.
    for (const char* kept : { "outlineStrengthSlider", "shadeVariationSlider", "hueShiftSlider", "sepiaStrengthSlider",
                              "canvasStrengthColorImageList" })
    {
        change(kept);
        EXPECT_EQ(sketch.outlineCache.get(), outline) << kept;
    }
    // Keeping the pointer on a change is only half of it: this render must also work from the kept
    // outline and not replace it.
    SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.5f, false));
    EXPECT_EQ(sketch.outlineCache.get(), outline);
    for (const char* dropping : { "brushSizeSlider", "depthSlider", "brushStyleSegmentControl" })
    {
        // Each pass needs a new outline, because the pass before has just dropped it. Without this
        // render the later checks would pass on a pointer that was null already.
        SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.5f, false));
        ASSERT_NE(sketch.outlineCache, nullptr);
        change(dropping);
        EXPECT_EQ(sketch.outlineCache, nullptr) << dropping;
    }
    // The style switch keeps the loose image.
    EXPECT_EQ(sketch.realismImage.get(), realism);
    sketch.releaseControls();

    // Loads drop the outline when the outline settings change, and (both
    // caches) when the style changes.
    const auto loadChanging = [&](const char* key, double value)
    {
        // Renders first so that both caches are full, then saves the present settings, overrides
        // one key and loads the result. With a null key the loaded settings equal the current
        // ones. A changed value stays in the sketch and is part of the next call's save, so each
        // call differs from the state before it in one key only.
        SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.5f, false));
        SxPropertySet set;
        sketch.saveParameters(set, nullptr);
        if (key != nullptr)
            set.setValue(key, value);
        sketch.loadParameters(set, nullptr);
    };
    loadChanging(nullptr, 0.0);
    EXPECT_NE(sketch.outlineCache, nullptr);
    EXPECT_NE(sketch.realismImage, nullptr);
    // 0.9 lies above the range that randomizing draws the strength from (0.5 to 0.85), so this is
    // a real change, and the outline is still kept.
    loadChanging("mOutlineStrength", 0.9);
    EXPECT_NE(sketch.outlineCache, nullptr);
    loadChanging("mOutline", 0.11);
    EXPECT_EQ(sketch.outlineCache, nullptr);
    EXPECT_NE(sketch.realismImage, nullptr);
    loadChanging("mOutlineDetail", 0.12);
    EXPECT_EQ(sketch.outlineCache, nullptr);
    loadChanging("brushStyle", 0);
    EXPECT_EQ(sketch.outlineCache, nullptr);
    EXPECT_EQ(sketch.realismImage, nullptr);

    // The cache operations.
    sketch.brushStyle = 1;
    // The load above left the style at 0, so the field was set back to 1 by hand to have a loose
    // image to release again.
    SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.5f, false));
    sketch.releaseRenderCaches(nullptr, false);
    EXPECT_TRUE(sketch.outlineCache == nullptr && sketch.realismImage == nullptr);
    EXPECT_NE(sketch.outputImage, nullptr) << "the base's release is not called";
    SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.5f, false));
    // The tensor fields have a longer life than the two caches. The change of source image below
    // empties them as well, since they are computed from the image.
    EXPECT_FALSE(sketch.sketchTensorsTop.is_empty());
    sketch.sourceImageChanged();
    EXPECT_TRUE(sketch.outlineCache == nullptr && sketch.realismImage == nullptr);
    EXPECT_TRUE(sketch.sketchTensorsTop.is_empty() && sketch.sketchTensorsBottom.is_empty());
    SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.5f, false));
    // Ending a full-size render frees the loose image and the tensor fields but leaves the
    // outline. Beginning one drops the outline too, so an outline kept from a preview cannot end
    // up in the full-size picture.
    sketch.endFullResolution(nullptr, nullptr);
    EXPECT_NE(sketch.outlineCache, nullptr);
    EXPECT_EQ(sketch.realismImage, nullptr);
    EXPECT_TRUE(sketch.sketchTensorsTop.is_empty());
    sketch.beginFullResolution(nullptr, nullptr);
    EXPECT_EQ(sketch.outlineCache, nullptr);
}

TEST(SketchControls, AdjustPageHoldsNineRowsAndReportsPicks)
{
    PictraSketch sketch;
    // The names are set before the controls are built, because the selection of each list is
    // checked further down against exactly these three.
    sketch.paperFileName = "sketch05";
    sketch.strokeFileName = "Hatch_Broad";
    sketch.edgeFileName = "Pictora-04";
    sketch.buildControls();
    ASSERT_EQ(sketch.getMainTabs().size(), 1);
    auto* page = dynamic_cast<SxMainTabComponent*>(sketch.getMainTabs()[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTitle(), "Adjust");
    EXPECT_EQ(page->getTabButton()->getWidth(), 24);

    auto* style = dynamic_cast<SxLabelSegmentController*>(findByName(*page, "brushStyleSegmentControl"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->getHeight(), 53);
    EXPECT_EQ(style->getTitleLabel()->getText(), "Sketch Style");
    EXPECT_EQ(style->getSegmentController()->getSegmentNames(), juce::StringArray({ "Accurate", "Loose" }));
    EXPECT_EQ(style->getSegmentController()->getSegmentButton(0)->getTooltip(), "More accurate pencil detail.");
    EXPECT_EQ(style->getSegmentController()->getSegmentButton(1)->getTooltip(),
              "Looser outlines with more shaded areas.");
    EXPECT_EQ(style->getSegmentController()->sharedTooltip, "Style of sketch.");

    // Ties a slider to the address of the field it should write, so one loop can check the texts
    // and the binding of all five.
    struct Row
    {
        const char *name, *label, *tooltip;
        float* value;
    };
    const Row rows[] = {
        { "brushSizeSlider", "Pencil Outline", "Use this to outline more edges in the photo.", &sketch.mOutline },
        { "depthSlider", "Outline Accuracy", "Move right to pencil in more detail in the image.", &sketch.mOutlineDetail },
        { "outlineStrengthSlider", "Outline Strength",
          "Move right to darken outline. Move left for a light and delicate one.", &sketch.mOutlineStrength },
        { "shadeVariationSlider", "Shade Variation", "Move slider to shift shading to other shadow areas.",
          &sketch.mShadeVariation },
        { "hueShiftSlider", "Shadow Strength", "Move slider to lighten or darken shadow areas.", &sketch.mShadows },
    };
    for (const auto& row : rows)
    {
        auto* slider = dynamic_cast<SxLabelSlider*>(findByName(*page, row.name));
        ASSERT_NE(slider, nullptr) << row.name;
        EXPECT_EQ(slider->label->getText(), row.label);
        EXPECT_EQ(slider->slider->getTooltip(), row.tooltip);
        // Bound directly: a move writes the field. (The random field may sit
        // on 0.37 already, where a move to it would report nothing.)
        slider->slider->setValue(0.9, juce::dontSendNotification);
        // The synchronous notification runs the listeners before setValue returns, so the field
        // can be read on the next line without a message loop.
        slider->slider->setValue(0.37, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(*row.value, 0.37f) << row.name;
    }
    auto* pencil = dynamic_cast<SxColorChipSelectionSlider*>(findByName(*page, "sepiaStrengthSlider"));
    ASSERT_NE(pencil, nullptr);
    EXPECT_EQ(pencil->slider->getTooltip(), "Move right to increase shadow strength color.");
    EXPECT_EQ(pencil->colourPicker->getTooltip(), "Change the color of the pencil outline and shadow strength.");
    // The control holds the address of the sketch's own field, not a copy of the colour. The
    // sketch therefore has to outlive its controls.
    EXPECT_EQ(pencil->colourPointer, &sketch.sepiaColor);

    ASSERT_NE(sketch.paperControl, nullptr);
    EXPECT_EQ(sketch.paperControl->getName(), "canvasStrengthColorImageList");
    EXPECT_EQ(sketch.paperControl->colourPointer, &sketch.canvasColor);
    // The list shows the thumbnails, while a pick is looked up by index in the full-size group.
    // This works only as long as both groups hold the same names in the same order, which the
    // resource test below checks.
    EXPECT_EQ(sketch.paperControl->imageList->getGroupName(), PictraSketch::paperThumbnailsGroup);
    EXPECT_EQ(sketch.paperControl->imageList->title, "Canvas");
    EXPECT_EQ(sketch.paperControl->slider->getTooltip(), "Change the paper color by tinting it.");
    EXPECT_EQ(sketch.paperControl->colourPicker->getTooltip(), "Select a tint color.");
    EXPECT_EQ(sketch.paperControl->imageList->getToggleButton()->getTooltip(), "Select a sketch paper.");

    // One row carries two lists: the first picks the shade pattern and the second the edge,
    // although the row is named after the edge alone.
    ASSERT_NE(sketch.shadeEdgeControl, nullptr);
    EXPECT_EQ(sketch.shadeEdgeControl->getName(), "edgeImageList");
    EXPECT_EQ(sketch.shadeEdgeControl->imageList->getGroupName(), PictraSketch::strokeThumbnailsGroup);
    EXPECT_EQ(sketch.shadeEdgeControl->imageList->title, "Shade Pattern");
    EXPECT_EQ(sketch.shadeEdgeControl->secondImageList->getGroupName(), PictraSketch::edgeThumbnailsGroup);
    EXPECT_EQ(sketch.shadeEdgeControl->secondImageList->title, "Edge Style");
    EXPECT_EQ(sketch.shadeEdgeControl->imageList->getToggleButton()->getTooltip(), "Change the shade pattern.");
    EXPECT_EQ(sketch.shadeEdgeControl->secondImageList->getToggleButton()->getTooltip(), "Add an edge.");
    // Nine rows, in the table's order.
    const char* const order[9] = { "brushStyleSegmentControl", "brushSizeSlider", "depthSlider",
                                   "outlineStrengthSlider", "shadeVariationSlider", "hueShiftSlider",
                                   "sepiaStrengthSlider", "canvasStrengthColorImageList", "edgeImageList" };
    // Asserted, not just expected, because the loop below asks for controls 0 to 8 by index.
    ASSERT_EQ(page->getController()->getNumControls(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(page->getController()->getControl(i)->getName(), order[i]);

    // The lists show the current names.
    const juce::StringArray papers = resourceEntryNames(PictraSketch::papersGroup, false);
    const juce::StringArray strokes = resourceEntryNames(PictraSketch::strokesGroup, false);
    const juce::StringArray edges = resourceEntryNames(PictraSketch::edgesGroup, false);
    EXPECT_EQ(sketch.paperControl->imageList->getSelectedIndex(), papers.indexOf("sketch05"));
    EXPECT_EQ(sketch.shadeEdgeControl->imageList->getSelectedIndex(), strokes.indexOf("Hatch_Broad"));
    EXPECT_EQ(sketch.shadeEdgeControl->secondImageList->getSelectedIndex(), edges.indexOf("Pictora-04"));

    // Picks set the names by index and drop the loaded textures.
    sketch.loadTextures();
    ASSERT_TRUE(sketch.paperTexture != nullptr && sketch.edgeTexture != nullptr);
    // All three lists report to this one method, which tells them apart by the pointer it is
    // given. Picking a paper clears the paper texture, and the edge pick below does the same for
    // the edge, so the next load fetches the new entry.
    sketch.imageListItemChosen(sketch.paperControl->imageList, 20);
    EXPECT_EQ(sketch.paperFileName, papers[20]);
    EXPECT_EQ(sketch.paperTexture, nullptr);
    sketch.imageListItemChosen(sketch.shadeEdgeControl->secondImageList, 0);
    EXPECT_EQ(sketch.edgeFileName, "0a-none");
    EXPECT_EQ(sketch.edgeTexture, nullptr);
    sketch.imageListItemChosen(sketch.shadeEdgeControl->imageList, 13);
    EXPECT_EQ(sketch.strokeFileName, "Shade_broad5");
    // An index equal to the number of patterns is one past the last, and the pick is ignored: the
    // name chosen just before stays.
    sketch.imageListItemChosen(sketch.shadeEdgeControl->imageList, strokes.size());
    EXPECT_EQ(sketch.strokeFileName, "Shade_broad5");

    // A load selects the loaded names.
    SxPropertySet set;
    // The controls are still open during this load, so the list has to follow the new name by
    // itself. Only the paper's name is changed in the saved set.
    sketch.saveParameters(set, nullptr);
    set.setString("paperFileName", "sketch02");
    sketch.loadParameters(set, nullptr);
    EXPECT_EQ(sketch.paperControl->imageList->getSelectedIndex(), papers.indexOf("sketch02"));

    // The rows need their bounds before the page is drawn into the snapshot.
    page->layoutControls();
    EXPECT_TRUE(styletest::saveSnapshot(*page, 640, "sketch-adjust.png"));
    sketch.releaseControls();
    EXPECT_TRUE(sketch.paperControl == nullptr && sketch.shadeEdgeControl == nullptr);
}

// Grey spread of a decoded entry: real material is never flat.
float spreadOf(const SxImageAlphaByte& mask)
{
    // Standard deviation in one pass, as the root of the mean square minus the squared mean. Bytes
    // 0 and 255 give 32512.5 - 16256.25 = 16256.25 and so 127.5, while a flat mask gives 0.
    double sum = 0.0, squares = 0.0;
    const size_t n = mask.byteCount();
    for (size_t i = 0; i < n; ++i)
    {
        sum += mask.data[i];
        squares += (double) mask.data[i] * mask.data[i];
    }
    const double mean = sum / (double) n;
    // For a nearly flat mask, rounding can push the difference slightly below zero. The clamp
    // keeps the square root from returning NaN.
    return (float) std::sqrt(std::max(0.0, squares / (double) n - mean * mean));
}

TEST(SketchResources, GroupsHoldRealMaterialAndMatchingThumbnails)
{
    // The colour flag marks the papers, whose entries vary little in grey: they need a spread
    // above 0.8, where patterns and edges need more than 8.
    struct Group
    {
        const char *group, *thumbnails;
        int atLeast;
        std::vector<const char*> names;
        bool colour;
    };
    const Group groups[] = {
        { PictraSketch::edgesGroup, PictraSketch::edgeThumbnailsGroup, 2, { "0a-none", "Pictora-01" }, false },
        { PictraSketch::papersGroup, PictraSketch::paperThumbnailsGroup, 31, { "sketch01" }, true },
        { PictraSketch::strokesGroup, PictraSketch::strokeThumbnailsGroup, 16, { "Cross_Small", "Shade_broad5" }, false },
    };
    for (const auto& g : groups)
    {
        const juce::StringArray names = resourceEntryNames(g.group, true);
        EXPECT_GE(names.size(), g.atLeast) << g.group;
        // The order counts as well as the names, since the lists show thumbnails but choose the
        // full-size entry by index.
        EXPECT_EQ(resourceEntryNames(g.thumbnails, true), names) << g.thumbnails;
        for (const char* name : g.names)
            EXPECT_TRUE(resourceEntryNames(g.group, false).contains(name)) << g.group << " " << name;
        for (const auto& name : names)
        {
            SxRef<SxImageAlphaByte> mask(loadResourceAlphaImage(g.group, name));
            SxRef<SxImageAlphaByte> thumb(loadResourceAlphaImage(g.thumbnails, name));
            ASSERT_TRUE(mask && thumb) << name;
            EXPECT_GE(mask->width, 500) << name;
            if (name.startsWith("0a-none"))
            {
                // The blank edge keeps everything.
                EXPECT_EQ(spreadOf(*mask), 0.0f);
                // A spread of zero would accept any flat grey. Together with a first byte of 255
                // it means that the whole mask is 255.
                EXPECT_EQ(mask->data[0], 255);
            }
            else
                EXPECT_GT(spreadOf(*mask), g.colour ? 0.8f : 8.0f) << name;
        }
    }
    // Index 0 is what a load falls back to when a name is absent, so these two entries decide how
    // such settings look: no edge, and the first paper.
    EXPECT_EQ(resourceEntryNames(PictraSketch::edgesGroup, false)[0], "0a-none");
    EXPECT_EQ(resourceEntryNames(PictraSketch::papersGroup, false)[0], "sketch01");

    SxRef<SxImageAlphaByte> hatch(loadResourceAlphaImage(PictraSketch::generalGroup, "cross-hatch"));
    SxRef<SxImageAlphaByte> grain(loadResourceAlphaImage(PictraSketch::generalGroup, "SketchPaper"));
    ASSERT_TRUE(hatch && grain);
    EXPECT_GT(spreadOf(*hatch), 20.0f);
    EXPECT_GE(grain->width, 64);
    EXPECT_GE(grain->height, 64);
    EXPECT_GT(spreadOf(*grain), 10.0f);
    // The grain tiles: its opposite edges join like neighbouring rows inside it.
    double seam = 0.0, inside = 0.0;
    // The first and last columns become neighbours when the grain repeats sideways, so their
    // summed difference is held against that of columns 1 and 2. If the inner sum is 640, the seam
    // must stay below 960.
    for (int y = 0; y < grain->height; ++y)
    {
        seam += std::abs(grain->getPixel(0, y) - grain->getPixel(grain->width - 1, y));
        inside += std::abs(grain->getPixel(1, y) - grain->getPixel(2, y));
    }
    EXPECT_LT(seam, inside * 1.5);
}

TEST(SketchFactoryPresets, TwentyFourNamedPresetsThatDiffer)
{
    // The tables have to be registered before they are asked for.
    registerFactoryPresetTables();
    const auto tables = FactoryPresets::getTables("PictraSketch");
    // Each of the 24 presets takes two entries: a .jpg at the even index 2i and its .pre at 2i +
    // 1.
    ASSERT_EQ(tables.count, 48);
    juce::StringArray expected;
    // Number 18 is left out, so from there on names run one ahead of their position: index 16 is
    // "17" and index 17 is "19". "Portrait" fills the last place, index 23.
    for (int i = 1; i <= 24; ++i)
        if (i != 18)
            expected.add(juce::String::formatted("%02d", i));
    expected.add("Portrait");
    std::set<std::string> bytes;
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_EQ(juce::String(tables.fileNames[2 * i]), expected[i] + ".jpg");
        EXPECT_EQ(juce::String(tables.fileNames[2 * i + 1]), expected[i] + ".pre");
        // The strings are built with explicit sizes, so a zero byte in the data would not cut them
        // short. The set keeps one copy of equal contents, so 24 members mean that no two presets
        // are the same.
        bytes.insert(std::string((const char*) tables.fileData[2 * i + 1], (size_t) tables.fileSizes[2 * i + 1]));
    }
    EXPECT_EQ(bytes.size(), 24u);
}
}
