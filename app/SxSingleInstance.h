#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

// One running instance per user: a lock file and a local socket in the
// application's data folder. The first instance holds the lock and listens;
// a later launch finds the lock taken, sends its files through the socket and
// ends. Only connections of the same user are accepted.
class SxSingleInstance
{
public:
    // name: the stem of "<name>.lock" and "<name>.socket" in folder.
    SxSingleInstance(const juce::File& folder, const juce::String& name);
    ~SxSingleInstance();

    // Takes the lock and starts listening. False only when another instance
    // holds the lock (true, without listening, when no lock can be made).
    bool becomeFirstInstance();

    // Sends paths to the first instance. False when it cannot be reached.
    bool sendToFirstInstance(const juce::StringArray& paths);

    // Called on the message thread with the paths another launch sent.
    std::function<void(const juce::StringArray&)> onPathsReceived;

    juce::File getLockFile() const;
    juce::File getSocketFile() const;

    // The largest message accepted from another launch.
    static constexpr size_t maxMessageBytes = 1 << 20;

private:
    class Listener;

    juce::File folder;
    juce::String name;
    int lockHandle = -1;
    std::unique_ptr<Listener> listener;
};
