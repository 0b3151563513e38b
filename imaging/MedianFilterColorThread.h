#pragma once

#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

// Worker of the two-thread median: filters its piece in place.
class MedianFilterColorThread : public juce::Thread
{
public:
    MedianFilterColorThread(SxImageRgbaBytes& piece, int radius);
    ~MedianFilterColorThread() override;

    void run() override;

    // Not owned.
    SxImageRgbaBytes& image;
    int radius;
};
