#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// The chalk textures of one chalkboard layer, scaled for the render scale and
// kept by entry name. Render threads look textures up while another thread
// adds or clears them: every call holds the cache's lock, and a texture handed
// out carries its own reference, so a clear never frees one still in use.
class ChalkTextureCache
{
public:
    ChalkTextureCache() = default;
    ChalkTextureCache(const ChalkTextureCache&) = delete;
    ChalkTextureCache& operator=(const ChalkTextureCache&) = delete;

    // The texture stored under the name (exact comparison), or empty.
    SxRef<SxImageAlphaByte> find(const juce::String& name) const;
    // Stores texture under the name unless one is there already (a null
    // texture is never stored); gives back the one the name holds afterwards.
    SxRef<SxImageAlphaByte> add(const juce::String& name, SxRef<SxImageAlphaByte> texture);
    void clear();
    bool isEmpty() const;

private:
    mutable juce::CriticalSection lock;
    std::vector<std::pair<juce::String, SxRef<SxImageAlphaByte>>> textures;
};
