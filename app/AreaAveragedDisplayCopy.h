#pragma once

#include <juce_graphics/juce_graphics.h>

// The picture a view draws of an image shown smaller than 1:1: a copy of the
// image averaged down to the drawn size, each copy pixel the mean of the image
// area it covers (fractional pixels weighted by their share). The copy is
// made when first asked for at a size and kept until the size or the image
// changes; an image changed in part remakes only the copy pixels it touches.
// At 1:1 and larger the image itself is drawn. Message thread only.
class AreaAveragedDisplayCopy
{
public:
    // What to draw scaled into a width x height rectangle: the averaged copy
    // when the rectangle is smaller than the image on both axes, else source.
    const juce::Image& imageFor(const juce::Image& source, int width, int height);

    // The image's pixels inside area (image pixels) changed in place.
    void sourceChanged(juce::Rectangle<int> area);

    // Forgets the copy (the image went away).
    void reset();

    // The averaged copy of a premultiplied ARGB image, made in one go.
    static juce::Image average(const juce::Image& source, int width, int height);

private:
    // Remakes the copy's pixels in area (copy pixels).
    static void averageInto(const juce::Image& source, juce::Image& copy, juce::Rectangle<int> area);

    juce::Image source; // held, so that its pixel data stays the one the copy was made of
    juce::Image copy;
    juce::Rectangle<int> changed; // image pixels changed since the copy was made
};
