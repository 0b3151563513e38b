// The vintage rain style: its vintage presets, the coupling of tone and age,
// its keys, its page and its factory presets.

#include "StyleTestSupport.h"

#include "core/PresetFile.h"
#include "core/RowBands.h"
#include "core/SxAppServices.h"
#include "core/SxPropertySet.h"
#include "effects/rain/VintageRain.h"
#include "effects/vintage/Vintage.h"
#include "layers/FactoryPresets.h"
#include "ui/ColorComponent.h"
#include "ui/PackedColour.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxPresetListServices.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxSliderBase.h"

#include <gtest/gtest.h>

using namespace styletest;

namespace
{
// A data folder of the test's own, so that tests running at once do not
// share preset folders.
struct OwnDataFolder : SxAppServices
{
    // Building this object switches the process to a folder named after the test. It has to stand
    // before anything that installs or lists presets, because vintageFolder() asks whichever
    // services object is registered at that moment.
    explicit OwnDataFolder(const char* test) : name(juce::String("Varn Pack ") + test)
    {
        SxAppServices::setInstance(this);
        // Clears what an earlier run may have left if it ended before the destructor ran.
        // Otherwise the file counts below could include old presets.
        getApplicationDataFolder().deleteRecursively();
    }
    ~OwnDataFolder() override
    {
        // The folder goes while this object is still the registered instance. Unregistering comes
        // last, so that nothing is left pointing at a destroyed object.
        getApplicationDataFolder().deleteRecursively();
        SxAppServices::setInstance(nullptr);
    }
    juce::String getApplicationFolderName() const override { return name; }

    juce::String name;
};

juce::File vintageFolder()
{
    // The path is worked out afresh on each call from the registered services, so it follows the
    // OwnDataFolder of the running test.
    return SxAppServices::get().getApplicationDataFolder().getChildFile("EffectPresets").getChildFile("Yesterview");
}

// The vintage style's factory presets in its folder, as the vintage rain installs them.
juce::File installedVintagePreset(const char* name)
{
    // The tables have to be registered before install() can find the presets of the style. The
    // whole set is installed, whichever name is asked for, so a test may go on to use other
    // presets of the folder. The returned file is not checked here.
    registerFactoryPresetTables();
    Vintage vintage;
    FactoryPresets::install(vintage);
    return vintageFolder().getChildFile(juce::String(name) + ".pre");
}

// Records the list an effect page asks for.
struct RecordingPresetLists : SxPresetListServices
{
    // The object registers itself for its own lifetime, so a test creates it before
    // buildControls(), which is when the page asks for its list.
    RecordingPresetLists() { SxPresetListServices::setInstance(this); }
    ~RecordingPresetLists() override { SxPresetListServices::setInstance(nullptr); }

    juce::Component* createPresetImageList(juce::Component& parent, const ListSettings& settings) override
    {
        asked = settings;
        auto* list = new juce::Component("recorded list");
        // The list joins its parent before it gets its bounds, because the expression asked for is
        // written in terms of parent.width and parent.height.
        parent.addAndMakeVisible(list);
        sxSetBounds(*list, settings.bounds);
        return list;
    }

    ListSettings asked;
};

// Distinct vintage settings.
void setVintage(Vintage& v)
{
    v.overlayName = "paper-09a";
    v.borderName = "48-border-v3";
    v.ageColor = packedFromChannels(12, 34, 56, 255);
    v.paperColor = packedFromChannels(7, 8, 9, 255);
    // The four fractions differ from one another and none is 0 or 1. Two keys mixed up in saving
    // or loading would show, and so would a value replaced by the full 1.0 that
    // applyVintagePreset() sets.
    v.strength = 0.61f;
    v.textureStrength = 0.42f;
    v.imageFadeOut = 0.33f;
    v.imageFade = 0.27f;
    // Deliberately outside the range 0 to 1, so that the tests can see the value being limited to
    // 1 on the way back in.
    v.mergeStyle = 2;
    v.contrast = 0.18f;
}
}

