#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>

// The built-in interface pictures, drawn by code at build time. Each generator
// file registers its pictures from file scope:
//
//   static const bool registered = ArtworkRegistry::add("sliderThumb", 38, 38, drawSliderThumb);
//
// A drawing function paints into a cleared ARGB image of the registered size
// and must depend on nothing but that size.
class ArtworkRegistry
{
public:
    using Draw = std::function<void(juce::Graphics& g, int width, int height)>;
    // For pictures made pixel by pixel, or cut out of a larger drawing.
    using Make = std::function<juce::Image(int width, int height)>;

    struct Entry
    {
        int width = 0;
        int height = 0;
        Make make;
    };

    static bool add(const juce::String& name, int width, int height, Draw draw);
    static bool addImage(const juce::String& name, int width, int height, Make make);

    // Sorted by name, so the output does not depend on the order of registration.
    static const std::map<juce::String, Entry>& entries();

    static juce::Image newImage(int width, int height);
};
