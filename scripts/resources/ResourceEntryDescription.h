#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// What one generator makes: an archive entry (group, entry name) or, when
// storeFile is set, a texture store row (database file, table = group, key =
// name). The seed and the pixel size are the generator's whole input, so the
// same desc always gives the same bytes.
struct ResourceEntryDescription
{
    juce::String group;
    juce::String name;
    uint32_t seed = 0;
    int width = 0;
    int height = 0;
    juce::String storeFile;

    static ResourceEntryDescription archiveEntry(const juce::String& group, const juce::String& name, uint32_t seed,
                                          int width, int height)
    {
        return { group, name, seed, width, height, {} };
    }

    static ResourceEntryDescription storeRow(const juce::String& storeFile, const juce::String& table,
                                      const juce::String& key, uint32_t seed, int width, int height)
    {
        return { table, key, seed, width, height, storeFile };
    }
};
