#pragma once

#include <juce_graphics/juce_graphics.h>

// The interface pictures carried inside the program, drawn at build time by
// scripts/artwork. Most are double-density pictures drawn at half size.
namespace BuiltInArtwork
{
// The decoded picture, through the framework's image cache; a null image for
// an unknown name.
juce::Image getImage(const juce::String& name);

// The PNG bytes of a picture; false for an unknown name.
bool getData(const juce::String& name, const void*& data, size_t& size);
}
