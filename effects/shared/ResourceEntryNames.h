#pragma once

#include <juce_core/juce_core.h>

// Entry names of resource-archive groups as the styles store and pick them.
namespace resourcenames
{
// Entry int(r x n) of the group (at most n - 1), r drawn first; an empty
// group gives an empty name.
juce::String randomEntry(const juce::String& group);

// The group's first entry name, or an empty text.
juce::String firstEntry(const juce::String& group);

// The entry at index, or an empty text outside the group.
juce::String entryAt(const juce::String& group, int index);

// A stored name without a final ".jpg" or ".png" (compared without regard to case).
juce::String withoutImageExtension(const juce::String& stored);
}
