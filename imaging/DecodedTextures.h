#pragma once

#include "core/SxImageAlphaByte.h"

#include <juce_core/juce_core.h>

#include <vector>

// Archive textures decoded once and kept for the later renders of their
// owner (a layer), which ask for the same entries every time. Any thread may
// ask; the images are shared, so callers only read them.
class DecodedTextures
{
public:
    // The group's entry as a grey mask (as loadResourceAlphaImage gives it),
    // or null when the archive has none; a miss is not remembered.
    SxRef<SxImageAlphaByte> mask(const juce::String& group, const juce::String& name);

    // Forgets every texture.
    void clear();

private:
    struct Entry
    {
        juce::String group, name;
        SxRef<SxImageAlphaByte> mask;
    };

    juce::CriticalSection lock;
    std::vector<Entry> entries;
};
