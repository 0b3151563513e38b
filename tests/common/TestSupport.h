#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

namespace testsupport
{
// The shared photographs used by tests and renders.
juce::File testDataFolder();

// A fresh, empty scratch folder for one test, under the system temporary folder.
juce::File makeScratchFolder(const juce::String& name);

// Runs job while folder cannot be written: the folder is made read-only and,
// for the root user (whom permissions do not stop), the job runs with the
// effective user and group "nobody". Everything is restored afterwards.
void withReadOnlyFolder(const juce::File& folder, const std::function<void()>& job);

// Whether an X display is available (GUI tests skip without one).
bool hasDisplay();

// The bytes of an input kept in tests/fuzz/regressions/ (path below that folder:
// "<target>/<file>"); the test fails when it is missing.
juce::MemoryBlock fuzzRegression(const juce::String& path);

// The largest resident size this process has had so far, in bytes (a bound on
// the memory an operation took: compare it before and after).
int64_t peakResidentBytes();
}
