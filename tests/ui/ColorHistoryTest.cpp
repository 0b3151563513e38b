/*
 * Checks how the colour history moves between three places: the in-memory list of packed colours,
 * its properties file, and a project's property set. Each test creates AppDataTestServices first,
 * then seeds the file or the project, runs one transfer and inspects the list. Reading a project
 * also writes its entries into the file, so several tests load a second history object to see what
 * the next start would find. Unpacked test values go through the same byte layout as the stored
 * colours.
 */
#include "core/SxPropertySet.h"
#include "ui/controls/ColorHistoryAddon.h"

#include "AppDataTestServices.h"

#include <gtest/gtest.h>

namespace
{
// Alpha sits in the lowest byte, then red, green and blue in the highest, so packed(4, 8, 12, 255)
// is 0x0C0804FF. Nothing is masked here: arguments must lie in 0 to 255 or they spill into the
// neighbouring channel.
juce::uint32 packed(int r, int g, int b, int a)
{
    return (juce::uint32) a | ((juce::uint32) r << 8) | ((juce::uint32) g << 16) | ((juce::uint32) b << 24);
}

void putColour(SxPropertySet& set, int i, int r, int g, int b, int a)
{
    set.setInt("ColorRed" + juce::String(i), r);
    set.setInt("ColorGreen" + juce::String(i), g);
    set.setInt("ColorBlue" + juce::String(i), b);
    set.setInt("ColorAlpha" + juce::String(i), a);
}

// The history file with entries i = value for every channel.
void writeHistoryFile(const juce::File& file, int count)
{
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile props(file, options);
    // The offset of 100 makes each entry recognisable and non-zero: entry 0 holds 100 in all
    // channels and entry 26 holds 126, so an untouched entry can't be confused with a missing one,
    // which loads as 0.
    for (int i = 0; i < count; ++i)
        for (const char* channel : { "red", "green", "blue", "alpha" })
            props.setValue(channel + juce::String(i), i + 100);
    props.save();
}
}

TEST(ColorHistoryAddon, FirstStartGivesTwentySevenTransparentBlacks)
{
    AppDataTestServices services("history-first");
    ColorHistoryAddon history;
    EXPECT_EQ(history.maxColors, 27);
    EXPECT_EQ(history.name, "Color History");
    EXPECT_TRUE(history.colors.empty());
    EXPECT_EQ(history.getPropertiesFile(),
              juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                  .getChildFile(services.folderName)
                  .getChildFile("Color History.plist"));
    history.loadFromPropertiesFile();
    ASSERT_EQ(history.colors.size(), 27u);
    for (auto c : history.colors)
        EXPECT_EQ(c, 0u);

    // Saving a project right after start-up writes 27 entries.
    SxPropertySet project;
    history.writeToPropertySet(project);
    EXPECT_EQ(project.getIntValue("totalColors", -1), 27);
    // One key for totalColors plus four channels for each of 27 colours, 4 * 27 = 108.
    EXPECT_EQ(project.getAllProperties().size(), 1 + 108);
    EXPECT_TRUE(project.containsKey("ColorAlpha26"));
}

