#pragma once

#include "plugin/PluginClock.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

// A queue of delayed tasks on one clock. Whoever drains it (the window's modal
// loop, or a TimedQueueWorker) runs the due tasks one at a time, in due order
// and, for equal times, in the order they were scheduled. Scheduling is
// thread-safe and wakes the drainer, through a condition variable and through
// an event descriptor that a loop can wait on beside other descriptors.
class TimedQueue
{
public:
    explicit TimedQueue(PluginClock& clock);
    ~TimedQueue();
    TimedQueue(const TimedQueue&) = delete;
    TimedQueue& operator=(const TimedQueue&) = delete;

    PluginClock& clock() { return timeBase; }

    // Runs task delaySeconds from now; owner tags it for cancel().
    void schedule(double delaySeconds, std::function<void()> task, const void* owner = nullptr);
    void post(std::function<void()> task, const void* owner = nullptr) { schedule(0.0, std::move(task), owner); }
    // Drops every waiting task of owner.
    void cancel(const void* owner);

    // Runs the due tasks; returns how many ran.
    int runDueTasks();
    // Due time of the earliest task, or infinity.
    double nextDueTime() const;
    bool isEmpty() const;

    // Blocks until deadline, or until a task is scheduled or wake() is called;
    // returns at once when a task is due.
    void waitForWork(double deadline);
    void wake();

    // Readable after a schedule or wake(); clearWake() drains it.
    int wakeDescriptor() const { return wakeFd; }
    void clearWake();

    // The queue whose task runs on the calling thread, or null.
    static TimedQueue* current();
    // Makes this the queue that current() answers on the calling thread while
    // it is not running a task (the thread that drains it).
    void adoptCurrentThread();

private:
    struct Entry
    {
        std::function<void()> task;
        const void* owner;
    };

    PluginClock& timeBase;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::multimap<double, Entry> entries;
    bool woken = false;
    int wakeFd = -1;
};
