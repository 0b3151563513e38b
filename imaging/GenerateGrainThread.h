#pragma once

#include <juce_core/juce_core.h>

class SxImageAlphaByte;

// Worker of generateGrainThreaded: fills its part of the mask with grain.
class GenerateGrainThread : public juce::Thread
{
public:
    GenerateGrainThread(SxImageAlphaByte& half, float size, float scale, int seed);
    ~GenerateGrainThread() override;

    void run() override;

private:
    SxImageAlphaByte& mask;
    float size;
    float scale;
    int seed;
    float origin[2] = { 0.0f, 0.0f };
};
