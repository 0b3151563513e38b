/*
 * Keeps registered pictures in one list that is searched by name, and leaves decoding until a
 * picture is requested.
 */
#include "ui/EmbeddedImages.h"

namespace
{
std::vector<EmbeddedImages::Entry>& table()
{
    // Created on first use, so code registering pictures during static initialisation finds it
    // ready.
    static std::vector<EmbeddedImages::Entry> list;
    return list;
}
}

namespace EmbeddedImages
{
void add(const juce::String& name, int size, const void* data)
{
    for (const auto& entry : table())
        if (entry.name == name)
            return;
    table().push_back({ name, size, data });
}

const std::vector<Entry>& entries()
{
    return table();
}

juce::Image getImage(const juce::String& name)
{
    for (const auto& entry : table())
        if (entry.name == name)
            return juce::ImageCache::getFromMemory(entry.data, entry.size);
    return {};
}
}
