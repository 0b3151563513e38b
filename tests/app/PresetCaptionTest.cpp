// Preset captions under the thumbnails: every factory preset name wraps at
// spaces only, and whatever does not fit ends in an ellipsis.

#include "layers/FactoryPresets.h"
#include "ui/SxCaptionLabel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Removing the empty tokens makes runs of spaces and spaces at either end count for nothing, so
// only the words and their order are compared.
juce::StringArray words(const juce::String& text)
{
    juce::StringArray result;
    // No quote characters are passed, so a quotation mark in a name never holds two words
    // together.
    result.addTokens(text, " ", {});
    result.removeEmptyStrings();
    return result;
}

juce::StringArray factoryPresetNames()
{
    registerFactoryPresetTables();
    juce::StringArray names;
    for (const auto& key : FactoryPresets::getTableKeys())
    {
        const auto tables = FactoryPresets::getTables(key);
        for (int i = 0; i < tables.count; ++i)
        {
            // Only names ending in ".pre" count, and the four characters of that ending come off.
            // A name found in several tables is tested once.
            const auto file = juce::String::fromUTF8(tables.fileNames[i]);
            if (file.endsWith(".pre"))
                names.addIfNotAlreadyThere(file.dropLastCharacters(4));
        }
    }
    return names;
}

// A caption as the thumbnail list makes it.
std::unique_ptr<SxCaptionLabel> caption(const juce::String& name)
{
    // The tests expect the lines to fit in 75 of these 85 pixels of width.
    auto label = std::make_unique<SxCaptionLabel>("presetLabel", name);
    label->setFont(juce::Font(13.0f));
    label->setSize(85, 39);
    return label;
}

// Fails when a line is too wide, when a line splits a word without an
// ellipsis, or when words go missing without one.
void expectWholeWordLines(const juce::String& name, const juce::StringArray& lines, const juce::Font& font, float width)
{
    SCOPED_TRACE(name + " -> " + lines.joinIntoString(" | "));
    const auto expected = words(name);
    // An ASSERT in this helper only returns from the helper. The calling test carries on.
    ASSERT_FALSE(lines.isEmpty());
    // Counts words across all lines: "Golden" and "Memories 04" take it from 0 to 1 and then to 3,
    // the number of words in the name.
    int next = 0;
    for (const auto& line : lines)
    {
        EXPECT_LE(font.getStringWidthFloat(line), width) << line;
        const bool curtailed = line.endsWith(SxCaptionLabel::ellipsis);
        const auto tokens = words(curtailed ? line.dropLastCharacters(SxCaptionLabel::ellipsis.length()) : line);
        for (int t = 0; t < tokens.size(); ++t, ++next)
        {
            ASSERT_LT(next, expected.size()) << line;
            // Only the last word of a shortened line may be a mere start of the expected one. The
            // count still moves on, so the next line has to begin with the following word.
            if (curtailed && t == tokens.size() - 1)
                EXPECT_TRUE(expected[next].startsWith(tokens[t])) << line;
            else
                EXPECT_EQ(tokens[t], expected[next]) << line;
        }
    }
    if (! lines[lines.size() - 1].endsWith(SxCaptionLabel::ellipsis))
        EXPECT_EQ(next, expected.size()) << "every word is shown";
}
}

TEST(PresetCaption, EveryFactoryPresetNameWrapsAtSpaces)
{
    const auto names = factoryPresetNames();
    // Without this lower bound an empty list would let the loop pass with nothing checked.
    ASSERT_GT(names.size(), 1000);
    for (const auto& name : names)
    {
        const auto label = caption(name);
        const auto lines = label->getLines();
        EXPECT_LE(lines.size(), 2) << name;
        expectWholeWordLines(name, lines, label->getFont(), 75.0f);
    }
}

TEST(PresetCaption, ShortLongAndOverlongNames)
{
    const juce::Font font(13.0f);
    const struct
    {
        const char* name;
        // The same name appears with limits of 2 and 1, so the second row shows the words being
        // cut instead of wrapped.
        int maxLines;
        juce::StringArray lines;
    } cases[] = {
        { "Style 01", 2, { "Style 01" } },
        { "Golden Memories 04", 2, { "Golden", "Memories 04" } },
        { "Golden Memories 04", 1, { "Golden Memories 04" + SxCaptionLabel::ellipsis } },
        { "Expressionism 01", 2, { "Expressionism" + SxCaptionLabel::ellipsis, "01" } },
        { "Okkerlapping-01", 2, { "Okkerlapping-01" + SxCaptionLabel::ellipsis } },
        { "Soft Glow Portrait Memories 12", 2, { "Soft Glow", "Portrait Memories" + SxCaptionLabel::ellipsis } },
    };
    for (const auto& c : cases)
    {
        const auto lines = SxCaptionLabel::layoutLines(c.name, font, 75.0f, c.maxLines);
        expectWholeWordLines(c.name, lines, font, 75.0f);
        // An expected line that ends in the ellipsis stands for any start of
        // it, three letters or longer, followed by the ellipsis.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name << " -> " << lines.joinIntoString(" | ");
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto& want = c.lines[i];
            if (! want.endsWith(SxCaptionLabel::ellipsis))
            {
                EXPECT_EQ(lines[i], want) << c.name;
                continue;
            }
            const auto shown = lines[i].dropLastCharacters(SxCaptionLabel::ellipsis.length());
            EXPECT_TRUE(lines[i].endsWith(SxCaptionLabel::ellipsis)) << c.name << ": " << lines[i];
            // The length check matters because an empty string is a start of any text, so a line
            // holding the ellipsis alone would otherwise pass.
            EXPECT_TRUE(want.startsWith(shown) && shown.length() >= 3) << c.name << ": " << lines[i];
        }
    }
}
