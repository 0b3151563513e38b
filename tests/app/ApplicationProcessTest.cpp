// The application binary itself under the test display: first start, a second
// launch, and quitting.

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace
{
// Runs the built application as a child process and checks it from outside, through its exit
// status, its log and the files it leaves behind. AppProcess spawns the binary in its constructor
// with a home folder made by the test, and its destructor kills a child that was not waited for.
// The tests poll with waitFor for a file or log line that marks progress, then send SIGTERM or
// wait for the exit. Check started before using pid, and read the settings files only after
// waitForExit.
class AppProcess
{
public:
    // With a log file, the process's standard error (the log) goes there.
    // Without withDisplay, DISPLAY is left out of the process's environment.
    AppProcess(const juce::File& home, const juce::StringArray& arguments, const juce::File& log = {},
               bool withDisplay = true)
    {
        std::vector<std::string> storage { VARN_APP_BINARY };
        for (const auto& argument : arguments)
            storage.push_back(argument.toStdString());
        std::vector<std::string> environment { "HOME=" + home.getFullPathName().toStdString(),
                                               "XDG_CONFIG_HOME=" + home.getChildFile(".config").getFullPathName().toStdString() };
        // The child gets just this list, not the test's whole environment, so HOME and
        // XDG_CONFIG_HOME steer its files into the scratch folder. A variable that is unset here
        // is left out rather than passed empty.
        for (const char* key : { "DISPLAY", "PATH", "VARN_RESOURCE_ARCHIVE", "XAUTHORITY" })
            if (const char* value = std::getenv(key); value != nullptr && (withDisplay || std::strcmp(key, "DISPLAY") != 0))
                environment.push_back(std::string(key) + "=" + value);

        // The strings are all in place before their pointers are taken: a later push_back could
        // reallocate the vector and leave argv or envp pointing at freed memory. Both arrays end
        // with a null pointer, as posix_spawn requires.
        std::vector<char*> argv, envp;
        for (auto& s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        for (auto& s : environment)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string logPath = log.getFullPathName().toStdString();
        if (log != juce::File())
            posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        started = posix_spawn(&pid, VARN_APP_BINARY, &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~AppProcess()
    {
        // Without a successful spawn pid may still be 0, and kill(0, ...) would signal the test's
        // own process group. The waitpid after the kill reaps the child, so no zombie remains.
        if (started && ! ended)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // The exit status once the process has ended (-1 when it ended otherwise).
    int waitForExit()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        // Once reaped, the pid may be reused by another process, so the destructor must not signal
        // it.
        ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool hasEnded()
    {
        int status = 0;
        return ended || waitpid(pid, &status, WNOHANG) == pid;
    }

    bool started = false;
    bool ended = false;
    pid_t pid = 0;
};

template <typename Condition>
bool waitFor(Condition condition)
{
    // Up to 600 pauses of 50 ms, about 30 seconds. The condition is asked again after the loop, so
    // it must bear being repeated.
    for (int i = 0; i < 600 && ! condition(); ++i)
        juce::Thread::sleep(50);
    return condition();
}

juce::String firstBytes(const juce::File& file, int count)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    // A missing or short file gives a shorter string, so the caller's comparison fails instead of
    // reading past the block.
    return juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), juce::jmin(count, (int) bytes.getSize()));
}
}

TEST(ApplicationProcess, StartsOncePerUserAndQuitsWithStatusZero)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const auto home = testsupport::makeScratchFolder("app-process");
    const auto data = home.getChildFile(".config").getChildFile("Varn Pack");

    AppProcess first(home, {});
    ASSERT_TRUE(first.started);
    // The socket file shows that the first instance is up, which the second launch depends on.
    ASSERT_TRUE(waitFor([&] { return data.getChildFile("Varn Pack.socket").exists(); }));

    // A second launch hands its file to the first and ends by itself.
    AppProcess second(home, { home.getChildFile("a b.jpg").getFullPathName() });
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_FALSE(first.hasEnded());

    // The desktop's quit request: settings are written, the process ends with 0.
    kill(first.pid, SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0);
    const auto main = data.getChildFile("Varn Pack.plist");
    const auto defaults = data.getChildFile("Varn Pack_DefaultLayerSettings.plist");
    EXPECT_TRUE(firstBytes(main, 5) == "<?xml");
    EXPECT_TRUE(firstBytes(defaults, 4) == "PROP");
    EXPECT_TRUE(main.loadFileAsString().contains("windowSavedStateFullScreen"));
    // Nothing goes directly under the home folder, since XDG_CONFIG_HOME points to .config.
    EXPECT_FALSE(home.getChildFile("Varn Pack").exists());
    EXPECT_FALSE(data.getChildFile("Varn Pack.socket").exists());
    home.deleteRecursively();
}

