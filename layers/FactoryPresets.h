#pragma once

#include <juce_core/juce_core.h>

class Layer;

// The factory presets carried by the application: for every style class three
// parallel tables (file names, data, sizes) of ".jpg" thumbnails and ".pre"
// presets, each thumbnail before its preset. The tables are generated at build
// time (the factory-preset build renders the thumbnails with the styles
// themselves) and registered once at start-up by registerFactoryPresetTables().
class FactoryPresets
{
public:
    struct Tables
    {
        const char* const* fileNames = nullptr;
        const unsigned char* const* fileData = nullptr;
        const int* fileSizes = nullptr;
        int count = 0;
    };

    // Registers tables under a key (see tableKey); a later registration of the
    // same key replaces the earlier one. The tables must outlive the program.
    static void registerTables(const char* key, const char* const* fileNames,
                               const unsigned char* const* fileData, const int* fileSizes, int count);

    // The tables registered under the key; count 0 when none are.
    static Tables getTables(const juce::String& key);

    // Every registered key, sorted.
    static juce::StringArray getTableKeys();

    // The key of a style's presets: its class name, followed by "/" and the
    // folder when they go into another folder under EffectPresets.
    static juce::String tableKey(const juce::String& className, const juce::String& subFolder = {});

    // Writes the files registered under tableKey(class, subFolder) into the
    // layer's preset folder (or the named folder under EffectPresets), as
    // installPresetFile would, in one safe write of them all.
    static void install(const Layer& layer, const juce::String& subFolder = {});
};

// Defined by the generated factory-preset library: registers every style's tables.
void registerFactoryPresetTables();
