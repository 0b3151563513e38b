/*
 * Finds the packed resource archive, keeps its parsed index as one process-wide table and serves
 * entries as bytes, names, images or text. Lookups take the table from readyIndex, which builds it
 * on first need, and the image and text loaders all go through readResourceBytes. The table is
 * never edited in place: a new reader is built completely and then swapped in, so threads holding
 * the old one carry on undisturbed.
 */
#include "core/ResourceArchive.h"

#include "core/ImageBridges.h"
#include "core/ResourceArchiveReader.h"
#include "core/SxAppServices.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#ifndef VARN_INSTALL_SHARE_DIR
#define VARN_INSTALL_SHARE_DIR "/usr/local/share/varn-pack"
#endif

namespace
{
// Held while a table is built or replaced. Plain reads skip it and take an atomic snapshot of
// currentIndex instead.
std::mutex indexLock;
std::shared_ptr<const ResourceArchiveReader> currentIndex;

std::shared_ptr<const ResourceArchiveReader> indexSnapshot()
{
    return std::atomic_load(&currentIndex);
}

// Replaces the table (indexLock held). A table that held groups is kept for
// the rest of the process, so references into it stay valid after a reload.
void publishIndex(std::shared_ptr<const ResourceArchiveReader> index)
{
    static std::vector<std::shared_ptr<const ResourceArchiveReader>> retired;
    // Only tables with groups need keeping, because currentGroups never hands out a reference into
    // an empty one.
    if (auto old = indexSnapshot(); old != nullptr && !old->groups().empty())
        retired.push_back(std::move(old));
    std::atomic_store(&currentIndex, std::move(index));
}

const std::vector<ResourceGroup>& currentGroups()
{
    // Stands in for a missing or empty table, so the returned reference stays valid even if that
    // table is later replaced and freed.
    static const std::vector<ResourceGroup> none;
    const auto index = indexSnapshot();
    return index != nullptr && !index->groups().empty() ? index->groups() : none;
}

std::shared_ptr<const ResourceArchiveReader> buildIndex()
{
    return std::make_shared<const ResourceArchiveReader>([] { return std::unique_ptr<juce::InputStream>(openResourceArchive()); });
}

// The loaded table; loads it first when it is empty. Two threads arriving at
// once load it only once.
std::shared_ptr<const ResourceArchiveReader> readyIndex()
{
    auto index = indexSnapshot();
    if (index != nullptr && !index->groups().empty())
        return index;
    const std::lock_guard<std::mutex> guard(indexLock);
    // Looks again under the lock, since another thread may have finished loading while this one
    // waited.
    index = indexSnapshot();
    // A table without groups counts as not loaded, so while the archive yields none, each lookup
    // tries to read it again. This lets an archive that appears later be picked up.
    if (index == nullptr || index->groups().empty())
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
    // The override is returned without checking that the file exists, and a relative path is
    // resolved against the working directory. An empty variable counts as unset.
    if (const char* overridden = std::getenv("VARN_RESOURCE_ARCHIVE"); overridden != nullptr && *overridden != 0)
        return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(overridden));

    const juce::File executableFolder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    // For a program in /opt/app/bin the second candidate lies in /opt/app/share/varn-pack, because
    // getSiblingFile replaces the last folder of the path.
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
    // The lock spans the whole build, so a first lookup arriving meanwhile waits for this table
    // instead of building its own. Threads that already have a filled table keep reading it.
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
    // With no table published, the version also reads as 0 until the next load.
    publishIndex(nullptr);
}

ResourceArchiveVersion::operator int() const
{
    if (auto index = indexSnapshot())
        return index->version();
    return 0;
}

juce::String resourceNameWithoutExtension(const juce::String& name)
{
    // Without a slash lastIndexOfChar gives -1, so the name starts at 0.
    const int lastSlash = name.lastIndexOfChar('/') + 1;
    const int lastDot = name.lastIndexOfChar('.');
    // The dot must lie beyond the first character of the last part: "v1.2/readme" gives "readme"
    // and "icons/.hidden" gives ".hidden", while "a/b.tar.gz" loses only its last extension and
    // gives "b.tar".
    return lastDot > lastSlash ? name.substring(lastSlash, lastDot) : name.substring(lastSlash);
}

void readResourceBytes(const juce::String& group, const juce::String& entry, uint8_t*& buffer, int& size)
{
    // readEntry sets size only on success, so buffer and size change together or not at all.
    if (auto bytes = readyIndex()->readEntry(group, entry, size))
        buffer = bytes.release();
}

int resourceEntryCount(const juce::String& group)
{
    const auto index = readyIndex();
    for (const auto& candidate : index->groups())
        if (candidate.name == group)
            return candidate.count;
    return 0;
}

juce::StringArray resourceEntryNames(const juce::String& group, bool keepExtension)
{
    juce::StringArray names;
    const auto index = readyIndex();
    for (const auto& candidate : index->groups())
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
    // Takes ownership before decoding, so the array is freed with delete[] however the decoding
    // ends.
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
    // Byte 0 of each pixel is alpha and is left out. The sum is an int of at most 765, so it
    // cannot overflow, and the division rounds down: 255, 128 and 0 give 127.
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
    // replaceAll copies the bytes and resizes block to fit, so the temporary array is still
    // released here.
    block.replaceAll(owned.get(), (size_t) size);
}
