#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// The software-update check: fetches the update feed on a background thread,
// with a time-out and a size limit. A background check keeps its answer to
// itself; a check the user asked for reports it on the message thread.
class SxSoftwareUpdater : private juce::Thread
{
public:
    // What a check found: whether the feed was read, the newest version it
    // lists ("major.minor.patch") and whether that is newer than this one.
    struct CheckResult
    {
        bool feedRead = false;
        juce::String latestVersion;
        juce::String currentVersion;
        bool newerVersionAvailable = false;
    };
    using Report = std::function<void(const CheckResult&)>;

    ~SxSoftwareUpdater() override;

    // The one updater of the process.
    static SxSoftwareUpdater& getSharedUpdater();

    void setFeedURL(const juce::String& address);
    juce::String getFeedURL() const;

    // Forgets when the last check ran, so the next check runs at once.
    void resetUpdateCycle();

    // Starts a check in the background unless one is running.
    void checkForUpdatesInBackground();
    // The user asked: the same check, whose answer goes to report on the
    // message thread (also when a check was already running).
    void checkForUpdates(Report report);

    // Waits for a running check to end.
    void waitForCheck();

    int getCompletedChecks() const { return completedChecks.load(); }
    CheckResult getLastResult() const;

    // The newest version a feed names (the highest "shortVersionString" of its
    // entries, else the highest "version"), or empty.
    static juce::String findLatestVersion(const juce::String& feed);
    // Whether dotted version a is higher than b, comparing numbers field by field.
    static bool isNewerVersion(const juce::String& a, const juce::String& b);

    static constexpr int timeoutMs = 10000;
    static constexpr int maxFeedBytes = 1 << 20;
    static constexpr const char* currentVersion = "1.2.23";

private:
    SxSoftwareUpdater();
    void run() override;

    mutable juce::CriticalSection lock;
    juce::String feedURL;
    juce::int64 lastCheckTime = 0;
    CheckResult lastResult;
    juce::Array<Report> pendingReports;
    // Set once a running check will not look at pendingReports again.
    bool finishing = false;
    std::atomic<int> completedChecks { 0 };
};
