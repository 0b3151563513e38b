/*
 * Jumps the shared random generator past a block of draws in a number of passes that grows with
 * the bits of the count, not the count itself. The caller gets the block's starting state and can
 * draw from it without holding the lock.
 */
#include "core/RandomSteps.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace
{
// The framework generator's step: s = (s x 0x5DEECE66D + 11) mod 2^48.
constexpr uint64_t kRandomMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kRandomIncrement = 11;
constexpr uint64_t kRandomMask = 0xFFFFFFFFFFFFULL;
}

int64_t advanceRandomState(int64_t state, uint64_t draws)
{
    // Composes the affine step with itself by squaring: after the loop the
    // state is multiplier^draws x s + (the increments carried along).
    uint64_t s = (uint64_t) state;
    uint64_t multiplier = kRandomMultiplier, increment = kRandomIncrement;
    uint64_t totalMultiplier = 1, totalIncrement = 0;
    for (uint64_t n = draws; n != 0; n >>= 1)
    {
        // For 5 draws, binary 101, the passes with a set bit apply the one-step and the four-step
        // jump.
        if ((n & 1u) != 0)
        {
            // The 64-bit products may wrap; 2^48 divides 2^64, so the low 48 bits stay exact.
            totalMultiplier = (totalMultiplier * multiplier) & kRandomMask;
            totalIncrement = (totalIncrement * multiplier + increment) & kRandomMask;
        }
        // Applying s -> m s + c twice gives m^2 s + (m + 1) c, so this needs the multiplier before
        // it is squared.
        increment = ((multiplier + 1) * increment) & kRandomMask;
        multiplier = (multiplier * multiplier) & kRandomMask;
    }
    if (draws == 0)
        return state;
    return (int64_t) ((totalMultiplier * s + totalIncrement) & kRandomMask);
}

namespace
{
std::mutex& sharedRandomLock()
{
    static std::mutex lock;
    return lock;
}
}

int64_t reserveSharedRandomDraws(uint64_t draws)
{
    const std::lock_guard<std::mutex> hold(sharedRandomLock());
    juce::Random& shared = juce::Random::getSystemRandom();
    // Reading and advancing under one hold of the lock keeps two callers from getting overlapping
    // blocks.
    const int64_t start = shared.getSeed();
    shared = juce::Random(advanceRandomState(start, draws));
    return start;
}

void setSharedRandomState(int64_t state)
{
    const std::lock_guard<std::mutex> hold(sharedRandomLock());
    juce::Random::getSystemRandom() = juce::Random(state);
}
