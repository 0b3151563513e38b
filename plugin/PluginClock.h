#pragma once

#include <condition_variable>
#include <mutex>

// The time base of the plug-in's timed steps, in seconds. The steady clock
// runs in real time; tests put a clock of their own in its place.
class PluginClock
{
public:
    virtual ~PluginClock() = default;

    virtual double now() = 0;
    virtual void sleepFor(double seconds) = 0;
    // Blocks, with lock held by the caller, until the clock reaches deadline or
    // condition is notified (a deadline of infinity waits for a notification).
    virtual void waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, double deadline) = 0;

    // The process-wide steady clock.
    static PluginClock& steady();
};
