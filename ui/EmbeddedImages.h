#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

// The process-wide list of encoded pictures that start-up code registers by
// name (name, byte size, data), in registration order. The data is not
// copied: it must stay for the life of the process.
namespace EmbeddedImages
{
struct Entry
{
    juce::String name;
    int size = 0;
    const void* data = nullptr;
};

// Appends an entry; a name that is already listed is not added again.
void add(const juce::String& name, int size, const void* data);

// The entries in registration order.
const std::vector<Entry>& entries();

// The decoded picture of that name through the framework's image cache; a
// null image for a name that is not listed.
juce::Image getImage(const juce::String& name);
}
