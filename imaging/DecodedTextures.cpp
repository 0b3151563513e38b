/*
 * Finds masks by group and name in a lock-guarded list, decoding and storing those not yet there.
 */
#include "imaging/DecodedTextures.h"

#include "core/ResourceArchive.h"
#include "core/SxSmartPtr.h"

#include <utility>

SxRef<SxImageAlphaByte> DecodedTextures::mask(const juce::String& group, const juce::String& name)
{
    // Takes no lock itself, so it must be called with the lock held.
    const auto find = [&]() -> SxRef<SxImageAlphaByte> {
        for (const Entry& entry : entries)
            if (entry.group == group && entry.name == name)
                return shareRef(entry.mask.get());
        return SxRef<SxImageAlphaByte>(nullptr);
    };
    {
        const juce::ScopedLock held(lock);
        if (auto found = find(); found != nullptr)
            return found;
    }
    // Decoded outside the lock; a thread that stored the same entry meanwhile wins.
    SxRef<SxImageAlphaByte> decoded(loadResourceAlphaImage(group, name));
    if (decoded == nullptr)
        return decoded;
    const juce::ScopedLock held(lock);
    // Two threads can both miss above; searching again keeps one entry per name.
    if (auto found = find(); found != nullptr)
        return found;
    entries.push_back({ group, name, shareRef(decoded.get()) });
    return decoded;
}

void DecodedTextures::clear()
{
    // Declared outside the locked block so the old entries are destroyed after the lock is
    // released.
    std::vector<Entry> old;
    {
        const juce::ScopedLock held(lock);
        old.swap(entries);
    }
}
