/*
 * Drives the application's start, file opening, quitting and window saving inside one process, and
 * checks the results on a recording component and in the settings file. The fixture's start()
 * initialises the shared application and returns the component that this start left behind, whose
 * lists and counters the tests then read. Work posted to the message loop needs runUntil before
 * its result can be checked, while timer steps are called by hand to avoid the wait. The
 * application object outlives each test, so SetUp clears its recorded state and TearDown destroys
 * the window.
 */
#include "AppTestSupport.h"
#include "HostSessionTestSupport.h"

#include "app/MainLayout.h"
#include "app/AppGlobals.h"
#include "app/VarnMainWindow.h"

#include <gtest/gtest.h>

using apptest::FreshHome;
using apptest::RecordingComponent;
using apptest::TestApplication;

using testsupport::runUntil;

namespace
{
// Delivers messages until the condition holds (or a generous limit passes).
juce::PropertiesFile storedMainSettings(const FreshHome& home)
{
    // Each call loads the file from disk again, so a test sees what has really been stored, not
    // what the running component still holds in memory.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // This copy is for reading only: without the flag, a changed copy could write itself over the
    // application's own file when destroyed.
    options.doNotSave = true;
    return juce::PropertiesFile(home.dataFolder().getChildFile("Varn Pack.plist"), options);
}

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs, so it has to cope with a
        // window that was never made.
        if (! testsupport::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        application.prepare = nullptr;
        application.multipleFiles.clear();
        application.handedOver.clear();
    }

    void TearDown() override
    {
        application.mainWindow.reset();
        mainWindowGLContext.detach();
    }

    // A test may call this twice to imitate a later launch in the same home folder. Use the newly
    // returned reference from then on, since the earlier component belongs to the previous start.
    RecordingComponent& start(const juce::String& commandLine = {})
    {
        application.initialise(commandLine);
        return *application.lastComponent;
    }

    // Built before SetUp and destroyed after TearDown, so the temporary home exists for as long as
    // the window does.
    FreshHome home { "main-window" };
    TestApplication& application = TestApplication::get();
};
}

TEST(MainWindowSize, ContentSizeFollowsTheDisplaysWidth)
{
    // The size is not one fixed share of the display: 3840 gives 1152 (30 percent) and 7680 gives
    // 1920 (25 percent), while 1920 and 2560 both give 1024 x 601.
    struct Case
    {
        int displaysWidth, width, height;
    };
    for (const Case& c : { Case { 1920, 1024, 601 }, Case { 2560, 1024, 601 }, Case { 3840, 1152, 748 },
                           Case { 7680, 1920, 1497 } })
        EXPECT_EQ(MainLayout::initialContentSize(c.displaysWidth), juce::Rectangle<int>(c.width, c.height))
            << c.displaysWidth;
}

TEST_F(MainWindow, StartsAtItsLimitsWithTheComponentAndTheAboutItem)
{
    auto& component = start();
    auto* window = application.mainWindow.get();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Varn Pack");
    EXPECT_EQ(window->getContentComponent(), &component);
    EXPECT_EQ(application.mainComponent, &component);
    EXPECT_TRUE(window->isVisible());
    EXPECT_GE(maxTextureSize, 2048);

    auto* limits = window->getConstrainer();
    EXPECT_EQ(limits->getMinimumWidth(), 1024);
    EXPECT_EQ(limits->getMinimumHeight(), 660);
    EXPECT_EQ(limits->getMaximumWidth(), 15000);
    // The 1920-pixel screen gives 1024 x 601, below the limits: the window starts at them.
    EXPECT_EQ(window->getWidth(), 1024);
    EXPECT_EQ(window->getHeight(), 660);

    // The default is false, so a missing key fails here as well as a stored false.
    EXPECT_TRUE(component.getMainSettingsFile()->getBoolValue("freshProject", false));
    EXPECT_TRUE(windowStateTracking);

    auto* bar = dynamic_cast<juce::MenuBarComponent*>(window->getMenuBarComponent());
    ASSERT_NE(bar, nullptr);
    auto* menus = bar->getModel();
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->getMenuBarNames(), juce::StringArray({ "File", "Edit", "Window", "Help" }));
    juce::String lastHelpItem;
    const juce::PopupMenu help = menus->getMenuForIndex(3, "Help");
    // The loop overwrites the text at each item, which leaves that of the last one.
    for (juce::PopupMenu::MenuItemIterator items(help); items.next();)
        lastHelpItem = items.getItem().text;
    EXPECT_EQ(lastHelpItem, "About Varn Pack");

    // The posted start-up message runs the application-started step and
    // attaches the OpenGL context; timer 1000 then runs the base step.
    ASSERT_TRUE(runUntil([&] { return component.appStarts == 1; }));
    EXPECT_TRUE(mainWindowGLContext.isAttached());
    EXPECT_EQ(component.startedTimerInterval, 100);
    // Called directly instead of waiting for the timer. The step must also stop timer 1000, or it
    // would run again.
    component.timerCallback(1000);
    EXPECT_FALSE(component.isTimerRunning(1000));
}

