/*
 * Keeps tasks in a map sorted by due time, which schedule fills from any thread and one drainer
 * empties through runDueTasks. Between passes the drainer sleeps in waitForWork or on the event
 * descriptor, and wake() signals both. Two thread-local pointers let current() tell which queue
 * the calling thread serves.
 */
#include "plugin/TimedQueue.h"

#include <cmath>
#include <limits>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
thread_local TimedQueue* runningQueue = nullptr;
thread_local TimedQueue* adoptedQueue = nullptr;
}

// Non-blocking, so clearWake returns at once when nothing is pending; close-on-exec keeps the
// descriptor out of started programs.
TimedQueue::TimedQueue(PluginClock& clock)
    : timeBase(clock), wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

TimedQueue::~TimedQueue()
{
    if (adoptedQueue == this)
        adoptedQueue = nullptr;
    if (wakeFd >= 0)
        ::close(wakeFd);
}

void TimedQueue::schedule(double delaySeconds, std::function<void()> task, const void* owner)
{
    const double due = timeBase.now() + (delaySeconds > 0 ? delaySeconds : 0.0);
    {
        const std::lock_guard<std::mutex> guard(lock);
        entries.emplace(due, Entry { std::move(task), owner });
    }
    wake();
}

// A task already running has left the map, so it is neither stopped nor waited for.
void TimedQueue::cancel(const void* owner)
{
    const std::lock_guard<std::mutex> guard(lock);
    for (auto it = entries.begin(); it != entries.end();)
        it = it->second.owner == owner ? entries.erase(it) : std::next(it);
}

int TimedQueue::runDueTasks()
{
    int count = 0;
    for (;;)
    {
        std::function<void()> task;
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (entries.empty() || entries.begin()->first > timeBase.now())
                break;
            // Taken out and run without the lock, so a task may schedule or cancel on this queue.
            // One it adds with no delay runs in this same call.
            task = std::move(entries.begin()->second.task);
            entries.erase(entries.begin());
        }
        TimedQueue* const outer = runningQueue;
        runningQueue = this;
        task();
        runningQueue = outer;
        ++count;
    }
    return count;
}

double TimedQueue::nextDueTime() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return entries.empty() ? std::numeric_limits<double>::infinity() : entries.begin()->first;
}

bool TimedQueue::isEmpty() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return entries.empty();
}

void TimedQueue::waitForWork(double deadline)
{
    std::unique_lock<std::mutex> guard(lock);
    // woken remembers a wake() that came before the wait; without it that signal would be lost.
    if (!woken && (entries.empty() || entries.begin()->first > timeBase.now()))
        timeBase.waitUntil(changed, guard, deadline);
    woken = false;
}

void TimedQueue::wake()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        woken = true;
    }
    changed.notify_all();
    if (wakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof(one));
    }
}

void TimedQueue::clearWake()
{
    if (wakeFd >= 0)
    {
        // One read resets the counter: after three wakes it yields 3 and leaves 0.
        uint64_t value = 0;
        [[maybe_unused]] const ssize_t read = ::read(wakeFd, &value, sizeof(value));
    }
    const std::lock_guard<std::mutex> guard(lock);
    woken = false;
}

TimedQueue* TimedQueue::current()
{
    return runningQueue != nullptr ? runningQueue : adoptedQueue;
}

void TimedQueue::adoptCurrentThread()
{
    adoptedQueue = this;
}
