#include "core/SxGrayImageCache.h"

SxImageAlphaByte* SxGrayImageCache::findImage(const juce::String& name)
{
    const int index = names.indexOf(name, false);
    if (index < 0)
        return nullptr;
    restartFlushTimer();
    return images[index];
}

void SxGrayImageCache::addImage(SxImageAlphaByte* image, const juce::String& name)
{
    // A null image is never listed: it would shadow a later real one under the
    // same name, and every lookup of that name would miss.
    if (image == nullptr)
        return;
    if (names.contains(name, false))
    {
        restartFlushTimer();
        return;
    }
    names.add(name);
    images.add(image);
    restartFlushTimer();
}
