/*
 * Runs generateGrainNoise on its own thread over a mask that its owner must keep alive.
 */
#include "imaging/GenerateGrainThread.h"

#include "core/SxImageAlphaByte.h"
#include "imaging/Grain.h"

GenerateGrainThread::GenerateGrainThread(SxImageAlphaByte& half, float grainSize, float grainScale, int grainSeed)
    : juce::Thread("GenerateGrainThread"), mask(half), size(grainSize), scale(grainScale), seed(grainSeed)
{
}

GenerateGrainThread::~GenerateGrainThread()
{
    // Waits without limit, because run() writes through mask until it returns.
    stopThread(-1);
}

void GenerateGrainThread::run()
{
    generateGrainNoise(mask, seed, origin, size, scale);
}
