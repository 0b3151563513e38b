// The HDR styles' settings, keys, controls and resources.

#include "BrushTestServices.h"
#include "StyleTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/hdr/ContrastedHDR.h"
#include "effects/hdr/ContrastedLight.h"
#include "effects/hdr/HDRBlackWhite.h"
#include "effects/hdr/ShadowsAndHighlights.h"
#include "effects/hdr/SingleHDR.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "tools/SxBrushTool.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelImageListTwoSliders.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxRGBSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace styletest;

namespace
{
// Checks the settings side of five related photo styles: how they are created, saved, loaded,
// drawn at random and edited through their controls. Most tests create a style by class name
// through the factory, reach its numeric settings through one table of pointers, and compare the
// result with tables written out in the test. Names of grains and washes come from the resource
// archive, so the expectations follow its entries instead of fixed lists. Control tests need a set
// of brush services alive first, then build the controls, act on them and release them. The brush
// state is shared by the whole family, so a test that depends on it sets it first.
const char* const kStyles[] = { "SingleHDR", "ContrastedLight", "HDRBlackWhite", "ShadowsAndHighlights",
                                "ContrastedHDR" };

// Gives the caller ownership of a new style. The result is null when the factory's object is not a
// SingleHDR, so every class listed above has to derive from it.
std::unique_ptr<SingleHDR> makeStyle(const juce::String& className)
{
    return std::unique_ptr<SingleHDR>(dynamic_cast<SingleHDR*>(EffectStyleFactory::create(className)));
}

// The bound floats of a style by key, its own ones included.
std::map<juce::String, float*> floatsOf(SingleHDR& style)
{
    // The pointers lead into the style itself, so writing through them changes its settings, and
    // they are valid just as long as the style lives. The map sorts by key, so loops over it run
    // alphabetically and not in the order the settings are saved.
    std::map<juce::String, float*> f { { "radius", &style.radius },
                                       { "strength", &style.strength },
                                       { "smoothing", &style.smoothing },
                                       { "vignette", &style.vignette },
                                       { "vignetteStrength", &style.vignetteStrength },
                                       { "textureStrength", &style.textureStrength },
                                       { "colorStrength", &style.colorStrength },
                                       { "colorShift", &style.colorShift } };
    // The casts add the keys that belong to one class. SingleHDR and ContrastedHDR match none of
    // them and keep the eight shared floats. A new float setting has to be added here to be
    // covered by the round trip and the random range tests.
    if (auto* light = dynamic_cast<ContrastedLight*>(&style))
        f.insert({ { "shadowStrength", &light->shadowStrength },
                   { "contrastStrength", &light->contrastStrength },
                   { "saturation", &light->saturation } });
    if (auto* grey = dynamic_cast<HDRBlackWhite*>(&style))
        f.insert({ { "red", &grey->red }, { "green", &grey->green }, { "blue", &grey->blue } });
    if (auto* corrected = dynamic_cast<ShadowsAndHighlights*>(&style))
        f.insert({ { "shadowStrength", &corrected->shadowStrength },
                   { "highlightStrength", &corrected->highlightStrength } });
    return f;
}

// Lists the keys in the order the set holds them, which lets a caller check the order of writing
// as well as the presence of a key. The set is taken by value, so the caller's own is untouched.
juce::StringArray keysOf(SxPropertySet set)
{
    juce::StringArray keys;
    const auto& values = set.getAllProperties();
    for (int i = 0; i < values.size(); ++i)
        keys.add(values.getAllKeys()[i]);
    return keys;
}

TEST(ToneforgeStyles, NamesAndFolders)
{
    // Each pair is the style name and the long name, in the order of kStyles. They differ just for
    // the fourth style, where the long name spells out the ampersand.
    const std::pair<const char*, const char*> names[] = { { "HDR", "HDR" },
                                                          { "Contrasted Light", "Contrasted Light" },
                                                          { "Black And White", "Black And White" },
                                                          { "Shadows & Lights", "Shadows and Lights" },
                                                          { "Contrasted HDR", "Contrasted HDR" } };
    for (int i = 0; i < 5; ++i)
    {
        auto style = makeStyle(kStyles[i]);
        ASSERT_NE(style, nullptr) << kStyles[i];
        EXPECT_EQ(style->getClassName(), kStyles[i]);
        EXPECT_EQ(style->getStyleName(), names[i].first);
        EXPECT_EQ(style->getStyleLongName(), names[i].second);
        // newInstance hands over an object the caller must delete, and it has to be of the same
        // class as the style it was called on.
        std::unique_ptr<Layer> copy(style->newInstance());
        EXPECT_EQ(copy->getClassName(), kStyles[i]);
        // No tabs exist until buildControls has run; the page test below finds one after it.
        EXPECT_EQ(style->getMainTabCount(), 0);
    }
}

// Every setting is written after the layer keys in its order and reads back,
// smoothing included, for every style.
TEST(ToneforgeStyles, EveryKeyRoundTrips)
{
    // The order counts here, because the saved keys are compared as a list: the layer's keys come
    // first, then these, then the style's own from the next table.
    const juce::StringArray shared { "radius", "strength", "smoothing", "vignette", "vignetteStrength",
                                     "backGroundFileName", "textureStrength", "colorFileName", "colorStrength",
                                     "colorShift" };
    const std::map<juce::String, juce::StringArray> own { { "ContrastedLight", { "shadowStrength", "contrastStrength", "saturation" } },
                                                          { "HDRBlackWhite", { "red", "green", "blue" } },
                                                          { "ShadowsAndHighlights", { "shadowStrength", "highlightStrength" } } };
    const auto grains = resourceEntryNames(SingleHDR::grainsGroup, false);
    const auto colours = resourceEntryNames(SingleHDR::colorsGroup, false);
    for (const char* className : kStyles)
    {
        SCOPED_TRACE(className);
        auto style = makeStyle(className);
        // Every float gets a different value, so two keys swapped in saving or loading would show.
        // The steps stay inside 0 to 1, where loading leaves numbers alone: with eleven floats the
        // last one is 0.11 + 10 x 0.07 = 0.81.
        float value = 0.11f;
        for (auto& [key, field] : floatsOf(*style))
        {
            *field = value;
            value += 0.07f;
        }
        // Entries other than the first are chosen because a load falls back to the first entry
        // when it finds no usable name, and that would go unnoticed with index 0. Real names also
        // keep the two strengths from being set to 0.
        style->backGroundFileName = grains[3];
        style->textureStrength = 0.42f;
        style->colorFileName = colours[5];
        style->colorStrength = 0.33f;

        SxPropertySet set;
        style->saveParameters(set, nullptr);
        juce::StringArray expected { "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode" };
        expected.addArray(shared);
        // Two of the styles have no keys of their own, and at() would throw for them, hence the
        // count first.
        if (own.count(className) != 0)
            expected.addArray(own.at(className));
        EXPECT_EQ(keysOf(set), expected);

        // A fresh style starts with drawn settings, so the values can match the saved ones only if
        // the load really sets them.
        auto loaded = makeStyle(className);
        loaded->loadParameters(set, nullptr);
        auto original = floatsOf(*style);
        for (auto& [key, field] : floatsOf(*loaded))
            EXPECT_FLOAT_EQ(*field, *original.at(key)) << key;
        EXPECT_EQ(loaded->backGroundFileName, grains[3]);
        EXPECT_EQ(loaded->colorFileName, colours[5]);
    }
}

// A texture name and its strength are loaded together: a name that is absent or means none selects
// the first entry and turns the strength to 0. Any other name is kept without its file extension,
// and its strength stays as stored.
TEST(ToneforgeStyles, LoadRules)
{
    const auto grains = resourceEntryNames(SingleHDR::grainsGroup, false);
    const auto colours = resourceEntryNames(SingleHDR::colorsGroup, false);
    struct Case
    {
        const char* grain;  // null: key absent
        const char* colour; // null: key absent
        juce::String grainName, colourName;
        // Whether the stored strength survives the load; if not, 0 is expected.
        bool grainOn, colourOn;
    };
    // Each group has its own name for none: "a-none" for grains and "0a-none" for washes, with or
    // without an extension. The last two rows swap them, and there they count as ordinary names
    // and leave the strength on. The fourth row shows that the extension is removed whatever its
    // case: "Grain_04.JPG" becomes "Grain_04".
    const Case cases[] = {
        { nullptr, nullptr, grains[0], colours[0], false, false },
        { "a-none.png", "0a-none.png", grains[0], colours[0], false, false },
        { "a-none", "0a-none", grains[0], colours[0], false, false },
        { "Grain_04.JPG", "Color_07.Png", "Grain_04", "Color_07", true, true },
        { "Grain_05.jpg", "a-none", "Grain_05", "a-none", true, true },
        { "0a-none.jpg", "Color_02", "0a-none", "Color_02", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.grain) + " / " + juce::String(c.colour));
        SxPropertySet set;
        // Both strengths are stored in every case, so a 0 after loading comes from the rule about
        // names and not from a missing key.
        set.setFloat("textureStrength", 0.4f);
        set.setFloat("colorStrength", 0.3f);
        if (c.grain != nullptr)
            set.setString("backGroundFileName", c.grain);
        if (c.colour != nullptr)
            set.setString("colorFileName", c.colour);
        SingleHDR style;
        style.loadParameters(set, nullptr);
        EXPECT_EQ(style.backGroundFileName, c.grainName);
        EXPECT_EQ(style.colorFileName, c.colourName);
        EXPECT_FLOAT_EQ(style.textureStrength, c.grainOn ? 0.4f : 0.0f);
        EXPECT_FLOAT_EQ(style.colorStrength, c.colourOn ? 0.3f : 0.0f);
        EXPECT_EQ(style.radius, 0.0f) << "absent keys read as 0";
    }
}

