#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

// Worker of weightedOilPaintThreaded: filters its strip in place.
class WeightedMaskThread : public juce::Thread
{
public:
    WeightedMaskThread(SxImageRgbaBytes& strip, const SxImageAlphaByte& brush, float radius);
    ~WeightedMaskThread() override;

    void run() override;

    // Not owned.
    SxImageRgbaBytes& image;
    const SxImageAlphaByte& brush;
    float radius;
};
