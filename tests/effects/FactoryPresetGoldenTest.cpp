// Pins what every factory preset does today, so that a change to how styles
// keep their settings cannot go unnoticed:
//  - every preset loaded into a fresh style saves the pinned set (a hash of
//    its binary form);
//  - the first preset of every style renders the pinned bytes over a small
//    photograph at one thread.
//
// The pinned hashes live in tests/data/golden/factory-presets.txt. They are
// written only on request, from a build of the code whose behaviour is to be
// kept:
//   VARN_REGENERATE_GOLDEN=1 build/tests/varn_effects_tests --gtest_filter='FactoryPresetGolden.Regenerate'

#include "StyleTestSupport.h"

#include "core/PresetFile.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/Layer.h"
#include "layers/LayerPresets.h"
#include "layers/LayerSaveOptions.h"
#include "imaging/RandomNumbers.h"
#include "layers/gpu/GPUFilterEngine.h"
#include "layers/gpu/GPUFlowFieldServices.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>
#include <opencv2/core.hpp>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{
const juce::File tableFile()
{
    return juce::File(VARN_SOURCE_DIR).getChildFile("tests/data/golden/factory-presets.txt");
}

const juce::File photoFile()
{
    return juce::File(VARN_SOURCE_DIR).getChildFile("tests/data/golden/chelsea-180x120.png");
}

std::vector<std::string> styleClasses()
{
    std::vector<std::string> names;
    for (const auto& name : EffectStyleFactory::getRegisteredClassNames())
        names.push_back(name.toStdString());
    return names;
}

juce::String hashOf(const void* data, size_t size)
{
    return juce::SHA256(data, size).toHexString().substring(0, 32);
}

