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
// The slot's image with one more reference (null when empty), and the
// generation it was taken at.
template <typename Image>
Image* retain(juce::SpinLock& lock, Image* const& slot, const uint32_t& generation, uint32_t& takenAt)
{
    const juce::SpinLock::ScopedLockType held(lock);
    takenAt = generation;
    if (slot != nullptr)
        slot->retain();
    return slot;
}

// Empties the slot and releases its image.
template <typename Image>
void drop(juce::SpinLock& lock, Image*& slot, uint32_t& generation)
{
    SxRef<Image> old;
    {
        const juce::SpinLock::ScopedLockType held(lock);
        old.reset(std::exchange(slot, nullptr));
        ++generation;
    }
}

// Stores a newly made image in the slot unless it was dropped since takenAt.
template <typename Image>
void publish(juce::SpinLock& lock, Image*& slot, const uint32_t& generation, uint32_t takenAt, Image* image)
{
    SxRef<Image> old;
    {
        const juce::SpinLock::ScopedLockType held(lock);
        if (generation != takenAt)
            return;
        if (image != nullptr)
            image->retain();
        old.reset(std::exchange(slot, image));
    }
}
}
