#pragma once

#include "core/SxImageAlphaByte.h"

#include <juce_events/juce_events.h>

// Name-keyed cache of scaled masks (textures loaded from the resource archive
// and resized to the render scale). Used on one render thread, without a lock.
// The cache takes over the reference of every image it stores and gives it up
// when it is cleared; an image that another holder retained stays alive.
class SxGrayImageCache : public juce::MultiTimer
{
public:
    SxGrayImageCache() = default;
    ~SxGrayImageCache() override;

    // The image stored under the name (exact comparison, first match), or null.
    SxImageAlphaByte* findImage(const juce::String& name);

    // Stores the image under the name; the cache takes over the caller's
    // reference. When the name already holds an image (or the image is null)
    // the cache is unchanged and the offered image stays the caller's.
    void addImage(SxImageAlphaByte* image, const juce::String& name);

    // Stops the flush timer, releases every cached image and empties the lists.
    void clear();

    void timerCallback(int timerID) override;

    bool flushTimerEnabled = false;
    int flushInterval = 10000;
    juce::StringArray names;
    juce::Array<SxImageAlphaByte*> images;

private:
    void restartFlushTimer();

    JUCE_DECLARE_NON_COPYABLE(SxGrayImageCache)
};
