#pragma once

#include "ResourceEntrySpec.h"

#include <functional>
#include <vector>

// Registry of the deterministic resource generators. Each generator file
// registers its entries at start-up:
//
//   static const bool registered = ResourceGenerators::registry().add(
//       ResourceEntrySpec::archiveEntry("Oil_Effect_General", "OilBrush.png", 17, 256, 256), makeOilBrush);
//
// A generator returns the entry's file bytes (usually a PNG from
// ResourceEncoding.h) and must not depend on anything but its spec.
class ResourceGenerators
{
public:
    using Function = std::function<juce::MemoryBlock(const ResourceEntrySpec&)>;

    struct Output
    {
        ResourceEntrySpec spec;
        juce::MemoryBlock bytes;
    };

    static ResourceGenerators& registry();

    // False (and nothing registered) when the names are empty or the same
    // destination is registered twice.
    bool add(const ResourceEntrySpec& spec, Function generate);

    // The registered specs sorted by store file, group and name, so that the
    // output does not depend on the order in which files register.
    std::vector<ResourceEntrySpec> specs() const;

    // Runs every generator on up to threadCount threads; results in specs() order.
    std::vector<Output> generateAll(int threadCount) const;

private:
    struct Entry
    {
        ResourceEntrySpec spec;
        Function generate;
    };
    std::vector<Entry> sortedEntries() const;

    std::vector<Entry> entries;
};
