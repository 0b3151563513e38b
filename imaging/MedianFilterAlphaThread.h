#pragma once

#include "core/SxImageAlphaByte.h"

#include <juce_core/juce_core.h>

// Worker of the two-thread median: filters its piece in place.
class MedianFilterAlphaThread : public juce::Thread
{
public:
    MedianFilterAlphaThread(SxImageAlphaByte& piece, int radius);
    ~MedianFilterAlphaThread() override;

    void run() override;

    // Not owned.
    SxImageAlphaByte& image;
    int radius;
};
