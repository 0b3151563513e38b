#pragma once

#include "FakeClock.h"
#include "ScriptedWindow.h"
#include "plugin/PluginServices.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace plugintest
{
using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);
bool fileExists(const std::string& path);

// A fresh home folder for one test (HOME points at it until destruction), so
// that the exchange folder is <home>/.config/VarnoltCommon/.
class ScratchHome
{
public:
    ScratchHome();
    ~ScratchHome();
    const std::string& path() const { return folder; }
    std::string exchangeFolder() const { return folder + "/.config/VarnoltCommon/"; }
    std::string exchangeFile(const char* name) const { return exchangeFolder() + name; }

private:
    std::string folder;
    std::string previousHome;
};

// Services with a fake clock and a scripted window, registered while alive.
class TestServices : public PluginServices
{
public:
    TestServices();
    ~TestServices() override;

    PluginClock& clock() override { return fakeClock; }
    std::unique_ptr<PluginWindow> createWindow(const PluginWindowLayout& layout) override;
    std::string installedApplicationPath() override { return applicationPath; }

    FakeClock fakeClock;
    ScriptedWindow::Record window;
    PluginWindowFrame hostFrame;
    std::deque<double> closeRequests; // fake seconds since start
    std::deque<bool> answers;         // to the cancel question
    std::string applicationPath;
    std::string layoutTitle;
    int windowsCreated = 0;
};

// The fake application: its path, and its behaviour for the next launch.
std::string fakeApplicationPath();
// A gate path makes it wait for that file before it does anything.
void setFakeApplication(const std::string& mode, const std::string& logPath, const std::string& text = "<settings/>",
                        const std::string& gatePath = "");

// Blocks until a child of this process has ended, without reaping it.
void waitForChildExit();
// Blocks (real time, at most 10 s) until the log holds the line.
bool waitForLogLine(const std::string& logPath, const std::string& line);
// The lines of a log file.
std::vector<std::string> readLines(const std::string& path);

// Little-endian counted fields, for byte tables.
void putInt(Bytes& out, int32_t value);
void putBlock(Bytes& out, const void* bytes, size_t count);
void putText(Bytes& out, const std::string& text); // count includes the NUL
}
