/*
 * Filters one RGBA piece in place on its own thread.
 */
#include "imaging/MedianFilterColorThread.h"

#include "core/SxImageRgbaBytes.h"
#include "imaging/Median.h"

MedianFilterColorThread::MedianFilterColorThread(SxImageRgbaBytes& piece, int r)
    : juce::Thread("MedianFilterColorThread"), image(piece), radius(r)
{
}

MedianFilterColorThread::~MedianFilterColorThread()
{
    // run() never polls for an exit request, so this blocks until the filter has finished.
    stopThread(-1);
}

void MedianFilterColorThread::run()
{
    medianFilterRgba(image, image, radius);
}
