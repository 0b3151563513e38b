/*
 * Sends newsletter sign-ups in the background and owns the threads doing so. start numbers a
 * thread and lists it; when the request ends, run posts a callback that unlists and deletes it on
 * the message thread. One lock guards the list and the counter.
 */
#include "outreach/SubmitEmailThread.h"

#include "outreach/NewsletterSignup.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <vector>

namespace
{
std::mutex startedLock;
std::vector<std::unique_ptr<SubmitEmailThread>> started;
juce::int64 nextSerial = 1;
}

SubmitEmailThread::SubmitEmailThread(const juce::String& emailAddress, const juce::String& text)
    : juce::Thread("SubmitEmailThread"), address(emailAddress), message(text)
{
}

SubmitEmailThread::~SubmitEmailThread()
{
    stopThread(-1);
}

void SubmitEmailThread::run()
{
    statusCode = NewsletterSignup::send(address, message);
    // Only start gives a number; a thread without one is left to its owner.
    if (serial == 0)
        return;
    // The callback carries the number, not a pointer, because finishAll may delete the thread
    // first.
    const juce::int64 finished = serial;
    juce::MessageManager::callAsync([finished] {
        std::unique_ptr<SubmitEmailThread> done;
        {
            const std::lock_guard<std::mutex> guard(startedLock);
            for (auto it = started.begin(); it != started.end(); ++it)
                if ((*it)->serial == finished)
                {
                    done = std::move(*it);
                    started.erase(it);
                    break;
                }
        }
        // Deleting waits for the thread to end, so it is done after the lock is released.
        done.reset();
    });
}

void SubmitEmailThread::start(const juce::String& address, const juce::String& message)
{
    auto thread = std::make_unique<SubmitEmailThread>(address, message);
    auto* raw = thread.get();
    {
        const std::lock_guard<std::mutex> guard(startedLock);
        raw->serial = nextSerial++;
        started.push_back(std::move(thread));
    }
    raw->startThread();
}

void SubmitEmailThread::finishAll()
{
    std::vector<std::unique_ptr<SubmitEmailThread>> all;
    {
        const std::lock_guard<std::mutex> guard(startedLock);
        // Emptying the list under the lock lets the waits happen outside it, and late callbacks
        // find no match.
        all.swap(started);
    }
    all.clear();
}

int SubmitEmailThread::getNumRunning()
{
    const std::lock_guard<std::mutex> guard(startedLock);
    return (int) started.size();
}
