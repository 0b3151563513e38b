#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
// The shared photographs used by tests and renders.
juce::File testDataFolder();

// A fresh, empty scratch folder for one test, under the system temporary folder.
juce::File makeScratchFolder(const juce::String& name);

// Whether an X display is available (GUI tests skip without one).
bool hasDisplay();
}
