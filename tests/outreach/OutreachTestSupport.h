#pragma once

#include "core/SxPropertySet.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <utility>

namespace outreachtest
{
inline juce::StringPairArray pairs(std::initializer_list<std::pair<const char*, juce::String>> values)
{
    juce::StringPairArray result;
    for (const auto& [key, value] : values)
        result.set(key, value);
    return result;
}

// The XML form of a record with the given text keys.
inline juce::String record(const juce::StringPairArray& values)
{
    SxPropertySet set;
    for (const auto& key : values.getAllKeys())
        set.setString(key, values[key]);
    return set.toXml()->toString();
}

// A PNG of a w x h picture filled with one colour.
inline juce::MemoryBlock png(int width, int height, juce::Colour colour = juce::Colours::orange)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}
}
