#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Folder walking shared by the archive and store packers: sorted by name (so the
// output does not depend on the file system's order), names starting with "." skipped.
std::vector<juce::File> sortedChildFolders(const juce::File& folder);
std::vector<juce::File> sortedFilesBelow(const juce::File& folder);
