/*
 * Drains the queue on its own thread; the destructor sets stopping before waking it, then joins,
 * dropping tasks still waiting.
 */
#include "plugin/TimedQueueWorker.h"

TimedQueueWorker::TimedQueueWorker(PluginClock& clock)
    : tasks(clock)
{
    thread = std::thread([this] {
        tasks.adoptCurrentThread();
        while (!stopping.load())
        {
            tasks.runDueTasks();
            if (!stopping.load())
                tasks.waitForWork(tasks.nextDueTime());
        }
    });
}

TimedQueueWorker::~TimedQueueWorker()
{
    stopping.store(true);
    tasks.wake();
    thread.join();
}
