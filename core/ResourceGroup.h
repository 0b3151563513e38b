#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One key of the resource archive's index: a group of entries, or (for a value
// that is not XML, such as "binaryFileVersion") a plain text.
struct ResourceGroup
{
    int count = 0;
    juce::String name;
    juce::StringArray names;
    std::vector<int> sizes;
    std::vector<int> locations;
    juce::String text;
};
