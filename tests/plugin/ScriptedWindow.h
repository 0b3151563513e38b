/*
 * Declares a window that stands in for the real one and doubles as its own progress bar. Its
 * behaviour comes from two queues owned by the window, and what is done to it is written to a
 * record owned by the caller, which therefore has to outlive the window but can be read after the
 * window is gone.
 */
#pragma once

#include "FakeClock.h"
#include "plugin/PluginWindow.h"

#include <deque>
#include <string>
#include <thread>
#include <vector>

// A wait window driven by a script: close requests at given times, answers to
// the cancel question, and a record of everything the controller did with it.
class ScriptedWindow : public PluginWindow, private PluginProgressBar
{
public:
    struct Record
    {
        std::vector<std::pair<std::string, std::string>> alerts;
        // Filled together with alerts, so entry i is the thread that showed alert i.
        std::vector<std::thread::id> alertThreads;
        std::vector<std::string> questions;
        std::string title;
        PluginWindowFrame placed;
        bool animating = false;
        bool buttonsHidden = false;
        bool shown = false;
        // The -1 stays if the window was never ordered out.
        double closedAt = -1; // fake time since start when ordered out
    };

    ScriptedWindow(FakeClock& clock, Record& record, PluginWindowFrame hostFrame, std::deque<double> closeRequests,
                   std::deque<bool> answers);

    PluginWindowFrame frame() const override { return { 0, 0, 400, 100 }; }
    PluginWindowFrame hostMainWindowFrame() override { return host; }
    void setFrameOrigin(double x, double y) override;
    void setTitle(const std::string& title) override { record.title = title; }
    // The progress bar base is private, so outside code gets at it only through this conversion.
    PluginProgressBar* progressBar() override { return this; }
    void hideMinimiseAndZoomButtons() override { record.buttonsHidden = true; }
    void makeKeyAndOrderFront() override { record.shown = true; }
    void orderOut() override;
    Event waitForEvent(TimedQueue& queue, double deadline) override;
    void showAlert(const std::string& message, const std::string& informative) override;
    bool askQuestion(const std::string& message, const std::string& informative, const std::string& defaultButton,
                     const std::string& otherButton) override;

private:
    void setUsesThreadedAnimation(bool) override {}
    void startAnimation() override { record.animating = true; }

    FakeClock& clock;
    Record& record;
    PluginWindowFrame host;
    // Only the front entry is examined, so the times must ascend: with 5 before 2, the request at
    // 2 waits behind the one at 5.
    std::deque<double> closes;
    std::deque<bool> answers;
};
