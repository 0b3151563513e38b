/*
 * Keeps a table of named picture recipes; registering stores a function, and no pixels are drawn
 * until an entry's make is called.
 */
#include "ArtworkRegistry.h"

namespace
{
std::map<juce::String, ArtworkRegistry::Entry>& table()
{
    // Constructed on first use, so file-scope registrations work whatever order the files
    // initialise in.
    static std::map<juce::String, ArtworkRegistry::Entry> entries;
    return entries;
}
}

juce::Image ArtworkRegistry::newImage(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

bool ArtworkRegistry::add(const juce::String& name, int width, int height, Draw draw)
{
    // Captures draw by copy because the stored function outlives this call.
    return addImage(name, width, height, [draw](int w, int h) {
        auto image = newImage(w, h);
        juce::Graphics g(image);
        draw(g, w, h);
        return image;
    });
}

bool ArtworkRegistry::addImage(const juce::String& name, int width, int height, Make make)
{
    // A repeated name leaves the first entry in place.
    if (name.isEmpty() || table().count(name) != 0)
        return false;
    table()[name] = Entry { width, height, std::move(make) };
    return true;
}

const std::map<juce::String, ArtworkRegistry::Entry>& ArtworkRegistry::entries()
{
    return table();
}
