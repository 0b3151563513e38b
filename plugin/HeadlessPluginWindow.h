/*
 * Declares a wait window that callers can drive like a real one although nothing appears on
 * screen. The object is also its own progress bar, so progressBar() needs no second object and
 * never returns null. State is limited to the frame and the title, which later calls to frame()
 * and the alerts use.
 */
#pragma once

#include "plugin/PluginWindow.h"
#include "plugin/PluginWindowLayout.h"

// The wait window without a display: nothing is drawn, alerts go to standard
// error and questions keep the current state (the other button).
class HeadlessPluginWindow : public PluginWindow, private PluginProgressBar
{
public:
    explicit HeadlessPluginWindow(const PluginWindowLayout& layout);

    PluginWindowFrame frame() const override { return ownFrame; }
    PluginWindowFrame hostMainWindowFrame() override { return {}; }
    void setFrameOrigin(double x, double y) override;
    void setTitle(const std::string& title) override { windowTitle = title; }
    // The progress bar base is private, so outside code reaches it only through this pointer,
    // which is valid as long as the window lives.
    PluginProgressBar* progressBar() override { return this; }
    void hideMinimiseAndZoomButtons() override {}
    void makeKeyAndOrderFront() override {}
    void orderOut() override {}
    Event waitForEvent(TimedQueue& queue, double deadline) override;
    void showAlert(const std::string& message, const std::string& informative) override;
    bool askQuestion(const std::string& message, const std::string& informative, const std::string& defaultButton,
                     const std::string& otherButton) override;

private:
    void setUsesThreadedAnimation(bool) override {}
    void startAnimation() override {}

    PluginWindowFrame ownFrame;
    std::string windowTitle;
};
