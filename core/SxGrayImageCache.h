#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageCache.h"

// Name-keyed cache of scaled masks (textures loaded from the resource archive
// and resized to the render scale). The cache takes over the reference of every
// image it stores and gives it up when it is cleared; an image that another
// holder retained stays alive.
class SxGrayImageCache : public SxImageCache<SxImageAlphaByte>
{
public:
    // The image stored under the name (exact comparison, first match), or null.
    SxImageAlphaByte* findImage(const juce::String& name);

    // Stores the image under the name; the cache takes over the caller's
    // reference. When the name already holds an image (or the image is null)
    // the cache is unchanged and the offered image stays the caller's.
    void addImage(SxImageAlphaByte* image, const juce::String& name);
};
