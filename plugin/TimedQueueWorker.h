#pragma once

#include "plugin/TimedQueue.h"

#include <atomic>
#include <thread>

// A thread of its own that drains a TimedQueue until it is destroyed.
class TimedQueueWorker
{
public:
    explicit TimedQueueWorker(PluginClock& clock);
    ~TimedQueueWorker();
    TimedQueueWorker(const TimedQueueWorker&) = delete;
    TimedQueueWorker& operator=(const TimedQueueWorker&) = delete;

    TimedQueue& queue() { return tasks; }

private:
    TimedQueue tasks;
    std::atomic<bool> stopping { false };
    std::thread thread;
};