struct Preset
{
    juce::String className, name;
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// The presets of a table key, in table order.
std::vector<Preset> presetsOf(const juce::String& key)
{
    const juce::String className = key.upToFirstOccurrenceOf("/", false, false);
    const auto tables = FactoryPresets::getTables(key);
    std::vector<Preset> presets;
    for (int i = 1; i < tables.count; i += 2)
        presets.push_back({ className, key + "/" + juce::String::fromUTF8(tables.fileNames[i]), tables.fileData[i],
                            (size_t) tables.fileSizes[i] });
    return presets;
}

void seedGenerators()
{
    styletest::seedGenerators(5309);
}

// The preset loaded into a fresh style and saved as a preset is saved.
SxPropertySet loadAndSave(const Preset& preset)
{
    seedGenerators();
    SxPropertySet saved;
    std::unique_ptr<Layer> style(EffectStyleFactory::create(preset.className));
    if (style == nullptr || !StyleRender::applyPreset(*style, preset.data, preset.size))
        return saved;
    const LayerSaveOptions presetOptions(0, 0, 0, 1);
    style->saveParameters(saved, &presetOptions);
    return saved;
}

juce::String savedHash(const SxPropertySet& saved)
{
    juce::MemoryOutputStream out;
    saved.writeToStream(out);
    return hashOf(out.getData(), out.getDataSize());
}

// The style's first preset (of its own folder, else of its first other
// folder) rendered as a preset preview over the small photograph at one
// thread; empty when anything failed.
juce::String renderHash(const juce::String& className)
{
    seedGenerators();
    auto presets = presetsOf(FactoryPresets::tableKey(className));
    for (const auto& key : FactoryPresets::getTableKeys())
        if (presets.empty() && key.startsWith(className + "/"))
            presets = presetsOf(key);
    std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
    SxRef<SxImageRgbaBytes> photo(StyleRender::loadPhoto(photoFile()));
    if (presets.empty() || style == nullptr || !photo)
        return {};
    GPUFlowFieldServices::registerWithToolkit();
    // The bytes were pinned on the OpenGL filters; the CPU engine's equality
    // with them is tested in tests/gpu.
    GPUFilterEngine::ScopedChoice openGL(GPUFilterEngine::Choice::gpu);
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    SxRef<SxImageRgbaBytes> rendered;
    {
        StyleRenderSession session(*style, *photo);
        if (StyleRender::applyPreset(*style, presets.front().data, presets.front().size))
        {
            StyleRenderSession::Options options;
            options.presetPreview = true;
            rendered.reset(session.render(options));
        }
    }
    cv::setNumThreads(threads);
    if (!rendered)
        return {};
    return juce::String(rendered->width) + "x" + juce::String(rendered->height) + ":" +
           hashOf(rendered->data, rendered->byteCount());
}

// "save <key>/<file> <hash>" and "render <class> <hash>" lines.
std::map<juce::String, juce::String> readTable()
{
    std::map<juce::String, juce::String> table;
    juce::StringArray lines;
    lines.addLines(tableFile().loadFileAsString());
    for (const auto& line : lines)
    {
        if (line.startsWith("#") || line.trim().isEmpty())
            continue;
        const juce::String kind = line.upToFirstOccurrenceOf(" ", false, false);
        const juce::String rest = line.fromFirstOccurrenceOf(" ", false, false);
        table[kind + " " + rest.upToLastOccurrenceOf(" ", false, false)] = rest.fromLastOccurrenceOf(" ", false, false);
    }
    return table;
}

const std::map<juce::String, juce::String>& pinned()
{
    static const std::map<juce::String, juce::String> table = readTable();
    return table;
}

std::string testName(const std::string& text)
{
    std::string name;
    for (char c : text)
        name += std::isalnum((unsigned char) c) ? c : '_';
    return name;
}

class FactoryPresetSaves : public ::testing::TestWithParam<std::string>
{
};

// Loading normalises some values (texture names lose their extensions,
// legacy keys are not written back, numbers are written anew), so the whole
// saved set is pinned rather than compared with the file.
TEST_P(FactoryPresetSaves, LoadThenSaveGivesThePinnedSet)
{
    const auto presets = presetsOf(juce::String(GetParam()));
    ASSERT_FALSE(presets.empty());
    for (const auto& preset : presets)
    {
        ASSERT_TRUE(PresetFile::read(preset.data, preset.size).appliesSomething()) << preset.name;
        SxPropertySet saved = loadAndSave(preset);
        const auto entry = pinned().find("save " + preset.name);
        ASSERT_NE(entry, pinned().end()) << preset.name << " is not in " << tableFile().getFullPathName();
        EXPECT_EQ(savedHash(saved), entry->second)
            << preset.name << " saves as:\n" << saved.getAllProperties().getDescription();
    }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FactoryPresetSaves);
INSTANTIATE_TEST_SUITE_P(Tables, FactoryPresetSaves, ::testing::ValuesIn(styletest::factoryTableKeys()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });

class StylePreviewRenders : public ::testing::TestWithParam<std::string>
{
};

TEST_P(StylePreviewRenders, FirstPresetRendersThePinnedBytes)
{
    const juce::String className(GetParam());
    const auto entry = pinned().find("render " + className);
    ASSERT_NE(entry, pinned().end()) << className << " is not in " << tableFile().getFullPathName();
    EXPECT_EQ(renderHash(className), entry->second);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StylePreviewRenders);
INSTANTIATE_TEST_SUITE_P(Styles, StylePreviewRenders, ::testing::ValuesIn(styleClasses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });

// Writes the table from the code as it stands; skipped unless asked for.
TEST(FactoryPresetGolden, Regenerate)
{
    if (std::getenv("VARN_REGENERATE_GOLDEN") == nullptr)
        GTEST_SKIP() << "set VARN_REGENERATE_GOLDEN=1 to rewrite " << tableFile().getFullPathName();
    juce::StringArray lines;
    lines.add("# Pinned factory-preset results; see tests/effects/FactoryPresetGoldenTest.cpp.");
    lines.add("# save <key>/<preset>: SHA-256 (first 32 digits) of the saved set's binary form.");
    lines.add("# render <class>: size and SHA-256 of the first preset's preview over chelsea-180x120.png, one thread.");
    for (const auto& key : styletest::factoryTableKeys())
        for (const auto& preset : presetsOf(juce::String(key)))
            lines.add("save " + preset.name + " " + savedHash(loadAndSave(preset)));
    for (const auto& className : styleClasses())
    {
        const juce::String hash = renderHash(juce::String(className));
        ASSERT_TRUE(hash.isNotEmpty()) << className;
        lines.add("render " + juce::String(className) + " " + hash);
    }
    ASSERT_TRUE(tableFile().replaceWithText(lines.joinIntoString("\n") + "\n"));
}
}
