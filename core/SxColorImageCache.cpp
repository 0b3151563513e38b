/*
 * Gives up the cache's reference on each listed image when cleared, when the timer fires or on
 * destruction, skipping null entries.
 */
#include "core/SxColorImageCache.h"

SxColorImageCache::~SxColorImageCache()
{
    stopTimer(0);
    for (auto* image : images)
        if (image != nullptr)
            image->release();
}

void SxColorImageCache::clear()
{
    stopTimer(0);
    for (auto* image : images)
        if (image != nullptr)
            image->release();
    images.clear();
    names.clear();
}

void SxColorImageCache::timerCallback(int)
{
    stopTimer(0);
    clear();
}
