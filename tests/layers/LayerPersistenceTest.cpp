/*
 * Checks how the settings of one layer travel: into an SxPropertySet and back, from layer to layer
 * through copyFrom, and onto disk as preset files. The settings tests compare the stored text
 * itself, so they fix key order and number format as well as the round trip. The preset tests
 * write real files below the application data folder, under a style name with a random number in
 * it, and a scope object deletes that folder when the test ends.
 */
#include "TestLayers.h"

#include "common/TestSupport.h"
#include "core/SxAppServices.h"

#include <gtest/gtest.h>

namespace
{
// What callers with nothing to say pass.
const LayerSaveOptions noOptions;

juce::StringArray keysOf(SxPropertySet& set)
{
    return set.getAllProperties().getAllKeys();
}

// A preset folder of a style with a unique long name, removed afterwards.
class PresetFolderStyle : public InvertEffect
{
public:
    explicit PresetFolderStyle(const juce::String& n) : name(n) {}
    juce::String getStyleLongName() const override { return name; }
    juce::String name;
};

struct ScopedPresetFolder
{
    explicit ScopedPresetFolder(const juce::String& testName)
        : style("Test Style " + testName + " " + juce::String(juce::Random::getSystemRandom().nextInt64())),
          folder(Layer::getEffectPresetFolder(style))
    {
    }
    ~ScopedPresetFolder() { folder.deleteRecursively(); }
    // Must stay declared above folder: members are initialised in declaration order, and the
    // folder's path is worked out from this style.
    PresetFolderStyle style;
    juce::File folder;
};

juce::MemoryBlock bytesOf(const juce::File& file)
{
    // A failed read leaves the block empty, so a missing file shows up as a mismatch against the
    // expected bytes.
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}
}

TEST(LayerPersistence, SavesTheFiveBaseKeysInOrder)
{
    Layer layer;
    SxPropertySet set;
    layer.saveParameters(set, &noOptions);
    EXPECT_EQ(keysOf(set), juce::StringArray({ "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode" }));
    EXPECT_EQ(set.getValue("layerName"), "");
    EXPECT_EQ(set.getValue("subLayersShown"), "1");
    EXPECT_EQ(set.getValue("layerOpacity"), "1");
    EXPECT_EQ(set.getValue("visible"), "1");
    EXPECT_EQ(set.getValue("compositeMode"), "0");

    InvertEffect effect;
    effect.layerName = "Mine";
    effect.layerOpacity = 0.3f;
    effect.visible = false;
    effect.compositeMode = 7;
    effect.subLayersShown = false;
    SxPropertySet effectSet;
    effect.saveParameters(effectSet, &noOptions);
    // The subclass key "strength" has to come after the five base keys, because StringArray
    // equality compares order too.
    EXPECT_EQ(keysOf(effectSet),
              juce::StringArray({ "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode", "strength" }));
    // The float must be written in its short form. Widened to double, 0.3f is about 0.300000012,
    // and that text would fail here.
    EXPECT_EQ(effectSet.getValue("layerOpacity"), "0.3");

    InvertEffect loaded;
    // Cleared first, so that needsRender() at the end can only be true because loadParameters
    // raised the flag.
    loaded.needsRenderFlag = false;
    loaded.loadParameters(effectSet, &noOptions);
    EXPECT_EQ(loaded.layerName, "Mine");
    EXPECT_EQ(loaded.layerOpacity, 0.3f);
    EXPECT_FALSE(loaded.visible);
    EXPECT_EQ(loaded.compositeMode, 7);
    EXPECT_FALSE(loaded.subLayersShown);
    EXPECT_TRUE(loaded.needsRender());
}

TEST(LayerPersistence, MissingKeysTakeTheirDefaults)
{
    InvertEffect layer;
    // Each base field is moved off its default, so a load that skipped a missing key would leave
    // the old value and be caught.
    layer.layerName = "x";
    layer.visible = false;
    layer.compositeMode = 3;
    layer.layerOpacity = 0.5f;
    layer.subLayersShown = false;
    layer.needsRenderFlag = false;
    layer.loadParameters(SxPropertySet(), &noOptions);
    EXPECT_TRUE(layer.layerName.isEmpty());
    EXPECT_TRUE(layer.visible);
    EXPECT_EQ(layer.layerOpacity, 1.0f);
    EXPECT_EQ(layer.compositeMode, 0);
    EXPECT_TRUE(layer.subLayersShown);
    EXPECT_TRUE(layer.needsRender());

    struct Case
    {
        const char* stored;
        bool visible;
    };
    // The flag behaves like a number tested against zero: "2" gives true, while the word "true"
    // has no digits and gives false. One layer is reused for all four cases, so each load also has
    // to overwrite the result of the one before.
    for (const Case& c : { Case { "0", false }, Case { "1", true }, Case { "2", true }, Case { "true", false } })
    {
        SxPropertySet set;
        set.setString("visible", c.stored);
        layer.loadParameters(set, &noOptions);
        EXPECT_EQ(layer.visible, c.visible) << c.stored;
    }
}

