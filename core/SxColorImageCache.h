#pragma once

#include "core/SxImageRgbaBytes.h"

#include <juce_events/juce_events.h>

// Name-keyed cache of scaled colour textures, the colour twin of
// SxGrayImageCache. It holds one reference on each image it stores.
class SxColorImageCache : public juce::MultiTimer
{
public:
    SxColorImageCache() = default;
    ~SxColorImageCache() override;

    // Stops the flush timer, releases every cached image and empties the lists.
    void clear();

    void timerCallback(int timerID) override;

    bool flushTimerEnabled = false;
    int flushInterval = 10000;
    juce::StringArray names;
    juce::Array<SxImageRgbaBytes*> images;

private:
    JUCE_DECLARE_NON_COPYABLE(SxColorImageCache)
};
