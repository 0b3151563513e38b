#pragma once

// Rows of framework images for the JPEG and PNG writers.
#include "core/ImageBridges.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ImageCodec::detail
{
// Row y of an ARGB image (premultiplied) as straight A, R, G, B: colours where
// alpha is 255 unchanged, c * 255 / a (at most 255) where it lies in 1..254,
// black where it is 0. argb holds at least 4 x width bytes.
inline void straightArgbRow(const juce::Image::BitmapData& pixels, int y, std::vector<juce::uint8>& argb)
{
    unpremultiplyBgraRow(pixels.getLinePointer(y), argb.data(), pixels.width);
}

// The image itself, or a single-channel image as ARGB with the same properties.
inline juce::Image rgbOrArgbImage(const juce::Image& image)
{
    if (image.getFormat() != juce::Image::SingleChannel)
        return image;
    juce::Image converted = image.convertedToFormat(juce::Image::ARGB);
    *converted.getProperties() = *image.getProperties();
    return converted;
}
}
