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
    const juce::ScopedLock held(lock);
    return findLocked(group, name);
}

ArchiveTextureCache::Texture ArchiveTextureCache::add(const juce::String& group, const juce::String& name,
                                                      Texture texture)
{
    const juce::ScopedLock held(lock);
    if (auto kept = findLocked(group, name))
        return kept;
    if (texture == nullptr)
        return {};
    Texture given = shareRef(texture.get());
    entries.push_back({ group, name, std::move(texture) });
    return given;
}

ArchiveTextureCache::Texture ArchiveTextureCache::findOrMake(const juce::String& group, const juce::String& name,
                                                             const std::function<Texture()>& make)
{
    uint64_t seen = 0;
    {
        const juce::ScopedLock held(lock);
        if (auto kept = findLocked(group, name))
            return kept;
        seen = generation;
    }
    Texture made = make();
    if (made == nullptr)
        return made;
    const juce::ScopedLock held(lock);
    // Made from what a clear since then meant to drop: not kept.
    if (generation != seen)
        return made;
    return add(group, name, std::move(made));
}

void ArchiveTextureCache::clear()
{
    std::vector<Entry> dropped;
    {
        const juce::ScopedLock held(lock);
        dropped.swap(entries);
        ++generation;
    }
}

bool ArchiveTextureCache::isEmpty() const
{
    const juce::ScopedLock held(lock);
    return entries.empty();
}

ArchiveTextureCache::Texture archiveMask(const juce::String& group, const juce::String& name,
                                         ArchiveTextureCache* cache)
{
    const auto decode = [&] { return ArchiveTextureCache::Texture(loadResourceAlphaImage(group, name)); };
    return cache != nullptr ? cache->findOrMake(group, name, decode) : decode();
}
