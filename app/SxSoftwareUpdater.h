#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The software-update check: fetches the update feed on a background thread,
// with a time-out and a size limit. The application does not read the answer.
class SxSoftwareUpdater : private juce::Thread
{
public:
    ~SxSoftwareUpdater() override;

    // The one updater of the process.
    static SxSoftwareUpdater& getSharedUpdater();

    void setFeedURL(const juce::String& address);
    juce::String getFeedURL() const;

    // Forgets when the last check ran, so the next check runs at once.
    void resetUpdateCycle();

    // Starts a check in the background unless one is running.
    void checkForUpdatesInBackground();
    // The user asked: the same check.
    void checkForUpdates();

    // Waits for a running check to end.
    void waitForCheck();

    int getCompletedChecks() const { return completedChecks.load(); }

    static constexpr int timeoutMs = 10000;
    static constexpr int maxFeedBytes = 1 << 20;

private:
    SxSoftwareUpdater();
    void run() override;

    mutable juce::CriticalSection lock;
    juce::String feedURL;
    juce::int64 lastCheckTime = 0;
    std::atomic<int> completedChecks { 0 };
};
