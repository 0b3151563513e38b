#pragma once

#include "ui/controls/SxActivityContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxActivityContainer;

// Runs a job on its own thread ("Activity Window") while a modal box in the
// document view shows a spinner and a message such as "Rendering..." or
// "Saving...". Subclasses supply run(); the caller constructs the window,
// calls runModal and gets control back on the message thread when the job
// has finished. A running job is never killed: stopping waits for it.
class ThreadedActivityWindow : public juce::Thread, public juce::Timer
{
public:
    ThreadedActivityWindow(const juce::String& message, int stopTimeoutMs);
    ~ThreadedActivityWindow() override;

    void run() override {}
    void timerCallback() override;
    virtual void startActivity();
    virtual void startActivityWithPriority(int priority);

    // Shows the text at once (message thread, before or between runs).
    void setStatusMessage(const juce::String& text);
    juce::String getStatusMessage() const;

    // Runs the job and returns when it is over; true when it ended normally.
    bool runModal(int priority);

    SxActivityContainer* getContainer() const { return container; }
    int getStopTimeout() const { return stopTimeout; }

    // Maps the 0..10 priority scale (5 = normal) to the thread priorities.
    static juce::Thread::Priority priorityFromLevel(int priority);

private:
    void stopWorker();

public:
    SxActivityContainer* container = nullptr;
    juce::String message;
    juce::CriticalSection messageLock;
    int stopTimeout;
};
