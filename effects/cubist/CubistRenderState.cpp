/*
 * Holds paper images and tile layouts that renders and the layer's thread share, each store behind
 * its own mutex. A caller reads generation() before laying out and hands it to keep(), so a
 * clear() in between discards the outdated tiles. takeNewer() then delivers a kept layout once,
 * while last() can be read repeatedly.
 */
#include "effects/cubist/CubistRenderState.h"

#include "core/ResourceArchive.h"

std::shared_ptr<const SxImageRgbaBytes> sharedImage(SxImageRgbaBytes* adopted)
{
    if (adopted == nullptr)
        return {};
    // The shared holder owns the image's reference; the pointer aliases it.
    const auto holder = std::make_shared<const SxRef<SxImageRgbaBytes>>(adopted);
    return std::shared_ptr<const SxImageRgbaBytes>(holder, holder->get());
}

std::shared_ptr<const SxImageRgbaBytes> CubistPaperCache::paper(const juce::String& wanted)
{
    if (wanted.isEmpty())
        return {};
    {
        const std::lock_guard<std::mutex> held(lock);
        if (image != nullptr && name == wanted)
            return image;
    }
    auto loaded = sharedImage(loadResourceRgbaImage(group, wanted));
    if (loaded == nullptr)
    {
        const juce::StringArray names = resourceEntryNames(group, false);
        if (!names.isEmpty())
            loaded = sharedImage(loadResourceRgbaImage(group, names[0]));
    }
    const std::lock_guard<std::mutex> held(lock);
    // Stored under the wanted name even when the fallback was loaded, so the next request for it
    // is a cache hit. If both loads failed, image is null and the next call tries again.
    name = wanted;
    image = loaded;
    return loaded;
}

void CubistPaperCache::drop()
{
    // Declared before the guard and so destroyed after it: a last reference frees the image with
    // the mutex already unlocked.
    std::shared_ptr<const SxImageRgbaBytes> dropped;
    const std::lock_guard<std::mutex> held(lock);
    dropped.swap(image);
    name = {};
}

uint64_t CubistLayoutStore::generation() const
{
    const std::lock_guard<std::mutex> held(lock);
    return clears;
}

void CubistLayoutStore::keep(const std::vector<ShapeTile>& laidOut, uint64_t since)
{
    const std::lock_guard<std::mutex> held(lock);
    if (since != clears)
        return;
    tiles = laidOut;
    newer = true;
}

std::vector<ShapeTile> CubistLayoutStore::last() const
{
    const std::lock_guard<std::mutex> held(lock);
    return tiles;
}

void CubistLayoutStore::clear()
{
    const std::lock_guard<std::mutex> held(lock);
    tiles.clear();
    newer = false;
    ++clears;
}

bool CubistLayoutStore::takeNewer(std::vector<ShapeTile>& into)
{
    const std::lock_guard<std::mutex> held(lock);
    if (!newer)
        return false;
    into = tiles;
    newer = false;
    return true;
}
