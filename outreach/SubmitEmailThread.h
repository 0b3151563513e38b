#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Sends the sign-up dialog's request on a thread of its own, so that the
// interface never waits for the newsletter server. A started thread deletes
// itself on the message thread once its request has ended.
class SubmitEmailThread : public juce::Thread
{
public:
    SubmitEmailThread(const juce::String& address, const juce::String& message);
    ~SubmitEmailThread() override;

    // Sends the request and keeps the answer's status code.
    void run() override;

    // Starts a thread for the address and message.
    static void start(const juce::String& address, const juce::String& message);
    // Waits for every started thread and deletes it (at quit, and in tests).
    static void finishAll();
    // The number of started threads not yet deleted.
    static int getNumRunning();

    juce::String address;
    juce::String message;
    std::atomic<int> statusCode { 0 };

private:
    juce::int64 serial = 0;
};