TEST_F(MainWindow, OpensFilesNamedFromOutside)
{
    const auto folder = home.home.getChildFile("Photoshop exports");
    const auto image = folder.getChildFile("a b.jpg");
    const auto project = folder.getChildFile("Trip.VNP");
    ASSERT_TRUE(image.create());
    ASSERT_TRUE(project.create());
    auto& component = start();
    auto* window = application.mainWindow.get();

    struct Case
    {
        juce::String text;
        juce::String image, project;
    };
    const juce::String imagePath = image.getFullPathName();
    // The first two open: a quoted image, and an unquoted project whose path has a space and whose
    // extension is in capitals. A folder, an empty text, a missing file and two paths in one text
    // open nothing.
    for (const Case& c : { Case { imagePath.quoted(), imagePath, {} },
                           Case { project.getFullPathName(), {}, project.getFullPathName() },
                           Case { folder.getFullPathName(), {}, {} },
                           Case { {}, {}, {} },
                           Case { folder.getChildFile("missing.jpg").getFullPathName(), {}, {} },
                           Case { imagePath.quoted() + " " + folder.getChildFile("b.vnp").getFullPathName(), {}, {} } })
    {
        // All cases share one component, so what the previous case opened must be cleared first.
        component.openedImages.clear();
        component.openedProjects.clear();
        window->openFileFromOutside(c.text);
        // An empty expectation needs an array with no elements; building it from an empty string
        // would give one empty element.
        EXPECT_EQ(component.openedImages, c.image.isEmpty() ? juce::StringArray() : juce::StringArray(c.image)) << c.text;
        EXPECT_EQ(component.openedProjects, c.project.isEmpty() ? juce::StringArray() : juce::StringArray(c.project))
            << c.text;
    }
}

TEST_F(MainWindow, LaunchArgumentsAreFilesUnlessTheyStartWithAHostWord)
{
    const auto image = home.home.getChildFile("Photoshop exports").getChildFile("a.jpg");
    ASSERT_TRUE(image.create());

    // The path contains "Photoshop" in its folder name but does not start with it, so it still
    // counts as a file. The quotes keep the spaced path together.
    auto& opening = start(image.getFullPathName().quoted());
    ASSERT_TRUE(runUntil([&] { return opening.openedImages.size() == 1; }));
    EXPECT_EQ(opening.openedImages[0], image.getFullPathName());

    // A host launch needs a waiting plug-in request, with a whole image: the
    // session reads it 325 ms after the start, and a request it cannot read
    // ends the process.
    const juce::File exchange = home.configFolder().getChildFile("VarnoltCommon");
    exchange.createDirectory();
    exchange.getChildFile(".VarnFlag.dat").replaceWithText("flag");
    hosttest::Request request;
    request.pixels = { 10, 20, 30 };
    hosttest::writeBytes(exchange.getChildFile(".VarnImg.dat"), request.bytes());
    auto& hosted = start("Photoshop " + image.getParentDirectory().getFullPathName().quoted());
    // Start-up work is posted, so checking at once could pass before anything had a chance to
    // open.
    runUntil([&] { return hosted.appStarts == 1; });
    EXPECT_TRUE(hosted.openedImages.isEmpty());
}

TEST_F(MainWindow, FilesFromTheSystemAreQuotedAndListed)
{
    auto& component = start();
    application.openFilesFromSystem({ "/photos/a b.jpg", "/photos/c.png" });
    ASSERT_EQ(application.multipleFiles.size(), 1u);
    EXPECT_EQ(application.multipleFiles[0], juce::StringArray({ "/photos/a b.jpg", "/photos/c.png" }));
    ASSERT_EQ(component.photoLists.size(), 1u);
    EXPECT_EQ(component.photoLists[0], application.multipleFiles[0]);
    // Only the path with a space gets quotes; the two are then joined by a space into a single
    // entry.
    EXPECT_EQ(application.handedOver, juce::StringArray("\"/photos/a b.jpg\" /photos/c.png"));

    // A single file is handed over but adds no list, so multipleFiles stays at one entry while
    // handedOver grows to two.
    application.openFilesFromSystem({ "/photos/a b.jpg" });
    EXPECT_EQ(application.multipleFiles.size(), 1u);
    EXPECT_EQ(application.handedOver[1], "\"/photos/a b.jpg\"");
}

TEST_F(MainWindow, QuitRequestSavesTheFullScreenFlagAndAsksTheComponent)
{
    auto& component = start();
    // Refusing keeps the message loop alive; the flag is stored even though the quit does not go
    // ahead.
    component.answerToQuit = false;
    application.systemRequestedQuit();

    EXPECT_EQ(component.quitQuestions, 1);
    EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    auto stored = storedMainSettings(home);
    EXPECT_TRUE(stored.containsKey("windowSavedStateFullScreen"));
    // With true as the default, only a stored false can pass.
    EXPECT_FALSE(stored.getBoolValue("windowSavedStateFullScreen", true));
}

TEST_F(MainWindow, MovesAreSavedWhenTheTimerFires)
{
    start();
    auto* window = application.mainWindow.get();
    EXPECT_FALSE(storedMainSettings(home).containsKey("windowSavedState"));

    // Moving the window only marks a save as pending and starts the 10000 ms timer; the file stays
    // untouched until that fires.
    window->setTopLeftPosition(window->getX() + 40, window->getY() + 30);
    EXPECT_TRUE(window->savePending);
    EXPECT_TRUE(window->isTimerRunning());
    EXPECT_EQ(window->getTimerInterval(), 10000);
    EXPECT_FALSE(storedMainSettings(home).containsKey("windowSavedState"));

    window->timerCallback();
    EXPECT_FALSE(window->savePending);
    EXPECT_FALSE(window->isTimerRunning());
    const juce::String state = storedMainSettings(home).getValue("windowSavedState");
    EXPECT_EQ(state, window->getWindowStateAsString());

    // The next start restores it, and stores no other state while it starts; a later
    // save of the restored window stores the same state.
    const auto before = storedMainSettings(home).getValue("windowSavedState");
    start();
    EXPECT_EQ(application.mainWindow->getWindowStateAsString(), state);
    EXPECT_EQ(storedMainSettings(home).getValue("windowSavedState"), before);
    // Saving straight after the restore shows that the position does not drift from one launch to
    // the next.
    application.mainWindow->timerCallback();
    EXPECT_EQ(storedMainSettings(home).getValue("windowSavedState"), state);
}
