/*
 * Looks grey textures up by a linear search over a list that holds at most one entry for each
 * group and name. The methods ending in Locked expect the caller to hold the guard's lock, and the
 * public ones take it. findOrMake leaves the locking to the guard and hands it the lookup, the
 * making and the keeping as separate steps.
 */
#include "imaging/ArchiveTextureCache.h"

#include "core/ResourceArchive.h"

#include <utility>

ArchiveTextureCache::Texture ArchiveTextureCache::findLocked(const juce::String& group, const juce::String& name) const
{
    for (const Entry& entry : entries)
        if (entry.name == name && entry.group == group)
            return shareRef(entry.texture.get());
    return {};
}

ArchiveTextureCache::Texture ArchiveTextureCache::find(const juce::String& group, const juce::String& name) const
{
    const juce::ScopedLock held(guard.getLock());
    return findLocked(group, name);
}

ArchiveTextureCache::Texture ArchiveTextureCache::add(const juce::String& group, const juce::String& name,
                                                      Texture texture)
{
    const juce::ScopedLock held(guard.getLock());
    // Lookup and keep share one hold of the lock, so two threads adding the same entry cannot both
    // append it.
    if (auto kept = findLocked(group, name))
        return kept;
    if (texture == nullptr)
        return {};
    return keepLocked(group, name, std::move(texture));
}

ArchiveTextureCache::Texture ArchiveTextureCache::keepLocked(const juce::String& group, const juce::String& name,
                                                             Texture texture)
{
    // The caller's reference is taken first, because the move below leaves texture empty.
    Texture given = shareRef(texture.get());
    entries.push_back({ group, name, std::move(texture) });
    return given;
}

ArchiveTextureCache::Texture ArchiveTextureCache::findOrMake(const juce::String& group, const juce::String& name,
                                                             const std::function<Texture()>& make)
{
    // A texture made across a clear was made from what the clear dropped: it
    // serves this caller only, even when another thread kept a newer one.
    return guard.findOrMake(
        GenerationLock::AfterClear::giveMade, [&] { return findLocked(group, name); }, make,
        [&](Texture made) { return keepLocked(group, name, std::move(made)); });
}

void ArchiveTextureCache::clear()
{
    // Declared outside the locked block, so the textures' references are released after the lock
    // is let go.
    std::vector<Entry> dropped;
    {
        const juce::ScopedLock held(guard.getLock());
        dropped.swap(entries);
        // Counted under the same lock as the swap, so a findOrMake in progress can tell that a
        // clear came between.
        guard.countClearLocked();
    }
}

bool ArchiveTextureCache::isEmpty() const
{
    const juce::ScopedLock held(guard.getLock());
    return entries.empty();
}

ArchiveTextureCache::Texture archiveMask(const juce::String& group, const juce::String& name,
                                         ArchiveTextureCache* cache)
{
    const auto decode = [&] { return ArchiveTextureCache::Texture(loadResourceAlphaImage(group, name)); };
    // Without a cache each call decodes the entry anew.
    return cache != nullptr ? cache->findOrMake(group, name, decode) : decode();
}
