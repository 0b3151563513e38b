/*
 * Keeps one process-wide count under countLock: a Scope raises it when constructed, then lowers it
 * and wakes waitForAll when destroyed. waitForAll returns once the count is zero.
 */
#include "core/SxPendingWrites.h"

#include <condition_variable>
#include <mutex>

namespace
{
std::mutex countLock;
std::condition_variable countChanged;
int count = 0;
}

SxPendingWrites::Scope::Scope()
{
    const std::lock_guard<std::mutex> guard(countLock);
    ++count;
}

SxPendingWrites::Scope::~Scope()
{
    const std::lock_guard<std::mutex> guard(countLock);
    --count;
    countChanged.notify_all();
}

int SxPendingWrites::getCount()
{
    const std::lock_guard<std::mutex> guard(countLock);
    return count;
}

void SxPendingWrites::waitForAll()
{
    std::unique_lock<std::mutex> guard(countLock);
    countChanged.wait(guard, [] { return count == 0; });
}
