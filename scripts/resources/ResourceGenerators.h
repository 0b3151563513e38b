#pragma once

#include "ResourceEntryDescription.h"

#include <functional>
#include <vector>

// Registry of the deterministic resource generators. Each generator file
// registers its entries at start-up:
//
//   static const bool registered = ResourceGenerators::registry().add(
//       ResourceEntryDescription::archiveEntry("Oil_Effect_General", "OilBrush.png", 17, 256, 256), makeOilBrush);
//
// A generator returns the entry's file bytes (usually a PNG from
// ResourceEncoding.h) and must not depend on anything but its desc.
class ResourceGenerators
{
public:
    using Function = std::function<juce::MemoryBlock(const ResourceEntryDescription&)>;

    struct Output
    {
        ResourceEntryDescription desc;
        juce::MemoryBlock bytes;
    };

    static ResourceGenerators& registry();

    // False (and nothing registered) when the names are empty or the same
    // destination is registered twice.
    bool add(const ResourceEntryDescription& desc, Function generate);

    // The registered descs sorted by store file, group and name, so that the
    // output does not depend on the order in which files register.
    std::vector<ResourceEntryDescription> descs() const;

    // Runs every generator on up to threadCount threads; results in descs() order.
    std::vector<Output> generateAll(int threadCount) const;

private:
    struct Entry
    {
        ResourceEntryDescription desc;
        Function generate;
    };
    std::vector<Entry> sortedEntries() const;

    std::vector<Entry> entries;
};
