/*
 * Keeps stretched textures so that repeated requests skip decoding and resampling. mask() and
 * picture() both go through find(), which looks up or builds an entry under the lock; clear()
 * empties the same list.
 */
#include "effects/grunge/GrungeTextureCache.h"

#include "core/SxSmartPtr.h"
#include "effects/grunge/GrungeOperations.h"

#include <type_traits>

namespace
{
// An entry fills one of its two slots, so a stored mask never answers a request for a picture of
// the same name.
template <typename Image>
SxRef<Image>& slotOf(SxRef<SxImageAlphaByte>& mask, SxRef<SxImageRgbaBytes>& picture)
{
    if constexpr (std::is_same_v<Image, SxImageAlphaByte>)
        return mask;
    else
        return picture;
}
}

template <typename Image>
SxRef<Image> GrungeTextureCache::find(const juce::String& group, juce::String& name, int width, int height)
{
    // Held through decoding too, so a second thread asking for the same texture waits and then
    // finds it.
    const juce::ScopedLock held(lock);
    for (auto& entry : entries)
        if (entry.group == group && entry.requested == name && entry.width == width && entry.height == height)
            if (Image* kept = slotOf<Image>(entry.mask, entry.picture).get())
            {
                name = entry.resolved;
                return shareRef(kept);
            }

    Entry entry;
    entry.group = group;
    // Stored before the fetch may replace the name, so the same unusable name hits this entry next
    // time.
    entry.requested = name;
    entry.width = width;
    entry.height = height;
    SxRef<Image> decoded;
    if (!fetchGrungeTexture(name, group, decoded))
        return SxRef<Image>();
    auto& slot = slotOf<Image>(entry.mask, entry.picture);
    slot.reset(new Image(width, height));
    stretchTextureOver(*slot, *decoded);
    entry.resolved = name;
    // Taken before the entry is moved, after which slot refers to an emptied reference.
    Image* made = slot.get();
    // Only the newest entries of this size stay: another size is another picture.
    std::vector<Entry> kept;
    for (auto& other : entries)
        if (other.width == width && other.height == height)
            kept.push_back(std::move(other));
    // New entries go last, so the oldest made is dropped first; a hit does not renew an entry.
    if (kept.size() + 1 > kMostEntries)
        kept.erase(kept.begin(), kept.begin() + (std::ptrdiff_t) (kept.size() + 1 - kMostEntries));
    kept.push_back(std::move(entry));
    entries.swap(kept);
    return shareRef(made);
}

SxRef<SxImageAlphaByte> GrungeTextureCache::mask(const juce::String& group, juce::String& name, int width, int height)
{
    return find<SxImageAlphaByte>(group, name, width, height);
}

SxRef<SxImageRgbaBytes> GrungeTextureCache::picture(const juce::String& group, juce::String& name, int width,
                                                     int height)
{
    return find<SxImageRgbaBytes>(group, name, width, height);
}

void GrungeTextureCache::clear()
{
    // Declared outside the locked block so the textures are released after the lock.
    std::vector<Entry> dropped;
    {
        const juce::ScopedLock held(lock);
        dropped.swap(entries);
    }
}
