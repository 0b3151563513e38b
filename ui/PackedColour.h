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

// Packs four channel values, each reduced to its low byte.
inline juce::uint32 packedFromChannels(int red, int green, int blue, int alpha)
{
    return ((juce::uint32) alpha & 0xffu) | (((juce::uint32) red & 0xffu) << 8)
           | (((juce::uint32) green & 0xffu) << 16) | (((juce::uint32) blue & 0xffu) << 24);
}

inline int packedRed(juce::uint32 value) { return (int) ((value >> 8) & 0xffu); }
inline int packedGreen(juce::uint32 value) { return (int) ((value >> 16) & 0xffu); }
inline int packedBlue(juce::uint32 value) { return (int) ((value >> 24) & 0xffu); }
inline int packedAlpha(juce::uint32 value) { return (int) (value & 0xffu); }
