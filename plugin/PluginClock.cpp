/*
 * Implements the plug-in's clock on the standard steady clock, which changes to the system time do
 * not move. Its zero point is arbitrary, so only differences between readings mean something.
 */
#include "plugin/PluginClock.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
class SteadyPluginClock : public PluginClock
{
public:
    double now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void sleepFor(double seconds) override
    {
        if (seconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    void waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, double deadline) override
    {
        // Handled apart because an infinite delay cannot be converted for wait_for. Waits may also
        // wake spuriously, so callers must test their condition again.
        if (std::isinf(deadline))
        {
            condition.wait(lock);
            return;
        }
        const double delay = deadline - now();
        if (delay > 0)
            condition.wait_for(lock, std::chrono::duration<double>(delay));
    }
};
}

PluginClock& PluginClock::steady()
{
    static SteadyPluginClock clock;
    return clock;
}
