#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

// A thread of its own that filters its strip in place (weightedOilPaintFilter).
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