// Stored numbers outside 0..1 are held to it; what is not a number gives the
// reset value (a shared key and a style's own key).
TEST(ToneforgeStyles, LoadedNumbersStayInTheirRange)
{
    struct Case
    {
        const char* stored;
        // What each of the two settings should read after the load. Their reset values differ, 0.5
        // and 0.7, so a shared fallback value would be caught.
        float vignette, highlightStrength;
    };
    // A finite number is clamped however large it is, so "1e30" gives 1. Infinity is treated like
    // "nan" and gives the reset value, not the upper limit.
    for (const Case& c : { Case { "-2", 0.0f, 0.0f }, Case { "7.5", 1.0f, 1.0f }, Case { "1e30", 1.0f, 1.0f },
                           Case { "nan", 0.5f, 0.7f }, Case { "inf", 0.5f, 0.7f }, Case { "0.4", 0.4f, 0.4f } })
    {
        SxPropertySet set;
        // The number is stored as text so that "nan" and "inf" reach the loader just as a preset
        // file would hold them.
        set.setString("vignette", c.stored);
        set.setString("highlightStrength", c.stored);
        ShadowsAndHighlights style;
        style.loadParameters(set, nullptr);
        EXPECT_FLOAT_EQ(style.vignette, c.vignette) << c.stored;
        EXPECT_FLOAT_EQ(style.highlightStrength, c.highlightStrength) << c.stored;
    }
}

