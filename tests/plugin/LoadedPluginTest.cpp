/*
 * Tests the plug-ins as they were built, not the code linked into the test binary. The first test
 * reads each bundle's property list and examines its library with nm and readelf. The others load
 * one library with dlopen and run it against the simulated host in real time. No fake clock or
 * scripted window reaches into a loaded library, so these runs are steered through environment
 * variables, files in the scratch home and the fake application, and judged by what comes back to
 * the host.
 */
#include "PluginTestSupport.h"
#include "SimulatedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <cstdio>
#include <dlfcn.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace plugintest;

namespace
{
// Returns what the command printed to standard output. A pipe that cannot be opened gives an empty
// string, and the exit status is not looked at, so a failing tool shows up as text that differs
// from the expected one.
std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t count;
        // fread returns 0 at the end of the output as well as on an error, and both end the loop.
        while ((count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, count);
        ::pclose(pipe);
    }
    return output;
}

// Takes the first string element after the key, which relies on the value following its key
// directly. An absent key gives "<missing>", a text that none of the expected values equals.
std::string plistString(const std::string& plist, const std::string& key)
{
    const size_t keyAt = plist.find("<key>" + key + "</key>");
    if (keyAt == std::string::npos)
        return "<missing>";
    const size_t start = plist.find("<string>", keyAt);
    const size_t end = plist.find("</string>", start);
    // 8 is the length of "<string>", so the cut begins right behind the tag.
    std::string value = plist.substr(start + 8, end - start - 8);
    // Turns "B&amp;W" back into "B&W". The search goes on one place after the new "&", so
    // "&amp;amp;" becomes "&amp;" and is not decoded a second time.
    for (size_t at = value.find("&amp;"); at != std::string::npos; at = value.find("&amp;", at + 1))
        value.replace(at, 5, "&");
    return value;
}

// Includes the terminating zero in the search, so the text has to end where a C string ends. "Oil"
// is not found in "Oilcan", but it is found at the end of "Pictora - Oil", because the start is
// left open.
bool contains(const Bytes& bytes, const std::string& text)
{
    const std::string withNul = text + '\0';
    return std::search(bytes.begin(), bytes.end(), withNul.begin(), withNul.end()) != bytes.end();
}

// The samples run 3, 32, 61 and so on, wrapping at 256.
Bytes pattern(size_t size)
{
    Bytes pixels(size);
    for (size_t i = 0; i < size; ++i)
        pixels[i] = (uint8_t) (i * 29 + 3);
    return pixels;
}
}

TEST(LoadedPlugin, EveryCarriedPluginIsALibraryExportingOnlyPluginMain)
{
    // The three names are listed apart because they differ: the bundle "StormtoneB&WPlugin" has
    // the identifier suffix "StormtoneBAndW" and carries the effect name "Stormtone".
    struct Entry
    {
        const char* bundle;
        const char* suffix;
        const char* effect;
    };
    const Entry entries[] = {
        { "RinsewellPlugin", "Rinsewell", "Rinsewell" },       { "ZinglinePlugin", "Zingline", "Zingline" },
        { "SlatewisePlugin", "Slatewise", "Slatewise" },       { "StormtoneB&WPlugin", "StormtoneBAndW", "Stormtone" },
        { "GrimewellPlugin", "Grimewell", "Grimewell" },       { "SumikoPlugin", "Sumiko", "Pictora - Sumiko" },
        { "BlokkiaPhotoPlugin", "BlokkiaPhoto", "Blokkia" },   { "CarvoPrentPlugin", "CarvoPrent", "Carvo Prent" },
        { "GlowchromePlugin", "Glowchrome", "Glowchrome" },    { "OilPlugin", "Oil", "Pictora - Oil" },
        { "BenzikComicsPlugin", "BenzikComics", "Benzik" },    { "LikenistaPlugin", "Likenista", "Likenista" },
        { "DrizzlonPlugin", "Drizzlon", "Drizzlon" },          { "SoftheartPlugin", "Softheart", "Softheart" },
        { "ToneforgePlugin", "Toneforge", "Toneforge" },       { "SketchPlugin", "Sketch", "Pictora - Sketch" },
        { "FlurrionPlugin", "Flurrion", "Flurrion" },          { "YesterviewPlugin", "Yesterview", "Yesterview" },
    };
    for (const auto& entry : entries)
    {
        SCOPED_TRACE(entry.bundle);
        const std::string contents = std::string(VARN_PLUGIN_BUILD_FOLDER) + "/" + entry.bundle + ".plugin/Contents";
        const Bytes plistBytes = readFile(contents + "/Info.plist");
        const std::string plist(plistBytes.begin(), plistBytes.end());
        EXPECT_EQ(plistString(plist, "CFBundleIdentifier"),
                  std::string(VARN_BUNDLE_PREFIX) + ".VarnPack.Plugin." + entry.suffix);
        EXPECT_EQ(plistString(plist, "CFBundleShortVersionString"), "1.2.23");
        const std::string executable = plistString(plist, "CFBundleExecutable");
        ASSERT_FALSE(executable.empty());
        // The name is joined to the Linux folder below, so a slash in it would point somewhere
        // else.
        EXPECT_EQ(executable.find('/'), std::string::npos);
        const std::string library = contents + "/Linux/" + executable;
        EXPECT_EQ(::access(library.c_str(), X_OK), 0);

        // awk drops the address and leaves type and name. Comparing the whole output means that a
        // second exported symbol fails the test too. The single quotes keep the shell from reading
        // the "&" in a bundle name as an operator.
        EXPECT_EQ(commandOutput("nm -D --defined-only '" + library + "' | awk '{print $2, $3}'"), "T PluginMain\n");
        const std::string header = commandOutput("readelf -h '" + library + "'");
        EXPECT_NE(header.find("ELF64"), std::string::npos);
        EXPECT_NE(header.find("DYN (Shared object file)"), std::string::npos);
        EXPECT_TRUE(contains(readFile(library), entry.effect));
        EXPECT_TRUE(fileExists(contents + "/Resources/PluginsMainUIController"));
    }
}