TEST(DrizzlonVintageRain, VintagePresetsSetTheToneAndAge)
{
    OwnDataFolder data("VintagePresetsSetTheToneAndAge");
    const juce::File given = installedVintagePreset("Vintage 04");
    ASSERT_TRUE(given.existsAsFile());
    VintageRain style;

    // The given legacy preset: its paper, border, age colour and strength;
    // full image age and texture; the tone follows.
    style.applyVintagePreset(given.getFullPathName());
    // The reference is kept across the later applyVintagePreset() calls, so the test counts on the
    // style filling this same layer again rather than putting a new one in its place.
    Vintage& v = *style.vintageLayer;
    EXPECT_EQ(v.overlayName, "Aged-Paper14");
    EXPECT_EQ(v.borderName, "40-border-v3");
    EXPECT_EQ(v.ageColor, packedFromChannels(71, 99, 58, 255));
    EXPECT_FLOAT_EQ(v.strength, 0.3403361f);
    EXPECT_EQ(v.mergeStyle, 0);
    // These three come from the style and not from the file: applying a preset sets them to 1 each
    // time, while the tone below is copied from the age colour and strength just read.
    EXPECT_EQ(v.imageFadeOut, 1.0f);
    EXPECT_EQ(v.imageFade, 1.0f);
    EXPECT_EQ(v.textureStrength, 1.0f);
    EXPECT_EQ(style.toneColor, packedFromChannels(71, 99, 58, 255));
    EXPECT_FLOAT_EQ(style.toneColorStrength, 0.3403361f);

    // A preset the vintage style saved in the current form is read as
    // settings, not as text lines.
    Vintage saved;
    setVintage(saved);
    SxPropertySet settings;
    saved.saveParameters(settings, nullptr);
    const juce::File mine = vintageFolder().getChildFile("Mine").getChildFile("Saved.pre");
    // The "Mine" sub-folder does not exist after the install, so it is created before the preset
    // is written into it.
    ASSERT_TRUE(mine.getParentDirectory().createDirectory());
    ASSERT_TRUE(PresetFile::write(mine, settings, juce::MemoryBlock("\xFF\xD8\xFF\xD9", 4)));
    style.applyVintagePreset(mine.getFullPathName());
    EXPECT_EQ(v.overlayName, "paper-09a");
    EXPECT_EQ(v.borderName, "48-border-v3");
    EXPECT_EQ(v.mergeStyle, 1); // the stored 2 is held to 0..1
    EXPECT_FLOAT_EQ(v.contrast, 0.18f);
    EXPECT_EQ(style.toneColor, packedFromChannels(12, 34, 56, 255));
    EXPECT_FLOAT_EQ(style.toneColorStrength, 0.61f);
    // The file holds 0.27 here, as setVintage() left it. The full 1.0 shows that the fixed values
    // are set after the settings are read.
    EXPECT_EQ(v.imageFade, 1.0f);

    // Sub-folders are listed, other files are not.
    mine.getSiblingFile("Saved.jpg").replaceWithText("x");
    const juce::Array<juce::File> files = style.listVintagePresetFiles();
    EXPECT_TRUE(files.contains(mine));
    EXPECT_TRUE(files.contains(given));
    // The 30 factory presets plus Saved.pre in the sub-folder make 31. Saved.jpg would have made
    // it 32.
    EXPECT_EQ(files.size(), 31);
    for (const auto& f : files)
        EXPECT_TRUE(f.hasFileExtension("pre")) << f.getFullPathName();

    // No file: what an empty legacy list sets, then full age and texture.
    style.applyVintagePreset({});
    // The values of the preset applied before must not linger: strength falls from 0.61 to 0, the
    // names become empty and the colour becomes a packed 0, with its alpha at 0 as well.
    EXPECT_EQ(v.strength, 0.0f);
    EXPECT_EQ(v.overlayName, "");
    EXPECT_EQ(v.ageColor, 0u);
    EXPECT_EQ(v.imageFade, 1.0f);
    EXPECT_EQ(style.toneColorStrength, 0.0f);
}

