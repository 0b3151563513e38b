#pragma once

#include "core/SxImageRgbaBytes.h"
#include "effects/cubist/ShapeTile.h"
#include "effects/cubist/UserClick.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A buffer shared by the layer and its renders; the holder's reference is
// released with the last copy.
std::shared_ptr<const SxImageRgbaBytes> sharedImage(SxImageRgbaBytes* adopted);

// What a cubist render reads besides the settings: the brush points, the
// paper entry and the custom paper.
struct CubistInputs
{
    std::vector<UserClick> clicks;
    juce::String paperName;
    std::shared_ptr<const SxImageRgbaBytes> customPaper;
};

// The paper textures of the cubist styles by entry name: loaded by a render,
// dropped by the layer's thread whenever the entry may change.
class CubistPaperCache
{
public:
    // Textures of the resource group (the name is kept, not copied).
    explicit CubistPaperCache(const char* group) : group(group) {}

    // The texture of the entry (the group's first when it lacks the entry);
    // none for an empty name.
    std::shared_ptr<const SxImageRgbaBytes> paper(const juce::String& name);
    void drop();

private:
    const char* const group;
    std::mutex lock;
    juce::String name;
    std::shared_ptr<const SxImageRgbaBytes> image;
};

// The tiles of the last layout, handed from a render to the layer's thread
// and to later renders. Clearing starts a new generation: a render that began
// before it keeps nothing.
class CubistLayoutStore
{
public:
    uint64_t generation() const;
    // Keeps tiles as the last layout unless the store was cleared after `since`.
    void keep(const std::vector<ShapeTile>& tiles, uint64_t since);
    std::vector<ShapeTile> last() const;
    void clear();
    // The layout kept since the last call into `into`; false when there is none.
    bool takeNewer(std::vector<ShapeTile>& into);

private:
    mutable std::mutex lock;
    std::vector<ShapeTile> tiles;
    uint64_t clears = 0;
    bool newer = false;
};
