#pragma once

#include "plugin/TimedQueue.h"

#include <string>

// A window rectangle with its origin at the bottom left, y growing upwards.
struct PluginWindowFrame
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The indeterminate progress indicator of the wait window.
class PluginProgressBar
{
public:
    virtual ~PluginProgressBar() = default;
    // Animated by the thread that runs the window's loop, not a thread of its own.
    virtual void setUsesThreadedAnimation(bool threaded) = 0;
    virtual void startAnimation() = 0;
};

// The wait window of a filter run and its alerts. Everything is called on the
// thread that runs the modal loop.
class PluginWindow
{
public:
    enum class Event
    {
        none,
        closeRequested
    };

    virtual ~PluginWindow() = default;

    virtual PluginWindowFrame frame() const = 0;
    // The host's main window, all 0 when the host has none.
    virtual PluginWindowFrame hostMainWindowFrame() = 0;
    virtual void setFrameOrigin(double x, double y) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual PluginProgressBar* progressBar() = 0;
    // The window keeps only its close button.
    virtual void hideMinimiseAndZoomButtons() = 0;
    virtual void makeKeyAndOrderFront() = 0;
    virtual void orderOut() = 0;

    // Handles window events until the queue's clock reaches deadline, a task is
    // scheduled on the queue, or the user asks to close the window.
    virtual Event waitForEvent(TimedQueue& queue, double deadline) = 0;

    // Modal alerts of informational style with one default button ("OK"), or
    // the default and the other button; true when the default was chosen.
    virtual void showAlert(const std::string& message, const std::string& informative) = 0;
    virtual bool askQuestion(const std::string& message, const std::string& informative,
                             const std::string& defaultButton, const std::string& otherButton) = 0;
};