TEST(DrizzlonVintageRain, KeysKeepTheVintageLayerAndMissingOnesPickAPreset)
{
    OwnDataFolder data("KeysKeepTheVintageLayerAndMissingOnesPickAPreset");
    // Puts presets into the folder, so that the second half of the test has something to fall back
    // on when the stored text cannot be used.
    installedVintagePreset("Vintage 01");
    VintageRain style;
    setVintage(*style.vintageLayer);
    SxPropertySet set;
    style.saveParameters(set, nullptr);
    const juce::StringArray keys = set.getAllProperties().getAllKeys();
    // The layer is stored as one extra property behind the style's own keys. Its position at the
    // end is part of what is checked.
    ASSERT_EQ(keys[keys.size() - 1], "vintagePreset");
    const juce::String xml = set.getValue("vintagePreset", {});
    EXPECT_TRUE(xml.startsWith("<?xml"));
    // The whole XML document sits on one line, so it can be held as a plain string value inside
    // another preset.
    EXPECT_FALSE(xml.containsAnyOf("\r\n"));

    VintageRain loaded;
    loaded.loadParameters(set, nullptr);
    const Vintage& v = *loaded.vintageLayer;
    EXPECT_EQ(v.overlayName, "paper-09a");
    EXPECT_EQ(v.borderName, "48-border-v3");
    EXPECT_EQ(v.ageColor, packedFromChannels(12, 34, 56, 255));
    EXPECT_EQ(v.paperColor, packedFromChannels(7, 8, 9, 255));
    EXPECT_FLOAT_EQ(v.strength, 0.61f);
    EXPECT_FLOAT_EQ(v.textureStrength, 0.42f);
    EXPECT_FLOAT_EQ(v.imageFadeOut, 0.33f);
    // Loading brings back the stored 0.27. Only picking a vintage preset forces the image age to
    // 1, so a saved style keeps what the user had set.
    EXPECT_FLOAT_EQ(v.imageFade, 0.27f);
    EXPECT_EQ(v.mergeStyle, 1); // the stored 2 is held to 0..1
    EXPECT_FLOAT_EQ(v.contrast, 0.18f);

    // Without a usable text a vintage preset of the folder is applied.
    juce::StringArray overlays;
    // Collects the paper and border of each preset in the folder as one joined text, such as
    // "Aged-Paper14|40-border-v3". The fallback may pick any of them, so the check further down is
    // for membership and not for one fixed preset.
    for (const auto& file : loaded.listVintagePresetFiles())
    {
        Vintage preset;
        preset.loadLegacyParameters(PresetFile::readFile(file).lines);
        overlays.add(preset.overlayName + "|" + preset.borderName);
    }
    // Four ways for the text to be unusable: the key is absent, the value is empty, it is not XML,
    // or it is XML without any settings in it.
    for (const char* text : { (const char*) nullptr, "", "not xml <", "<?xml version=\"1.0\"?><plist/>" })
    {
        // Each case spoils its own copy, so the intact set is there again for the next one.
        SxPropertySet broken = set;
        if (text == nullptr)
            broken.removeValue("vintagePreset");
        else
            broken.setString("vintagePreset", text);
        VintageRain other;
        // The layer starts with known values. If loading left it alone, imageFade would still be
        // 0.27 and the check for 1.0 would fail.
        setVintage(*other.vintageLayer);
        other.loadParameters(broken, nullptr);
        EXPECT_TRUE(overlays.contains(other.vintageLayer->overlayName + "|" + other.vintageLayer->borderName))
            << (text != nullptr ? text : "(absent)");
        EXPECT_EQ(other.vintageLayer->imageFade, 1.0f);
    }
}

