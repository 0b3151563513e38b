// The preset panel of the running main component under a photograph, driven
// by real mouse input on the test display: a product tab, a style tab and a
// factory preset's thumbnail; and a first start, whose window paints before
// the factory presets are written. The screenshot goes beside the test binary, in
// "screenshots/".

#include "AppTestSupport.h"

#include "app/FactoryPresetInstaller.h"
#include "app/GenericAppDocument.h"
#include "layers/FactoryPresets.h"
#include "layers/Layer.h"
#include "presets/PresetImageList.h"
#include "presets/PresetImageListButton.h"
#include "presets/PresetManager.h"
#include "presets/PresetSegmentController.h"
#include "ui/WhiteTurquoiseBorderComponent.h"

#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using apptest::FreshHome;

using testsupport::runUntil;

namespace
{
// The main component, recording what the panel asks of it before doing it.
class StripComponent : public SingleAppComponent
{
public:
    ~StripComponent() override { stopBackgroundWork(); }
    void selectEffectAndRefresh(int styleIndex) override
    {
        styleChoices.push_back(styleIndex);
        SingleAppComponent::selectEffectAndRefresh(styleIndex);
    }
    void loadPreset(const juce::File& presetFile) override
    {
        loadedPresets.add(presetFile);
        SingleAppComponent::loadPreset(presetFile);
    }

    std::vector<int> styleChoices;
    juce::Array<juce::File> loadedPresets;
};

int indexOf(const juce::StringArray& names, const juce::String& name)
{
    return names.indexOf(name);
}
}

TEST(PresetStripOnScreen, AProductAStyleAndAThumbnailUnderAPhotograph)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("preset-strip-on-screen");
    auto* component = new StripComponent();
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    apptest::showInWindow(window, component, 1280, 800);
    auto* panel = component->presetManager;
    ASSERT_NE(panel, nullptr);

    // A photograph, rendered.
    component->openImageFile(testsupport::testDataFolder().getChildFile("coffee.png"), false);
    ASSERT_TRUE(runUntil([] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; }));
    ASSERT_NE(component->getWorkingImage(), nullptr);

    // Started: the strip slides up (its slide finished by hand).
    component->timerCallback(1000);
    panel->animator.cancelAllAnimations(true);
    panel->timerCallback(PresetManager::showTimer);
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(0, 800 - 185, component->getWidth(), 185));
    EXPECT_EQ(component->getDocumentView()->getBottom(), panel->getY() + 1);
    component->enableControls();
    ASSERT_TRUE(panel->styleTabs->isEnabled());

    // The tabs test hits against their pictures, which they know once painted.
    testsupport::runPendingMessages();
    uitest::PeerMouse mouse(window);
    // Clicks wait for a running preview render, during which the controls are off.
    const auto click = [&](juce::Component* target) {
        EXPECT_TRUE(runUntil([&] {
            return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr && component->areControlsEnabled();
        }));
        const auto p = window.getLocalPoint(target, target->getLocalBounds().getCentre());
        mouse.move(p);
        mouse.press(p);
        mouse.release(p);
        testsupport::runPendingMessages();
    };
    // A tap that first scrolls its row reports when the scroll ends.
    const auto settleTaps = [&] {
        for (const int timer : { PresetManager::pendingCategoryTimer, PresetManager::pendingStyleTimer })
            if (panel->isTimerRunning(timer))
                panel->timerCallback(timer);
    };

    // The grunge product.
    const int grunge = indexOf(component->getCategoryNames(), "Grimewell");
    ASSERT_GE(grunge, 0);
    click(panel->categoryTabs->tabs[grunge]);
    // The tap reports when its row has scrolled, on a timer that may start late.
    ASSERT_TRUE(runUntil([&] {
        settleTaps();
        return component->getCurrentCategoryIndex() == grunge;
    })) << "the product shown is " << component->getCurrentCategoryIndex();
    const auto& styles = component->getCurrentCategory().styles;
    ASSERT_GT(styles.size(), 2);
    EXPECT_EQ(panel->styleTabs->labels.size(), styles.size());
    EXPECT_EQ(panel->styleTabs->labels[1], styles[1]->getStyleName());

    // Its third style.
    click(panel->styleTabs->tabs[2]);
    // Reported at once, or when its row has scrolled.
    ASSERT_TRUE(runUntil([&] {
        settleTaps();
        return ! component->styleChoices.empty();
    }));
    EXPECT_EQ(component->styleChoices, std::vector<int>({ 2 }));
    EXPECT_EQ(panel->styleTabs->selectedTab, panel->styleTabs->tabs[2]);
    auto* list = panel->imageList;
    EXPECT_EQ(list->styleFolder, styles[2]->getStyleLongName());
    ASSERT_GT(list->thumbnailButtons.size(), 1);
    for (auto* thumbnail : list->thumbnailButtons)
        EXPECT_TRUE(thumbnail->getNormalImage().isValid()) << thumbnail->presetFile.getFullPathName();

    // Its second preset.
    auto* chosen = list->thumbnailButtons[1];
    click(chosen);
    ASSERT_TRUE(runUntil([&] { return ! component->loadedPresets.isEmpty(); }));
    ASSERT_EQ(component->loadedPresets.size(), 1);
    EXPECT_EQ(component->loadedPresets[0], chosen->presetFile);
    list->animator.cancelAllAnimations(true);
    EXPECT_TRUE(list->selectionBorder->isVisible());
    EXPECT_EQ(list->selectionBorder->getPosition(), chosen->getPosition());

    // Away from the thumbnails, so that no hover label covers them.
    mouse.move({ 20, 300 });
    // The chosen thumbnail's picture on screen, inside its border.
    const auto centre = window.getScreenPosition()
                        + window.getLocalPoint(chosen, chosen->getLocalBounds().getCentre());
    const auto picture = chosen->getNormalImage();
    apptest::expectOnScreen("preset-strip", centre, picture.getPixelAt(picture.getWidth() / 2, picture.getHeight() / 2),
                            30);

    window.clearContentComponent();
}

