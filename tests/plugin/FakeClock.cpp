#include "FakeClock.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// Waits on the fake clock still yield a little real time, so that real
// processes move on while the code under test polls them.
void yieldRealTime()
{
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}
}

double FakeClock::now()
{
    const std::lock_guard<std::mutex> guard(lock);
    return time;
}

void FakeClock::sleepFor(double seconds)
{
    advanceTo(now() + std::max(0.0, seconds));
    yieldRealTime();
}

void FakeClock::waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& held, double deadline)
{
    if (std::isinf(deadline))
    {
        // Only a notification can end this wait; a stuck test ends after 30 s.
        condition.wait_for(held, std::chrono::seconds(30));
        return;
    }
    held.unlock();
    advanceTo(deadline);
    yieldRealTime();
    held.lock();
}

void FakeClock::at(double offset, std::function<void()> event)
{
    const std::lock_guard<std::mutex> guard(lock);
    events.emplace(start + offset, std::move(event));
}

void FakeClock::advanceTo(double target)
{
    for (;;)
    {
        std::function<void()> event;
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (events.empty() || events.begin()->first > target)
            {
                time = std::max(time, target);
                return;
            }
            time = std::max(time, events.begin()->first);
            event = std::move(events.begin()->second);
            events.erase(events.begin());
        }
        event();
    }
}
