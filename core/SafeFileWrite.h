#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <vector>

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

// Several files at once, each written as replaceFileWithData writes it, but
// with one sync of the file system for all the temporary files in place of one
// sync per file and one sync per folder after the renames. False when any file
// failed (that file is then unchanged; the others are written).
struct FileContent
{
    juce::File target;
    const void* data = nullptr;
    size_t size = 0;
};
bool replaceFilesWithData(const std::vector<FileContent>& files);

// Whether name is that of a temporary file of a save of target.
bool isSaveTemporaryFor(const juce::File& target, const juce::String& name);
