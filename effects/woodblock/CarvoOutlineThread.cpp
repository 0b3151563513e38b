#include "effects/woodblock/CarvoOutlineThread.h"

#include "imaging/TensorSmoothing.h"

CarvoOutlineThread::CarvoOutlineThread(SxImageAlphaByte* maskToSmooth, float smoothingValue, float width,
                                       int smoothingMode)
    : juce::Thread("CarvoOutlineThread"), mask(maskToSmooth), smoothing(smoothingValue), lineWidth(width),
      mode(smoothingMode)
{
}

CarvoOutlineThread::~CarvoOutlineThread()
{
    stopThread(-1);
}

void CarvoOutlineThread::run()
{
    if (mask != nullptr)
        smoothMaskAnisotropic(*mask, false, mode, 1, smoothing, lineWidth);
}
