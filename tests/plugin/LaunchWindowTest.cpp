/*
 * Opens the wait window directly, without a filter run around it, and checks where it appears,
 * what it reports and when it closes. initializeCocoaUI returns once the window is gone, so the
 * tests read the window record and the controller's flags afterwards. What happens in between is
 * queued beforehand: the application through useApplication and the user through closeAt. The fake
 * clock runs on from one window to the next within a test, which is why cases in a loop count
 * their times from a start value.
 */
#include "HostedRunFixture.h"
#include "plugin/ApplicationRecord.h"
#include "plugin/PluginsMainUIController.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

using namespace plugintest;

namespace
{
using Alerts = std::vector<std::pair<std::string, std::string>>;

// This wording belongs to an application found through its record. For an installed one the
// message has "(App)" in it, so the two cases can be told apart.
const char* const kDenied = "Varnolt Plugin Application Has the incorrect permissions and cannot be launched";

// Adds to the hosted run what the window needs when it is opened by hand, along with helpers for a
// scripted user and for files with chosen permissions.
class LaunchWindow : public HostedRun
{
protected:
    void SetUp() override
    {
        HostedRun::SetUp();
        host.setImage(2, 2, 3, 1, filterModeRGBColor, pattern(2, 2, 3));
        // No test here goes through PluginMain, so the record is put in place by the fixture.
        gFilterRecord = &host.record;
    }

    // The mode is set by a separate chmod after writing, because the permissions of a newly
    // created file are narrowed by the umask.
    std::string makeFile(const std::string& name, const std::string& content, mode_t mode)
    {
        const std::string path = home.path() + "/" + name;
        writeFile(path, Bytes(content.begin(), content.end()));
        ::chmod(path.c_str(), mode);
        return path;
    }

    // The user closes the window at the given time and confirms.
    void closeAt(double time)
    {
        // The time is a point on the fake clock, not a delay from now. Both lists are replaced, so
        // requests left from an earlier window are dropped.
        services.closeRequests = { time };
        services.answers = { true };
    }

    // useApplication removes the old log and the application writes a new one, so an existing log
    // means that it was started.
    bool launched() const { return fileExists(logPath); }
};
}

TEST_F(LaunchWindow, TheWindowIsCentredByTheHostFrameRule)
{
    // The expected numbers fit (100 + 800) / 2 - 400 / 2 = 250 and (200 + 600) / 2 + 100 / 2 =
    // 450. With an empty host frame just the window's own halves remain, -200 and 50.
    const PluginWindowFrame placed = PluginsMainUIController::placeWindow({ 100, 200, 800, 600 }, 400, 100);
    EXPECT_DOUBLE_EQ(placed.x, 250);
    EXPECT_DOUBLE_EQ(placed.y, 450);
    const PluginWindowFrame noHost = PluginsMainUIController::placeWindow({}, 400, 100);
    EXPECT_DOUBLE_EQ(noHost.x, -200);
    EXPECT_DOUBLE_EQ(noHost.y, 50);

    services.hostFrame = { 100, 200, 800, 600 };
    useApplication("quit");
    initializeCocoaUI(true);
    EXPECT_DOUBLE_EQ(services.window.placed.x, 250);
    EXPECT_DOUBLE_EQ(services.window.placed.y, 450);
    EXPECT_EQ(services.window.title, "Stormtone Plugin");
    EXPECT_TRUE(services.window.buttonsHidden);
    EXPECT_TRUE(services.window.animating);
    EXPECT_TRUE(services.window.shown);
    EXPECT_TRUE(gpluginsMainUIController->launched);
    EXPECT_TRUE(gpluginsMainUIController->didFinishAndCloseUI);
    // The controller outlives its window, so its flags can still be read while the window pointer
    // is already cleared.
    EXPECT_EQ(gpluginsMainUIController->uiWindow, nullptr);

    // Without a title from the caller the window keeps the layout's.
    useApplication("quit");
    initializeCocoaUI(false);
    EXPECT_EQ(services.window.title, services.layoutTitle);
}