TEST(DrizzlonVintageRain, RenderTintsTheVintageLayerWithTheTone)
{
    OwnDataFolder data("RenderTintsTheVintageLayerWithTheTone");
    std::unique_ptr<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    ASSERT_NE(photo, nullptr);
    photo->resize(320, 240, 4);
    VintageRain style;
    style.applyVintagePreset(installedVintagePreset("Vintage 09").getFullPathName());
    // The tone is set after the preset because applyVintagePreset() writes the tone as well and
    // would overwrite these two values.
    style.toneColor = packedFromChannels(140, 90, 30, 255);
    style.toneColorStrength = 0.8f;
    SxRef<SxImageRgbaBytes> first(renderAt(style, *photo, 320.0f / 1024.0f, false));
    // The render itself copies the tone into the layer. Until then the layer still holds the age
    // colour and strength of the preset.
    EXPECT_EQ(style.vintageLayer->ageColor, style.toneColor);
    EXPECT_EQ(style.vintageLayer->strength, 0.8f);
    keepForALook(*first, "vintage-rain");

    // The tone strength is the vintage image age: another strength, another picture.
    style.toneColorStrength = 0.1f;
    SxRef<SxImageRgbaBytes> second(renderAt(style, *photo, 320.0f / 1024.0f, false));
    EXPECT_EQ(style.vintageLayer->strength, 0.1f);
    EXPECT_GT(largestDifference(*first, *second), 20);

    // The vintage step is the vintage style over the picture, aged with the tone.
    const Vintage& layer = *style.vintageLayer;
    Vintage alone;
    // The second layer takes over the settings of the first one by one, except age colour and
    // strength. Those two get new values, which reach the style only through its tone, so equal
    // pictures prove that the tone is what ages the layer.
    alone.overlayName = layer.overlayName;
    alone.borderName = layer.borderName;
    alone.paperColor = layer.paperColor;
    alone.paperStrength = layer.paperStrength;
    alone.textureStrength = layer.textureStrength;
    alone.imageFadeOut = layer.imageFadeOut;
    alone.outlineStrength = layer.outlineStrength;
    alone.imageFade = layer.imageFade;
    alone.mergeStyle = layer.mergeStyle;
    alone.contrast = layer.contrast;
    alone.ageColor = packedFromChannels(20, 80, 140, 255);
    alone.strength = 0.55f;
    // Seeded directly before the render, so that both pictures use the same run of random numbers.
    // A draw in between would shift the dither and break the byte comparison.
    seedSharedGenerator(41);
    SxRef<SxImageRgbaBytes> expected(renderAt(alone, *photo, 320.0f / 1024.0f, false));
    style.toneColor = alone.ageColor;
    style.toneColorStrength = alone.strength;
    // applyVintage() changes the picture it is given, so it works on a copy and the photograph
    // stays as the input of the context.
    SxRef<SxImageRgbaBytes> aged(photo->clone());
    LayerRenderContext context;
    context.scale = 320.0f / 1024.0f;
    context.inputImage = photo.get();
    context.sourceImage = photo.get();
    // The same draws for the vignette's dither.
    seedSharedGenerator(41);
    style.applyVintage(*aged, &context);
    EXPECT_TRUE(sameBytes(*aged, *expected));
    // Guards the comparison above: two pictures that had both stayed unchanged would be equal too.
    EXPECT_GT(largestDifference(*aged, *photo), 20);
}