// The plug-in library is loaded with dlopen and runs on its own clock and window.
class LoadedPluginRun : public ::testing::Test
{
protected:
    // The variables are set before any run starts, so that the library finds them when it launches
    // the application. A library that does not load stops the test here with the loader's own
    // message.
    void SetUp() override
    {
        ASSERT_TRUE(host.loadLibrary(VARN_TEST_PLUGIN_LIBRARY)) << dlerror();
        logPath = home.path() + "/app.log";
        ::setenv("VARN_PACK_APPLICATION", fakeApplicationPath().c_str(), 1);
        // On the real clock the application must still run when the launch first looks.
        ::setenv("VARN_FAKE_APP_DELAY", "700", 1);
        host.setImage(8, 6, 3, 1, 3, pattern(8 * 6 * 3));
    }

    // The environment belongs to the whole process, so the variables are taken out again for the
    // tests that follow.
    void TearDown() override
    {
        ::unsetenv("VARN_PACK_APPLICATION");
        ::unsetenv("VARN_FAKE_APP_DELAY");
    }

    ScratchHome home;
    SimulatedHost host;
    std::string logPath;
};

TEST_F(LoadedPluginRun, AppliedResultComesBackIntoTheHost)
{
    const Bytes original = host.imagePixels();
    // Asks for a silent replay. The application returns a different text, so the check at the end
    // can tell a newly recorded text from the old one.
    host.setRecordedText(std::string("<recorded/>"), plugInDialogDontDisplay);
    setFakeApplication("apply", logPath, "<applied/>");

    const SimulatedHost::Run run = host.run();
    EXPECT_EQ(run.start, 0);
    EXPECT_EQ(run.lastContinue, 0);
    Bytes expected = original;
    for (auto& b : expected)
        b = (uint8_t) (255 - b);
    EXPECT_EQ(host.imagePixels(), expected);
    EXPECT_EQ(host.recordedText(), "<applied/>");
    for (const char* name : { ".VarnImg.dat", ".VarnFlag.dat", ".VarnData.dat" })
        EXPECT_FALSE(fileExists(home.exchangeFile(name))) << name;
    // The action data stays after a silent run, while the three files of the exchange itself are
    // gone.
    EXPECT_TRUE(fileExists(home.exchangeFile(".VarnActionData.dat")));
}

TEST_F(LoadedPluginRun, QuitWithoutApplyingCancelsWithoutTouchingTheImage)
{
    // No display: nothing can answer an alert here.
    ::unsetenv("DISPLAY");
    const Bytes original = host.imagePixels();
    setFakeApplication("quit", logPath);

    const SimulatedHost::Run run = host.run();
    EXPECT_EQ(run.start, 0);
    EXPECT_EQ(run.lastContinue, varnUserCanceledErr);
    EXPECT_EQ(host.imagePixels(), original);
    // No text was recorded before the run, so a descriptor found here could only have been made by
    // the cancelled run.
    EXPECT_FALSE(host.hasDescriptor());
}

// The application cannot start (as without a display): the wait window reports
// it and the run ends as a cancel, within seconds, with nobody there to close
// the window. Should the wait hang, the result flag is written after the
// deadline so that the run still ends and the test fails instead of hanging.
TEST_F(LoadedPluginRun, ALaunchThatFailsEndsTheWaitWithItsMessage)
{
    ::unsetenv("DISPLAY");
    // The file is executable but starts with neither a binary header nor "#!", so executing it
    // fails with ENOEXEC, the error looked for below.
    const std::string launcher = home.path() + "/not-a-program";
    writeFile(launcher, Bytes { 'n', 'o', '\n' });
    ::chmod(launcher.c_str(), 0755);
    ::setenv("VARN_PACK_APPLICATION", launcher.c_str(), 1);

    // With no display the window's message goes to standard error, so that is captured before the
    // run begins.
    testing::internal::CaptureStderr();
    std::mutex lock;
    std::condition_variable done;
    bool ended = false;
    SimulatedHost::Run run;
    // The run blocks until it ends, so it gets its own thread and the test thread is free to watch
    // the time.
    std::thread hostThread([&] {
        run = host.run();
        const std::lock_guard<std::mutex> guard(lock);
        ended = true;
        done.notify_all();
    });
    bool endedInTime = false;
    {
        std::unique_lock<std::mutex> guard(lock);
        // The condition is tested before waiting and after each wake-up, so a run that ended early
        // is not missed and a spurious wake-up does not count as the end.
        endedInTime = done.wait_for(guard, std::chrono::seconds(10), [&] { return ended; });
    }
    if (!endedInTime)
        writeFile(home.exchangeFile(".VarnData.dat"), {});
    // The result and the captured errors are read after the join, when the other thread can no
    // longer write to them.
    hostThread.join();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(endedInTime);
    EXPECT_NE(errors.find(": Failed to Launch: " + std::string(std::strerror(ENOEXEC))), std::string::npos) << errors;
    EXPECT_EQ(run.lastContinue, varnUserCanceledErr);
}
