/*
 * Parses an archive's index into groups once, in the constructor, and afterwards reads single
 * entries by the locations and sizes stored there. Each read opens a fresh stream and changes no
 * member, so the parsed index can serve several readers at once. Values from the archive are
 * checked against the stream before they are used, and a failed check ends in an empty group list
 * or a null entry.
 */
#include "core/ResourceArchiveReader.h"

#include "core/PropertyLookup.h"
#include "core/ResourceArchive.h"
#include "core/ResourceScramble.h"
#include "core/StoredText.h"
#include "core/SxPropertySet.h"

#include <cstring>

namespace
{
// Reads a 64-bit little-endian integer at the position and keeps its low 32
// bits as a signed value; false when the bytes are not there.
bool readLow32At(juce::InputStream& stream, juce::int64 position, int& value)
{
    uint8_t bytes[8];
    // All eight bytes must be present although only the first four count. A low half of 2^31 or
    // more comes out negative, which the constructor rejects.
    if (!stream.setPosition(position) || stream.read(bytes, 8) != 8)
        return false;
    value = (int) juce::ByteOrder::littleEndianInt(bytes);
    return true;
}

ResourceGroup parseGroup(const juce::String& key, const juce::String& value)
{
    ResourceGroup group;
    group.name = key;
    if (auto xml = StoredText::parseXml(value))
    {
        SxPropertySet set;
        set.fromXml(*xml);
        const PropertyLookup lookup(set);
        // A damaged count cannot claim more entries than the set has values.
        group.count = juce::jlimit(0, lookup.size(), lookup.getIntValue("Count"));
        // Reserving comes after the count is limited, so a damaged count cannot ask for a huge
        // allocation.
        group.sizes.reserve((size_t) group.count);
        group.locations.reserve((size_t) group.count);
        for (int i = 0; i < group.count; ++i)
        {
            // A missing key adds an empty name or a 0, which keeps the three lists at count
            // elements each for the indexing in readEntry.
            const juce::String index(i);
            group.names.add(lookup.getValue("Name" + index));
            group.locations.push_back(lookup.getIntValue("Location" + index));
            group.sizes.push_back(lookup.getIntValue("Size" + index));
        }
    }
    else if (value.isNotEmpty())
    {
        group.text = value;
    }
    return group;
}
}

ResourceArchiveReader::ResourceArchiveReader(StreamSource openStream) : source(std::move(openStream))
{
    // Declared outside the block below because the memory stream later reads from it without
    // copying. The archive stream itself closes at the end of that block.
    juce::MemoryBlock indexBytes;
    {
        auto stream = source != nullptr ? source() : nullptr;
        if (stream == nullptr)
            return;
        const juce::int64 total = stream->getTotalLength();
        int indexOffset = 0;
        int indexLength = 0;
        if (!readLow32At(*stream, 0, indexOffset) || indexOffset < 0
            || !readLow32At(*stream, indexOffset, indexLength) || indexLength < 0)
            return;
        // The sum is taken in 64 bits so it cannot overflow. With offset 100 and length 50 the
        // stream must hold at least 158 bytes, the 8 being the length field. A negative total
        // means an unknown length, leaving the check to the read.
        if (total >= 0 && (juce::int64) indexOffset + 8 + indexLength > total)
            return;
        if (indexLength > 0 && stream->readIntoMemoryBlock(indexBytes, indexLength) != (size_t) indexLength)
            return;
    }

    SxPropertySet set;
    juce::MemoryInputStream input(indexBytes, false);
    set.readFromStream(input);

    const auto& pairs = set.getAllProperties();
    archiveVersion = set.getIntValue("binaryFileVersion");
    groupList.reserve((size_t) pairs.size());
    // The version key also passes through here and becomes a group of its own.
    for (int i = 0; i < pairs.size(); ++i)
        groupList.push_back(parseGroup(pairs.getAllKeys()[i], pairs.getAllValues()[i]));
}

std::unique_ptr<uint8_t[]> ResourceArchiveReader::readEntry(const juce::String& group, const juce::String& entry,
                                                            int& size) const
{
    for (const auto& candidate : groupList)
    {
        if (candidate.name != group)
            continue;
        for (int j = 0; j < candidate.count; ++j)
        {
            const juce::String& name = candidate.names.getReference(j);
            // A stored "ui/knob.png" is found as "ui/knob.png" or "knob", but not as "knob.png".
            if (entry != name && entry != resourceNameWithoutExtension(name))
                continue;

            const int location = candidate.locations[(size_t) j];
            const int length = candidate.sizes[(size_t) j];
            // The first matching name settles the result: when its bytes cannot be read, later
            // matches are not tried.
            if (location < 0 || length < 0)
                return nullptr;
            // source is not empty here, since without one the constructor returns before adding
            // groups.
            auto stream = source();
            if (stream == nullptr)
                return nullptr;
            const juce::int64 total = stream->getTotalLength();
            // Checked before the allocation below, so a damaged size cannot claim more memory than
            // the stream has bytes.
            if ((total >= 0 && (juce::int64) location + length > total) || !stream->setPosition(location))
                return nullptr;

            std::unique_ptr<uint8_t[]> bytes;
            if (total >= 0)
            {
                bytes.reset(new uint8_t[(size_t) length]);
                if (stream->read(bytes.get(), length) != length)
                    return nullptr;
            }
            else
            {
                // A stream of unknown length: collect what is there before trusting the size.
                juce::MemoryBlock block;
                if (stream->readIntoMemoryBlock(block, length) != (size_t) length)
                    return nullptr;
                bytes.reset(new uint8_t[(size_t) length]);
                std::memcpy(bytes.get(), block.getData(), (size_t) length);
            }
            // Exclusive-or with the same key undoes itself, so the scrambling routine also
            // restores the bytes. Version 0 entries are returned as stored.
            if (archiveVersion > 0 && length > 0)
                scrambleResourceBytes(bytes.get(), (size_t) length);
            size = length;
            return bytes;
        }
    }
    return nullptr;
}
