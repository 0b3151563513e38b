#pragma once

#include "core/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>

// Render caches that the render thread builds and the message thread drops.
// A slot holds a reference-counted image or null; every change happens under
// the owner's lock and bumps (drop) or checks (publish) the slot's generation,
// so that a cache built from settings dropped meanwhile is never stored.
namespace cacheslots
{
// A reference of its own to the slot's image (empty when the slot is), and
// the generation it was taken at.
template <typename Image>
SxRef<Image> retain(juce::SpinLock& lock, const SxRef<Image>& slot, const uint32_t& generation, uint32_t& takenAt)
{
    const juce::SpinLock::ScopedLockType held(lock);
    takenAt = generation;
    return shareRef(slot.get());
}

// Empties the slot; its image is released outside the lock.
template <typename Image>
void drop(juce::SpinLock& lock, SxRef<Image>& slot, uint32_t& generation)
{
    SxRef<Image> old;
    {
        const juce::SpinLock::ScopedLockType held(lock);
        old = std::move(slot);
        ++generation;
    }
}

// Stores a newly made image in the slot (a reference of the slot's own)
// unless it was dropped since takenAt.
template <typename Image>
void publish(juce::SpinLock& lock, SxRef<Image>& slot, const uint32_t& generation, uint32_t takenAt, Image* image)
{
    SxRef<Image> old;
    {
        const juce::SpinLock::ScopedLockType held(lock);
        if (generation != takenAt)
            return;
        old = std::exchange(slot, shareRef(image));
    }
}
}
