#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

#include <vector>

// The grunge family's textures decoded and stretched over the picture, kept
// across renders: one depends only on its group, its entry name and the
// picture's size. Owned by the layer; any thread may ask, one at a time.
class GrungeTextureCache
{
public:
    // The texture of the group's entry `name` stretched (bilinear) over
    // width x height, or null when the group gives none. An empty name, or one
    // the group cannot give, takes the group's first entry, and `name` becomes
    // the entry used. The image is shared with later renders: callers only
    // read it.
    SxRef<SxImageAlphaByte> mask(const juce::String& group, juce::String& name, int width, int height);
    SxRef<SxImageRgbaBytes> picture(const juce::String& group, juce::String& name, int width, int height);

    // Forgets every texture.
    void clear();

private:
    struct Entry
    {
        juce::String group, requested, resolved;
        int width = 0, height = 0;
        SxRef<SxImageAlphaByte> mask;
        SxRef<SxImageRgbaBytes> picture;
    };

    template <typename Image>
    SxRef<Image> find(const juce::String& group, juce::String& name, int width, int height);

    // The entries of one size at most (two overlays, an edge and a paper, and
    // the names tried last).
    static constexpr size_t kMostEntries = 8;

    juce::CriticalSection lock;
    std::vector<Entry> entries;
};
