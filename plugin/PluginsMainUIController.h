#pragma once

#include "plugin/LaunchedApplication.h"
#include "plugin/PluginWindow.h"
#include "plugin/TimedQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// The wait window of the start step: it starts the application, watches for
// the result flag and for the application's end, lets the user cancel and
// reports launch problems. Its timed steps run on getDispatchQueue(): the
// queue of the window's modal loop, or a worker thread for 'AffP' hosts, in
// which case ending the loop and alerts are handed to the loop's thread.
class PluginsMainUIController
{
public:
    PluginsMainUIController();
    ~PluginsMainUIController();
    PluginsMainUIController(const PluginsMainUIController&) = delete;
    PluginsMainUIController& operator=(const PluginsMainUIController&) = delete;

    static PluginsMainUIController* pluginsMainUICUIController();

    // Sets up and runs the window; returns after its modal loop ended.
    PluginsMainUIController* init(bool flag);

    // The cancel question; always false, so the window never closes by itself.
    bool windowShouldClose();
    void closeAndCancel();
    void closeUI();
    void increaseProgressBar();
    void deleteAppFlagFile();
    void launchFirstTime();
    void launchCocoaApplication();
    void triggerLaunchedBool();
    void checkFiles();
    void checkAppRunning();
    void setActionDataUsage(bool flag);
    void bringApplicationToFront();

    // The window origin for a host main window frame and the window's size:
    // x' = (x + width) * 0.5 - w * 0.5, y' = (y + height) * 0.5 + h * 0.5.
    static PluginWindowFrame placeWindow(const PluginWindowFrame& hostFrame, double width, double height);

    // Whether the application this controller started still runs; ends it
    // (SIGTERM, then SIGKILL after 5 s). kill answers whether one was found.
    bool taskIsRunning();
    bool killTask();

    // The queue of the modal loop.
    TimedQueue& mainQueue() { return loopQueue; }

    std::unique_ptr<PluginWindow> uiWindow;
    PluginProgressBar* progressBar = nullptr;
    std::atomic<bool> launched { false };
    std::atomic<bool> useActionData { false };
    std::atomic<bool> shouldQuit { false };
    std::atomic<bool> launchTimerTriggered { false };
    std::atomic<bool> launchSuccessful { false };
    std::atomic<bool> didFinishAndCloseUI { false };

private:
    void runModalLoop();
    void stopModal();
    void onLoopThread(std::function<void()> step);
    void alert(const std::string& message, const std::string& informative);
    void startTask(const std::vector<std::string>& arguments);

    TimedQueue loopQueue;
    bool modalRunning = false;
    std::mutex taskLock;
    std::unique_ptr<LaunchedApplication> task;
    std::string spawnError;
};

// The controller of the current start step (set when its window is set up).
extern PluginsMainUIController* gpluginsMainUIController;

// Plain functions of the start, continue and finish steps.
uint8_t DoUI(bool flag);
int initializeCocoaUI(bool flag);
uint8_t CloseUI();
int closeCocoaUI();
uint8_t IncreaseProgressBar();
int uiIncreaseProgressBar();
bool ApplicationIsRunning();
bool KillApplication();
bool CocoaApplicationIsRunning();
bool CocoaKillApplication();
std::string getImagePathDirectory();
TimedQueue& getDispatchQueue();
