#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Layer;
class SxPropertySet;

// One factory preset of a style: its name (the file names are the name plus
// ".jpg" and ".pre"), the exact bytes of its ".pre" file, and the photograph
// (a file of the test photographs) its thumbnail is rendered from.
struct FactoryPresetSource
{
    juce::String name;
    juce::MemoryBlock preset;
    juce::String photo = "coffee.png";
};

// The factory presets of every style, registered from the recipe files under
// recipes/ with VARN_FACTORY_PRESETS. The factory-preset build renders each
// preset's thumbnail with the style itself and links the files into the
// application (FactoryPresets in layers/).
class FactoryPresetRecipe
{
public:
    using Maker = std::vector<FactoryPresetSource> (*)();

    struct Entry
    {
        juce::String className;
        // Empty for the style's own preset folder, else the folder under EffectPresets.
        juce::String subFolder;
        Maker maker = nullptr;
    };

    static bool add(const char* className, const char* subFolder, Maker maker);
    static const std::vector<Entry>& all();

    // The XML property-list form of a set ("plist" > "dict" > key/string).
    static juce::MemoryBlock xmlForm(const SxPropertySet& set);
    // What the style's own saving writes for a preset, in the XML form.
    static juce::MemoryBlock savedForm(Layer& style);
    // Legacy text: one value per line.
    static juce::MemoryBlock textForm(const juce::StringArray& lines);
    // "VER2" followed by the set's plain binary form.
    static juce::MemoryBlock ver2Form(const SxPropertySet& set);

    // "<prefix>01", "<prefix>02", ... (two digits) for numbered preset names.
    static juce::String numbered(const juce::String& prefix, int number);
};

#define VARN_FACTORY_PRESETS_JOIN2(a, b) a##b
#define VARN_FACTORY_PRESETS_JOIN(a, b) VARN_FACTORY_PRESETS_JOIN2(a, b)
// Registers maker as the factory presets of ClassName (in the folder subFolder
// under EffectPresets when it is not empty).
#define VARN_FACTORY_PRESETS(ClassName, subFolder, maker)                                                  \
    static const bool VARN_FACTORY_PRESETS_JOIN(varnFactoryPresets_##ClassName##_, __LINE__) [[maybe_unused]] = \
        FactoryPresetRecipe::add(#ClassName, subFolder, maker)