// The built-in "- HDR 1" holds a colour strength but neither texture name.
TEST(ToneforgeStyles, FirstFactoryPresetLoadsWithoutTextures)
{
    // The tables have to be registered before getTables can be relied on to find them.
    registerFactoryPresetTables();
    const auto tables = FactoryPresets::getTables("SingleHDR");
    // Index 1 is the first preset, since the entries alternate between a picture and its preset
    // file. The count is asserted first because the lines below index the raw arrays.
    ASSERT_GT(tables.count, 1);
    ASSERT_EQ(juce::String(tables.fileNames[1]), "- HDR 1.pre");
    SingleHDR style;
    ASSERT_TRUE(StyleRender::applyPreset(style, tables.fileData[1], (size_t) tables.fileSizes[1]));
    // The strength stored in the preset is dropped because no wash is named, by the same rule as
    // in LoadRules.
    EXPECT_EQ(style.colorStrength, 0.0f);
    EXPECT_EQ(style.textureStrength, 0.0f);
    EXPECT_EQ(style.backGroundFileName, resourceEntryNames(SingleHDR::grainsGroup, false)[0]);
    EXPECT_EQ(style.colorFileName, resourceEntryNames(SingleHDR::colorsGroup, false)[0]);
    EXPECT_FLOAT_EQ(style.strength, 0.7f);
}

