/*
 * Keeps textures in a list searched in order, one entry per name, and hands out shared references
 * under the lock.
 */
#include "effects/chalkboard/ChalkTextureCache.h"

SxRef<SxImageAlphaByte> ChalkTextureCache::find(const juce::String& name) const
{
    const juce::ScopedLock held(lock);
    for (const auto& [key, texture] : textures)
        if (key == name)
            return shareRef(texture.get());
    return {};
}

SxRef<SxImageAlphaByte> ChalkTextureCache::add(const juce::String& name, SxRef<SxImageAlphaByte> texture)
{
    const juce::ScopedLock held(lock);
    for (const auto& [key, kept] : textures)
        if (key == name)
            return shareRef(kept.get());
    if (texture == nullptr)
        return {};
    SxRef<SxImageAlphaByte> given = shareRef(texture.get());
    textures.emplace_back(name, std::move(texture));
    return given;
}

void ChalkTextureCache::clear()
{
    // Declared outside the locked scope, so the old textures are released after the lock is given
    // back and other threads wait only for the swap.
    decltype(textures) dropped;
    {
        const juce::ScopedLock held(lock);
        dropped.swap(textures);
    }
}

bool ChalkTextureCache::isEmpty() const
{
    const juce::ScopedLock held(lock);
    return textures.empty();
}
