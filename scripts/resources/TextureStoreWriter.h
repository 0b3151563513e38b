#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Builds texture store databases read by core/TextureStore.h: one table per
// image list, rows inserted in the order added, values scrambled with the
// resource key byte.
class TextureStoreWriter
{
public:
    // False for an unusable file or table name, an empty key, or a key the
    // table holds already.
    bool addRow(const juce::String& fileName, const juce::String& table, const juce::String& key,
                const juce::MemoryBlock& bytes);

    // root/<database file>/<table>/<files>: each file becomes a row keyed by its
    // path relative to the table folder ("/" between folders), in sorted order.
    bool addFolderTree(const juce::File& root, juce::String& error);

    // Writes every database into the folder, each rebuilt from scratch in a
    // temporary file that is then renamed over the old one.
    bool writeInto(const juce::File& folder, juce::String& error) const;

    juce::StringArray databaseFileNames() const;

private:
    struct Row
    {
        juce::String fileName;
        juce::String table;
        juce::String key;
        juce::MemoryBlock bytes;
    };
    std::vector<Row> rows;
};