TEST(ColorHistoryAddon, ProjectWithFewerColoursReplacesOnlyItsEntries)
{
    AppDataTestServices services("history-fewer");
    ColorHistoryAddon history;
    // Seeded before the project is read, so that entries 5 to 26 have known values which the read
    // must leave alone.
    writeHistoryFile(history.getPropertiesFile(), 27);

    SxPropertySet project;
    project.setInt("totalColors", 5);
    for (int i = 0; i < 5; ++i)
        putColour(project, i, i, 2 * i, 3 * i, 255);
    putColour(project, 12, 9, 9, 9, 9); // beyond the count: not read
    history.readFromPropertySet(project);
    ASSERT_EQ(history.colors.size(), 5u);
    EXPECT_EQ(history.colors[4], packed(4, 8, 12, 255));

    // Written back into a project, the list keeps its length and key names.
    SxPropertySet saved;
    history.writeToPropertySet(saved);
    EXPECT_EQ(saved.getIntValue("totalColors"), 5);
    EXPECT_EQ(saved.getIntValue("ColorBlue4"), 12);
    EXPECT_FALSE(saved.containsKey("ColorRed5"));

    // The file now holds entries 0-4 from the project and 5-26 as they were.
    ColorHistoryAddon nextStart;
    // A fresh object has no colours in memory, so what it loads proves that readFromPropertySet
    // saved the file itself.
    nextStart.loadFromPropertiesFile();
    ASSERT_EQ(nextStart.colors.size(), 27u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(nextStart.colors[(size_t) i], packed(i, 2 * i, 3 * i, 255)) << i;
    for (int i = 5; i < 27; ++i)
        EXPECT_EQ(nextStart.colors[(size_t) i], packed(i + 100, i + 100, i + 100, i + 100)) << i;
}

TEST(ColorHistoryAddon, ProjectCountsAndChannelValues)
{
    AppDataTestServices services("history-counts");
    struct Case
    {
        const char* what;
        const char* total; // null: no "totalColors" key
        size_t entries;
    };
    // A missing count means 27 entries, and zero or negative gives an empty list. 30 is accepted
    // although it exceeds maxColors, while 2000000000 is cut to 256, which keeps a bad count from
    // allocating a giant list.
    const Case cases[] = { { "no count", nullptr, 27 }, { "zero", "0", 0 },        { "negative", "-3", 0 },
                           { "two", "2", 2 },           { "thirty", "30", 30 },     { "huge", "2000000000", 256 } };
    for (const auto& c : cases)
    {
        ColorHistoryAddon history;
        writeHistoryFile(history.getPropertiesFile(), 27);
        SxPropertySet project;
        if (c.total != nullptr)
            project.setValue("totalColors", c.total);
        putColour(project, 0, 256, 257, 511, 300); // low 8 bits: 0, 1, 255, 44
        // Channels without a key read as 0, so entry 1 becomes packed(0, 7, 0, 0).
        project.setInt("ColorGreen1", 7);          // other keys of entry 1 missing
        history.readFromPropertySet(project);
        ASSERT_EQ(history.colors.size(), c.entries) << c.what;
        if (c.entries >= 2)
        {
            EXPECT_EQ(history.colors[0], packed(0, 1, 255, 44)) << c.what;
            EXPECT_EQ(history.colors[1], packed(0, 7, 0, 0)) << c.what;
        }
        ColorHistoryAddon reloaded;
        reloaded.loadFromPropertiesFile();
        // With no entries the file is saved with no key changed.
        EXPECT_EQ(reloaded.colors[0], c.entries == 0 ? packed(100, 100, 100, 100) : packed(0, 1, 255, 44)) << c.what;
        // With a count of 27 or more, entry 26 is read from a project that has no keys for it and
        // overwrites the file with 0. With a count of 2 it is never reached and keeps 126.
        EXPECT_EQ(reloaded.colors[26], c.entries >= 27 ? 0u : packed(126, 126, 126, 126)) << c.what;
    }
}

TEST(ColorHistoryAddon, StoredChannelsKeepTheirLowBits)
{
    AppDataTestServices services("history-bits");
    ColorHistoryAddon history;
    const auto file = history.getPropertiesFile();
    file.getParentDirectory().createDirectory();
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile props(file, options);
        props.setValue("red3", 256);
        props.setValue("green3", 300);
        props.setValue("blue3", 255);
        // Stored values are cut to eight bits as project values are: 256 gives 0, 300 gives 300 -
        // 256 = 44, and -1 has all low bits set and gives 255.
        props.setValue("alpha3", -1);
        props.save();
    }
    history.loadFromPropertiesFile();
    EXPECT_EQ(history.colors[3], packed(0, 44, 255, 255));
    EXPECT_EQ(history.colors[2], 0u);
}
