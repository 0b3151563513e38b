#pragma once

#include <juce_core/juce_core.h>

// The natural order of preset and folder names: both names lower-cased and
// walked byte by byte (UTF-8); two runs of digits compare by their value ("01"
// equals "1") and the walk goes on after them; a digit sorts before any other
// byte; other bytes compare as signed 8-bit values, so non-ASCII characters
// sort before ASCII ones; a name that ends first sorts first.
namespace NaturalOrder
{
// Negative, 0 or positive as a sorts before, with or after b.
int compare(const juce::String& a, const juce::String& b);

// Sorts files by their file names (extension included, folders ignored).
void sortByFileName(juce::Array<juce::File>& files);
}
