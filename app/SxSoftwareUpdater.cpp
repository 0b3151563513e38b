/*
 * Fetches the update feed on a single background thread, picks the highest version number out of
 * its plain text and compares it with the running version. Callers and the thread share their
 * state under one lock: checkForUpdates queues its report there, run takes the whole queue after a
 * fetch and posts every report to the message thread. The finishing flag settles the gap at the
 * end of a check, when the thread is still alive but will not look at the queue again.
 */
#include "app/SxSoftwareUpdater.h"

#include "core/SxURL.h"

#include <juce_events/juce_events.h>

SxSoftwareUpdater::SxSoftwareUpdater() : juce::Thread("SoftwareUpdateCheck")
{
}

SxSoftwareUpdater::~SxSoftwareUpdater()
{
    stopThread(-1);
}

SxSoftwareUpdater& SxSoftwareUpdater::getSharedUpdater()
{
    // Kept until the process ends: a check still waiting for the network then
    // ends with it instead of holding up the exit.
    static auto* updater = new SxSoftwareUpdater();
    return *updater;
}

void SxSoftwareUpdater::setFeedURL(const juce::String& address)
{
    const juce::ScopedLock guard(lock);
    feedURL = address;
}

juce::String SxSoftwareUpdater::getFeedURL() const
{
    const juce::ScopedLock guard(lock);
    return feedURL;
}

void SxSoftwareUpdater::resetUpdateCycle()
{
    const juce::ScopedLock guard(lock);
    lastCheckTime = 0;
}

SxSoftwareUpdater::CheckResult SxSoftwareUpdater::getLastResult() const
{
    const juce::ScopedLock guard(lock);
    return lastResult;
}

void SxSoftwareUpdater::checkForUpdatesInBackground()
{
    if (isThreadRunning())
        return;
    // A finished thread is joined before it is started again.
    stopThread(-1);
    {
        // Cleared before the thread starts, so it cannot overwrite the value that the new check
        // sets at its own end.
        const juce::ScopedLock guard(lock);
        finishing = false;
    }
    startThread();
}

// A report queued while finishing is false is seen by the running check, so the early return of
// checkForUpdatesInBackground does no harm. When finishing is true that thread must end first, or
// the report would stay in the queue with no check to answer it. A null report only starts a
// check.
void SxSoftwareUpdater::checkForUpdates(Report report)
{
    bool ending = false;
    {
        const juce::ScopedLock guard(lock);
        if (report != nullptr)
            pendingReports.add(std::move(report));
        ending = finishing;
    }
    // A check past its last look at the pending reports ends first.
    if (ending)
        waitForThreadToExit(-1);
    checkForUpdatesInBackground();
}

void SxSoftwareUpdater::waitForCheck()
{
    // Returns at once when no check runs. Reports are posted, so some may still wait in the
    // message queue afterwards.
    waitForThreadToExit(-1);
}

// Fields compare as numbers, so 1.2.23 is newer than 1.2.9 although it sorts lower as text. A
// missing field reads as 0, which makes 1.2 and 1.2.0 equal.
bool SxSoftwareUpdater::isNewerVersion(const juce::String& a, const juce::String& b)
{
    juce::StringArray left, right;
    left.addTokens(a, ".", {});
    right.addTokens(b, ".", {});
    for (int i = 0; i < juce::jmax(left.size(), right.size()); ++i)
    {
        const int x = left[i].getIntValue();
        const int y = right[i].getIntValue();
        if (x != y)
            return x > y;
    }
    return false;
}

juce::String SxSoftwareUpdater::findLatestVersion(const juce::String& feed)
{
    // Attribute (name="1.2.3") or element (<name>1.2.3</...>) values of a key.
    const auto newestOf = [&feed](const juce::String& key) {
        juce::String newest;
        // Every occurrence is looked at, so the order of the feed's entries does not matter.
        for (int at = feed.indexOf(key); at >= 0; at = feed.indexOf(at + key.length(), key))
        {
            auto rest = feed.substring(at + key.length()).trimStart();
            if (rest.startsWith("="))
                rest = rest.substring(1).trimStart().trimCharactersAtStart("\"'");
            else if (rest.startsWith(">"))
                rest = rest.substring(1).trimStart();
            else
                continue;
            const auto value = rest.initialSectionContainingOnly("0123456789.");
            // A closing tag is usually followed by no number, and a lone dot holds no digit; both
            // are dropped here.
            if (value.containsAnyOf("0123456789") && (newest.isEmpty() || isNewerVersion(value, newest)))
                newest = value;
        }
        return newest;
    };
    const auto shortVersion = newestOf("shortVersionString");
    // The colon keeps unprefixed attributes out, such as the version="1.0" of an XML declaration.
    return shortVersion.isNotEmpty() ? shortVersion : newestOf(":version");
}

void SxSoftwareUpdater::run()
{
    // A user check asked for while this one finishes gets a check of its own.
    for (bool again = true; again && ! threadShouldExit();)
    {
        CheckResult result;
        result.currentVersion = currentVersion;
        const SxURL url(getFeedURL());
        // Any other address skips the fetch but still runs through the rest, so waiting reports
        // get an answer with feedRead false.
        if (url.getAddress().startsWithIgnoreCase("https://"))
        {
            const auto feed = url.withLimits(timeoutMs, maxFeedBytes).readEntireTextStream(false);
            result.latestVersion = findLatestVersion(feed);
            result.feedRead = result.latestVersion.isNotEmpty();
            result.newerVersionAvailable = result.feedRead && isNewerVersion(result.latestVersion, currentVersion);
        }

        juce::Array<Report> reports;
        {
            const juce::ScopedLock guard(lock);
            lastCheckTime = juce::Time::currentTimeMillis();
            lastResult = result;
            // The swap empties the shared queue, so each report is called for one check only.
            reports.swapWith(pendingReports);
        }
        ++completedChecks;
        for (auto& report : reports)
            juce::MessageManager::callAsync([report, result] { report(result); });

        // Looking at the queue and setting finishing under one lock leaves no gap: a new report is
        // either found here, or its caller sees finishing as true.
        const juce::ScopedLock guard(lock);
        again = ! pendingReports.isEmpty();
        finishing = ! again;
    }
}
