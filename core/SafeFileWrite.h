#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

// Writing files that hold a user's work (saved images, presets, projects, the
// swap file): the bytes go to a temporary file beside the target, named
// ".<file name>.varn-save-<8 hex digits>", which is synced to disk and then
// renamed over the target; the folder is synced after the rename. A save that
// is killed half-way leaves the old file whole and its temporary file behind:
// temporary files of that pattern for the same target are removed at the start
// of its next save. Saves in one process run one at a time.

// The bytes as the file's new content; false when anything failed (the old
// file is then unchanged).
bool replaceFileWithData(const juce::File& target, const void* data, size_t size);

// The same with the content written by write into a buffered stream; false
// when write returns false or the stream failed.
bool replaceFileWithWriter(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write);

// Whether name is that of a temporary file of a save of target.
bool isSaveTemporaryFor(const juce::File& target, const juce::String& name);
