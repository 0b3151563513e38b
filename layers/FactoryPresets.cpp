/*
 * Keeps the preset file tables by key and writes a style's files to disk. registerTables must have
 * run for a key before install can find anything under it; one mutex guards the map, and lookups
 * hand out copies of the small table record.
 */
#include "layers/FactoryPresets.h"

#include "core/SafeFileWrite.h"
#include "layers/Layer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{
struct Registry
{
    std::mutex lock;
    std::map<std::string, FactoryPresets::Tables> byClass;
};

// Created on the first call, so it exists whenever a registration arrives.
Registry& registry()
{
    static Registry instance;
    return instance;
}
}

void FactoryPresets::registerTables(const char* key, const char* const* fileNames,
                                    const unsigned char* const* fileData, const int* fileSizes, int count)
{
    // An empty table may have null arrays; one with entries needs all three.
    if (key == nullptr || count < 0 || (count > 0 && (fileNames == nullptr || fileData == nullptr || fileSizes == nullptr)))
        return;
    auto& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Only the pointers are stored, not the names or file contents.
    r.byClass[key] = Tables { fileNames, fileData, fileSizes, count };
}

FactoryPresets::Tables FactoryPresets::getTables(const juce::String& key)
{
    auto& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto found = r.byClass.find(key.toStdString());
    return found != r.byClass.end() ? found->second : Tables {};
}

juce::StringArray FactoryPresets::getTableKeys()
{
    juce::StringArray keys;
    auto& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const auto& entry : r.byClass)
        keys.add(juce::String(entry.first));
    return keys;
}

juce::String FactoryPresets::tableKey(const juce::String& className, const juce::String& subFolder)
{
    // Class "A" with folder "B" gives "A/B".
    return subFolder.isEmpty() ? className : className + "/" + subFolder;
}

void FactoryPresets::install(const Layer& layer, const juce::String& subFolder)
{
    // One safe write of the whole folder: a sync per file would cost seconds.
    const Tables tables = getTables(tableKey(layer.getClassName(), subFolder));
    std::vector<FileContent> files;
    for (int i = 0; i < tables.count; ++i)
    {
        const auto target = presetFileTarget(&layer, juce::String::fromUTF8(tables.fileNames[i]), subFolder);
        // An entry without a target, with a negative size, or with null data but a size above zero
        // is skipped; the others are still written, in table order. An empty file may have null
        // data.
        if (target != juce::File() && tables.fileSizes[i] >= 0 && (tables.fileData[i] != nullptr || tables.fileSizes[i] == 0))
            files.push_back({ target, tables.fileData[i], (size_t) tables.fileSizes[i] });
    }
    replaceFilesWithData(files);
}
