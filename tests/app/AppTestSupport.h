#pragma once

// A fresh home folder per test, a main component that records what the frame
// asks of the parts built elsewhere, and a test application object that makes
// it.

#include "app/AppGlobals.h"
#include "app/FactoryPresetInstaller.h"
#include "app/GenericApplication.h"
#include "app/SingleAppComponent.h"
#include "app/StaticImageLayer.h"
#include "app/VarnMainWindow.h"
#include "common/TestSupport.h"
#include "common/Waits.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace apptest
{
// Points HOME and XDG_CONFIG_HOME at an empty folder for the test's lifetime.
class FreshHome
{
public:
    explicit FreshHome(const juce::String& name) : home(testsupport::makeScratchFolder(name))
    {
        saveVariable("HOME", oldHome);
        saveVariable("XDG_CONFIG_HOME", oldConfig);
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv("XDG_CONFIG_HOME", configFolder().getFullPathName().toRawUTF8(), 1);
    }
    ~FreshHome()
    {
        restoreVariable("HOME", oldHome);
        restoreVariable("XDG_CONFIG_HOME", oldConfig);
        home.deleteRecursively();
    }

    juce::File configFolder() const { return home.getChildFile(".config"); }
    juce::File dataFolder() const { return configFolder().getChildFile("Varn Pack"); }

    juce::File home;

private:
    struct Saved
    {
        bool present = false;
        std::string value;
    };
    static void saveVariable(const char* key, Saved& saved)
    {
        if (const char* value = std::getenv(key))
        {
            saved.present = true;
            saved.value = value;
        }
    }
    static void restoreVariable(const char* key, const Saved& saved)
    {
        if (saved.present)
            setenv(key, saved.value.c_str(), 1);
        else
            unsetenv(key);
    }
    Saved oldHome, oldConfig;
};

// A style that counts what the frame does with it.
class CountingStyle : public Layer
{
public:
    explicit CountingStyle(const juce::String& styleName) : name(styleName) {}
    Layer* newInstance() override { return new CountingStyle(name); }
    juce::String getStyleName() const override { return name; }
    juce::String getStyleLongName() const override { return name; }
    void installFactoryPresets() override { ++factoryInstalls; }
    void releaseControls() override
    {
        ++controlReleases;
        Layer::releaseControls();
    }
    void willShowControls() override { ++controlShows; }

    juce::String name;
    int factoryInstalls = 0;
    int controlReleases = 0;
    int controlShows = 0;
};

// The main component with the operations of other parts recorded.
class RecordingComponent : public SingleAppComponent
{
public:
    ~RecordingComponent() override { stopBackgroundWork(); }
    void buildEffectCategories() override
    {
        SingleAppComponent::buildEffectCategories();
        for (auto& [categoryIndex, style] : extraStyles)
            categories[categoryIndex]->styles.add(style);
    }
    void startPreviewRender(bool, const float*) override { ++previewRenders; }
    void openImageFile(const juce::File& file, bool) override { openedImages.add(file.getFullPathName()); }
    void confirmDiscardChanges(const juce::File& file) override { openedProjects.add(file.getFullPathName()); }
    void applyToPhotos(const juce::StringArray& paths) override { photoLists.push_back(paths); }
    bool prepareToQuit() override
    {
        ++quitQuestions;
        return answerToQuit;
    }
    void appHasStarted() override
    {
        ++appStarts;
        SingleAppComponent::appHasStarted();
        startedTimerInterval = isTimerRunning(1000) ? getTimerInterval(1000) : 0;
    }
    SxImageRgbaBytes* getWorkingImage() override { return photograph.get(); }

    // Puts a StaticImageLayer with a small photograph at the bottom of the stack.
    void openTestPhotograph()
    {
        photograph = std::make_unique<SxImageRgbaBytes>(8, 6);
        auto* bottom = new StaticImageLayer();
        bottom->image = photograph.get();
        getLayerManager()->appendLayer(bottom);
    }

    std::vector<std::pair<int, Layer*>> extraStyles;
    int previewRenders = 0;
    juce::StringArray openedImages, openedProjects;
    std::vector<juce::StringArray> photoLists;
    bool answerToQuit = false;
    int quitQuestions = 0;
    int appStarts = 0;
    // The interval timer 1000 had when the application-started step armed it.
    int startedTimerInterval = 0;
    std::unique_ptr<SxImageRgbaBytes> photograph;
};

// The application object of the tests: the framework allows one per process,
// so it is made once and kept. Each window asks it for a new RecordingComponent.
class TestApplication : public GenericApplication
{
public:
    const juce::String getApplicationName() override { return "Varn Pack"; }
    GenericAppComponent* createMainComponent() override
    {
        auto* component = new RecordingComponent();
        if (prepare)
            prepare(*component);
        lastComponent = component;
        return component;
    }
    void openMultipleFiles(const juce::StringArray& paths) override
    {
        multipleFiles.push_back(paths);
        GenericApplication::openMultipleFiles(paths);
    }
    void anotherInstanceStarted(const juce::String& text) override
    {
        handedOver.add(text);
        GenericApplication::anotherInstanceStarted(text);
    }

    static TestApplication& get()
    {
        static auto* application = new TestApplication();
        return *application;
    }

    std::function<void(RecordingComponent&)> prepare;
    RecordingComponent* lastComponent = nullptr;
    std::vector<juce::StringArray> multipleFiles;
    juce::StringArray handedOver;
};

// Opens the application's main window and waits for its start; the start-up
// slides of the preset strip and the effect panel are finished at once. The
// window's main component, or null when the start did not finish.
inline RecordingComponent* startMainWindow(TestApplication& application)
{
    application.prepare = nullptr;
    application.initialise({});
    auto* component = application.lastComponent;
    if (component == nullptr)
        return nullptr;
    if (auto* installer = component->getFactoryPresetInstaller())
        if (! testsupport::runUntil([&] { return installer->isDone(); }))
            return nullptr;
    if (! testsupport::runUntil([&] { return component->appStarts == 1; }))
        return nullptr;
    component->timerCallback(1000);
    component->presetManager->animator.cancelAllAnimations(true);
    component->presetManager->timerCallback(PresetManager::showTimer);
    component->linkedPanelAnimator.cancelAllAnimations(true);
    component->timerCallback(101);
    return component;
}

// Closes what startMainWindow opened.
inline void closeMainWindow(TestApplication& application)
{
    juce::PopupMenu::dismissAllActiveMenus();
    application.mainWindow.reset();
    mainWindowGLContext.detach();
}

// A test with the application's main window open on the display, in a fresh
// home folder named by the test.
class MainWindowFixture : public ::testing::Test
{
protected:
    explicit MainWindowFixture(const juce::String& homeName) : home(homeName) {}

    void SetUp() override
    {
        if (! testsupport::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        component = startMainWindow(application);
        ASSERT_NE(component, nullptr);
    }

    void TearDown() override { closeMainWindow(application); }

    FreshHome home;
    TestApplication& application = TestApplication::get();
    RecordingComponent* component = nullptr;
};

// Starts the main component (its factory presets written), builds its
// interface at the given size and shows it in the window (no title bar, at
// the display's top left), which owns it.
inline void showInWindow(juce::DocumentWindow& window, SingleAppComponent* component, int width, int height)
{
    component->startUp();
    if (auto* installer = component->getFactoryPresetInstaller())
        installer->waitUntilDone();
    component->buildUserInterface();
    component->setSize(width, height);
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(0);
    window.setContentOwned(component, true);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);
}

// Expects the display's pixel at point (screen coordinates) to show wanted,
// each channel within tolerance, once the display has caught up; the screen
// is saved as screenshots/<name>.png.
inline void expectOnScreen(const juce::String& name, juce::Point<int> point, juce::Colour wanted, int tolerance)
{
    const auto shows = [&](const juce::Image& screen) {
        const auto seen = screen.getPixelAt(point.x, point.y);
        return std::abs(seen.getRed() - wanted.getRed()) <= tolerance
               && std::abs(seen.getGreen() - wanted.getGreen()) <= tolerance
               && std::abs(seen.getBlue() - wanted.getBlue()) <= tolerance;
    };
    const auto screen = testsupport::grabScreen(name, shows);
    ASSERT_TRUE(screen.isValid()) << name;
    EXPECT_TRUE(shows(screen)) << name << ": " << screen.getPixelAt(point.x, point.y).toDisplayString(false)
                               << " on screen, " << wanted.toDisplayString(false) << " wanted";
}

// The component of that name in the tree below root (root included), or null.
inline juce::Component* findNamed(juce::Component& root, const juce::String& name)
{
    if (root.getName() == name)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findNamed(*child, name))
            return found;
    return nullptr;
}

// The first child of parent of type T, or null.
template <typename T>
T* findChildOfType(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}
}
