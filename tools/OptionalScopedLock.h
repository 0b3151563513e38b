#pragma once

#include <juce_core/juce_core.h>

// Holds a lock, when there is one, for its own lifetime: for tools that work
// on an owner's list, which may or may not guard it.
class OptionalScopedLock
{
public:
    explicit OptionalScopedLock(juce::CriticalSection* lockToHold) : lock(lockToHold)
    {
        if (lock != nullptr)
            lock->enter();
    }
    ~OptionalScopedLock()
    {
        if (lock != nullptr)
            lock->exit();
    }
    OptionalScopedLock(const OptionalScopedLock&) = delete;
    OptionalScopedLock& operator=(const OptionalScopedLock&) = delete;

private:
    juce::CriticalSection* lock;
};
