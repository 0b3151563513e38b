/*
 * Filters one mask piece in place on its own thread.
 */
#include "imaging/MedianFilterAlphaThread.h"

#include "core/SxImageAlphaByte.h"
#include "imaging/Median.h"

MedianFilterAlphaThread::MedianFilterAlphaThread(SxImageAlphaByte& piece, int r)
    : juce::Thread("MedianFilterAlphaThread"), image(piece), radius(r)
{
}

MedianFilterAlphaThread::~MedianFilterAlphaThread()
{
    // Waits without limit, because run() still uses the members and the caller's image.
    stopThread(-1);
}

void MedianFilterAlphaThread::run()
{
    medianFilterAlpha(image, image, radius);
}
