#pragma once

// Test fixtures written by an independent program: ImageMagick's convert, by
// its full path (another convert may come first on PATH).
#include <juce_core/juce_core.h>

namespace fixtures
{
// Runs /usr/bin/convert with the arguments; true when it succeeded.
bool convert(const juce::StringArray& arguments);

// The output of /usr/bin/identify -format <format> <file>, trimmed.
juce::String identify(const juce::String& format, const juce::File& file);
}
