/*
 * Finds embedded pictures by name in a linear search of the table, where the first match wins, and
 * decodes them through JUCE's image cache.
 */
#include "ui/BuiltInArtwork.h"

#include "ui/BuiltInArtworkTable.h"

#include <cstring>

namespace BuiltInArtwork
{
bool getData(const juce::String& name, const void*& data, size_t& size)
{
    for (int i = 0; i < builtInArtworkEntryCount; ++i)
        if (name == builtInArtworkEntries[i].name)
        {
            data = builtInArtworkEntries[i].data;
            size = builtInArtworkEntries[i].size;
            return true;
        }
    return false;
}

juce::Image getImage(const juce::String& name)
{
    const void* data = nullptr;
    size_t size = 0;
    if (! getData(name, data, size))
    {
        // An unknown name stops a debug build here; otherwise the caller gets a null image.
        jassertfalse;
        return {};
    }
    return juce::ImageCache::getFromMemory(data, (int) size);
}

void setButtonImages(juce::ImageButton& button, const juce::String& name, bool keepProportions)
{
    const juce::Image normal = getImage(name);
    const juce::Colour none = juce::Colours::transparentBlack;
    // The normal picture also serves for hovering. A button named "close" needs a "closePressed"
    // entry too.
    button.setImages(false, true, keepProportions, normal, 1.0f, none, normal, 1.0f, none, getImage(name + "Pressed"),
                     1.0f, none);
}
}