// The factory presets' files: names, counts and the keys each holds.
TEST(ToneforgeStyles, FactoryPresetFiles)
{
    registerFactoryPresetTables();
    struct Case
    {
        const char* className;
        juce::StringArray names;
        // Keys that this class's files must hold on top of the common ones.
        juce::StringArray ownKeys;
    };
    // Builds names numbered from 1 and padded to two digits, so a count of 19 runs from
    // "Contrasted Light_01" to "Contrasted Light_19".
    const auto numbered = [](const char* prefix, int count) {
        juce::StringArray names;
        for (int i = 1; i <= count; ++i)
            names.add(juce::String(prefix) + juce::String(i).paddedLeft('0', 2));
        return names;
    };
    const Case cases[] = {
        { "SingleHDR",
          { "- HDR 1", "- HDR 2", "- HDR 3", "- HDR Grain", "- HDR Smooth 1", "- HDR Smooth 2", "Artistic Gradient",
            "Beautiful Warm Glow", "Blue Glow", "Dark Contrast", "Dark Contrasted Blue", "Darken Textured",
            "Gray Tones", "HDR Grain 01" },
          {} },
        { "ContrastedLight", numbered("Contrasted Light_", 19), { "contrastStrength", "saturation", "shadowStrength" } },
        { "HDRBlackWhite", numbered("Black and White_", 19), { "blue", "green", "red" } },
        { "ShadowsAndHighlights", numbered("Shadows and Light_", 13), { "highlightStrength", "shadowStrength" } },
        { "ContrastedHDR", numbered("Contrasted HDR_", 14), {} },
    };
    // The keys every preset file must hold. The two texture names are left out because a file may
    // lack either of them.
    const juce::StringArray realKeys { "colorStrength", "radius", "smoothing", "strength", "textureStrength",
                                       "vignette", "vignetteStrength" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        const auto tables = FactoryPresets::getTables(c.className);
        // Each preset takes two entries, the picture at 2i and the settings at 2i + 1, so the 14
        // names of SingleHDR need 28 entries.
        ASSERT_EQ(tables.count, 2 * c.names.size());
        for (int i = 0; i < c.names.size(); ++i)
        {
            EXPECT_EQ(juce::String(tables.fileNames[2 * i]), c.names[i] + ".jpg");
            EXPECT_EQ(juce::String(tables.fileNames[2 * i + 1]), c.names[i] + ".pre");
            // The entry is read by its stored size, so the text does not have to end in a zero
            // byte.
            const auto xml = juce::parseXML(juce::String::fromUTF8((const char*) tables.fileData[2 * i + 1],
                                                                   tables.fileSizes[2 * i + 1]));
            ASSERT_NE(xml, nullptr);
            SxPropertySet set;
            set.fromXml(*xml);
            juce::StringArray keys = keysOf(set);
            for (const auto& key : realKeys)
                EXPECT_TRUE(keys.contains(key)) << c.names[i] << " " << key;
            for (const auto& key : c.ownKeys)
                EXPECT_TRUE(keys.contains(key)) << c.names[i] << " " << key;
            EXPECT_FALSE(keys.contains("colorShift") || keys.contains("layerName")) << c.names[i];
            // With the checks above, the exact count rules out any unexpected key. A
            // black-and-white file that names both textures holds 7 + 3 + 2 = 12 keys.
            EXPECT_EQ(keys.size(), realKeys.size() + c.ownKeys.size() + (keys.contains("colorFileName") ? 1 : 0)
                                       + (keys.contains("backGroundFileName") ? 1 : 0));
            // The files keep the extension on the name, and loading strips it, so the names in a
            // loaded style do not equal the stored text.
            for (const char* nameKey : { "colorFileName", "backGroundFileName" })
                if (keys.contains(nameKey))
                    EXPECT_TRUE(set.getValue(nameKey, {}).endsWith(".jpg") || set.getValue(nameKey, {}).endsWith(".png"));
        }
    }
}

// Fresh objects draw every setting; the draws stay inside their ranges.
TEST(ToneforgeStyles, RandomSettingsStayInTheirRanges)
{
    // Both ends are allowed.
    struct Range
    {
        float low, high;
    };
    const std::map<juce::String, Range> shared { { "radius", { 0.1f, 0.35f } },    { "strength", { 0.45f, 0.75f } },
                                                 { "smoothing", { 0.1f, 0.3f } },  { "vignette", { 0.0f, 0.65f } },
                                                 { "vignetteStrength", { 0.0f, 0.5f } }, { "textureStrength", { 0.0f, 0.5f } },
                                                 { "colorStrength", { 0.05f, 0.3f } }, { "colorShift", { 0.0f, 0.25f } } };
    const std::map<juce::String, std::map<juce::String, Range>> own {
        { "ContrastedLight", { { "shadowStrength", { 0.25f, 0.7f } }, { "contrastStrength", { 0.25f, 0.7f } },
                               { "saturation", { 0.25f, 0.9f } } } },
        { "HDRBlackWhite", { { "red", { 0.0f, 0.6f } }, { "green", { 0.0f, 1.0f } }, { "blue", { 0.0f, 1.0f } } } },
        { "ShadowsAndHighlights", { { "shadowStrength", { 0.65f, 1.0f } }, { "highlightStrength", { 0.0f, 0.35f } } } },
    };
    const auto grains = resourceEntryNames(SingleHDR::grainsGroup, false);
    const auto colours = resourceEntryNames(SingleHDR::colorsGroup, false);
    for (const char* className : kStyles)
    {
        SCOPED_TRACE(className);
        juce::StringArray grainNames;
        for (int draw = 0; draw < 40; ++draw)
        {
            auto style = makeStyle(className);
            for (auto& [key, field] : floatsOf(*style))
            {
                // The shared table is searched first, then the one for the class. at() throws for
                // a key found in neither, so a float added to floatsOf needs a range here too.
                const Range range = shared.count(key) != 0 ? shared.at(key) : own.at(className).at(key);
                EXPECT_GE(*field, range.low) << key;
                EXPECT_LE(*field, range.high) << key;
            }
            EXPECT_TRUE(grains.contains(style->backGroundFileName));
            EXPECT_TRUE(colours.contains(style->colorFileName));
            grainNames.addIfNotAlreadyThere(style->backGroundFileName);
            // The weights are not independent draws: whatever their single ranges allow, together
            // they must come to 1. The small tolerance is for float rounding.
            if (auto* grey = dynamic_cast<HDRBlackWhite*>(style.get()))
                EXPECT_NEAR(grey->red + grey->green + grey->blue, 1.0f, 1e-6f);
            EXPECT_NE(style->strength, 1.0f) << "never the reset value";
        }
        // Shows that the name is drawn anew for each object. With eight or more grains, 40 even
        // draws giving three names or fewer is practically impossible.
        EXPECT_GT(grainNames.size(), 3);
    }
}

