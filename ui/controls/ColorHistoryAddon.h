#pragma once

#include "core/SxPropertySet.h"
// The stroke point-list block writer is part of the same storage family.
#include "imaging/SxStroke.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class SxPropertySet;

// The application's list of recent colours (packed: alpha in bits 0-7, red
// 8-15, green 16-23, blue 24-31). It lives in "Color History.plist" in the
// application's data folder (keys "red%d", "green%d", "blue%d", "alpha%d") and
// travels in project files ("totalColors", "ColorRed" + i, "ColorGreen" + i,
// "ColorBlue" + i, "ColorAlpha" + i). A base of the main component.
class ColorHistoryAddon
{
public:
    ColorHistoryAddon();

    // Replaces the list with the file's 27 entries (0 where a key is missing).
    void loadFromPropertiesFile();
    // Writes every entry into the file and saves it; keys of later entries stay.
    void saveToPropertiesFile();
    void writeToPropertySet(SxPropertySet& set) const;
    // Replaces the list with the project's entries and stores them in the file.
    void readFromPropertySet(const SxPropertySet& set);

    juce::File getPropertiesFile() const;

    int maxColors;
    juce::String name;
    // A vector of packed colours that also answers the framework array's add
    // and isEmpty.
    struct ColorList : std::vector<juce::uint32>
    {
        using std::vector<juce::uint32>::vector;
        void add(juce::uint32 packed) { push_back(packed); }
        bool isEmpty() const noexcept { return empty(); }
    };
    ColorList colors;

private:
    std::unique_ptr<juce::PropertiesFile> openPropertiesFile() const;
};
