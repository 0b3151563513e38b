#pragma once

#include "core/SxPropertySet.h"

#include <cstdint>

// Colour keys of the styles that store a colour as name + "Red", "Green",
// "Blue", "Alpha": each byte written as a number and read back truncated to its
// low 8 bits (0 when missing).
void saveColourKeys(SxPropertySet& set, const juce::String& name, uint32_t colour);
uint32_t loadColourKeys(const SxPropertySet& set, const juce::String& name);

// Colour keys of the styles that store a colour as name + ".red", ".green",
// ".blue", ".alpha": each byte written as an int and read back truncated to
// its low 8 bits (0 when missing).
void saveDottedColourKeys(SxPropertySet& set, const juce::String& name, uint32_t colour);
uint32_t loadDottedColourKeys(const SxPropertySet& set, const juce::String& name);

// The low 8 bits of a number truncated to an integer (0 when not finite).
int lowByteOfTruncated(double v);

// The colour with R, G, B each trunc(r x scale + offset), one randomFloat draw
// per channel in that order; the colour's alpha is kept.
uint32_t randomStyleColour(uint32_t colour, float scale, float offset);
