#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>

// The lock of a store whose values are slow to make, with a count of the
// store's clears. findOrMake makes a missing value outside the lock and keeps
// it only when no clear came meanwhile (the clear dropped what it was made
// from) and no other thread kept one meanwhile (the kept one wins).
class GenerationLock
{
public:
    // What a caller whose value was made across a clear is given: its own
    // value always, or the one another thread kept after the clear if any.
    enum class AfterClear
    {
        giveMade,
        giveKept
    };

    GenerationLock() = default;
    GenerationLock(const GenerationLock&) = delete;
    GenerationLock& operator=(const GenerationLock&) = delete;

    const juce::CriticalSection& getLock() const noexcept { return lock; }

    // With the lock held, when the store drops its values.
    void countClearLocked() noexcept { ++generation; }

    // find() gives the kept value or an empty one; store(made) keeps made and
    // gives what the caller gets. Both run with the lock held; make() runs
    // without it, and an empty value it makes is given back, not kept.
    template <typename Find, typename Make, typename Store>
    auto findOrMake(AfterClear afterClear, Find&& find, Make&& make, Store&& store) -> decltype(make())
    {
        using Value = decltype(make());
        uint64_t seen = 0;
        {
            const juce::ScopedLock held(lock);
            if (Value kept = find())
                return kept;
            seen = generation;
        }
        Value made = make();
        if (! made)
            return made;
        const juce::ScopedLock held(lock);
        const bool cleared = generation != seen;
        if (cleared && afterClear == AfterClear::giveMade)
            return made;
        if (Value kept = find())
            return kept;
        if (cleared)
            return made;
        return store(std::move(made));
    }

private:
    juce::CriticalSection lock;
    uint64_t generation = 0;
};
