/*
 * Runs one smoothing pass over a borrowed mask and turns a cancelled pass into a flag its starter
 * can read.
 */
#include "effects/woodblock/CarvoOutlineThread.h"

#include "core/RowBands.h"
#include "imaging/TensorSmoothing.h"

#include <optional>

CarvoOutlineThread::CarvoOutlineThread(SxImageAlphaByte* maskToSmooth, float smoothingValue, float width,
                                       int smoothingMode)
    : juce::Thread("CarvoOutlineThread"), mask(maskToSmooth), smoothing(smoothingValue), lineWidth(width),
      mode(smoothingMode)
{
}

CarvoOutlineThread::~CarvoOutlineThread()
{
    // A negative timeout waits without limit, so the thread is not killed while it writes into the
    // mask.
    stopThread(-1);
}

void CarvoOutlineThread::run()
{
    cancelled = false;
    if (mask == nullptr)
        return;
    std::optional<RowBands::CancelScope> scope;
    if (cancel != nullptr)
        scope.emplace(cancel);
    try
    {
        smoothMaskAnisotropic(*mask, false, mode, 1, smoothing, lineWidth);
    }
    catch (const RowBands::Cancelled&)
    {
        // The exception must not leave run().
        cancelled = true;
    }
}
