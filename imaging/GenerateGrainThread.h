#pragma once

#include "core/SxImageAlphaByte.h"

#include <juce_core/juce_core.h>

// Worker of generateGrainThreaded: fills its part of the mask with grain.
class GenerateGrainThread : public juce::Thread
{
public:
    GenerateGrainThread(SxImageAlphaByte& half, float size, float scale, int seed);
    ~GenerateGrainThread() override;

    void run() override;

    // A view into the whole mask, not owned.
    SxImageAlphaByte& mask;
    float size;
    float scale;
    int seed;
    float origin[2] = { 0.0f, 0.0f };
};