TEST(LayerPersistence, CopyGivesEqualSettingsAndClearsTheSelection)
{
    // The owner and manager are declared before the layers that point to them, so they are
    // destroyed after those layers.
    RecordingOwner owner;
    LayerManager manager;
    InvertEffect source;
    source.layerName = "Copied";
    source.strength = 0.4f;
    source.compositeMode = 2;
    source.selected = true;
    source.includeInLayerPresets = false;
    source.ownerCallback = &owner;
    source.layerManager = &manager;
    source.addSubLayer(new TestSubLayer(0));
    source.addSubLayer(new InvertEffect()); // not a sub-layer class: not copied

    InvertEffect copy;
    // Source and copy both start out selected, so neither a plain member copy nor an untouched
    // field would pass the check that the copy is unselected.
    copy.selected = true;
    copy.needsRenderFlag = false;
    copy.copyFrom(&source);

    SxPropertySet a, b;
    source.saveParameters(a, &noOptions);
    copy.saveParameters(b, &noOptions);
    EXPECT_EQ(a.getAllProperties(), b.getAllProperties());
    EXPECT_FALSE(copy.selected);
    EXPECT_FALSE(copy.includeInLayerPresets);
    EXPECT_EQ(copy.ownerCallback, &owner);
    EXPECT_EQ(copy.layerManager, &manager);
    EXPECT_TRUE(copy.needsRender());
    ASSERT_EQ(copy.subLayers.size(), 1);
    EXPECT_NE(dynamic_cast<TestSubLayer*>(copy.subLayers[0]), nullptr);
    EXPECT_EQ(copy.subLayers[0]->layerManager, &manager);

    // Copying from itself or from null must not wipe the layer. A copy that reset its target
    // before reading the source would lose the name here.
    copy.copyFrom(&copy);
    copy.copyFrom(nullptr);
    EXPECT_EQ(copy.layerName, "Copied");
}

TEST(LayerPersistence, UserPresetsNeedMoreThanOneFile)
{
    ScopedPresetFolder scoped("count");
    EXPECT_EQ(scoped.folder.getParentDirectory().getFileName(), "EffectPresets");
    EXPECT_EQ(scoped.folder.getParentDirectory().getParentDirectory(), SxAppServices::get().getApplicationDataFolder());
    EXPECT_FALSE(scoped.style.hasUserPresets());

    ASSERT_TRUE(scoped.folder.createDirectory());
    // The folder now has three entries, yet the answer stays false: the hidden file and the
    // subfolder do not count towards the two files needed.
    scoped.folder.getChildFile("One.pre").replaceWithText("a");
    scoped.folder.getChildFile(".hidden").replaceWithText("a");
    scoped.folder.getChildFile("Folder").createDirectory();
    EXPECT_FALSE(scoped.style.hasUserPresets());
    scoped.folder.getChildFile("Two.pre").replaceWithText("b");
    EXPECT_TRUE(scoped.style.hasUserPresets());
}

TEST(LayerPersistence, BuiltInPresetsAreWrittenAnewEveryTime)
{
    ScopedPresetFolder scoped("install");
    const juce::String first = "built-in settings, version 1";
    const juce::String second = "built-in settings, version 2";

    // Installing the same bytes twice must end in one file with the text once, neither appended to
    // nor duplicated under a second name. The byte count leaves out the terminating zero, so the
    // file equals the string exactly.
    installPresetFile(&scoped.style, "Style 01.pre", first.toRawUTF8(), first.getNumBytesAsUTF8());
    installPresetFile(&scoped.style, "Style 01.pre", first.toRawUTF8(), first.getNumBytesAsUTF8());
    const auto file = scoped.folder.getChildFile("Style 01.pre");
    EXPECT_EQ(file.loadFileAsString(), first);
    // The folder holds the preset and nothing else, hidden files included.
    EXPECT_EQ(scoped.folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // Whatever the file holds, the built-in bytes replace it.
    installPresetFile(&scoped.style, "Style 01.pre", second.toRawUTF8(), second.getNumBytesAsUTF8());
    EXPECT_EQ(file.loadFileAsString(), second);
    file.replaceWithText("changed since");
    installPresetFile(&scoped.style, "Style 01.pre", first.toRawUTF8(), first.getNumBytesAsUTF8());
    EXPECT_EQ(file.loadFileAsString(), first);

    // A deleted built-in file comes back; no data gives an empty file.
    file.deleteFile();
    installPresetFile(&scoped.style, "Style 01.pre", second.toRawUTF8(), second.getNumBytesAsUTF8());
    EXPECT_EQ(file.loadFileAsString(), second);
    installPresetFile(&scoped.style, "Style 01.pre", nullptr, 0);
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getSize(), 0);

    // Binary data, another folder, and names that would leave the folder.
    const uint8_t jpeg[] = { 0xFF, 0xD8, 0x00, 0x10, 0xFF, 0xD9 };
    // Built from the unique style name to keep the folder private to this run. The scope object
    // deletes only the style's own folder, so this one is removed by hand at the end of the test.
    const juce::String subFolder = scoped.style.name + " Shared";
    installPresetFile(&scoped.style, "Style 01.jpg", jpeg, sizeof(jpeg), subFolder);
    const auto shared = Layer::getEffectPresetFolder(scoped.style, subFolder);
    // The data has a zero as its third byte, so a write that treated it as a C string would stop
    // after two of the six bytes.
    EXPECT_EQ(bytesOf(shared.getChildFile("Style 01.jpg")), juce::MemoryBlock(jpeg, sizeof(jpeg)));
    // Resolved against the style's folder, this name would land beside it, which is where the
    // sibling check looks.
    installPresetFile(&scoped.style, "../escaped.pre", jpeg, sizeof(jpeg));
    installPresetFile(&scoped.style, "x.pre", jpeg, sizeof(jpeg), "../elsewhere");
    EXPECT_FALSE(scoped.folder.getSiblingFile("escaped.pre").exists());
    EXPECT_FALSE(scoped.folder.getSiblingFile("elsewhere").exists());
    shared.deleteRecursively();
}