// The shared generator's draws (the dither of the rain's and the vintage
// layer's vignettes) are the render's only variable: the same draws give the
// same bytes, render after render and on one thread or many.
TEST(DrizzlonVintageRain, SameDrawsSameBytesOnEveryThreadCount)
{
    OwnDataFolder data("SameDrawsSameBytesOnEveryThreadCount");
    std::unique_ptr<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    ASSERT_NE(photo, nullptr);
    // 203 rows do not divide evenly by two, three or four, so bands cut from this picture cannot
    // all have the same height.
    photo->resize(301, 203, 4);
    VintageRain style;
    style.applyVintagePreset(installedVintagePreset("Vintage 04").getFullPathName());
    style.vintageLayer->mergeStyle = 1;
    style.vintageLayer->contrast = 0.4f;
    const auto render = [&](int threads, int64_t seed) {
        RowBands::setThreadCount(threads);
        // Each render starts from its own seed. Without it the second render would carry on with
        // the draws where the first one stopped.
        seedSharedGenerator(seed);
        return SxRef<SxImageRgbaBytes>(renderAt(style, *photo, 301.0f / 1024.0f, false));
    };
    // The lowest limit lets even this small picture be split into bands. With too little work for
    // a second band, the runs would not differ in how they are threaded.
    RowBands::setMinimumBandWork(1);
    const SxRef<SxImageRgbaBytes> one = render(1, 7);
    const SxRef<SxImageRgbaBytes> all = render(0, 7);
    const SxRef<SxImageRgbaBytes> again = render(0, 7);
    const SxRef<SxImageRgbaBytes> otherDraws = render(0, 8);
    // Both settings are shared by the whole process, so they go back to 0 before the checks and
    // later tests do not inherit them.
    RowBands::setMinimumBandWork(0);
    RowBands::setThreadCount(0);
    EXPECT_TRUE(sameBytes(*one, *all));
    EXPECT_TRUE(sameBytes(*all, *again));
    EXPECT_FALSE(sameBytes(*all, *otherDraws)) << "the dither follows the draws";
}

TEST(DrizzlonVintageRain, PageRowsAndThePresetList)
{
    OwnDataFolder data("PageRowsAndThePresetList");
    installedVintagePreset("Vintage 01");
    RecordingPresetLists lists;
    VintageRain style;
    style.buildControls();
    ASSERT_EQ(style.mainTabs.size(), 1);
    auto* page = dynamic_cast<SxMainTabComponent*>(style.mainTabs[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getName(), "Adjust");
    for (const char* name : { "toneStrengthSlider", "spotlightStrengthSlider", "contrastAndBrightnessSliders",
                              "rainColorChip", "lengthAndAngleSliders", "thicknessSlider", "fadeStrengthSlider",
                              "canvasStrengthColorImageList" })
        EXPECT_NE(findByName(*page, name), nullptr) << name;
    EXPECT_EQ(findByName(*page, "saturationSlider"), nullptr);
    // Tone and vignette share the first row.
    page->setSize(256, 560);
    // Gives the upper edge of a row in page coordinates. The rows may sit at different depths
    // inside the page, so their own getY() values could not be compared with one another.
    const auto top = [page](const char* name) {
        auto* row = findByName(*page, name);
        return page->getLocalArea(row, row->getLocalBounds()).getY();
    };
    EXPECT_EQ(top("toneStrengthSlider"), top("spotlightStrengthSlider"));
    EXPECT_LT(top("toneStrengthSlider"), top("contrastAndBrightnessSliders"));

    ASSERT_NE(style.vintagePresetList, nullptr);
    EXPECT_EQ(lists.asked.name, "presetImageList");
    EXPECT_TRUE(lists.asked.vertical);
    EXPECT_EQ(lists.asked.columns, 2);
    EXPECT_FALSE(lists.asked.showsSelectionBorder);
    EXPECT_FALSE(lists.asked.hoverLabelsEnabled);
    // The style has several base classes, so its address as a callback can differ from its address
    // as a style. The cast compares the two as the same type.
    EXPECT_EQ(lists.asked.callback, static_cast<PresetImageListCallback*>(&style));
    EXPECT_EQ(lists.asked.bounds, "0, 0, parent.width-3, parent.height");
    EXPECT_EQ(lists.asked.styleFolder, "Yesterview");
    auto* panel = dynamic_cast<ColorComponent*>(style.vintagePresetList->getParentComponent());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->colour, juce::Colours::black);
    // Under the rows, the column's width, its own height.
    EXPECT_GE(panel->getY(), 320);
    EXPECT_EQ(panel->getHeight(), 150);
    EXPECT_EQ(panel->getWidth(), panel->getParentWidth());
    // The 3 comes from the "parent.width-3" of the bounds expression above, and the height of 150
    // is that of the panel itself.
    EXPECT_EQ(style.vintagePresetList->getWidth(), panel->getWidth() - 3);
    EXPECT_EQ(style.vintagePresetList->getHeight(), 150);

    // A thumbnail pick changes the tone row to the preset's age colour and age.
    style.presetChosen(vintageFolder().getChildFile("Vintage 13.pre"));
    EXPECT_EQ(style.toneColor, packedFromChannels(36, 43, 53, 255));
    auto* tone = dynamic_cast<SxColorChipSelectionSlider*>(findByName(*page, "toneStrengthSlider"));
    ASSERT_NE(tone, nullptr);
    EXPECT_NEAR(tone->slider->getValue(), 0.710084, 0.005);
    saveSnapshot(*page, 560, "vintage-rain-page.png");
    style.releaseControls();
    // Releasing has to clear the pointer, since the list belonged to a page that is gone. The
    // local page and tone pointers are not used from here on either.
    EXPECT_EQ(style.vintagePresetList, nullptr);
}

