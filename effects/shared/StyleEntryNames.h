#pragma once

#include <juce_core/juce_core.h>

// Texture entry names of the styles' resource groups.

// Entry trunc(r x count) of the group's names, r drawn first (randomFloat);
// empty for an empty group.
juce::String randomEntryName(const char* group);

// A stored name without ".jpg" or ".png" (any case); "a-none" and empty
// become the group's first entry.
juce::String normaliseEntryName(juce::String name, const char* group);

// The group's entry at index, or empty when the index lies outside it.
juce::String entryNameAt(const char* group, int index);
