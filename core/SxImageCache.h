#pragma once

#include <juce_events/juce_events.h>

// Common part of the name-keyed texture caches: parallel lists of names and
// images (one reference held on each image), and a flush timer (timer 0) that
// empties the cache after a quiet period when the flag is set. A cache is used
// on one thread, without a lock.
template <typename ImageType>
class SxImageCache : public juce::MultiTimer
{
public:
    // Frees the lists only: images still cached at exit are left alone, since
    // caches are static objects destroyed after the rest of the program.
    ~SxImageCache() override
    {
        stopTimer(0);
    }

    // Stops the flush timer, releases every cached image and empties the lists.
    void clear()
    {
        stopTimer(0);
        releaseImages();
        images.clear();
        names.clear();
    }

    void timerCallback(int) override
    {
        stopTimer(0);
        clear();
    }

    bool flushTimerEnabled = false;
    int flushInterval = 10000;
    juce::StringArray names;
    juce::Array<ImageType*> images;

protected:
    SxImageCache() = default;

    void restartFlushTimer()
    {
        if (!flushTimerEnabled)
            return;
        stopTimer(0);
        startTimer(0, flushInterval);
    }

private:
    void releaseImages()
    {
        for (auto* image : images)
            if (image != nullptr)
                image->release();
    }

    JUCE_DECLARE_NON_COPYABLE(SxImageCache)
};