// Moving one weight of the black-and-white mix shares the rest of 1 between
// the other two by their old proportions.
TEST(ToneforgeStyles, BlackAndWhiteWeightsKeepTheirSum)
{
    // One slider movement and the three weights expected after it. An empty suffix means the red
    // slider.
    struct Move
    {
        const char* slider; // suffix of "BlackAndWhitecolorStrengthSliders"
        float value;
        float red, green, blue;
    };
    struct Case
    {
        float red, green, blue;
        // Moves run one after another on the same style, so each starts from the weights the last
        // one left.
        std::vector<Move> moves;
    };
    // In the first row red goes to 0.5 and leaves 0.5, shared 0.7 to 0.1: green gets 0.5 x 0.7 /
    // 0.8 = 0.4375 and blue 0.0625. In the second both others have dropped to 0 and have no
    // proportion left, so they share equally. Where one of them is 0, it gets a hundredth of the
    // rest and the other gets the rest over 1.01: red at 0.6 leaves 0.4, which gives blue 0.004
    // and green about 0.396.
    const Case cases[] = {
        { 0.2f, 0.7f, 0.1f, { { "", 0.5f, 0.5f, 0.4375f, 0.0625f } } },
        { 0.2f, 0.7f, 0.1f, { { "", 1.0f, 1.0f, 0.0f, 0.0f }, { "", 0.5f, 0.5f, 0.25f, 0.25f } } },
        { 0.3f, 0.7f, 0.0f, { { "", 0.6f, 0.6f, 0.4f / 1.01f, 0.004f } } },
        { 0.5f, 0.5f, 0.0f, { { "Green", 0.2f, 0.8f / 1.01f, 0.2f, 0.008f } } },
        { 0.2f, 0.3f, 0.5f, { { "Blue", 0.0f, 0.4f, 0.6f, 0.0f } } },
    };
    BrushTestServices app;
    for (const auto& c : cases)
    {
        HDRBlackWhite style;
        style.ownerCallback = &app;
        // The weights are set before the controls are built, replacing the random ones of a fresh
        // style.
        style.red = c.red;
        style.green = c.green;
        style.blue = c.blue;
        style.buildControls();
        ASSERT_NE(style.colorStrengthSliders, nullptr);
        for (const auto& move : c.moves)
        {
            SCOPED_TRACE(juce::String(move.slider) + " to " + juce::String(move.value));
            const juce::String name = juce::String("BlackAndWhitecolorStrengthSliders") + move.slider;
            // The slider is looked up by name because its place in the control does not follow the
            // order red, green, blue: the third one shows green.
            SxSliderBase* slider = nullptr;
            for (auto* s : { style.colorStrengthSliders->slider, style.colorStrengthSliders->secondSlider,
                             style.colorStrengthSliders->thirdSlider })
                if (s->getName() == name)
                    slider = s;
            ASSERT_NE(slider, nullptr);
            const int undo = app.undoSteps;
            // The synchronous notification runs the style's handler before setValue returns, so
            // the weights can be read on the next line.
            slider->setValue(move.value, juce::sendNotificationSync);
            EXPECT_NEAR(style.red, move.red, 1e-5f);
            EXPECT_NEAR(style.green, move.green, 1e-5f);
            EXPECT_NEAR(style.blue, move.blue, 1e-5f);
            // One movement changes three weights but must count as one undo step; bringing the
            // other sliders up to date may not add more.
            EXPECT_EQ(app.undoSteps, undo + 1);
        }
        // Green was moved directly in just one case, so this also shows that a slider follows when
        // its weight is changed by another.
        EXPECT_NEAR(style.colorStrengthSliders->thirdSlider->getValue(), style.green, 0.01) << "green shows green";
        style.releaseControls();
    }
}

