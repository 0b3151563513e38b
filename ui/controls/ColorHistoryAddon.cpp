#include "ui/controls/ColorHistoryAddon.h"

#include "core/SxAppServices.h"
#include "core/SxPropertySet.h"

namespace
{
constexpr int kMaxUnbackedEntries = 256;

juce::uint32 packChannels(int red, int green, int blue, int alpha)
{
    return ((juce::uint32) alpha & 0xffu) | (((juce::uint32) red & 0xffu) << 8)
           | (((juce::uint32) green & 0xffu) << 16) | (((juce::uint32) blue & 0xffu) << 24);
}

int redOf(juce::uint32 c) { return (int) ((c >> 8) & 0xffu); }
int greenOf(juce::uint32 c) { return (int) ((c >> 16) & 0xffu); }
int blueOf(juce::uint32 c) { return (int) ((c >> 24) & 0xffu); }
int alphaOf(juce::uint32 c) { return (int) (c & 0xffu); }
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
    return std::make_unique<juce::PropertiesFile>(file, options);
}

void ColorHistoryAddon::loadFromPropertiesFile()
{
    colors.clear();
    const auto file = openPropertiesFile();
    for (int i = 0; i < maxColors; ++i)
    {
        const juce::String index(i);
        colors.push_back(packChannels(file->getIntValue("red" + index, 0), file->getIntValue("green" + index, 0),
                                      file->getIntValue("blue" + index, 0), file->getIntValue("alpha" + index, 0)));
    }
}

void ColorHistoryAddon::saveToPropertiesFile()
{
    const auto file = openPropertiesFile();
    for (size_t i = 0; i < colors.size(); ++i)
    {
        const juce::String index((int) i);
        file->setValue("red" + index, redOf(colors[i]));
        file->setValue("green" + index, greenOf(colors[i]));
        file->setValue("blue" + index, blueOf(colors[i]));
        file->setValue("alpha" + index, alphaOf(colors[i]));
    }
    file->save();
}

void ColorHistoryAddon::writeToPropertySet(SxPropertySet& set) const
{
    set.setInt("totalColors", (int) colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
    {
        const juce::String index((int) i);
        set.setInt("ColorRed" + index, redOf(colors[i]));
        set.setInt("ColorGreen" + index, greenOf(colors[i]));
        set.setInt("ColorBlue" + index, blueOf(colors[i]));
        set.setInt("ColorAlpha" + index, alphaOf(colors[i]));
    }
}

void ColorHistoryAddon::readFromPropertySet(const SxPropertySet& set)
{
    colors.clear();
    int count = set.getIntValue("totalColors", maxColors);
    // A damaged count must not make the list (or the file) huge: beyond the
    // keys the project really holds there would be nothing but zeros.
    const int keyCount = const_cast<SxPropertySet&>(set).getAllProperties().size(); // read only
    count = juce::jmin(count, juce::jmax(kMaxUnbackedEntries, keyCount));
    for (int i = 0; i < count; ++i)
    {
        const juce::String index(i);
        colors.push_back(packChannels(set.getIntValue("ColorRed" + index, 0), set.getIntValue("ColorGreen" + index, 0),
                                      set.getIntValue("ColorBlue" + index, 0), set.getIntValue("ColorAlpha" + index, 0)));
    }
    saveToPropertiesFile();
}
