// Preset files: the written "VER3" form, the four read forms and the cover thumbnail.
#include "common/TestSupport.h"
#include "core/ImageCodec.h"
#include "core/PresetFile.h"
#include "core/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
using Image = std::unique_ptr<SxImageRgbaBytes>;

// One value of each kind, text, float and integer. The header test adds up the lengths of these
// keys and values, so a change here must be repeated in its list.
SxPropertySet sampleSettings()
{
    SxPropertySet set;
    set.setString("layerName", "Watercolor");
    set.setFloat("layerOpacity", 0.75f);
    set.setInt("brushSize", 12);
    return set;
}

// Takes the length from the string, so test data with zero bytes inside arrives complete.
juce::MemoryBlock bytesOf(const std::string& text)
{
    return juce::MemoryBlock(text.data(), text.size());
}

// Builds a binary preset by hand: the magic word, for VER3 two more words, then the settings
// block. The words are written in little-endian order.
juce::MemoryBlock withMagic(uint32_t magic, const juce::MemoryBlock& tail, bool offsets)
{
    juce::MemoryOutputStream out;
    out.writeInt((int) magic);
    if (offsets)
    {
        out.writeInt(999999);  // wrong offset and length: readers ignore them
        out.writeInt(-5);
    }
    out.write(tail.getData(), tail.getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock binaryBlock(const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    set.writeToStream(out);
    return out.getMemoryBlock();
}

// Puts a little-endian word together byte by byte, so neither the host's byte order nor alignment
// matters. The caller must make sure that four bytes exist at the offset.
uint32_t wordAt(const juce::MemoryBlock& bytes, size_t offset)
{
    const auto* b = static_cast<const uint8_t*>(bytes.getData()) + offset;
    return (uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24);
}

// A render whose every pixel names its own column and row.
Image coordinateRender(int w, int h, uint8_t alpha = 255)
{
    // The last value tells apart columns that share a remainder: column 300 gives 300 % 256 = 44
    // like column 44, but carries 60 there instead of 0.
    Image image(new SxImageRgbaBytes(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel(SxImageRgbaBytes::packPixel(alpha, (uint32_t) (x % 256), (uint32_t) (y % 256), (uint32_t) (x / 256 * 60)), x, y);
    return image;
}

int channel(uint32_t pixel, int index)
{
    return (int) ((pixel >> (8 * index)) & 0xFF);
}
}

TEST(PresetFile, WrittenFormHasItsHeaderSettingsAndThumbnail)
{
    const auto folder = testsupport::makeScratchFolder("preset-written");
    const auto file = folder.getChildFile("Soft.pre");
    const SxPropertySet settings = sampleSettings();
    const Image render = coordinateRender(300, 200);
    ASSERT_TRUE(PresetFile::write(file, settings, PresetFile::coverThumbnailJpeg(*render)));

    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    EXPECT_EQ(juce::String::fromUTF8((const char*) bytes.getData(), 4), "VER3");
    // Count, then each key and value with its zero byte.
    size_t block = 4;
    // The six texts with their zero bytes take 10 + 11 + 13 + 5 + 10 + 3 = 52 bytes, which makes
    // the block 56 with its count. The thumbnail then starts at 12 + 56 = 68, after the magic and
    // the two header words.
    for (const char* text : { "layerName", "Watercolor", "layerOpacity", "0.75", "brushSize", "12" })
        block += std::strlen(text) + 1;
    EXPECT_EQ(wordAt(bytes, 4), 12 + block);
    // Offset plus length reaches the end of the file exactly, so nothing follows the thumbnail.
    EXPECT_EQ(wordAt(bytes, 4) + wordAt(bytes, 8), bytes.getSize());

    const auto jpegStart = (const char*) bytes.getData() + wordAt(bytes, 4);
    ImageCodec::Metadata metadata;
    const Image thumbnail(ImageCodec::decode(jpegStart, wordAt(bytes, 8), &metadata));
    ASSERT_NE(thumbnail, nullptr);
    // The 300 x 200 render is smaller than the thumbnail, so this also covers enlarging.
    EXPECT_EQ(thumbnail->width, 400);
    EXPECT_EQ(thumbnail->height, 400);
    EXPECT_DOUBLE_EQ(metadata.dpiX, 72.0);

    const PresetFile::Contents back = PresetFile::readFile(file);
    EXPECT_EQ(back.form, PresetFile::Form::ver3);
    EXPECT_EQ(back.settings.getValue("layerName"), "Watercolor");
    EXPECT_EQ(back.settings.getIntValue("brushSize"), 12);
    EXPECT_FALSE(folder.getChildFile("Soft.pre").getSiblingFile("Soft_temp").exists());
    // The preset is the only entry left, so no temporary file of any name stays behind.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    folder.deleteRecursively();
}

TEST(PresetFile, ReadFormsInOrder)
{
    const SxPropertySet settings = sampleSettings();
    const juce::MemoryBlock block = binaryBlock(settings);
    const juce::String xml = settings.toXml()->toString();
    std::string twoHundred, longLine(257, '7');
    // Gives 200 lines without a final line break, as the last one is removed below. Dropping the
    // first two characters leaves 199 lines, the largest count that is still accepted.
    for (int i = 0; i < 200; ++i)
        twoHundred += "1\n";
    twoHundred.pop_back();

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        PresetFile::Form form;
        bool applies;
        int lines;
    };
    // The first bytes settle the form even if nothing usable follows: the cut VER2 block keeps its
    // count and five bytes of the first key, so it is ver2 but applies nothing. In the line case
    // CR LF is one break and the final LF opens an empty fourth line. The byte C3 must be followed
    // by a continuation byte, which 28 is not.
    const Case cases[] = {
        { "VER3 with wrong offsets", withMagic(PresetFile::ver3Magic, block, true), PresetFile::Form::ver3, true, 0 },
        { "VER2", withMagic(PresetFile::ver2Magic, block, false), PresetFile::Form::ver2, true, 0 },
        { "VER2 cut off", withMagic(PresetFile::ver2Magic, juce::MemoryBlock(block.getData(), 9), false),
          PresetFile::Form::ver2, false, 0 },
        { "XML", bytesOf(xml.toStdString()), PresetFile::Form::xml, true, 0 },
        { "empty XML set", bytesOf("<plist><dict/></plist>"), PresetFile::Form::xml, false, 0 },
        { "lines with CR LF and CR", bytesOf("0.5\r\n12\r3\n"), PresetFile::Form::lines, true, 4 },
        { "199 lines", bytesOf(twoHundred.substr(2)), PresetFile::Form::lines, true, 199 },
        { "200 lines", bytesOf(twoHundred), PresetFile::Form::none, false, 0 },
        { "a line of 257 bytes", bytesOf(longLine), PresetFile::Form::none, false, 0 },
        { "invalid UTF-8", bytesOf("0.5\n\xC3\x28\n"), PresetFile::Form::none, false, 0 },
        { "binary", bytesOf(std::string("\x01\x02\0\x03", 4)), PresetFile::Form::none, false, 0 },
        { "empty", juce::MemoryBlock(), PresetFile::Form::none, false, 0 },
    };
    for (const auto& c : cases)
    {
        const PresetFile::Contents contents = PresetFile::read(c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ(contents.form, c.form) << c.name;
        EXPECT_EQ(contents.appliesSomething(), c.applies) << c.name;
        EXPECT_EQ(contents.lines.size(), c.lines) << c.name;
        // Line files carry bare values without keys, so only the forms with settings can be asked
        // for a layer name.
        if (c.applies && c.lines == 0)
        {
            EXPECT_EQ(contents.settings.getValue("layerName"), "Watercolor") << c.name;
        }
    }
}

TEST(PresetFile, XmlAndLineReadersOfFiles)
{
    const auto folder = testsupport::makeScratchFolder("preset-readers");
    const auto xmlFile = folder.getChildFile("recorded.xml");
    const auto textFile = folder.getChildFile("legacy.pre");
    ASSERT_TRUE(xmlFile.replaceWithText(sampleSettings().toXml()->toString()));
    ASSERT_TRUE(textFile.replaceWithText("0.25\n4\n"));

    EXPECT_EQ(PresetFile::readXmlFile(xmlFile).getIntValue("brushSize"), 12);
    // Each reader answers empty for a file of the other form or a missing one, so a caller can try
    // them in turn without checking first.
    EXPECT_TRUE(PresetFile::readTextLines(xmlFile).isEmpty());
    EXPECT_EQ(PresetFile::readTextLines(textFile), juce::StringArray({ "0.25", "4", "" }));
    EXPECT_TRUE(PresetFile::readXmlFile(textFile).getAllProperties().size() == 0);
    EXPECT_TRUE(PresetFile::readXmlFile(folder.getChildFile("missing")).getAllProperties().size() == 0);
    EXPECT_TRUE(PresetFile::readTextLines(folder.getChildFile("missing")).isEmpty());
    EXPECT_EQ(PresetFile::readFile(folder.getChildFile("missing")).form, PresetFile::Form::none);
    folder.deleteRecursively();
}

TEST(PresetFile, CoverThumbnailCropsTheLongerSideEqually)
{
    struct Case
    {
        int w, h;
        int offsetX, offsetY;  // thumbnail (0, 0) shows this render pixel
        int step;              // render pixels per thumbnail pixel
    };
    // The middle square is kept: 800 x 400 loses (800 - 400) / 2 = 200 columns on each side. 1600
    // x 800 loses 400 on each side and is then halved, so thumbnail pixel (123, 45) shows render
    // pixel (400 + 246, 90).
    for (const Case c : { Case { 800, 400, 200, 0, 1 }, Case { 400, 800, 0, 200, 1 }, Case { 1600, 800, 400, 0, 2 } })
    {
        const Image render = coordinateRender(c.w, c.h);
        const Image thumb(PresetFile::coverThumbnail(*render));
        ASSERT_EQ(thumb->width, 400);
        ASSERT_EQ(thumb->height, 400);
        for (const auto& [tx, ty] : { std::pair { 0, 0 }, std::pair { 123, 45 }, std::pair { 399, 399 } })
        {
            const uint32_t expected = render->getPixel(c.offsetX + tx * c.step, c.offsetY + ty * c.step);
            const uint32_t got = thumb->getPixel(tx, ty);
            // Without scaling the pixels must match exactly. At step 2 a thumbnail pixel covers
            // two render columns and rows whose values differ by one, so averaging may move a
            // channel by up to 1.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(channel(got, k), channel(expected, k), c.step == 1 ? 0 : 1)
                    << c.w << "x" << c.h << " at " << tx << "," << ty << " channel " << k;
        }
    }

    // A transparent render shows the mid grey underneath everywhere.
    const Image clear = coordinateRender(640, 480, 0);
    const Image thumb(PresetFile::coverThumbnail(*clear));
    // Steps of 57 and 53 spread the samples over the whole area without testing all 160000 pixels.
    for (int y = 0; y < 400; y += 57)
        for (int x = 0; x < 400; x += 53)
            EXPECT_EQ(thumb->getPixel(x, y), 0x7F7F7FFFu);
}

TEST(PresetFile, FailedWriteKeepsTheOldFile)
{
    const auto folder = testsupport::makeScratchFolder("preset-readonly");
    const auto file = folder.getChildFile("Soft.pre");
    ASSERT_TRUE(file.replaceWithText("old"));
    const Image render = coordinateRender(40, 30);
    // Starts as true so that the check below also fails if the lambda is never run.
    bool written = true;
    testsupport::withReadOnlyFolder(folder, [&] {
        written = PresetFile::write(file, sampleSettings(), PresetFile::coverThumbnailJpeg(*render));
    });
    EXPECT_FALSE(written);
    // The old text must survive whole, which rules out a write that empties the target before it
    // knows it can finish.
    EXPECT_EQ(file.loadFileAsString(), "old");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    folder.deleteRecursively();
}
