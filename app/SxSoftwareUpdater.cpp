#include "app/SxSoftwareUpdater.h"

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

void SxSoftwareUpdater::checkForUpdatesInBackground()
{
    if (isThreadRunning())
        return;
    // A finished thread is joined before it is started again.
    stopThread(-1);
    startThread();
}

void SxSoftwareUpdater::checkForUpdates()
{
    checkForUpdatesInBackground();
}

void SxSoftwareUpdater::waitForCheck()
{
    waitForThreadToExit(-1);
}

void SxSoftwareUpdater::run()
{
    const juce::URL url(getFeedURL());
    if (url.getScheme() == "https")
    {
        auto options = juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                           .withConnectionTimeoutMs(timeoutMs);
        if (auto stream = url.createInputStream(options))
        {
            juce::MemoryBlock feed;
            char buffer[8192];
            while (! threadShouldExit() && feed.getSize() < (size_t) maxFeedBytes)
            {
                const int read = stream->read(buffer, (int) juce::jmin(sizeof(buffer), (size_t) maxFeedBytes - feed.getSize()));
                if (read <= 0)
                    break;
                feed.append(buffer, (size_t) read);
            }
        }
    }
    {
        const juce::ScopedLock guard(lock);
        lastCheckTime = juce::Time::currentTimeMillis();
    }
    ++completedChecks;
}