// The rows of each page, with what they show and bind.
TEST(ToneforgeStyles, AdjustPages)
{
    // What one row of the page should show. The label is compared just for controls that are an
    // SxLabelSlider, and the row of the three weights gives none.
    struct Row
    {
        const char* name;
        const char* label;
        const char* tooltip;
    };
    const Row area { "radiusSlider", "Area", "Changes HDR between the light and dark area." };
    const Row strength { "strengthSlider", "Strength", "Adjust the opacity of the HDR effect." };
    const Row fade { "vignetteFadeSlider", "Vignette Fade",
                     "Add a darkened edge around the image move the slider right to increase the distance it covers." };
    const Row vignette { "vignetteStrengthSlider", "Vignette Strength", "Change the opacity of the Vignette." };
    const Row grain { "grainImageListSlider", "Grain Strength", "Change the opacity of the chosen grain effect." };
    const Row colour { "colorImageListSlider", "Color Shift", "Increase the visibility of the colors in the chosen Wash." };
    // The rows are listed from the first to the last, and the order is checked. ContrastedLight
    // spells out its own fade row because its tooltip begins with "Adds" where the shared one has
    // "Add". It and ShadowsAndHighlights have no rows for area and strength.
    const std::map<juce::String, std::vector<Row>> pages {
        { "SingleHDR", { area, strength, fade, vignette, grain, colour } },
        { "ContrastedHDR", { area, strength, fade, vignette, grain, colour } },
        { "ContrastedLight",
          { { "shadowStrengthSlider", "Shadow Correction Strength", "Remove unwanted shadows from the image." },
            { "contrastStrengthSlider", "Contrast", "Deepens the dark areas in the image." },
            { "saturationSlider", "Saturation",
              "Move the slider right to add more of the original color back into the scene." },
            { "vignetteFadeSlider", "Vignette Fade",
              "Adds a darkened edge around the image move the slider right to increase the distance it covers." },
            vignette, grain, colour } },
        { "HDRBlackWhite", { area, strength, { "BlackAndWhitecolorStrengthSliders", nullptr, "Red Filter Strength." },
                             fade, vignette, grain, colour } },
        { "ShadowsAndHighlights",
          { { "shadowStrengthSlider", "Shadow Correction", "Remove unwanted shadows from the image." },
            { "highlightStrengthSlider", "Highlight Correction", "Lighten highlights in image." }, fade, vignette,
            grain, colour } },
    };
    for (const char* className : kStyles)
    {
        SCOPED_TRACE(className);
        BrushTestServices app;
        auto style = makeStyle(className);
        style->buildControls();
        // Building the controls makes the pan tool current for two of the styles. The services are
        // new for each style, so a tool left by the previous one cannot affect the result.
        const bool panToolCurrent = app.current == &app.pan;
        EXPECT_EQ(panToolCurrent, juce::String(className) == "SingleHDR" || juce::String(className) == "ContrastedHDR");
        ASSERT_EQ(style->getMainTabs().size(), 1);
        auto* page = dynamic_cast<SxMainTabComponent*>(style->getMainTabs()[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getName(), "Adjust");
        ASSERT_NE(page->getTabButton(), nullptr);

        const auto controls = page->getController()->getControls();
        const auto& rows = pages.at(className);
        ASSERT_EQ(controls.size(), (int) rows.size());
        for (int i = 0; i < controls.size(); ++i)
        {
            EXPECT_EQ(controls[i]->getName(), rows[(size_t) i].name);
            auto* slider = dynamic_cast<SxSlider*>(controls[i]);
            ASSERT_NE(slider, nullptr);
            // This is the tooltip of the control's first slider; in the row of the three weights
            // that is the red one.
            EXPECT_EQ(slider->slider->getTooltip(), rows[(size_t) i].tooltip) << rows[(size_t) i].name;
            if (auto* labelled = dynamic_cast<SxLabelSlider*>(controls[i]))
                EXPECT_EQ(labelled->label->getText(), rows[(size_t) i].label);
        }

        ASSERT_TRUE(style->grainList && style->colorList);
        EXPECT_EQ(style->grainList->label->getText(), "Grain Strength");
        EXPECT_EQ(style->grainList->imageList->getGroupName(), "Thumbnail_Toneforge_Grains");
        EXPECT_EQ(style->colorList->imageList->getGroupName(), "Thumbnail_Toneforge_Colors");
        EXPECT_EQ(style->grainList->imageList->getToggleButton()->getTooltip(),
                  "This opens a content panel with other grain choices.");
        EXPECT_EQ(style->colorList->imageList->getToggleButton()->getTooltip(),
                  "This opens a content panel with other tint colors.");
        EXPECT_EQ(style->colorList->secondSlider->getTooltip(),
                  "Move the slider right to increase the amount of  Tint added to the image or move it left to add "
                  "the original color back into the image.");
        // The bindings decide which setting a slider edits. In the wash control the first slider
        // moves the colour shift and the second the strength, which is easy to swap by mistake.
        EXPECT_EQ(style->grainList->slider->valuePointer, &style->textureStrength);
        EXPECT_EQ(style->colorList->slider->valuePointer, &style->colorShift);
        EXPECT_EQ(style->colorList->secondSlider->valuePointer, &style->colorStrength);
        // The name was drawn at random, so the expected index is looked up from it; the list must
        // open with that entry selected.
        EXPECT_EQ(style->colorList->imageList->getSelectedIndex(),
                  resourceEntryNames(SingleHDR::colorsGroup, false).indexOf(style->colorFileName));

        page->setSize(256, 560);
        page->layoutControls();
        // Saves a picture of the page for a person to look at when the variable names a folder.
        // Nothing is checked here, and without the variable the step is skipped.
        if (const char* folder = std::getenv("VARN_SAVE_RENDERS"))
        {
            juce::Image framed(juce::Image::ARGB, 256, 560, true);
            juce::Graphics g(framed);
            g.fillAll(juce::Colour(52, 52, 52));
            g.drawImageAt(page->createComponentSnapshot(page->getLocalBounds()), 0, 0);
            juce::FileOutputStream out(juce::File(folder).getChildFile(juce::String(className) + "Page.png"));
            // A JUCE file stream opens an existing file at its end, so without these two calls a
            // second run would append to the old picture.
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(framed, out);
        }
        app.setActiveTool(nullptr);
        style->releaseControls();
        // Releasing the controls must also clear the style's pointers to them, so that later code
        // can tell they are gone.
        EXPECT_EQ(style->grainList, nullptr);
        EXPECT_EQ(style->colorList, nullptr);
    }
}

// Only the HDR and contrasted HDR styles record which brush tool was current.
TEST(ToneforgeStyles, WhichStylesRememberTheBrushTool)
{
    for (const char* className : kStyles)
    {
        SCOPED_TRACE(className);
        BrushTestServices app;
        auto style = makeStyle(className);
        // This state belongs to the family and outlives each style, so both flags are set again on
        // every pass; otherwise the second style would start from what the first recorded.
        auto& state = EffectBrushState::of(EffectBrushState::Family::hdr);
        state.brushOnWasActive = true;
        state.brushOffWasActive = false;
        style->buildControls();
        std::unique_ptr<juce::Component> strip(style->buildToolPanel());
        // Every style picks up the remembered tool when its strip is built, including those that
        // do not record it themselves.
        EXPECT_EQ(app.current, style->brushPanel.brushOnTool);
        app.setActiveTool(style->brushPanel.brushOffTool);
        // The controls are released while the brush-off tool is current. A style that records then
        // has the two flags exchanged; for the others they stay as set at the top of the loop.
        style->releaseControls();
        EXPECT_FALSE(style->brushPanel.exists());
        const bool records = juce::String(className) == "SingleHDR" || juce::String(className) == "ContrastedHDR";
        EXPECT_EQ(state.brushOffWasActive, records);
        EXPECT_EQ(state.brushOnWasActive, ! records);
        EXPECT_FALSE(style->handleKeyPress(juce::KeyPress(']'))) << "no keys without a strip";
        app.setActiveTool(nullptr);
    }
}

// Calls the list handler directly, as a click on a thumbnail would. A pick changes the name of the
// list it came from, leaves the other alone and adds one undo step.
TEST(ToneforgeStyles, ThumbnailPicks)
{
    BrushTestServices app;
    SingleHDR style;
    style.ownerCallback = &app;
    style.buildControls();
    const auto grains = resourceEntryNames(SingleHDR::grainsGroup, false);
    const auto colours = resourceEntryNames(SingleHDR::colorsGroup, false);
    // The starting name is random, so it is noted here to show that picking a grain leaves it as
    // it was.
    const juce::String colour = style.colorFileName;
    style.imageListItemChosen(style.grainList->imageList, 2);
    EXPECT_EQ(style.backGroundFileName, grains[2]);
    EXPECT_EQ(style.colorFileName, colour);
    EXPECT_EQ(app.undoSteps, 1);
    style.imageListItemChosen(style.colorList->imageList, 4);
    EXPECT_EQ(style.colorFileName, colours[4]);
    // The size is the first index past the end, and -1 lies before the start, so both limits are
    // tried.
    style.imageListItemChosen(style.colorList->imageList, colours.size());
    style.imageListItemChosen(style.grainList->imageList, -1);
    EXPECT_EQ(style.colorFileName, colours[4]) << "an index outside the group is ignored";
    EXPECT_EQ(style.backGroundFileName, grains[2]);
    app.setActiveTool(nullptr);
    style.releaseControls();
}

// With an archive that lacks the groups, draws and picks keep the names.
TEST(ToneforgeStyles, EmptyGroupsKeepTheNames)
{
    SingleHDR style;
    style.backGroundFileName = "Grain_02";
    style.colorFileName = "Color_03";
    // The controls are built while the groups still have entries, because the pick below needs an
    // existing list to name as its source.
    style.buildControls();
    {
        // The braces limit the life of the empty archive, so the controls are built before it and
        // released after it. The next line confirms that it has taken effect, without which the
        // checks would prove little.
        EmptyResourceArchive empty;
        ASSERT_EQ(resourceEntryCount(SingleHDR::grainsGroup), 0);
        style.randomizeParameters();
        EXPECT_EQ(style.backGroundFileName, "Grain_02");
        EXPECT_EQ(style.colorFileName, "Color_03");
        // Even index 0 is outside an empty group, so the pick is ignored.
        style.imageListItemChosen(style.grainList->imageList, 0);
        EXPECT_EQ(style.backGroundFileName, "Grain_02");
        // A new object has no earlier name to keep, so its name stays empty.
        SingleHDR fresh;
        EXPECT_TRUE(fresh.backGroundFileName.isEmpty());
    }
    style.releaseControls();
}

// The grains and washes: same names in their thumbnail groups, real textures.
TEST(ToneforgeStyles, GrainsAndWashes)
{
    for (const auto& [group, thumbnails] : { std::pair<const char*, const char*> { SingleHDR::grainsGroup, SingleHDR::grainThumbnailsGroup },
                                             { SingleHDR::colorsGroup, SingleHDR::colorThumbnailsGroup } })
    {
        SCOPED_TRACE(group);
        const auto names = resourceEntryNames(group, false);
        // Other tests rely on this many entries: they use indices up to 5 and expect more than
        // three different grains from their draws.
        ASSERT_GE(names.size(), 8);
        // The order must match as well as the names, because a picked thumbnail is passed on as an
        // index and used to look up the texture.
        EXPECT_EQ(resourceEntryNames(thumbnails, false), names);
        // Loading takes this name to mean no wash, so a real texture called that could not be
        // restored from a saved style.
        EXPECT_FALSE(names.contains("0a-none"));
        for (const auto& name : names)
        {
            SxRef<SxImageRgbaBytes> texture(loadResourceRgbaImage(group, name));
            ASSERT_TRUE(texture) << name;
            EXPECT_GE(texture->width, 800);
            double sum = 0.0, squares = 0.0, chroma = 0.0;
            const size_t count = (size_t) texture->width * (size_t) texture->height;
            for (size_t i = 0; i < count; ++i)
            {
                // A pixel is four bytes with alpha first, so the colours are at 1 to 3.
                const uint8_t* p = texture->data + 4 * i;
                const double grey = (p[1] + p[2] + p[3]) / 3.0;
                sum += grey;
                squares += grey * grey;
                // The gap between the strongest and weakest colour measures how far a pixel is
                // from grey: equal values give 0, while 200, 150 and 120 give 80.
                chroma += std::max({ p[1], p[2], p[3] }) - std::min({ p[1], p[2], p[3] });
            }
            const double mean = sum / (double) count;
            // The deviation comes from the two running sums, so the texture is read just once.
            // Half the pixels at 110 and half at 140 give a mean of 125 and a mean square of
            // 15850, and the root of 15850 - 15625 is 15, enough to pass the limit of 12.
            const double deviation = std::sqrt(squares / (double) count - mean * mean);
            // Wrapping one side in a juce::String compares the text of the names and not their
            // addresses.
            if (juce::String(group) == SingleHDR::grainsGroup)
            {
                EXPECT_NEAR(mean, 127.0, 3.0) << name << ": grain leaves the brightness";
                EXPECT_GT(deviation, 12.0) << name;
                EXPECT_LT(chroma / (double) count, 2.0) << name << ": grain is grey";
            }
            else
                EXPECT_GT(chroma / (double) count, 40.0) << name << ": a wash has colour";
            keepForALook(*texture, juce::String(group) + "_" + name);
        }
    }
}
}
