#pragma once

#include "core/SxPropertySet.h"

#include <cstdint>

// How a style names the four keys of a colour: name + "Red", "Green", "Blue",
// "Alpha", or name + ".red", ".green", ".blue", ".alpha".
enum class ColourKeyForm
{
    capitalised,
    dotted
};

// Colour keys: each byte written as a number and read back truncated to its
// low 8 bits (0 when missing).
void saveColourKeys(SxPropertySet& set, const juce::String& name, uint32_t colour,
                    ColourKeyForm form = ColourKeyForm::capitalised);
uint32_t loadColourKeys(const SxPropertySet& set, const juce::String& name,
                        ColourKeyForm form = ColourKeyForm::capitalised);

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

// The capitalised colour keys in the form a setting table takes
// (stylesettings::ColourSaver and ColourLoader).
void saveCapitalisedColourKeys(SxPropertySet& set, const juce::String& name, uint32_t colour);
uint32_t loadCapitalisedColourKeys(const SxPropertySet& set, const juce::String& name);
