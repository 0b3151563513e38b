// Damaged stored settings loaded into the real styles: the inputs that once
// hung or exhausted the application (tests/fuzz/regressions/style_settings/,
// replayed here through the fuzz target's harness), and what a style and its
// slider make of non-finite and out-of-range values.
#include "../fuzz/StyleSettingsHarness.h"

#include "common/TestSupport.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "core/SxSmartPtr.h"
#include "effects/watercolor/Watercolor.h"
#include "layers/EffectStyleFactory.h"
#include "layers/Layer.h"
#include "layers/LayerSaveOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Depth-first search that tests the component itself before its children and returns the first
// match. A component of the right name that is not a slider doesn't end the search; its children
// are still visited.
juce::Slider* findSlider(juce::Component& component, const juce::String& name)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(&component); slider != nullptr && slider->getName() == name)
        return slider;
    for (auto* child : component.getChildren())
        if (auto* found = findSlider(*child, name))
            return found;
    return nullptr;
}

// Searches the tabs in order and passes over null ones.
juce::Slider* findSlider(Layer& style, const juce::String& name)
{
    for (auto* tab : style.getMainTabs())
        if (auto* found = tab != nullptr ? findSlider(*tab, name) : nullptr)
            return found;
    return nullptr;
}

stylefuzz::Outcome loadText(const juce::String& text, SxImageRgbaBytes& photo)
{
    stylefuzz::Input input;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be used
    // in a function that returns an Outcome. After a failed parse the load therefore still runs.
    EXPECT_TRUE(stylefuzz::parse(text.toRawUTF8(), text.getNumBytesAsUTF8(), input)) << text;
    return stylefuzz::load(input, photo);
}
}

TEST(StyleSettingsFaults, TheFuzzedTableIsEveryRegisteredStyle)
{
    juce::StringArray table;
    for (const char* name : stylefuzz::kStyleClasses)
        table.add(name);
    // The comparison depends on order, so the table is sorted first, with case respected. A style
    // that is missing, extra or listed twice on one side makes the lists differ.
    table.sort(false);
    EXPECT_EQ(table, EffectStyleFactory::getRegisteredClassNames());
}

TEST(StyleSettingsFaults, RegressionInputsLoadToSoundSlidersAndRender)
{
    SxRef<SxImageRgbaBytes> photo(stylefuzz::makePhoto(40, 30));
    const juce::File folder = juce::File(VARN_SOURCE_DIR).getChildFile("tests/fuzz/regressions/style_settings");
    const auto files = folder.findChildFiles(juce::File::findFiles, false);
    // Without this check an empty or misplaced folder would let the test pass with no input
    // replayed.
    ASSERT_FALSE(files.isEmpty());
    for (const juce::File& file : files)
    {
        const juce::MemoryBlock bytes = testsupport::fuzzRegression("style_settings/" + file.getFileName());
        stylefuzz::Input input;
        // A fatal assertion leaves the whole test, so the files after an unparsable one are not
        // tried.
        ASSERT_TRUE(stylefuzz::parse(bytes.getData(), bytes.getSize(), input)) << file.getFileName();
        const stylefuzz::Outcome outcome = stylefuzz::load(input, *photo);
        EXPECT_EQ(outcome.unsoundSlider, juce::String()) << file.getFileName();
        EXPECT_NE(outcome.render, nullptr) << file.getFileName();
    }
}

TEST(StyleSettingsFaults, NonFiniteAndOutOfRangeValuesReachNeitherSliderNorRender)
{
    SxRef<SxImageRgbaBytes> photo(stylefuzz::makePhoto(40, 30));
    struct Case
    {
        const char* stored;
        float loaded;  // the style's value after the load and the sync
    };
    // Non-finite values take the setting's default (0.5), others are held to
    // the range of 0 to 1.
    const Case cases[] = {
        { "nan", 0.5f }, { "-inf", 0.5f }, { "1e999", 0.5f }, { "1e300", 1.0f },
        { "1e7", 1.0f }, { "-3", 0.0f },   { "0.25", 0.25f },
    };
    // "1e999" exceeds the range of a double and becomes infinity, so it takes the default. "1e300"
    // is finite as a double but too large for a float, so it must be held to 1 before it is
    // narrowed; narrowed first, it would count as infinite and give 0.5.
    for (const Case& c : cases)
    {
        // The input is a line with the class name followed by a name=value line.
        const stylefuzz::Outcome outcome
            = loadText(juce::String("Watercolor\npaintAreaSize=") + c.stored, *photo);
        // The pointer is borrowed from outcome, as is the slider found below, so both are good
        // only within this turn of the loop.
        auto* watercolor = dynamic_cast<Watercolor*>(outcome.style.get());
        ASSERT_NE(watercolor, nullptr);
        // Exact comparison works because 0, 0.25, 0.5 and 1 have exact binary forms, which also
        // holds for the slider's double.
        EXPECT_EQ(watercolor->paintAreaSize, c.loaded) << c.stored;
        juce::Slider* slider = findSlider(*watercolor, "paintAreaSizeSlider");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getValue(), (double) c.loaded) << c.stored;
        EXPECT_EQ(outcome.unsoundSlider, juce::String()) << c.stored;
        EXPECT_NE(outcome.render, nullptr) << c.stored;
    }
}

TEST(StyleSettingsFaults, BuildingAndSyncingTheControlsChangesNoSetting)
{
    // The controls clamp what they show into their ranges: every value a style
    // starts with already lies in them.
    const LayerSaveOptions options {};
    for (const char* className : stylefuzz::kStyleClasses)
    {
        std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
        ASSERT_NE(style, nullptr) << className;
        SxPropertySet before, after;
        // This save must come before the controls exist, since it records the values the style was
        // made with. If a style started at 1.5 under a slider ending at 1, a sync that wrote the
        // clamped 1 back would show up in the second save.
        style->saveParameters(before, &options);
        style->buildControls();
        style->syncControls();
        style->saveParameters(after, &options);
        // Compares the complete saved sets, so a changed setting is caught even if it has no
        // slider.
        EXPECT_EQ(after.getAllProperties(), before.getAllProperties()) << className;
    }
}
