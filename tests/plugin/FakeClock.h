#pragma once

#include "plugin/PluginClock.h"

#include <functional>
#include <map>
#include <mutex>

// A clock whose time moves only when the code under test sleeps or waits.
// Events registered with at() run when the clock passes their time: a test
// uses them to line real processes up with the plug-in's timed steps.
class FakeClock : public PluginClock
{
public:
    static constexpr double start = 1000.0;

    double now() override;
    void sleepFor(double seconds) override;
    void waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, double deadline) override;

    // Runs event once the clock reaches start + offset, or delay from now.
    void at(double offset, std::function<void()> event);
    void after(double delay, std::function<void()> event) { at(elapsed() + delay, std::move(event)); }
    // Moves the clock forward to time, running the events on the way.
    void advanceTo(double time);

    // Time since start.
    double elapsed() { return now() - start; }

private:
    std::mutex lock;
    double time = start;
    std::multimap<double, std::function<void()>> events;
};
