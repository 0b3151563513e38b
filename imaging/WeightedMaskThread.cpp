/*
 * Filters one image strip on its own thread; the caller keeps the strip and the brush mask alive
 * until the thread ends.
 */
#include "imaging/WeightedMaskThread.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/OilPaint.h"

WeightedMaskThread::WeightedMaskThread(SxImageRgbaBytes& strip, const SxImageAlphaByte& brushMask, float r)
    : juce::Thread("WeightedMaskThread"), image(strip), brush(brushMask), radius(r)
{
}

WeightedMaskThread::~WeightedMaskThread()
{
    // -1 waits without a time limit, so the members run() uses cannot vanish under it.
    stopThread(-1);
}

void WeightedMaskThread::run()
{
    weightedOilPaintFilter(image, &brush, radius);
}
