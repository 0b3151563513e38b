#pragma once

#include <juce_core/juce_core.h>

class SxImageAlphaByte;

// Worker of the two-thread median: filters its piece in place.
class MedianFilterAlphaThread : public juce::Thread
{
public:
    MedianFilterAlphaThread(SxImageAlphaByte& piece, int radius);
    ~MedianFilterAlphaThread() override;

    void run() override;

private:
    SxImageAlphaByte& image;
    int radius;
};