TEST(PresetStripOnScreen, AFirstStartPaintsWhileTheFactoryPresetsAreWrittenAndTheStripShowsThemAfter)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("first-start");
    const auto presets = home.dataFolder().getChildFile("EffectPresets");

    // The writing thread is held before its first style until the window has
    // painted (with a deadline, so that a failure cannot hang the test). On
    // the way out the gate opens first, the component (which joins the
    // thread) goes next, the hook last.
    struct ClearHook
    {
        ~ClearHook() { FactoryPresetInstaller::beforeEachStyle = nullptr; }
    } clearHook;
    juce::WaitableEvent gate(true);
    std::atomic<int> held { 0 };
    FactoryPresetInstaller::beforeEachStyle = [&] {
        ++held;
        gate.wait(20000);
    };
    struct PaintProbe : juce::Component
    {
        void paint(juce::Graphics&) override { painted = true; }
        bool painted = false;
    };

    std::unique_ptr<StripComponent> owner(new StripComponent());
    auto* component = owner.get();
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    struct OpenGate
    {
        juce::WaitableEvent& gate;
        ~OpenGate() { gate.signal(); }
    } openGate { gate };

    component->startUp();
    auto* installer = component->getFactoryPresetInstaller();
    ASSERT_NE(installer, nullptr);
    ASSERT_TRUE(runUntil([&] { return held.load() == 1; }));
    component->buildUserInterface();
    component->setSize(1024, 660);
    auto* probe = new PaintProbe(); // the component deletes its children
    component->addAndMakeVisible(probe);
    probe->setBounds(0, 0, 4, 4);
    probe->setAlwaysOnTop(true);
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(0);
    window.setContentNonOwned(component, true);
    window.setVisible(true);

    // The message thread paints the window while no preset file exists yet.
    EXPECT_TRUE(runUntil([&] { return probe->painted; }));
    EXPECT_FALSE(installer->isDone());
    EXPECT_EQ(presets.findChildFiles(juce::File::findFiles, true, "*").size(), 0);
    auto* list = component->presetManager->imageList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->thumbnailButtons.size(), 0);

    // Let go: every factory file is written with its built-in bytes, no
    // temporary file stays behind, and the strip lists the current style's.
    gate.signal();
    ASSERT_TRUE(runUntil([&] { return installer->isDone(); }));
    EXPECT_TRUE(runUntil([&] { return list->thumbnailButtons.size() > 1; }));

    juce::Array<Layer*> styles;
    for (auto* category : component->categories)
        styles.addArray(category->styles);
    int files = 0, expected = 0;
    for (const auto& key : FactoryPresets::getTableKeys())
    {
        const auto className = key.upToFirstOccurrenceOf("/", false, false);
        const auto subFolder = key.fromFirstOccurrenceOf("/", false, false);
        Layer* style = nullptr;
        for (auto* candidate : styles)
            if (candidate->getClassName() == className)
                style = candidate;
        if (style == nullptr)
            continue; // a table of another application
        const auto tables = FactoryPresets::getTables(key);
        const auto folder = Layer::getEffectPresetFolder(*style, subFolder);
        expected += tables.count;
        for (int i = 0; i < tables.count; ++i)
        {
            juce::MemoryBlock stored;
            const auto file = folder.getChildFile(juce::String::fromUTF8(tables.fileNames[i]));
            ASSERT_TRUE(file.loadFileAsData(stored)) << file.getFullPathName();
            EXPECT_EQ(stored, juce::MemoryBlock(tables.fileData[i], (size_t) tables.fileSizes[i]))
                << file.getFullPathName();
            ++files;
        }
    }
    EXPECT_GT(expected, 2000);
    EXPECT_EQ(files, expected);
    EXPECT_EQ(presets.findChildFiles(juce::File::findFiles, true, ".*").size(), 0);

    window.clearContentComponent();
}