TEST(ApplicationProcess, WithoutADisplayEndsWithStatusOneAndSaysWhy)
{
    const auto home = testsupport::makeScratchFolder("app-no-display");
    const auto log = home.getChildFile("log.txt");
    // This case has no skip because it needs no display: DISPLAY is withheld even when the test
    // itself has one.
    AppProcess app(home, {}, log, false);
    ASSERT_TRUE(app.started);
    EXPECT_EQ(app.waitForExit(), 1);
    EXPECT_TRUE(log.loadFileAsString().contains("needs a display"));
    home.deleteRecursively();
}

TEST(ApplicationProcess, OpensAPhotographNamedOnTheCommandLine)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const auto home = testsupport::makeScratchFolder("app-photo");
    const auto data = home.getChildFile(".config").getChildFile("Varn Pack");
    const auto log = home.getChildFile("log.txt");
    const auto photo = testsupport::testDataFolder().getChildFile("chelsea.png");

    AppProcess app(home, { photo.getFullPathName() }, log);
    ASSERT_TRUE(app.started);
    // The photograph is read, fitted and its first preview rendered.
    ASSERT_TRUE(waitFor([&] { return log.loadFileAsString().contains("Render Complete"); }));
    EXPECT_TRUE(data.getChildFile("origBeforeEdit.tmp").existsAsFile());

    kill(app.pid, SIGTERM);
    EXPECT_EQ(app.waitForExit(), 0);
    EXPECT_TRUE(data.getChildFile("Varn Pack.plist").loadFileAsString().contains(photo.getFullPathName()));
    home.deleteRecursively();
}

TEST(ApplicationProcess, APlugInLaunchWithoutAWaitingRequestEndsWith174)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const auto home = testsupport::makeScratchFolder("app-host-request");
    const auto exchange = home.getChildFile(".config").getChildFile("VarnoltCommon");
    exchange.createDirectory();
    // A single argument: the word, the folder's full path and a closing slash, with nothing
    // between them.
    const juce::String argument = "Photoshop" + exchange.getFullPathName() + "/";

    // No request flag.
    AppProcess unflagged(home, { argument });
    ASSERT_TRUE(unflagged.started);
    EXPECT_EQ(unflagged.waitForExit(), 174);

    // A flag with a request whose counts run past the file.
    exchange.getChildFile(".VarnFlag.dat").replaceWithText("flag");
    // The first four bytes are a little-endian 10, but only three bytes follow, so the announced
    // length exceeds what the file holds.
    const uint8_t cut[] = { 10, 0, 0, 0, 'S', 't', 'o' };
    exchange.getChildFile(".VarnImg.dat").replaceWithData(cut, sizeof(cut));
    AppProcess damaged(home, { argument });
    ASSERT_TRUE(damaged.started);
    EXPECT_EQ(damaged.waitForExit(), 174);

    // Nothing was answered: no result flag.
    EXPECT_FALSE(exchange.getChildFile(".VarnData.dat").exists());
    home.deleteRecursively();
}

TEST(ApplicationProcess, APlugInLaunchRunsItsSessionBesideARunningInstance)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const auto home = testsupport::makeScratchFolder("app-host-beside");
    const auto data = home.getChildFile(".config").getChildFile("Varn Pack");
    const auto exchange = home.getChildFile(".config").getChildFile("VarnoltCommon");
    exchange.createDirectory();

    AppProcess first(home, {});
    ASSERT_TRUE(first.started);
    ASSERT_TRUE(waitFor([&] { return data.getChildFile("Varn Pack.socket").exists(); }));

    // A waiting request of a 1 x 1 RGB image.
    exchange.getChildFile(".VarnFlag.dat").replaceWithText("flag");
    juce::MemoryOutputStream request;
    const auto put = [&request](int32_t value) { request.write(&value, 4); };
    put(10);
    // Nine letters and the terminating zero make the 10 bytes announced by the number before. In
    // the same way the 3 further down announces the three bytes of the single pixel.
    request.write("Stormtone", 10);
    put(0);
    for (int32_t value : { 2, 0, 0, 0, 1, 1, 3, 3, 0, 0, 0, 0, 0, 0 })
        put(value);
    put(0);
    put(3);
    request.write("\x01\x02\x03", 3);
    put(0);
    exchange.getChildFile(".VarnImg.dat").replaceWithData(request.getData(), request.getDataSize());

    // The session reads the image (and removes its file) in its own process.
    AppProcess hosted(home, { "Photoshop" + exchange.getFullPathName() + "/" });
    ASSERT_TRUE(hosted.started);
    EXPECT_TRUE(waitFor([&] { return ! exchange.getChildFile(".VarnImg.dat").exists(); }));
    // Still running here, where a refused request would have ended with 174. Neither process is
    // waited for, so the destructors kill both.
    EXPECT_FALSE(hosted.hasEnded());
    EXPECT_FALSE(first.hasEnded());
    home.deleteRecursively();
}
