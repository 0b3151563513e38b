/*
 * Keeps the in-memory colour list in step with two stores, a properties file and a project's
 * property set. Each colour is split into four integer channels under keys that end in its index,
 * and is packed again on reading. Both readers clear the list first; reading from a project also
 * writes the file, so the project's colours replace those stored there at the same indexes.
 * Loading and saving each open their own PropertiesFile, so none is held between calls.
 */
#include "ui/controls/ColorHistoryAddon.h"

#include "core/SxAppServices.h"
#include "core/SxPropertySet.h"
#include "ui/PackedColour.h"

namespace
{
constexpr int kMaxUnbackedEntries = 256;
}

ColorHistoryAddon::ColorHistoryAddon() : maxColors(27), name("Color History")
{
}

juce::File ColorHistoryAddon::getPropertiesFile() const
{
    return SxAppServices::get().getApplicationDataFolder().getChildFile(name + ".plist");
}

std::unique_ptr<juce::PropertiesFile> ColorHistoryAddon::openPropertiesFile() const
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = "plist";
    options.folderName = SxAppServices::get().getApplicationFolderName();
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const juce::File file = getPropertiesFile();
    file.getParentDirectory().createDirectory();
    // The explicit file decides the location; the folder options matter only to the constructor
    // that derives a path from them.
    return std::make_unique<juce::PropertiesFile>(file, options);
}

void ColorHistoryAddon::loadFromPropertiesFile()
{
    colors.clear();
    const auto file = openPropertiesFile();
    for (int i = 0; i < maxColors; ++i)
    {
        const juce::String index(i);
        colors.push_back(packedFromChannels(file->getIntValue("red" + index, 0), file->getIntValue("green" + index, 0),
                                      file->getIntValue("blue" + index, 0), file->getIntValue("alpha" + index, 0)));
    }
}

void ColorHistoryAddon::saveToPropertiesFile()
{
    const auto file = openPropertiesFile();
    for (size_t i = 0; i < colors.size(); ++i)
    {
        const juce::String index((int) i);
        file->setValue("red" + index, packedRed(colors[i]));
        file->setValue("green" + index, packedGreen(colors[i]));
        file->setValue("blue" + index, packedBlue(colors[i]));
        file->setValue("alpha" + index, packedAlpha(colors[i]));
    }
    file->save();
}

void ColorHistoryAddon::writeToPropertySet(SxPropertySet& set) const
{
    // Stored beside the entries so that a reader stops at this count and ignores keys with higher
    // indexes that the set may still hold.
    set.setInt("totalColors", (int) colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
    {
        const juce::String index((int) i);
        set.setInt("ColorRed" + index, packedRed(colors[i]));
        set.setInt("ColorGreen" + index, packedGreen(colors[i]));
        set.setInt("ColorBlue" + index, packedBlue(colors[i]));
        set.setInt("ColorAlpha" + index, packedAlpha(colors[i]));
    }
}

void ColorHistoryAddon::readFromPropertySet(const SxPropertySet& set)
{
    colors.clear();
    // A set without the count is read as maxColors entries.
    int count = set.getIntValue("totalColors", maxColors);
    // A damaged count must not make the list (or the file) huge: beyond the
    // keys the project really holds there would be nothing but zeros.
    const int keyCount = const_cast<SxPropertySet&>(set).getAllProperties().size(); // read only
    // With 40 keys in the set, a stored count of 5000 becomes 256; with 1200 keys it becomes 1200.
    // A negative count passes through and leaves the list empty, as the loop never runs.
    count = juce::jmin(count, juce::jmax(kMaxUnbackedEntries, keyCount));
    for (int i = 0; i < count; ++i)
    {
        const juce::String index(i);
        colors.push_back(packedFromChannels(set.getIntValue("ColorRed" + index, 0), set.getIntValue("ColorGreen" + index, 0),
                                      set.getIntValue("ColorBlue" + index, 0), set.getIntValue("ColorAlpha" + index, 0)));
    }
    saveToPropertiesFile();
}
