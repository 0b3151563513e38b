// Every factory preset the application carries installs into its style's
// folder, loads into a fresh style and renders.

#include "StyleTestSupport.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/Layer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

namespace
{
class FactoryPresetTables : public ::testing::TestWithParam<std::string>
{
};

TEST_P(FactoryPresetTables, InstallLoadAndRender)
{
    const juce::String key(GetParam());
    const juce::String className = key.upToFirstOccurrenceOf("/", false, false);
    const juce::String subFolder = key.fromFirstOccurrenceOf("/", false, false);
    std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
    ASSERT_NE(style, nullptr) << className;

    const auto tables = FactoryPresets::getTables(key);
    ASSERT_GT(tables.count, 0);
    ASSERT_EQ(tables.count % 2, 0) << "a thumbnail and a preset per entry";

    const juce::File folder = Layer::getEffectPresetFolder(*style, subFolder);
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
        EXPECT_EQ(thumbnail.dropLastCharacters(4), preset.dropLastCharacters(4));

        juce::MemoryBlock written;
        ASSERT_TRUE(folder.getChildFile(preset).loadFileAsData(written)) << preset;
        ASSERT_EQ(written, juce::MemoryBlock(tables.fileData[i + 1], (size_t) tables.fileSizes[i + 1]));
        SxRef<SxImageRgbaBytes> picture(StyleRender::loadPhoto(folder.getChildFile(thumbnail)));
        ASSERT_TRUE(picture) << thumbnail;
        EXPECT_EQ(picture->width, 400);
        EXPECT_EQ(picture->height, 400);

        std::unique_ptr<Layer> fresh(EffectStyleFactory::create(className));
        StyleRenderSession session(*fresh, *photo);
        ASSERT_TRUE(StyleRender::applyPreset(*fresh, written.getData(), written.getSize())) << preset;
        SxRef<SxImageRgbaBytes> rendered(session.render({}));
        ASSERT_TRUE(rendered) << preset;
        EXPECT_EQ(rendered->width, photo->width) << preset;
        EXPECT_EQ(rendered->height, photo->height) << preset;
    }
    if (subFolder.isEmpty())
    {
        EXPECT_TRUE(style->hasUserPresets());
    }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FactoryPresetTables);
INSTANTIATE_TEST_SUITE_P(Styles, FactoryPresetTables, ::testing::ValuesIn(styletest::factoryTableKeys()),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         {
                             std::string name;
                             for (char c : info.param)
                                 name += std::isalnum((unsigned char) c) ? c : '_';
                             return name;
                         });
}
