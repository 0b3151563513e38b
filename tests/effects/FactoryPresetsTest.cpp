// Every factory preset the application carries installs into its style's
// folder, loads into a fresh style and renders.

#include "StyleTestSupport.h"

#include "core/PresetFile.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/Layer.h"
#include "layers/LayerSaveOptions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

namespace
{
// The keys of the list whose values differ between two sets ("key: a / b"
// lines), empty when none do.
juce::String differences(const juce::StringArray& keys, SxPropertySet& a, SxPropertySet& b)
{
    juce::String text;
    // Presence is tested apart from the value, so a key held by just one set counts as a
    // difference and prints "(none)" for the other.
    for (const auto& key : keys)
        if (a.containsKey(key) != b.containsKey(key) || a.getValue(key) != b.getValue(key))
            text << key << ": " << a.getValue(key, "(none)") << " / " << b.getValue(key, "(none)") << "\n";
    return text;
}

// The parameter is a table key, either a class name or a class name with a subfolder after a
// slash, so each table is reported as a test of its own.
class FactoryPresetTables : public ::testing::TestWithParam<std::string>
{
};

TEST_P(FactoryPresetTables, InstallLoadAndRender)
{
    const juce::String key(GetParam());
    // A key "A/B" gives class "A" and subfolder "B"; a key "A" without a slash gives class "A" and
    // an empty subfolder.
    const juce::String className = key.upToFirstOccurrenceOf("/", false, false);
    const juce::String subFolder = key.fromFirstOccurrenceOf("/", false, false);
    std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
    ASSERT_NE(style, nullptr) << className;

    const auto tables = FactoryPresets::getTables(key);
    ASSERT_GT(tables.count, 0);
    // The loop below steps by two and reads entry i + 1, so an odd count would take it past the
    // end of the table.
    ASSERT_EQ(tables.count % 2, 0) << "a thumbnail and a preset per entry";

    const juce::File folder = Layer::getEffectPresetFolder(*style, subFolder);
    // Emptied first, since files left by an earlier run would satisfy the checks below even if the
    // install wrote nothing.
    folder.deleteRecursively();
    FactoryPresets::install(*style, subFolder);

    SxRef<SxImageRgbaBytes> photo(StyleRender::loadPhoto(juce::File(VARN_TESTDATA_DIR).getChildFile("chelsea.png")));
    ASSERT_TRUE(photo);
    for (int i = 0; i < tables.count; i += 2)
    {
        const juce::String thumbnail = juce::String::fromUTF8(tables.fileNames[i]);
        const juce::String preset = juce::String::fromUTF8(tables.fileNames[i + 1]);
        EXPECT_TRUE(thumbnail.endsWith(".jpg")) << thumbnail;
        EXPECT_TRUE(preset.endsWith(".pre")) << preset;
        // Both extensions are four characters long with the dot, so this compares the base names:
        // "x.jpg" belongs with "x.pre".
        EXPECT_EQ(thumbnail.dropLastCharacters(4), preset.dropLastCharacters(4));

        juce::MemoryBlock written;
        ASSERT_TRUE(folder.getChildFile(preset).loadFileAsData(written)) << preset;
        // From here on the test loads the bytes read back from the folder, so they must first
        // equal the built-in ones.
        ASSERT_EQ(written, juce::MemoryBlock(tables.fileData[i + 1], (size_t) tables.fileSizes[i + 1]));
        SxRef<SxImageRgbaBytes> picture(StyleRender::loadPhoto(folder.getChildFile(thumbnail)));
        ASSERT_TRUE(picture) << thumbnail;
        EXPECT_EQ(picture->width, 400);
        EXPECT_EQ(picture->height, 400);

        // A new style for each preset keeps settings of the previous one from filling in for what
        // this one lacks.
        std::unique_ptr<Layer> fresh(EffectStyleFactory::create(className));
        StyleRenderSession session(*fresh, *photo);
        ASSERT_TRUE(StyleRender::applyPreset(*fresh, written.getData(), written.getSize())) << preset;
        SxRef<SxImageRgbaBytes> rendered(session.render({}));
        ASSERT_TRUE(rendered) << preset;
        EXPECT_EQ(rendered->width, photo->width) << preset;
        EXPECT_EQ(rendered->height, photo->height) << preset;

        // Shown with its controls, the style keeps every value of the preset:
        // the controls' range checks change no factory setting (legacy text
        // presets hold no keys and are not compared).
        std::unique_ptr<Layer> plain(EffectStyleFactory::create(className));
        // Only this style gets controls; the plain one is the baseline for the comparison.
        std::unique_ptr<Layer> shown(EffectStyleFactory::create(className));
        shown->buildControls();
        ASSERT_TRUE(StyleRender::applyPreset(*plain, written.getData(), written.getSize())) << preset;
        ASSERT_TRUE(StyleRender::applyPreset(*shown, written.getData(), written.getSize())) << preset;
        // Synced before saving, so that a value changed on the way through the controls would show
        // in the saved set.
        shown->syncControls();
        const LayerSaveOptions options {};
        SxPropertySet plainSaved, shownSaved;
        plain->saveParameters(plainSaved, &options);
        shown->saveParameters(shownSaved, &options);
        // Keys the preset does not hold may take random values in a new style.
        const juce::StringArray keys = PresetFile::read(written.getData(), written.getSize()).settings.getAllProperties().getAllKeys();
        // Comparing the text with an empty string makes a failure list each differing key, the
        // value with controls first and the plain one second.
        EXPECT_EQ(differences(keys, shownSaved, plainSaved), juce::String()) << preset;
        shown->releaseControls();
    }
    if (subFolder.isEmpty())
    {
        EXPECT_TRUE(style->hasUserPresets());
    }
}

// GoogleTest fails a parameterized suite that receives no parameters; this permits an empty key
// list.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FactoryPresetTables);
INSTANTIATE_TEST_SUITE_P(Styles, FactoryPresetTables, ::testing::ValuesIn(styletest::factoryTableKeys()),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         {
                             // GoogleTest names allow only letters, digits and underscores and
                             // must be unique, so "A/B" becomes "A_B", and keys differing only in
                             // replaced characters would clash.
                             std::string name;
                             for (char c : info.param)
                                 name += std::isalnum((unsigned char) c) ? c : '_';
                             return name;
                         });
}
