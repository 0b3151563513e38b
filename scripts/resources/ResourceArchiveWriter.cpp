/*
 * Collects named byte blocks in memory and lays them out as one archive file. addEntry() is the
 * single way in, and addFolderTree() feeds it from disk. build() walks the groups twice, first to
 * compute offsets for the index and then to write the data, so both walks must visit entries in
 * the same order. writeTo() calls build() and puts the result on disk.
 */
#include "ResourceArchiveWriter.h"

#include "ResourceTreeFiles.h"

#include "core/ResourceScramble.h"
#include "core/SxPropertySet.h"

#include <limits>

bool ResourceArchiveWriter::addEntry(const juce::String& group, const juce::String& name, const juce::MemoryBlock& bytes)
{
    // Group names become keys of the index set beside "binaryFileVersion", so a group of that name
    // would clash with the version.
    if (group.isEmpty() || name.isEmpty() || group == "binaryFileVersion")
        return false;
    for (auto& existing : groups)
    {
        if (existing.name != group)
            continue;
        for (const auto& entry : existing.entries)
            if (entry.first == name)
                return false;
        existing.entries.emplace_back(name, bytes);
        return true;
    }
    groups.push_back({ group, { { name, bytes } } });
    return true;
}

// Stops at the first file that fails, and entries added before it stay in the writer. A sub-folder
// without files creates no group.
bool ResourceArchiveWriter::addFolderTree(const juce::File& root, juce::String& error)
{
    if (!root.isDirectory())
    {
        error = "not a folder: " + root.getFullPathName();
        return false;
    }
    for (const auto& groupFolder : sortedChildFolders(root))
    {
        for (const auto& file : sortedFilesBelow(groupFolder))
        {
            juce::MemoryBlock bytes;
            const juce::String name = file.getRelativePathFrom(groupFolder).replaceCharacter('\\', '/');
            if (!file.loadFileAsData(bytes) || !addEntry(groupFolder.getFileName(), name, bytes))
            {
                error = "cannot pack " + file.getFullPathName();
                return false;
            }
        }
    }
    return true;
}

juce::MemoryBlock ResourceArchiveWriter::build(int version, IndexForm form) const
{
    constexpr juce::int64 limit = std::numeric_limits<int>::max();
    // Data starts at 8, after the 64-bit index offset. Entries of 100 and 50 bytes get locations 8
    // and 108, and the index begins at 158.
    juce::int64 position = 8;
    SxPropertySet index;
    index.setInt("binaryFileVersion", version);
    for (const auto& group : groups)
    {
        SxPropertySet entries;
        entries.setInt("Count", (int) group.entries.size());
        for (size_t i = 0; i < group.entries.size(); ++i)
        {
            const juce::String n((int) i);
            const auto size = (juce::int64) group.entries[i].second.getSize();
            // Checked before the casts below, so that neither location nor size can overflow an
            // int.
            if (position + size > limit)
                return {};
            entries.setString("Name" + n, group.entries[i].first);
            entries.setInt("Location" + n, (int) position);
            entries.setInt("Size" + n, (int) size);
            position += size;
        }
        index.setChildXml(group.name, entries);
    }

    juce::MemoryOutputStream indexBytes;
    if (form == IndexForm::compressed)
        index.writeCompressed(indexBytes);
    else
        index.writeToStream(indexBytes);
    // The extra 8 bytes are the index length written ahead of the index.
    if (position + 8 + (juce::int64) indexBytes.getDataSize() > limit)
        return {};

    juce::MemoryOutputStream out;
    out.writeInt64(position);
    for (const auto& group : groups)
    {
        for (const auto& entry : group.entries)
        {
            // Scrambling works in place, so it gets a copy; the stored entry stays plain and
            // build() can run again.
            juce::MemoryBlock bytes = entry.second;
            if (version > 0)
                scrambleResourceBytes(bytes.getData(), bytes.getSize());
            out.write(bytes.getData(), bytes.getSize());
        }
    }
    out.writeInt64((juce::int64) indexBytes.getDataSize());
    out.write(indexBytes.getData(), indexBytes.getDataSize());
    return out.getMemoryBlock();
}

bool ResourceArchiveWriter::writeTo(const juce::File& file, int version, IndexForm form, juce::String& error) const
{
    const juce::MemoryBlock archive = build(version, form);
    // A successful build holds at least the two 64-bit numbers, 16 bytes, so an empty block can
    // only mean failure.
    if (archive.isEmpty())
    {
        error = "the archive would pass 2 GB";
        return false;
    }
    file.getParentDirectory().createDirectory();
    // The target is not touched until the whole archive has been written beside it.
    const juce::File temporary = file.getSiblingFile(file.getFileName() + ".partial");
    if (!temporary.replaceWithData(archive.getData(), archive.getSize()) || !temporary.moveFileTo(file))
    {
        temporary.deleteFile();
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}

int ResourceArchiveWriter::entryCount() const
{
    int count = 0;
    for (const auto& group : groups)
        count += (int) group.entries.size();
    return count;
}
