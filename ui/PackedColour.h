#pragma once

#include <juce_graphics/juce_graphics.h>

// Packed colours: alpha in bits 0-7, red 8-15, green 16-23, blue 24-31 (the
// byte order of an SxImageRgbaBytes pixel in memory).
inline juce::Colour colourFromPacked(juce::uint32 value)
{
    return juce::Colour((juce::uint8) (value >> 8), (juce::uint8) (value >> 16), (juce::uint8) (value >> 24),
                        (juce::uint8) value);
}

inline juce::uint32 packedFromColour(juce::Colour colour)
{
    return (juce::uint32) colour.getAlpha() | ((juce::uint32) colour.getRed() << 8)
           | ((juce::uint32) colour.getGreen() << 16) | ((juce::uint32) colour.getBlue() << 24);
}
