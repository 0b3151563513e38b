#pragma once

#include <juce_core/juce_core.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Worker of weightedOilPaintThreaded: filters its strip in place.
class WeightedMaskThread : public juce::Thread
{
public:
    WeightedMaskThread(SxImageRgbaBytes& strip, const SxImageAlphaByte& brush, float radius);
    ~WeightedMaskThread() override;

    void run() override;

private:
    SxImageRgbaBytes& image;
    const SxImageAlphaByte& brush;
    float radius;
};
