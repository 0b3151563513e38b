#include "core/ResourceArchive.h"

#include "core/ImageBridges.h"
#include "core/PropertyLookup.h"
#include "core/ResourceScramble.h"
#include "core/StoredText.h"
#include "core/SxAppServices.h"
#include "core/SxPropertySet.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#ifndef VARN_INSTALL_SHARE_DIR
#define VARN_INSTALL_SHARE_DIR "/usr/local/share/varn-pack"
#endif

namespace
{
struct ResourceIndex
{
    int version = 0;
    std::vector<ResourceGroup> groups;
};

std::mutex indexLock;
std::shared_ptr<const ResourceIndex> currentIndex;

std::shared_ptr<const ResourceIndex> indexSnapshot()
{
    return std::atomic_load(&currentIndex);
}

// Replaces the table (indexLock held). A table that held groups is kept for
// the rest of the process, so references into it stay valid after a reload.
void publishIndex(std::shared_ptr<const ResourceIndex> index)
{
    static std::vector<std::shared_ptr<const ResourceIndex>> retired;
    if (auto old = indexSnapshot(); old != nullptr && !old->groups.empty())
        retired.push_back(std::move(old));
    std::atomic_store(&currentIndex, std::move(index));
}

const std::vector<ResourceGroup>& currentGroups()
{
    static const std::vector<ResourceGroup> none;
    const auto index = indexSnapshot();
    return index != nullptr && !index->groups.empty() ? index->groups : none;
}

// Reads a 64-bit little-endian integer at the position and keeps its low 32
// bits as a signed value; false when the bytes are not there.
bool readLow32At(juce::InputStream& stream, juce::int64 position, int& value)
{
    uint8_t bytes[8];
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
        group.sizes.reserve((size_t) group.count);
        group.locations.reserve((size_t) group.count);
        for (int i = 0; i < group.count; ++i)
        {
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

std::shared_ptr<const ResourceIndex> buildIndex()
{
    auto index = std::make_shared<ResourceIndex>();
    juce::MemoryBlock indexBytes;
    {
        auto stream = openResourceArchive();
        const juce::int64 total = stream->getTotalLength();
        int indexOffset = 0;
        int indexLength = 0;
        if (!readLow32At(*stream, 0, indexOffset) || indexOffset < 0
            || !readLow32At(*stream, indexOffset, indexLength) || indexLength < 0)
            return index;
        if (total >= 0 && (juce::int64) indexOffset + 8 + indexLength > total)
            return index;
        if (indexLength > 0 && stream->readIntoMemoryBlock(indexBytes, indexLength) != (size_t) indexLength)
            return index;
    }

    SxPropertySet set;
    juce::MemoryInputStream input(indexBytes, false);
    set.readFromStream(input);

    const auto& pairs = set.getAllProperties();
    index->version = set.getIntValue("binaryFileVersion");
    for (int i = 0; i < pairs.size(); ++i)
        index->groups.push_back(parseGroup(pairs.getAllKeys()[i], pairs.getAllValues()[i]));
    return index;
}

// The loaded table; loads it first when it is empty. Two threads arriving at
// once load it only once.
std::shared_ptr<const ResourceIndex> readyIndex()
{
    auto index = indexSnapshot();
    if (index != nullptr && !index->groups.empty())
        return index;
    const std::lock_guard<std::mutex> guard(indexLock);
    index = indexSnapshot();
    if (index == nullptr || index->groups.empty())
    {
        index = buildIndex();
        publishIndex(index);
    }
    return index;
}
}

juce::File findResourceArchiveFile()
{
    const juce::String fileName = SxAppServices::get().getUpdateProductName() + ".bin";
    if (const char* overridden = std::getenv("VARN_RESOURCE_ARCHIVE"); overridden != nullptr && *overridden != 0)
        return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(overridden));

    const juce::File executableFolder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    const juce::File candidates[] = {
        executableFolder.getChildFile(fileName),
        executableFolder.getSiblingFile("share").getChildFile("varn-pack").getChildFile(fileName),
        juce::File(VARN_INSTALL_SHARE_DIR).getChildFile(fileName),
    };
    for (const auto& candidate : candidates)
        if (candidate.existsAsFile())
            return candidate;
    return candidates[0];
}

SxOwned<juce::InputStream> openResourceArchive()
{
    if (auto stream = SxAppServices::get().createResourceArchiveStream())
        return stream;
    return std::make_unique<juce::FileInputStream>(findResourceArchiveFile());
}

void loadResourceIndex()
{
    const std::lock_guard<std::mutex> guard(indexLock);
    publishIndex(buildIndex());
}

size_t ResourceGroupTable::size() const { return currentGroups().size(); }
bool ResourceGroupTable::empty() const { return currentGroups().empty(); }
const ResourceGroup& ResourceGroupTable::operator[](size_t index) const { return currentGroups()[index]; }
std::vector<ResourceGroup>::const_iterator ResourceGroupTable::begin() const { return currentGroups().begin(); }
std::vector<ResourceGroup>::const_iterator ResourceGroupTable::end() const { return currentGroups().end(); }

void ResourceGroupTable::clear() const
{
    const std::lock_guard<std::mutex> guard(indexLock);
    publishIndex(nullptr);
}

ResourceArchiveVersion::operator int() const
{
    if (auto index = indexSnapshot())
        return index->version;
    return 0;
}

juce::String resourceNameWithoutExtension(const juce::String& name)
{
    const int lastSlash = name.lastIndexOfChar('/') + 1;
    const int lastDot = name.lastIndexOfChar('.');
    return lastDot > lastSlash ? name.substring(lastSlash, lastDot) : name.substring(lastSlash);
}

void readResourceBytes(const juce::String& group, const juce::String& entry, uint8_t*& buffer, int& size)
{
    const auto index = readyIndex();
    for (const auto& candidate : index->groups)
    {
        if (candidate.name != group)
            continue;
        for (int j = 0; j < candidate.count; ++j)
        {
            const juce::String& name = candidate.names.getReference(j);
            if (entry != name && entry != resourceNameWithoutExtension(name))
                continue;

            const int location = candidate.locations[(size_t) j];
            const int length = candidate.sizes[(size_t) j];
            if (location < 0 || length < 0)
                return;
            auto stream = openResourceArchive();
            const juce::int64 total = stream->getTotalLength();
            if ((total >= 0 && (juce::int64) location + length > total) || !stream->setPosition(location))
                return;

            std::unique_ptr<uint8_t[]> bytes;
            if (total >= 0)
            {
                bytes.reset(new uint8_t[(size_t) length]);
                if (stream->read(bytes.get(), length) != length)
                    return;
            }
            else
            {
                // A stream of unknown length: collect what is there before trusting the size.
                juce::MemoryBlock block;
                if (stream->readIntoMemoryBlock(block, length) != (size_t) length)
                    return;
                bytes.reset(new uint8_t[(size_t) length]);
                std::memcpy(bytes.get(), block.getData(), (size_t) length);
            }
            if (index->version > 0 && length > 0)
                scrambleResourceBytes(bytes.get(), (size_t) length);
            buffer = bytes.release();
            size = length;
            return;
        }
    }
}

int resourceEntryCount(const juce::String& group)
{
    const auto index = readyIndex();
    for (const auto& candidate : index->groups)
        if (candidate.name == group)
            return candidate.count;
    return 0;
}

juce::StringArray resourceEntryNames(const juce::String& group, bool keepExtension)
{
    juce::StringArray names;
    const auto index = readyIndex();
    for (const auto& candidate : index->groups)
    {
        if (candidate.name != group)
            continue;
        for (const auto& name : candidate.names)
            names.add(keepExtension ? name : resourceNameWithoutExtension(name));
    }
    return names;
}

juce::Image loadResourceImage(const juce::String& group, const juce::String& entry)
{
    uint8_t* bytes = nullptr;
    int size = 0;
    readResourceBytes(group, entry, bytes, size);
    if (bytes == nullptr)
        return {};
    const std::unique_ptr<uint8_t[]> owned(bytes);
    return decodeToJuceImage(owned.get(), (size_t) size);
}

SxImageRgbaBytes* loadResourceRgbaImage(const juce::String& group, const juce::String& entry)
{
    const juce::Image image = loadResourceImage(group, entry);
    if (!image.isValid())
        return nullptr;
    return new SxImageRgbaBytes(image);
}

SxImageAlphaByte* loadResourceAlphaImage(const juce::String& group, const juce::String& entry)
{
    const juce::Image image = loadResourceImage(group, entry);
    if (!image.isValid())
        return nullptr;
    SxRef<SxImageRgbaBytes> rgba(new SxImageRgbaBytes(image));
    auto* mask = new SxImageAlphaByte(rgba->width, rgba->height);
    const size_t pixels = mask->byteCount();
    const uint8_t* in = rgba->data;
    for (size_t i = 0; i < pixels; ++i)
        mask->data[i] = (uint8_t) ((in[4 * i + 1] + in[4 * i + 2] + in[4 * i + 3]) / 3);
    return mask;
}

void loadResourceText(const juce::String& group, const juce::String& entry, juce::MemoryBlock& block)
{
    uint8_t* bytes = nullptr;
    int size = 0;
    readResourceBytes(group, entry, bytes, size);
    if (bytes == nullptr)
        return;
    const std::unique_ptr<uint8_t[]> owned(bytes);
    block.replaceAll(owned.get(), (size_t) size);
}
