/*
 * Maps an image view to a palette on its own juce thread, writing through the references the
 * caller handed in.
 */
#include "imaging/ReplaceColorsInImageThread.h"

#include "imaging/PaletteMapping.h"

ReplaceColorsInImageThread::ReplaceColorsInImageThread(SxImageRgbaBytes& half, const std::vector<uint32_t>& colours)
    : juce::Thread("ReplaceColorsInImageThread"), imageHalf(half), palette(colours)
{
}

ReplaceColorsInImageThread::~ReplaceColorsInImageThread()
{
    // Waits without a time limit, because run() still uses the caller's image and palette.
    stopThread(-1);
}

void ReplaceColorsInImageThread::run()
{
    mapPixelsToPalette(imageHalf, palette);
}