TEST_F(LaunchWindow, LaunchProblemsAreReportedAndTheWindowWaitsForTheUser)
{
    struct Case
    {
        const char* name;
        std::string applicationPath;
        std::string recorded;
        Alerts alerts;
    };
    const std::string notExecutable = makeFile("plain", "#!/bin/sh\n", 0644);
    // In the third case nothing is installed, so the launch falls back on the recorded path and
    // meets the permission problem there.
    const Case cases[] = {
        { "nothing installed", home.path() + "/missing", "", { { "Failed to Launch", "Varnolt Plugin Application not found" } } },
        { "installed without permission", notExecutable, "",
          { { "Permission Denied", "Varnolt Plugin Application (App) Has the incorrect permissions and cannot be launched" } } },
        { "recorded without permission", home.path() + "/missing", notExecutable, { { "Permission Denied", kDenied } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        services.applicationPath = c.applicationPath;
        std::filesystem::remove(applicationRecordPath(AppToLaunchBundleId));
        if (!c.recorded.empty())
            recordApplicationPath(AppToLaunchBundleId, c.recorded);
        // The last argument keeps the fixture from queuing its steps, which would wait for a log
        // line that cannot come when nothing starts.
        useApplication("apply", "<settings/>", false);
        const double start = services.fakeClock.elapsed();
        closeAt(start + 20.0);
        initializeCocoaUI(false);
        EXPECT_EQ(services.window.alerts, c.alerts);
        EXPECT_FALSE(launched());
        // The window stays until the user cancels, and closes at the next check.
        EXPECT_GE(services.window.closedAt, start + 20.0);
        EXPECT_LT(services.window.closedAt, start + 21.5);
        // The user ended this wait. When the application itself fails, as in the test further
        // down, the flag stays false.
        EXPECT_TRUE(gpluginsMainUIController->shouldQuit);
        // The window record is shared by the cases, and alerts left in it would add to those of
        // the next one.
        services.window.alerts.clear();
    }
}

TEST_F(LaunchWindow, TheRecordedApplicationIsStartedWhenNoneIsInstalled)
{
    services.applicationPath = home.path() + "/missing";
    ASSERT_TRUE(recordApplicationPath(AppToLaunchBundleId, fakeApplicationPath()));
    useApplication("apply");
    initializeCocoaUI(false);
    EXPECT_TRUE(services.window.alerts.empty());
    const auto lines = readLines(logPath);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "arg " + fakeApplicationPath());
    EXPECT_TRUE(gpluginsMainUIController->launchSuccessful);
    // The result flag ends the window at the first check.
    EXPECT_DOUBLE_EQ(services.window.closedAt, 2.0);
}

// An application that cannot start, or ends before it is first seen running,
// is reported with what it wrote, and the wait ends at once: nothing is left
// that could write a result, and no user needs to cancel.
TEST_F(LaunchWindow, AnApplicationThatIsGoneEndsTheWaitWithItsError)
{
    struct Case
    {
        const char* name;
        bool program;
        std::string informative;
    };
    const Case cases[] = {
        { "ends at once", true, "fake application: cannot start\n" },
        { "not a program", false, std::strerror(ENOEXEC) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double start = services.fakeClock.elapsed();
        if (c.program)
        {
            // The fixture's own steps are switched off because they wait for an application at its
            // gate; the step queued below waits for its end instead.
            useApplication("stderr", "", false);
            // The application has ended before the first test whether it runs.
            services.fakeClock.at(start + 0.4, [] { waitForChildExit(); });
        }
        else
        {
            // Mode 0755 gets the file past the permission check, so the failure comes from
            // executing it.
            services.applicationPath = makeFile("garbage", "not a program", 0755);
        }
        // This is a backstop. If the wait did not end by itself, the close at 30 s would end it,
        // and the checks on shouldQuit and closedAt would fail.
        closeAt(start + 30.0);
        initializeCocoaUI(false);
        EXPECT_EQ(services.window.alerts, (Alerts { { "Failed to Launch", c.informative } }));
        EXPECT_FALSE(gpluginsMainUIController->launchSuccessful);
        EXPECT_TRUE(gpluginsMainUIController->didFinishAndCloseUI);
        EXPECT_FALSE(gpluginsMainUIController->shouldQuit);
        EXPECT_LT(services.window.closedAt, start + 1.0);
        services.window.alerts.clear();
    }
}

TEST_F(LaunchWindow, CancellingRightAfterTheLaunchReportsAFailedRun)
{
    useApplication("stubborn");
    // At 1.5 s the application has been started but the window's check at 2 s is still to come.
    closeAt(1.5);
    initializeCocoaUI(false);
    EXPECT_EQ(services.window.alerts,
              (Alerts { { "Varnolt Plugin Application Failed", "Varnolt Plugin Application failed to run" } }));
    // The stubborn application ignores the termination signal, so it must have been forced to end
    // before the window call returned.
    EXPECT_FALSE(ApplicationIsRunning());
}

TEST_F(LaunchWindow, ASandboxedHostRunsTheChecksOnAWorkerAndAlertsOnTheWindowThread)
{
    host.record.hostSig = VARN_HOST_SIG_AFFP;
    ::setenv("APP_SANDBOX_CONTAINER_ID", "test", 1);
    std::filesystem::create_directories(home.path() + "/Documents");

    // Launched: the argument names the Documents folder, without a slash.
    useApplication("apply");
    initializeCocoaUI(false);
    const auto lines = readLines(logPath);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "arg Photoshop" + home.path() + "/Documents");
    EXPECT_TRUE(services.window.alerts.empty());
    // The flag is still there because just the window was run, without the rest of the filter run
    // that clears the folder.
    EXPECT_TRUE(fileExists(home.path() + "/Documents/.VarnData.dat"));

    // Not found: the alert comes to the thread that runs the window.
    services.applicationPath = home.path() + "/missing";
    useApplication("apply", "", false);
    closeAt(services.fakeClock.elapsed() + 10.0);
    initializeCocoaUI(false);
    ASSERT_EQ(services.window.alerts.size(), 1u);
    // The checks run on a worker, so an alert raised right where the problem is found would carry
    // a different thread id.
    EXPECT_EQ(services.window.alertThreads[0], std::this_thread::get_id());
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");
}
