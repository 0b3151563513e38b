// The grunge styles' model: random settings, saved keys, old positional
// presets, controls and resource groups.

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/grunge/Bleach.h"
#include "effects/grunge/Grunge.h"
#include "effects/grunge/GrungeDistressed.h"
#include "effects/grunge/GrungeGritty.h"
#include "effects/grunge/GrungeWorn.h"
#include "effects/grunge/GrungeWornPop.h"
#include "effects/grunge/PopArtGrunge.h"
#include "layers/EffectStyleFactory.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/lists/GenericImageList.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace
{
// Checks the settings side of the seven grunge styles without rendering a picture. Styles are
// mostly made by class name through the factory, then randomized, reset, saved, loaded from keys
// or from old positional token arrays, and their fields are compared with ranges, tables or exact
// values. Other tests build the control page, pick thumbnails and look into the resource groups
// the texture names refer to. Pickers exist only between buildControls and releaseControls, so
// tests that use them call the two around their checks. Colours are read and packed with alpha in
// the lowest byte.
int red(uint32_t c) { return (int) ((c >> 8) & 0xFF); }
int green(uint32_t c) { return (int) ((c >> 16) & 0xFF); }
int blue(uint32_t c) { return (int) (c >> 24); }
int alpha(uint32_t c) { return (int) (c & 0xFF); }

// Inverse of the four readers above: opaque black is 0x000000FF. Values are not masked, so each
// must lie in 0..255 or it spills into the next channel. The cast before the shift keeps a blue of
// 128 or more out of the sign bit.
uint32_t argb(int a, int r, int g, int b)
{
    return (uint32_t) a | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
}

// The tests look entries up directly under these names, and each group's thumbnails sit in a
// separate group that is tested further down.
const char* const kOverlays = "Grimewell_Overlays";
const char* const kBorders = "Grimewell_Borders";
const char* const kPapers = "Grimewell_Backgrounds";

// A class name added here also needs its entry in the row table of the page test, where a missing
// name throws.
const char* const kStyles[] = { "Grunge", "Bleach", "GrungeDistressed", "GrungeGritty",
                                "PopArtGrunge", "GrungeWorn", "GrungeWornPop" };

// Passes ownership of the new layer to the caller, or gives null when the factory returns nothing
// or a layer that is no Grunge. In the second case the layer is deleted here, since nobody else
// holds it. Only the registration test checks for null, so a broken name should show up there
// first.
std::unique_ptr<Grunge> makeStyle(const juce::String& className)
{
    Layer* layer = EffectStyleFactory::create(className);
    auto* grunge = dynamic_cast<Grunge*>(layer);
    if (grunge == nullptr)
        delete layer;
    return std::unique_ptr<Grunge>(grunge);
}

// Position (1-based) of an entry in its group.
int entryNumber(const char* group, const juce::String& name)
{
    // indexOf gives -1 for an unknown name, which becomes 0. The position tables start at 1, so a
    // name missing from the group can never pass as a table entry.
    return resourceEntryNames(group, false).indexOf(name) + 1;
}

// Both bounds are allowed, and alpha is left out because the callers check it separately where it
// matters. The first channel outside ends the test and the colour is printed in hex.
testing::AssertionResult colourIn(uint32_t c, int lo, int hi)
{
    for (int v : { red(c), green(c), blue(c) })
        if (v < lo || v > hi)
            return testing::AssertionFailure() << std::hex << c << " has a channel outside " << std::dec << lo << ".." << hi;
    return testing::AssertionSuccess();
}

// The lower bound is allowed and the upper one is not, as for a draw in [0, 1) that is scaled and
// shifted. A NaN fails both comparisons and so counts as outside.
testing::AssertionResult within(float v, float lo, float hi)
{
    if (v >= lo && v < hi)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << v << " outside [" << lo << ", " << hi << ")";
}

TEST(GrungeStyles, RegisteredWithTheirNamesAndPresetFolders)
{
    struct Case
    {
        const char* className;
        const char* name;
        const char* longName;
    };
    const Case cases[] = {
        { "Grunge", "Grunge", "Classic" },           { "Bleach", "Bleached", "Bleached" },
        { "GrungeDistressed", "Distressed", "Distressed" }, { "GrungeGritty", "Gritty", "Gritty" },
        { "PopArtGrunge", "Pop Grunge", "Pop" },     { "GrungeWorn", "Worn", "Worn" },
        { "GrungeWornPop", "Worn Pop", "Worn Pop" },
    };
    for (const auto& c : cases)
    {
        auto style = makeStyle(c.className);
        ASSERT_NE(style, nullptr) << c.className;
        EXPECT_EQ(style->getClassName(), c.className);
        EXPECT_EQ(style->getStyleName(), c.name);
        EXPECT_EQ(style->getStyleLongName(), c.longName);
        // A style that merely inherited newInstance would come back as its base class, which the
        // name comparison shows.
        std::unique_ptr<Layer> another(style->newInstance());
        EXPECT_EQ(another->getClassName(), c.className);
    }
}

// Every random setting lands inside its formula's range and the tables' entries.
TEST(GrungeStyles, RandomSettingsStayInTheirRangesAndTables)
{
    // Positions counted from 1, not the numbers in the entry names. The highest is 95, so the
    // overlay group needs at least 95 entries, and inserting one in the middle shifts the meaning
    // of the positions after it.
    const std::set<int> overlayTable { 8,  10, 11, 16, 17, 18, 20, 27, 28, 29, 30, 31, 33, 34, 35, 36, 45,
                                       46, 47, 48, 50, 51, 52, 53, 54, 55, 56, 60, 61, 62, 64, 67, 68, 69,
                                       70, 71, 72, 74, 75, 77, 80, 83, 84, 85, 87, 89, 90, 94, 95 };
    // Also positions from 1. Position 1 is the entry 0a-none, so a random draw may choose no edge
    // picture; the highest, 30, sets the least size of the border group.
    const std::set<int> borderTable { 1, 3, 4, 5, 7, 8, 9, 10, 25, 26, 27, 28, 29, 30 };
    // Shared by the styles that have a paper. The name may be any entry of the group, as there is
    // no table for papers, and the tint must be opaque and dark.
    const auto checkPaper = [](const juce::String& name, uint32_t tint, float tintStrength)
    {
        EXPECT_GT(entryNumber(kPapers, name), 0) << name;
        EXPECT_EQ(alpha(tint), 255);
        EXPECT_TRUE(colourIn(tint, 0, 124));
        EXPECT_TRUE(within(tintStrength, 0.1f, 0.45f));
    };
    // Checks for fields that only some styles have, looked up by class name. The casts are to
    // references, so a style of the wrong class throws instead of quietly skipping its checks.
    const std::map<juce::String, std::function<void(Grunge&)>> ownChecks = {
        { "Bleach", [](Grunge& s) { EXPECT_TRUE(within(dynamic_cast<Bleach&>(s).bleach, 0.65f, 1.0f)); } },
        { "GrungeDistressed",
          [&](Grunge& s)
          {
              auto& d = dynamic_cast<GrungeDistressed&>(s);
              EXPECT_TRUE(within(d.agedPaperStrength, 0.25f, 0.6f));
              EXPECT_TRUE(within(d.fade, 0.25f, 0.9f));
              checkPaper(d.papersFileName, d.agedPaperColor, d.agedTintPaperStrength);
          } },
        { "GrungeGritty",
          [&](Grunge& s)
          {
              auto& g = dynamic_cast<GrungeGritty&>(s);
              EXPECT_TRUE(within(g.agedPaperStrength, 0.15f, 0.5f));
              EXPECT_TRUE(within(g.aceStrength, 0.25f, 1.0f));
              EXPECT_TRUE(within(g.softenSharpen, 0.25f, 1.0f));
              checkPaper(g.papersFileName, g.agedPaperColor, g.agedTintPaperStrength);
          } },
        { "PopArtGrunge",
          [](Grunge& s)
          {
              auto& p = dynamic_cast<PopArtGrunge&>(s);
              EXPECT_TRUE(within(p.posterizeColors, 0.25f, 1.0f));
              EXPECT_TRUE(within(p.colorDetail, 0.125f, 0.675f));
              EXPECT_TRUE(colourIn(p.toneLightColor, 50, 204));
          } },
        { "GrungeWorn",
          [&](Grunge& s)
          {
              auto& w = dynamic_cast<GrungeWorn&>(s);
              checkPaper(w.papersFileName, w.agedPaperColor, w.agedTintPaperStrength);
          } },
        { "GrungeWornPop",
          [&](Grunge& s)
          {
              // The worn pop style is a PopArtGrunge too, which is why it has the light tone
              // colour with the same range of 50 to 204.
              auto& w = dynamic_cast<GrungeWornPop&>(s);
              EXPECT_TRUE(within(w.agedPaperStrength, 0.4f, 0.9f));
              EXPECT_TRUE(colourIn(w.toneLightColor, 50, 204));
              checkPaper(w.papersFileName, w.agedPaperColor, w.agedTintPaperStrength);
          } },
    };
    for (const char* className : kStyles)
    {
        auto style = makeStyle(className);
        // Collected over the rounds, so that besides staying in range the draws can be shown to
        // vary.
        std::set<juce::String> overlays;
        std::set<float> edges;
        // Each round draws two overlays, which gives 300 names from a table of 49 positions. More
        // than 20 different ones is a low bar for a working draw and fails for one that is stuck.
        for (int round = 0; round < 150; ++round)
        {
            SCOPED_TRACE(className);
            style->randomizeParameters();
            for (const auto& name : { style->grungeFileName, style->grunge2FileName })
            {
                EXPECT_EQ(overlayTable.count(entryNumber(kOverlays, name)), 1u) << name;
                overlays.insert(name);
            }
            EXPECT_EQ(borderTable.count(entryNumber(kBorders, style->borderFileName)), 1u)
                << style->borderFileName;
            // The one colour here that is not drawn: it has to be opaque black after every
            // randomize.
            EXPECT_EQ(style->paperColor, argb(255, 0, 0, 0));
            edges.insert(style->borderStrength);
            EXPECT_TRUE(colourIn(style->toneColor, 30, 114));
            EXPECT_TRUE(colourIn(style->agedColor, 0, 124));
            EXPECT_TRUE(colourIn(style->grunge2Color, 0, 124));
            EXPECT_TRUE(within(style->toneColorStrength, 0.1f, 0.55f));
            EXPECT_TRUE(within(style->imageFadeOut, 0.0f, 0.55f));
            EXPECT_TRUE(within(style->enhance, 0.15f, 0.7f));
            EXPECT_TRUE(within(style->strength, 0.25f, 0.7f));
            EXPECT_TRUE(within(style->grunge2Strength, 0.25f, 0.7f));
            // The plain Grunge style has no fields of its own and no entry in the map, hence find
            // instead of at.
            if (auto own = ownChecks.find(className); own != ownChecks.end())
                own->second(*style);
        }
        EXPECT_GT(overlays.size(), 20u) << className;
        // The edge is either off or fully on. Both values must turn up within the rounds, and a
        // strength in between would add a third member and fail.
        EXPECT_EQ(edges, (std::set<float> { 0.0f, 1.0f })) << className;
    }
}

TEST(GrungeStyles, ResetKeepsOnlyTheFixedValuesThatFollowTheDraw)
{
    // The paper styles always start on the first aged paper; the pop styles on
    // five colours' worth of palette and the fixed light colour.
    for (const char* className : { "GrungeDistressed", "GrungeGritty", "GrungeWorn", "GrungeWornPop" })
    {
        auto style = makeStyle(className);
        // Randomized first, so that the reset has a changed style to bring back.
        style->randomizeParameters();
        style->resetParameters();
        juce::String paper;
        // The paper name is reached through each concrete class in turn. If none of the casts
        // fits, the string stays empty and the comparison below fails.
        if (auto* d = dynamic_cast<GrungeDistressed*>(style.get()))
            paper = d->papersFileName;
        if (auto* g = dynamic_cast<GrungeGritty*>(style.get()))
            paper = g->papersFileName;
        if (auto* w = dynamic_cast<GrungeWorn*>(style.get()))
            paper = w->papersFileName;
        if (auto* p = dynamic_cast<GrungeWornPop*>(style.get()))
            paper = p->papersFileName;
        EXPECT_EQ(paper, "Aged-Paper00") << className;
    }
    for (const char* className : { "PopArtGrunge", "GrungeWornPop" })
    {
        // No reset is called here: a newly made style must already hold the fixed palette and
        // light colour.
        auto style = makeStyle(className);
        auto& pop = dynamic_cast<PopArtGrunge&>(*style);
        EXPECT_EQ(pop.posterizeColors, 0.5f);
        EXPECT_EQ(pop.toneLightColor, argb(255, 170, 130, 100));
    }
    // The random draw at the end of a reset overrides the table's defaults.
    Grunge grunge;
    // Construction alone must already have replaced the default name by a drawn one.
    EXPECT_NE(grunge.grunge2FileName, "Overlay_63");
}

juce::String xmlOf(const SxPropertySet& set)
{
    // Comparing the text makes the order of the keys count as well as their values.
    return set.toXml()->toString();
}

TEST(GrungeStyles, KeysRoundTripInTheirOrder)
{
    // These styles write a key of their own before those of the base. The others, GrungeDistressed
    // and GrungeWorn among them, start with layerName, which is the fallback in the check below.
    const std::map<juce::String, juce::String> firstKeys { { "Bleach", "bleach" },
                                                           { "GrungeGritty", "aceStrength" },
                                                           { "PopArtGrunge", "posterizeColors" },
                                                           { "GrungeWornPop", "posterizeColors" } };
    for (const char* className : kStyles)
    {
        SCOPED_TRACE(className);
        auto style = makeStyle(className);
        style->randomizeParameters();
        // "0a-none" would switch the edge off on loading.
        style->borderFileName = "Border_01";
        // A value that neither a random draw (0 or 1) nor a missing key (1) can produce, so
        // finding 0.4 after loading proves that it was read.
        style->borderStrength = 0.4f;
        SxPropertySet saved;
        style->saveParameters(saved, nullptr);
        auto fresh = makeStyle(className);
        fresh->loadParameters(saved, nullptr);
        // Saving the loaded copy again and comparing both sets covers each stored key, including
        // those without a check of their own.
        SxPropertySet again;
        fresh->saveParameters(again, nullptr);
        EXPECT_EQ(xmlOf(again), xmlOf(saved));
        EXPECT_EQ(fresh->grungeFileName, style->grungeFileName);
        EXPECT_EQ(fresh->borderStrength, 0.4f);

        const auto keys = saved.getAllProperties().getAllKeys();
        const auto first = firstKeys.find(className);
        EXPECT_EQ(keys[0], first != firstKeys.end() ? first->second : juce::String("layerName"));
        EXPECT_LT(keys.indexOf("imageFadeOut"), keys.indexOf("borderFileName"));
        // A colour is stored as one key per channel, not as a single number.
        EXPECT_TRUE(keys.contains("toneColorRed") && keys.contains("paperColorAlpha"));
    }
}

TEST(GrungeStyles, MissingKeysAndNoTextureNamesLoadTheirDefaults)
{
    for (const char* className : kStyles)
    {
        SCOPED_TRACE(className);
        auto style = makeStyle(className);
        SxPropertySet set;
        // The strengths are set above zero on purpose: a name that means no texture has to win
        // over them, while the overlay with a real name keeps its 0.7.
        set.setFloat("strength", 0.8f);
        set.setFloat("grunge2Strength", 0.7f);
        set.setFloat("borderStrength", 0.9f);
        set.setString("grungeFileName", "a-none");
        // A stored name may be a full path from an older installation. Folder and extension are
        // dropped, leaving Overlay_80.
        set.setString("grunge2FileName", "/Users/old/Grimewell/Overlays/Overlay_80.png");
        set.setString("borderFileName", "0a-none");
        style->loadParameters(set, nullptr);
        EXPECT_EQ(style->strength, 0.0f);
        EXPECT_EQ(style->grunge2FileName, "Overlay_80");
        EXPECT_FLOAT_EQ(style->grunge2Strength, 0.7f);
        EXPECT_EQ(style->borderStrength, 0.0f);

        // Loaded into the same style, so a key that is absent must overwrite the old value instead
        // of keeping it. The edge strength shows this by going from 0 back to 1.
        style->loadParameters(SxPropertySet(), nullptr);
        EXPECT_EQ(style->borderStrength, 1.0f);
        EXPECT_EQ(style->paperColor, 0u) << "edge colour of four zero bytes";
        EXPECT_EQ(style->enhance, 0.0f);
        EXPECT_TRUE(style->grungeFileName.isEmpty());
        // The cast also fits GrungeWornPop, so the pop defaults are checked for both styles.
        if (auto* pop = dynamic_cast<PopArtGrunge*>(style.get()))
        {
            EXPECT_EQ(pop->colorDetail, 1.0f);
            EXPECT_EQ(pop->toneLightColor, 0u);
        }
        if (auto* bleach = dynamic_cast<Bleach*>(style.get()))
        {
            EXPECT_EQ(bleach->bleach, 0.0f);
        }
    }

    SxPropertySet stored;
    // Keyed settings hold this value at 0 or above, so -0.6 loads as 0. Positional presets do
    // accept negative values, as the Gritty case of the legacy test shows.
    stored.setFloat("softenSharpen", -0.6f);
    stored.setFloat("imageFadeOut", 0.3f);
    GrungeGritty gritty;
    gritty.loadParameters(stored, nullptr);
    EXPECT_EQ(gritty.softenSharpen, 0.0f);
    GrungeDistressed distressed;
    distressed.loadParameters(stored, nullptr);
    // The distressed style fills its own fade and the inherited field from the one key
    // imageFadeOut.
    EXPECT_FLOAT_EQ(distressed.fade, 0.3f);
    EXPECT_FLOAT_EQ(distressed.imageFadeOut, 0.3f);

    SxPropertySet saved;
    // An empty name is left out of the saved set altogether instead of being written as an empty
    // value.
    distressed.borderFileName = {};
    distressed.saveParameters(saved, nullptr);
    EXPECT_FALSE(saved.containsKey("borderFileName"));
    EXPECT_EQ(saved.getValue("imageFadeOut"), "0.3");
}

// Old one-value-per-line presets: one token array per case, checked field by field.
TEST(GrungeStyles, LegacyPresetsReadTheirPositions)
{
    struct Case
    {
        const char* className;
        // Only the positions that matter to the case. The remaining ones up to count are filled
        // with "0", so count decides which positions the loader finds at all.
        std::map<int, const char*> tokens;
        int count;
        std::function<void(Grunge&)> check;
    };
    const Case cases[] = {
        { "Grunge",
          { { 0, "0.6" }, { 1, "9" }, { 2, "0.3" }, { 5, "C:/Presets/Textures/Overlay_06.png" }, { 6, "a-none" },
            { 7, "300" }, { 8, "20" }, { 9, "30" }, { 10, "255" }, { 11, "1" }, { 12, "2" }, { 13, "3" },
            { 14, "4" }, { 15, "0.8" }, { 16, "5" }, { 17, "6" }, { 18, "7" }, { 19, "8" }, { 20, "0.25" },
            { 21, "90" }, { 22, "80" }, { 23, "70" }, { 24, "60" }, { 25, "9" }, { 26, "Border_38" } },
          27,
          [](Grunge& s)
          {
              EXPECT_FLOAT_EQ(s.strength, 0.6f);
              EXPECT_FLOAT_EQ(s.imageFadeOut, 0.3f);
              EXPECT_EQ(s.grungeFileName, "Overlay_06");
              EXPECT_EQ(s.grunge2FileName, "a-none");
              EXPECT_EQ(s.grunge2Strength, 0.0f) << "a later strength does not undo a-none";
              // The token 300 does not fit a byte and wraps to 300 - 256 = 44; it is not held at
              // 255.
              EXPECT_EQ(s.agedColor, argb(255, 44, 20, 30));
              // A colour's tokens come as red, green, blue, alpha: 1, 2, 3, 4 at positions 11 to
              // 14 become argb(4, 1, 2, 3).
              EXPECT_EQ(s.paperColor, argb(4, 1, 2, 3));
              EXPECT_EQ(s.grunge2Color, argb(8, 5, 6, 7));
              EXPECT_FLOAT_EQ(s.toneColorStrength, 0.25f);
              EXPECT_EQ(s.toneColor, argb(60, 90, 80, 70));
              EXPECT_EQ(s.borderFileName, "Border_38");
              EXPECT_EQ(s.borderStrength, 0.33f) << "not touched";
          } },
        { "Grunge",
          { { 0, "0.5" }, { 2, "0.1" } },
          3,
          [](Grunge& s)
          {
              // Only positions 0 to 2 exist, so names and colours further on must keep the values
              // set before loading.
              EXPECT_FLOAT_EQ(s.strength, 0.5f);
              EXPECT_EQ(s.grungeFileName, "Overlay_10") << "a short array keeps the fields it lacks";
              EXPECT_EQ(s.toneColor, argb(11, 12, 13, 14));
              EXPECT_EQ(s.borderFileName, "Border_05");
          } },
        { "Grunge",
          { { 26, "dir/0a-none.jpg" } },
          27,
          [](Grunge& s)
          {
              // Folder and extension go first and the bare name is compared after that, so a path
              // to the empty edge also switches the edge off.
              EXPECT_EQ(s.borderFileName, "0a-none");
              EXPECT_EQ(s.borderStrength, 0.0f);
          } },
        { "Bleach",
          { { 0, "0.4" }, { 5, "0.9" }, { 6, "Overlay_80" }, { 7, "h-texture_13" }, { 8, "10" }, { 16, "0.2" },
            { 21, "0.7" }, { 22, "33" }, { 27, "Border_00" } },
          28,
          [](Grunge& s)
          {
              // The bleach value takes position 5 and moves what follows by one against the Grunge
              // layout: the overlay names from 5 and 6 to 6 and 7, the tone strength from 20 to
              // 21, the edge name from 26 to 27.
              EXPECT_FLOAT_EQ(dynamic_cast<Bleach&>(s).bleach, 0.9f);
              EXPECT_EQ(s.grungeFileName, "Overlay_80");
              EXPECT_EQ(s.grunge2FileName, "h-texture_13");
              EXPECT_EQ(red(s.agedColor), 10);
              EXPECT_FLOAT_EQ(s.grunge2Strength, 0.2f);
              EXPECT_FLOAT_EQ(s.toneColorStrength, 0.7f);
              EXPECT_EQ(red(s.toneColor), 33);
              EXPECT_EQ(s.borderFileName, "Border_00");
          } },
        { "GrungeDistressed",
          { { 5, "0.45" }, { 7, "a-none" }, { 16, "0.9" }, { 27, "Border_01" } },
          28,
          [](Grunge& s)
          {
              // Same layout as Bleach, with the fade in the place of the bleach value. The
              // strength of 0.9 at position 16 comes after the name a-none and must not bring the
              // second overlay back.
              auto& d = dynamic_cast<GrungeDistressed&>(s);
              EXPECT_FLOAT_EQ(d.fade, 0.45f);
              EXPECT_EQ(d.grunge2Strength, 0.0f);
              EXPECT_EQ(d.papersFileName, "Aged-Paper03") << "paper fields are not in the old form";
              EXPECT_EQ(d.borderFileName, "Border_01");
          } },
        { "GrungeGritty",
          { { 2, "-0.5" }, { 3, "0.8" }, { 20, "0.3" }, { 21, "0.2" }, { 22, "100" }, { 27, "v-scratch_04" } },
          28,
          [](Grunge& s)
          {
              auto& g = dynamic_cast<GrungeGritty&>(s);
              EXPECT_FLOAT_EQ(g.softenSharpen, -0.5f) << "old presets may soften";
              EXPECT_FLOAT_EQ(g.aceStrength, 0.8f);
              // Positions 20 and 21 hold the two paper strengths here, and the tone colour follows
              // at 22. That leaves no place for a tone strength, so its preset value of 0.77 must
              // survive.
              EXPECT_FLOAT_EQ(g.agedPaperStrength, 0.3f);
              EXPECT_FLOAT_EQ(g.agedTintPaperStrength, 0.2f);
              EXPECT_EQ(red(g.toneColor), 100);
              EXPECT_FLOAT_EQ(g.toneColorStrength, 0.77f) << "not in the old form";
              EXPECT_EQ(g.borderFileName, "v-scratch_04");
          } },
        { "PopArtGrunge",
          { { 1, "0.3" }, { 4, "0.9" }, { 21, "1" }, { 25, "200" }, { 26, "201" }, { 27, "202" }, { 28, "203" },
            { 30, "Border_38" } },
          31,
          [](Grunge& s)
          {
              auto& p = dynamic_cast<PopArtGrunge&>(s);
              // Read without scaling or inversion: the token 0.3 arrives as 0.3. The palette value
              // sits apart from it at position 4.
              EXPECT_FLOAT_EQ(p.colorDetail, 0.3f) << "the value itself";
              EXPECT_FLOAT_EQ(p.posterizeColors, 0.9f);
              EXPECT_EQ(red(p.toneColor), 1);
              EXPECT_EQ(p.toneLightColor, argb(203, 200, 201, 202));
              EXPECT_EQ(p.borderFileName, "Border_38");
          } },
        { "GrungeWorn",
          { { 5, "Overlay_63" }, { 20, "0.9" }, { 21, "0.15" }, { 22, "7" }, { 25, "99" }, { 27, "Border_00" } },
          28,
          [](Grunge& s)
          {
              auto& w = dynamic_cast<GrungeWorn&>(s);
              EXPECT_EQ(w.grungeFileName, "Overlay_63");
              EXPECT_FLOAT_EQ(w.agedTintPaperStrength, 0.15f);
              // Positions 22 to 25 are the paper colour in this style, while in GrungeGritty
              // position 22 starts the tone colour. Red and alpha together pin down both ends of
              // the four tokens.
              EXPECT_EQ(red(w.agedPaperColor), 7);
              EXPECT_EQ(alpha(w.agedPaperColor), 99);
              EXPECT_FLOAT_EQ(w.toneColorStrength, 0.77f) << "line 20 is not read";
              EXPECT_EQ(w.borderFileName, "Border_00");
          } },
        { "GrungeWornPop",
          { { 1, "0.2" }, { 20, "0.35" }, { 21, "0.15" }, { 22, "9" }, { 26, "50" }, { 29, "77" }, { 30, "x" },
            { 31, "Border_01" } },
          32,
          [](Grunge& s)
          {
              auto& w = dynamic_cast<GrungeWornPop&>(s);
              EXPECT_FLOAT_EQ(w.colorDetail, 0.2f);
              EXPECT_FLOAT_EQ(w.agedPaperStrength, 0.35f);
              EXPECT_FLOAT_EQ(w.agedTintPaperStrength, 0.15f);
              EXPECT_EQ(red(w.agedPaperColor), 9);
              // The light colour runs from 26 to 29 and the edge name is at 31, each one later
              // than in PopArtGrunge. The token x at 30 would turn up as the edge name if the pop
              // positions were used by mistake.
              EXPECT_EQ(red(w.toneLightColor), 50);
              EXPECT_EQ(alpha(w.toneLightColor), 77);
              EXPECT_EQ(w.borderFileName, "Border_01");
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        auto style = makeStyle(c.className);
        // Known values, so that the fields a case leaves out can be checked.
        style->grungeFileName = "Overlay_10";
        // Four different channel values, so a swapped or partly overwritten colour cannot go
        // unnoticed.
        style->toneColor = argb(11, 12, 13, 14);
        style->toneColorStrength = 0.77f;
        style->borderFileName = "Border_05";
        style->borderStrength = 0.33f;
        if (auto* d = dynamic_cast<GrungeDistressed*>(style.get()))
            d->papersFileName = "Aged-Paper03";
        juce::StringArray tokens;
        // With "0" as filler, a field that is read from a position the case leaves out becomes 0.
        // A field that still has its value from above was therefore not read from this array.
        for (int i = 0; i < c.count; ++i)
            tokens.add(c.tokens.count(i) != 0 ? c.tokens.at(i) : "0");
        style->loadLegacyParameters(tokens);
        c.check(*style);
    }
}

// The rows of each style's one page, in order.
TEST(GrungeStyles, AdjustPageHoldsTheStylesRows)
{
    // Order matters, as the lists are compared as a whole. The worn styles hold
    // grungeStrengthImageSlider twice because both overlay rows have that name, so a row there
    // cannot be found by name alone.
    const std::map<juce::String, juce::StringArray> rows = {
        { "Grunge",
          { "toneStrengthSlider", "imageFadeOutSlider", "contrastSlider", "grungeStrengthImageSlider",
            "grunge2StrengthColorImageSlider", "borderStrengthImageSlider" } },
        { "Bleach",
          { "toneStrengthSlider", "imageFadeOutSlider", "bleachSlider", "grungeStrengthImageSlider",
            "grunge2StrengthColorImageSlider", "borderStrengthImageSlider" } },
        { "GrungeDistressed",
          { "toneStrengthSlider", "bleachSlider", "grungeStrengthImageSlider", "grunge2StrengthColorImageSlider",
            "borderStrengthImageSlider", "agedTintStrengthSlider", "paperStrengthImageSlider" } },
        { "GrungeGritty",
          { "toneStrengthSlider", "imageFadeOutSlider", "softSharpenSlider", "grungeStrengthImageSlider",
            "grunge2StrengthColorImageSlider", "borderStrengthImageSlider", "agedTintStrengthSlider",
            "paperStrengthImageSlider" } },
        { "PopArtGrunge",
          { "toneStrengthSlider", "imageFadeOutSlider", "imageFadeSlider", "textureStrengthSlider",
            "grungeStrengthImageSlider", "grunge2StrengthColorImageSlider", "borderStrengthImageSlider" } },
        { "GrungeWorn",
          { "toneStrengthSlider", "grungeStrengthImageSlider", "grungeStrengthImageSlider",
            "borderStrengthImageSlider", "paperStrengthImageSlider" } },
        { "GrungeWornPop",
          { "toneStrengthSlider", "imageFadeSlider", "textureStrengthSlider", "grungeStrengthImageSlider",
            "grungeStrengthImageSlider", "borderStrengthImageSlider", "paperStrengthImageSlider" } },
    };
    for (const char* className : kStyles)
    {
        SCOPED_TRACE(className);
        auto style = makeStyle(className);
        // The page and the pickers are made by this call, so it has to come before getMainTabs.
        style->buildControls();
        ASSERT_EQ(style->getMainTabs().size(), 1);
        auto* page = dynamic_cast<SxMainTabComponent*>(style->getMainTabs()[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getName(), "Adjust");
        juce::StringArray names;
        for (auto* row : page->getController()->getControls())
            names.add(row->getName());
        EXPECT_EQ(names, rows.at(className));
        // The picker pointers must be null after the release, or a later use would reach controls
        // that are gone.
        style->releaseControls();
        EXPECT_EQ(style->grungePicker, nullptr);
        EXPECT_EQ(style->borderPicker, nullptr);
    }
}

TEST(GrungeStyles, PickingAThumbnailChoosesItsEntry)
{
    Grunge grunge;
    grunge.buildControls();
    ASSERT_NE(grunge.borderPicker, nullptr);
    // A picked index counts from 0 in this same entry order, which is why the thumbnail group has
    // to list the same names in the same order.
    const auto borders = resourceEntryNames(kBorders, false);
    // An edge at strength 0 would stay invisible after a pick, so the pick raises it to 1. A
    // strength above 0, such as 0.3 further down, is the user's setting and stays.
    grunge.borderStrength = 0.0f;
    grunge.imageListItemChosen(grunge.borderPicker->imageList, 3);
    EXPECT_EQ(grunge.borderFileName, borders[3]);
    EXPECT_EQ(grunge.borderStrength, 1.0f) << "an edge pick turns the edge on";
    grunge.borderStrength = 0.3f;
    grunge.imageListItemChosen(grunge.borderPicker->imageList, 1);
    EXPECT_EQ(grunge.borderStrength, 0.3f);
    // The image list passed in decides which field changes; the same handler serves the overlay,
    // edge and paper pickers.
    grunge.imageListItemChosen(grunge.grunge2Picker->imageList, 5);
    EXPECT_EQ(grunge.grunge2FileName, resourceEntryNames(kOverlays, false)[5]);
    const juce::String before = grunge.grungeFileName;
    grunge.imageListItemChosen(grunge.grungePicker->imageList, 5000);
    EXPECT_EQ(grunge.grungeFileName, before) << "an index outside the group is ignored";
    grunge.releaseControls();

    GrungeWorn worn;
    worn.buildControls();
    // The paper list and the second overlay list belong to this style's own pickers and must reach
    // the paper name and the inherited overlay name.
    worn.imageListItemChosen(worn.paperPicker->imageList, 2);
    EXPECT_EQ(worn.papersFileName, resourceEntryNames(kPapers, false)[2]);
    worn.imageListItemChosen(worn.grunge2TexturePicker->imageList, 7);
    EXPECT_EQ(worn.grunge2FileName, resourceEntryNames(kOverlays, false)[7]);
    worn.releaseControls();
}

TEST(GrungeStyles, ResourceGroupsHoldTheNamedEntriesAndMatchingThumbnails)
{
    struct Case
    {
        const char* group;
        const char* thumbnails;
        // 95 and 30 are the highest positions the random tables use. With fewer entries a draw
        // could point past the end of its group.
        int atLeast;
        juce::StringArray names;
    };
    const Case cases[] = {
        { kOverlays, "Grimewell_Thumbnail_Overlays", 95,
          { "Overlay_01", "Overlay_06", "Overlay_63", "Overlay_80", "h-texture_13", "v-scratch_04" } },
        { kBorders, "Grimewell_Thumbnail_Borders", 30, { "0a-none", "Border_00", "Border_01", "Border_38" } },
        { kPapers, "Grimewell_Thumbnail_Backgrounds", 1, { "Aged-Paper00" } },
    };
    for (const auto& c : cases)
    {
        const auto entries = resourceEntryNames(c.group, false);
        EXPECT_GE(entries.size(), c.atLeast) << c.group;
        // Compares names and order, since a click on a thumbnail is turned into an entry by its
        // index alone.
        EXPECT_EQ(resourceEntryNames(c.thumbnails, false), entries) << c.thumbnails;
        for (const auto& name : c.names)
            EXPECT_TRUE(entries.contains(name)) << c.group << " " << name;
        for (const auto& name : entries)
        {
            // Each entry is decoded, not just listed, so a damaged picture or one narrower than
            // 512 pixels is reported under its name.
            SxRef<SxImageRgbaBytes> image(loadResourceRgbaImage(c.group, name));
            ASSERT_TRUE(image) << name;
            EXPECT_GE(image->width, 512) << name;
        }
    }
    // The empty edge has to stay first: position 1 of the border table means this entry, and
    // unknown edge names fall back to the first one.
    EXPECT_EQ(resourceEntryNames(kBorders, false)[0], "0a-none");
}
}

namespace
{
// The page of each style laid out row under row; a snapshot is kept for a
// look when VARN_SAVE_RENDERS names a folder.
TEST(GrungeStyles, AdjustPageLaysItsRowsOutOneBelowTheOther)
{
    for (const char* className : kStyles)
    {
        SCOPED_TRACE(className);
        auto style = makeStyle(className);
        style->buildControls();
        auto* page = dynamic_cast<SxMainTabComponent*>(style->getMainTabs()[0]);
        // A fixed size makes the result independent of any window; the rows are then placed by the
        // explicit layout call.
        page->setSize(256, 700);
        page->layoutControls();
        // Lower edge of the row before. A row may touch it but not overlap, and the first row may
        // start at 0.
        int bottom = 0;
        for (auto* row : page->getController()->getControls())
        {
            EXPECT_GE(row->getY(), bottom) << row->getName();
            EXPECT_GT(row->getHeight(), 20) << row->getName();
            bottom = row->getBottom();
        }
        const juce::Image snapshot = page->createComponentSnapshot(page->getLocalBounds());
        EXPECT_TRUE(snapshot.isValid());
        if (const char* folder = std::getenv("VARN_SAVE_RENDERS"))
        {
            // The snapshot is drawn over an opaque grey, so parts the page does not paint itself
            // are not transparent in the saved picture.
            juce::Image framed(juce::Image::ARGB, 256, 700, true);
            juce::Graphics g(framed);
            g.fillAll(juce::Colour(52, 52, 52));
            g.drawImageAt(snapshot, 0, 0);
            juce::PNGImageFormat png;
            juce::FileOutputStream out(juce::File(folder).getChildFile(juce::String(className) + "Page.png"));
            // JUCE opens an existing file for appending. Going back to the start and cutting the
            // file there replaces an older picture instead of adding to it.
            out.setPosition(0);
            out.truncate();
            png.writeImageToStream(framed, out);
        }
        style->releaseControls();
    }
}
}