TEST(DrizzlonVintageRain, FactoryPresets)
{
    OwnDataFolder data("FactoryPresets");
    registerFactoryPresetTables();
    const auto tables = FactoryPresets::getTables("VintageRain");
    // 21 presets with two files each, the picture before its settings. Index 1 is therefore the
    // settings file of the first preset and index 41 that of the last.
    ASSERT_EQ(tables.count, 42);
    EXPECT_EQ(juce::String(tables.fileNames[0]), "Vintage Rain 01.jpg");
    EXPECT_EQ(juce::String(tables.fileNames[1]), "Vintage Rain 01.pre");
    EXPECT_EQ(juce::String(tables.fileNames[41]), "Vintage Rain 21.pre");
    VintageRain style;
    ASSERT_TRUE(StyleRender::applyPreset(style, tables.fileData[1], (size_t) tables.fileSizes[1]));
    EXPECT_EQ(style.grungeFileName, "cloud-03");
    EXPECT_FLOAT_EQ(style.strength, 0.94f);
    EXPECT_FLOAT_EQ(style.rainAngle, -0.112847f);
    EXPECT_FLOAT_EQ(style.spotlightStrength, 0.0491707f);
    EXPECT_EQ(style.toneColor, packedFromChannels(99, 99, 58, 255));
    EXPECT_FLOAT_EQ(style.toneColorStrength, 0.340336f);
    EXPECT_EQ(style.rainColor, packedFromChannels(189, 189, 189, 255));
    EXPECT_FLOAT_EQ(style.vingetteColorStrength, 0.698495f);
    const Vintage& v = *style.vintageLayer;
    EXPECT_EQ(v.overlayName, "Aged-Paper14");
    EXPECT_EQ(v.borderName, "40-border-v3");
    // The paper and border match those of "Vintage 04", but the colour is the rain preset's own
    // (99, 99, 58) and not the (71, 99, 58) of that vintage preset.
    EXPECT_EQ(v.ageColor, packedFromChannels(99, 99, 58, 255));
    EXPECT_EQ(v.paperColor, packedFromChannels(0, 0, 0, 255));
    EXPECT_FLOAT_EQ(v.strength, 0.340336f);
    EXPECT_FLOAT_EQ(v.contrast, 0.390864f);
    EXPECT_EQ(v.mergeStyle, 0);
    EXPECT_EQ(v.imageFadeOut, 1.0f);

    // Installing writes its own files and the vintage style's 30 into their folder.
    vintageFolder().deleteRecursively();
    style.installFactoryPresets();
    const juce::File own = Layer::getEffectPresetFolder(style);
    EXPECT_TRUE(own.getChildFile("Vintage Rain 21.pre").existsAsFile());
    EXPECT_EQ(vintageFolder().getNumberOfChildFiles(juce::File::findFiles, "*.pre"), 30);
    EXPECT_EQ(vintageFolder().getNumberOfChildFiles(juce::File::findFiles, "*.jpg"), 30);
}
