#pragma once

#include <juce_core/juce_core.h>

// Swap files of unedited photographs, kept in the application's data folder.
juce::File swapFileForName(const juce::String& fileName);

// Deletes the swap file; a missing file is not an error.
void deleteSwapFile(const juce::String& fileName);
