#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// Packs entries into the resource archive read by core/ResourceArchive.h: the
// 64-bit index offset, the entry data in the order added, then the 64-bit
// index length and the index set ("binaryFileVersion", then one XML-valued key
// per group in the order groups were first used).
class ResourceArchiveWriter
{
public:
    enum class IndexForm
    {
        binary,
        compressed
    };

    // False for an empty group or name, the group "binaryFileVersion", or a
    // name the group holds already.
    bool addEntry(const juce::String& group, const juce::String& name, const juce::MemoryBlock& bytes);

    // Every sub-folder of root is a group; every file below it (names starting
    // with "." skipped) becomes an entry named by its path relative to the group
    // folder with "/" between folders, in sorted order.
    bool addFolderTree(const juce::File& root, juce::String& error);

    // The whole archive; empty when it would not fit the reader's 31-bit offsets.
    // With a version above 0 the entry bytes are scrambled.
    juce::MemoryBlock build(int version, IndexForm form) const;

    // build() written to a temporary file beside file, then renamed over it.
    bool writeTo(const juce::File& file, int version, IndexForm form, juce::String& error) const;

    int entryCount() const;

private:
    struct Group
    {
        juce::String name;
        std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
    };
    std::vector<Group> groups;
};
