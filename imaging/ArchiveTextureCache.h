#pragma once

#include "core/GenerationLock.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

// Grey textures made from archive entries (decoded, or decoded and scaled),
// kept by entry (group and name) for the later renders of their owner, a
// layer, which ask for the same entries every time. Render threads look
// textures up while another thread adds or clears them: every call holds the
// cache's lock, and a texture handed out carries its own reference, so a clear
// never frees one still in use. The textures are shared: callers only read them.
class ArchiveTextureCache
{
public:
    using Texture = SxRef<SxImageAlphaByte>;

    ArchiveTextureCache() = default;
    ArchiveTextureCache(const ArchiveTextureCache&) = delete;
    ArchiveTextureCache& operator=(const ArchiveTextureCache&) = delete;

    // The texture kept for the entry (names compare exactly), or empty.
    Texture find(const juce::String& group, const juce::String& name) const;
    // Keeps texture for the entry unless one is kept already (a null texture
    // is never kept); gives back the one the entry holds afterwards.
    Texture add(const juce::String& group, const juce::String& name, Texture texture);
    // The kept texture, or on a miss the one make gives, made outside the lock.
    // It is kept unless another thread kept one meanwhile (that one is given
    // back) or the cache was cleared meanwhile (it serves this caller only);
    // a null one is not remembered.
    Texture findOrMake(const juce::String& group, const juce::String& name, const std::function<Texture()>& make);
    // Forgets every texture.
    void clear();
    bool isEmpty() const;

private:
    struct Entry
    {
        juce::String group, name;
        Texture texture;
    };

    // The entry's texture, with the lock held.
    Texture findLocked(const juce::String& group, const juce::String& name) const;
    // Keeps a texture for an entry that has none and gives it back, with the lock held.
    Texture keepLocked(const juce::String& group, const juce::String& name, Texture texture);

    GenerationLock guard;
    std::vector<Entry> entries;
};

// The archive entry as a grey mask (as loadResourceAlphaImage gives it),
// decoded once through the cache when one is given; null when the archive has
// none (a miss is not remembered).
ArchiveTextureCache::Texture archiveMask(const juce::String& group, const juce::String& name,
                                         ArchiveTextureCache* cache);
