/*
 * Sets up the surroundings of a plug-in test: a temporary HOME, registered fake services and a
 * fake application steered by environment variables. The application reads those variables from
 * its own environment, so setFakeApplication has to run before the launch. Its log file is the way
 * back, and waitForLogLine polls it to keep a test in step with the other process. The environment
 * and the registered services are process-wide, so the objects here undo their changes on
 * destruction.
 */
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace plugintest
{
Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize) bytes.size());
}

bool fileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

ScratchHome::ScratchHome()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/varn-plugin-XXXXXX";
    // mkdtemp replaces the X characters inside pattern itself, so pattern names the real folder
    // afterwards; on failure folder stays empty.
    folder = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    if (const char* home = std::getenv("HOME"))
        previousHome = home;
    ::setenv("HOME", folder.c_str(), 1);
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");
}

ScratchHome::~ScratchHome()
{
    ::setenv("HOME", previousHome.c_str(), 1);
    // With an error code, remove_all reports file errors here instead of throwing, and an
    // exception leaving a destructor would end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TestServices::TestServices()
{
    PluginServices::setInstance(this);
}

TestServices::~TestServices()
{
    PluginServices::setInstance(nullptr);
}

std::unique_ptr<PluginWindow> TestServices::createWindow(const PluginWindowLayout& layout)
{
    ++windowsCreated;
    layoutTitle = layout.title;
    window.title = layout.title;
    // The clock and the record are shared by reference, but the two scripts are copied: fill them
    // before the window is created, and a second window starts them from the beginning.
    return std::make_unique<ScriptedWindow>(fakeClock, window, hostFrame, closeRequests, answers);
}

std::string fakeApplicationPath()
{
    return VARN_FAKE_APPLICATION;
}

void setFakeApplication(const std::string& mode, const std::string& logPath, const std::string& text,
                        const std::string& gatePath)
{
    ::setenv("VARN_FAKE_APP_MODE", mode.c_str(), 1);
    ::setenv("VARN_FAKE_APP_LOG", logPath.c_str(), 1);
    ::setenv("VARN_FAKE_APP_TEXT", text.c_str(), 1);
    // The fake application waits whenever this variable exists, even if empty, and an empty path
    // can never be found, so no gate means removing it.
    if (gatePath.empty())
        ::unsetenv("VARN_FAKE_APP_GATE");
    else
        ::setenv("VARN_FAKE_APP_GATE", gatePath.c_str(), 1);
}

void waitForChildExit()
{
    siginfo_t info {};
    // WNOWAIT leaves the child's exit status to be collected by a later wait. Only an interrupted
    // call is repeated; any other error, such as having no children, ends the loop.
    while (::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
    {
    }
}

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

bool waitForLogLine(const std::string& logPath, const std::string& line)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Another process appends to the log, so each pass reads it afresh.
        for (const auto& logged : readLines(logPath))
            if (logged == line)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void putInt(Bytes& out, int32_t value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + 4);
}

void putBlock(Bytes& out, const void* bytes, size_t count)
{
    putInt(out, (int32_t) count);
    const auto* p = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), p, p + count);
}

void putText(Bytes& out, const std::string& text)
{
    // The NUL is counted: "abc" is stored as count 4 and takes 8 bytes in all, while empty text
    // has count 1.
    putBlock(out, text.c_str(), text.size() + 1);
}
}
