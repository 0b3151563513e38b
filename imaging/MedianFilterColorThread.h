#pragma once

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

// Worker of the two-thread median: filters its piece in place.
class MedianFilterColorThread : public juce::Thread
{
public:
    MedianFilterColorThread(SxImageRgbaBytes& piece, int radius);
    ~MedianFilterColorThread() override;

    void run() override;

private:
    SxImageRgbaBytes& image;
    int radius;
};
