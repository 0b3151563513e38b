#include "common/Waits.h"

#include <unistd.h>

#include <atomic>
#include <memory>

namespace testsupport
{
namespace
{
bool pollUntil(const std::function<bool()>& condition, int deadlineMs, const std::function<void()>& pause)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + (double) deadlineMs * raceDetectorDeadlineFactor;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();
        pause();
    }
    return true;
}

void paintPendingWindows()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* peer = desktop.getComponent(i)->getPeer())
            peer->performAnyPendingRepaintsNow();
}
}

bool runUntil(const std::function<bool()>& condition, int deadlineMs)
{
    return pollUntil(condition, deadlineMs,
                     [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(5); });
}

bool waitUntil(const std::function<bool()>& condition, int deadlineMs)
{
    return pollUntil(condition, deadlineMs, [] { juce::Thread::sleep(2); });
}

void runPendingMessages()
{
    // Messages run in the order posted: once this one has run, so has every
    // message posted before it.
    const auto reached = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([reached] { reached->store(true); });
    runUntil([&] { return reached->load(); });
    paintPendingWindows();
}

juce::Image grabScreen(const juce::String& name, const std::function<bool(const juce::Image&)>& shows)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("screenshots");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // Each grab goes to a file of this process's own and then takes the shared
    // name: a test in another process grabbing under that name never deletes
    // or reads it half written.
    const auto grab = folder.getChildFile(name + "." + juce::String((int) getpid()) + ".grab.png");
    juce::Image screen;
    runUntil([&] {
        runPendingMessages();
        juce::ChildProcess import;
        grab.deleteFile();
        if (! import.start(juce::StringArray { "/usr/bin/import", "-window", "root", grab.getFullPathName() })
            || ! import.waitForProcessToFinish(waitDeadlineMs))
            return true;
        screen = juce::ImageFileFormat::loadFrom(grab);
        return ! screen.isValid() || ! shows || shows(screen);
    });
    if (! grab.moveFileTo(file))
        grab.deleteFile();
    return screen;
}
}
