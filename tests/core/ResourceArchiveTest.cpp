/*
 * Checks the code that looks up, reads and decodes entries of a resource archive, along with the
 * writer that builds one. Most tests build an archive in memory, by the writer or by hand, and
 * give it to the fixture, which serves it through an installed services object and reloads the
 * global group table. Lookups go through that table and open a further stream for an entry's
 * bytes, so the stream counter shows when the index was read again. Table and services instance
 * are shared by the process, so the fixture resets them. The last two tests use the built archive
 * file and the packing tool.
 */
#include "ResourceArchiveWriter.h"

#include "common/TestSupport.h"
#include "core/ResourceArchive.h"
#include "core/ResourceScramble.h"
#include "core/SxAppServices.h"
#include "core/SxPropertySet.h"
#include "core/TextureStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Serves the archive from memory and counts the streams opened on it.
class MemoryArchiveServices : public SxAppServices
{
public:
    // The stream gets its own copy of the bytes, so a test can replace the archive while an older
    // stream still exists. The method is const, hence the mutable counter, and the counter is
    // atomic because the thread test gets here from four threads.
    std::unique_ptr<juce::InputStream> createResourceArchiveStream() const override
    {
        ++streamsOpened;
        return std::make_unique<juce::MemoryInputStream>(archive, true);
    }

    // Copied without a lock whenever a stream is opened, so a test must set it before its threads
    // start and leave it alone until they are joined.
    juce::MemoryBlock archive;
    mutable std::atomic<int> streamsOpened { 0 };
};

juce::MemoryBlock pngOf(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// A 2 x 1 picture: opaque (10, 20, 31) and straight (A 128, R 255, G 0, B 64).
juce::MemoryBlock samplePng()
{
    juce::Image image(juce::Image::ARGB, 2, 1, true);
    image.setPixelAt(0, 0, juce::Colour((uint8_t) 10, (uint8_t) 20, (uint8_t) 31, (uint8_t) 255));
    image.setPixelAt(1, 0, juce::Colour((uint8_t) 255, (uint8_t) 0, (uint8_t) 64, (uint8_t) 128));
    return pngOf(image);
}

// The size leaves out the terminating zero, so the block holds the characters alone and "hello"
// gives 5 bytes.
juce::MemoryBlock bytesOf(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Returns a copy of the entry's bytes. An empty block alone can't tell a missing entry from one of
// length zero, so found reports whether a buffer was handed out at all.
juce::MemoryBlock readEntry(const juce::String& group, const juce::String& entry, bool& found)
{
    // A lookup that finds nothing leaves both variables as they were, so the null set here is what
    // makes found false.
    uint8_t* buffer = nullptr;
    int size = -1;
    readResourceBytes(group, entry, buffer, size);
    found = buffer != nullptr;
    juce::MemoryBlock result;
    if (buffer != nullptr)
        result.replaceAll(buffer, (size_t) size);
    // The buffer belongs to the caller and comes from an array new. After a failed lookup it is
    // still null, which delete[] accepts.
    delete[] buffer;
    return result;
}

bool hasEntry(const juce::String& group, const juce::String& entry)
{
    bool found = false;
    readEntry(group, entry, found);
    return found;
}

// Reads a little-endian 64-bit number, the form writeInt64 gives the two length fields of the
// archive. The stream refers to the block without copying it, which is enough because it ends with
// this call.
juce::int64 int64At(const juce::MemoryBlock& block, size_t offset)
{
    juce::MemoryInputStream in(block, false);
    in.setPosition((juce::int64) offset);
    return in.readInt64();
}

// An archive whose index is the given set in the binary form, after payload.
juce::MemoryBlock craftArchive(const SxPropertySet& index, const juce::MemoryBlock& payload)
{
    juce::MemoryOutputStream indexBytes;
    index.writeToStream(indexBytes);
    juce::MemoryOutputStream out;
    // The first field is the offset of the index length, counted from the start of the archive:
    // the 8 bytes of the field itself plus the payload. Ten payload bytes give 18, and an empty
    // payload gives 8.
    out.writeInt64(8 + (juce::int64) payload.getSize());
    out << payload;
    out.writeInt64((juce::int64) indexBytes.getDataSize());
    out << indexBytes.getMemoryBlock();
    return out.getMemoryBlock();
}

// Numbers are passed as text too, so a test can store a negative or oversized count, location or
// size that the writer is not asked to produce.
SxPropertySet groupOf(std::initializer_list<std::pair<const char*, juce::String>> values)
{
    SxPropertySet group;
    for (const auto& value : values)
        group.setString(value.first, value.second);
    return group;
}

// Each test gets its own services object, but the group table is global and outlives it. A test
// should therefore go through useArchive, or reload the index itself, before it relies on what the
// table holds.
class ResourceArchive : public ::testing::Test
{
protected:
    void SetUp() override { SxAppServices::setInstance(&services); }

    void TearDown() override
    {
        // The services object dies with the fixture, so its pointer is taken out first. The reload
        // comes last so that it no longer reads this test's archive.
        SxAppServices::setInstance(nullptr);
        services.archive.reset();
        loadResourceIndex();
    }

    // Installs the archive and loads its index straight away. The counter is zeroed after the
    // load, so a test counts only the streams its own lookups open.
    void useArchive(const juce::MemoryBlock& archive)
    {
        services.archive = archive;
        loadResourceIndex();
        services.streamsOpened = 0;
    }

    MemoryArchiveServices services;
};
}

TEST_F(ResourceArchive, PackedTreeReadsBackByteExact)
{
    const juce::File root = testsupport::makeScratchFolder("archive-tree");
    const juce::MemoryBlock png = samplePng();
    juce::MemoryBlock ramp;
    // Appends the first byte of the int in memory, which is its value from 0 to 255 on a
    // little-endian machine. The ramp thus holds every byte value once, so a descrambling error in
    // any value would show.
    for (int i = 0; i < 256; ++i)
        ramp.append(&i, 1);
    // create() also makes the missing parent folders, so it comes before the contents are written.
    // The hidden file below needs no such call because Alpha exists by then.
    root.getChildFile("Alpha/a.png").create();
    root.getChildFile("Alpha/a.png").replaceWithData(png.getData(), png.getSize());
    root.getChildFile("Alpha/sub/b.txt").create();
    root.getChildFile("Alpha/sub/b.txt").replaceWithText("hello");
    root.getChildFile("Alpha/dir/a.b.c").create();
    root.getChildFile("Alpha/dir/a.b.c").replaceWithText("abc");
    root.getChildFile("Alpha/.hidden").replaceWithText("skipped");
    root.getChildFile("Beta/x.bin").create();
    root.getChildFile("Beta/x.bin").replaceWithData(ramp.getData(), ramp.getSize());
    // Stays at length zero, to check that an empty file is packed as an entry that can be found.
    root.getChildFile("Beta/empty.dat").create();

    ResourceArchiveWriter writer;
    juce::String error;
    ASSERT_TRUE(writer.addFolderTree(root, error)) << error;
    // Beta/x.bin is already there from the tree, and a second entry of the same name is refused
    // rather than replacing the first.
    EXPECT_FALSE(writer.addEntry("Beta", "x.bin", ramp));
    // This group name is reserved for the value that holds the archive version, so the writer
    // takes no entry under it.
    EXPECT_FALSE(writer.addEntry("binaryFileVersion", "x", ramp));

    struct Case
    {
        ResourceArchiveWriter::IndexForm form;
        int version;
    };
    // Index form and version are independent, so the four pairs are all tried. One writer builds
    // them all, which also shows that build() leaves its entries unchanged.
    for (const Case c : { Case { ResourceArchiveWriter::IndexForm::binary, 0 },
                          Case { ResourceArchiveWriter::IndexForm::compressed, 1 },
                          Case { ResourceArchiveWriter::IndexForm::binary, 1 },
                          Case { ResourceArchiveWriter::IndexForm::compressed, 0 } })
    {
        const bool compressed = c.form == ResourceArchiveWriter::IndexForm::compressed;
        SCOPED_TRACE(juce::String(compressed ? "compressed" : "binary") + " index, version " + juce::String(c.version));
        const juce::MemoryBlock archive = writer.build(c.version, c.form);
        useArchive(archive);

        // The layout: index offset, then at it the index length and the index itself.
        const juce::int64 indexOffset = int64At(archive, 0);
        // The index is the last thing in the archive: its offset, the 8-byte length and the length
        // itself add up to the full size. An assertion, since the checks below use the same
        // offset.
        ASSERT_EQ(indexOffset + 8 + int64At(archive, (size_t) indexOffset), (juce::int64) archive.getSize());
        // A compressed index starts with these four characters and a binary one does not, which
        // lets a reader tell the two forms apart without a flag elsewhere.
        EXPECT_EQ(juce::String::fromUTF8(static_cast<const char*>(archive.getData()) + indexOffset + 8, 4) == "CPRP",
                  compressed);

        EXPECT_EQ(static_cast<int>(resourceArchiveVersion), c.version);
        const auto& groups = resourceGroups;
        ASSERT_EQ(groups.size(), 3u);
        // The version is a plain value in the index, not a set of entries, so it shows up as a
        // group with text and a count of 0. With the two folders that makes three groups.
        EXPECT_EQ(groups[0].name, "binaryFileVersion");
        EXPECT_EQ(groups[0].text, juce::String(c.version));
        EXPECT_EQ(groups[0].count, 0);
        EXPECT_EQ(groups[1].name, "Alpha");
        EXPECT_EQ(groups[2].name, "Beta");

        // Every file, by its full name and without its extension.
        struct Entry
        {
            const char* group;
            const char* name;
            const char* shortName;
            juce::MemoryBlock bytes;
        };
        // The short name drops the folder and only the last extension, so dir/a.b.c is found as
        // a.b. Both names must lead to the same bytes.
        for (const auto& e : { Entry { "Alpha", "a.png", "a", png }, Entry { "Alpha", "sub/b.txt", "b", bytesOf("hello") },
                               Entry { "Alpha", "dir/a.b.c", "a.b", bytesOf("abc") }, Entry { "Beta", "x.bin", "x", ramp },
                               Entry { "Beta", "empty.dat", "empty", {} } })
        {
            bool found = false;
            EXPECT_EQ(readEntry(e.group, e.name, found), e.bytes) << e.name;
            EXPECT_TRUE(found) << e.name;
            EXPECT_EQ(readEntry(e.group, e.shortName, found), e.bytes) << e.shortName;
            EXPECT_TRUE(found) << e.shortName;
        }

        // The stored bytes are the file bytes, combined with the key byte from version 1 on.
        const auto& beta = groups[2];
        // empty.dat comes before x.bin in the group's names, so x.bin has index 1. The parallel
        // lists names and locations share that index.
        ASSERT_EQ(beta.names[1], "x.bin");
        // Locations count from the start of the archive, not from the end of the offset field, so
        // no 8 is added here.
        const auto* stored = static_cast<const uint8_t*>(archive.getData()) + beta.locations[1];
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(stored[i], (uint8_t) (c.version > 0 ? i ^ kResourceScrambleKey : i));

        // Exact names: no other letter case, no other group, no hidden files.
        EXPECT_FALSE(hasEntry("Alpha", "A.png"));
        EXPECT_FALSE(hasEntry("alpha", "a.png"));
        EXPECT_FALSE(hasEntry("Beta", "a.png"));
        EXPECT_FALSE(hasEntry("Alpha", ".hidden"));
        // The full name is sub/b.txt and the short name is b. The file name with its extension but
        // without its folder is neither, so it finds nothing.
        EXPECT_FALSE(hasEntry("Alpha", "b.txt"));

        // Three, not four: the hidden file was left out when the tree was packed.
        EXPECT_EQ(resourceEntryCount("Alpha"), 3);
        EXPECT_EQ(resourceEntryCount("Missing"), 0);
        EXPECT_EQ(resourceEntryNames("Alpha", true), juce::StringArray({ "a.png", "dir/a.b.c", "sub/b.txt" }));
        EXPECT_EQ(resourceEntryNames("Alpha", false), juce::StringArray({ "a", "a.b", "b" }));
        EXPECT_TRUE(resourceEntryNames("Missing", true).isEmpty());

        // A missing entry leaves the caller's block untouched, so old contents survive. An entry
        // that exists but is empty clears it, as the last of the three loads shows.
        juce::MemoryBlock text("unchanged", 9);
        loadResourceText("Alpha", "missing.txt", text);
        EXPECT_EQ(text, juce::MemoryBlock("unchanged", 9));
        loadResourceText("Alpha", "b", text);
        EXPECT_EQ(text.toString(), "hello");
        loadResourceText("Beta", "empty.dat", text);
        EXPECT_TRUE(text.isEmpty());

        // Reading twice gives the same descrambled bytes.
        bool found = false;
        EXPECT_EQ(readEntry("Beta", "x.bin", found), ramp);
    }
}

TEST_F(ResourceArchive, ImagesAndMasksFromEntries)
{
    ResourceArchiveWriter writer;
    writer.addEntry("Pictures", "pair.png", samplePng());
    // Only the first four bytes of a PNG signature: enough to look like the format at a glance,
    // too little to decode. The writer packs it without checking the contents.
    writer.addEntry("Pictures", "tiny.png", juce::MemoryBlock("\x89PNG", 4));
    writer.addEntry("Pictures", "junk.png", bytesOf("definitely not an image"));
    useArchive(writer.build(1, ResourceArchiveWriter::IndexForm::compressed));

    // Fetched here as the plain framework image, from which the expected value of the translucent
    // pixel is worked out below.
    const juce::Image frame = loadResourceImage("Pictures", "pair");
    ASSERT_TRUE(frame.isValid());
    ASSERT_EQ(frame.getFormat(), juce::Image::ARGB);

    SxImageRgbaBytes* rgba = loadResourceRgbaImage("Pictures", "pair.png");
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->width, 2);
    EXPECT_EQ(rgba->height, 1);
    EXPECT_EQ(rgba->getPixel(0, 0), SxImageRgbaBytes::packPixel(255, 10, 20, 31));
    // The translucent pixel: the framework's premultiplied bytes, un-premultiplied
    // as min(255, c * 255 / A) with integer arithmetic.
    {
        const juce::Image::BitmapData bits(frame, juce::Image::BitmapData::readOnly);
        const auto* p = reinterpret_cast<const juce::PixelARGB*>(bits.getPixelPointer(1, 0));
        const uint32_t a = p->getAlpha();
        // The division below needs a nonzero alpha, and the worked values hold for 128.
        ASSERT_EQ(a, 128u);
        // Premultiplying loses precision, so the colour from samplePng can't be expected back: a
        // stored 32 at alpha 128 gives 32 * 255 / 128 = 63, not 64. The cap covers a component
        // above its alpha, where 129 would give 256.
        auto straight = [a](uint32_t c) { return std::min(255u, c * 255 / a); };
        EXPECT_EQ(rgba->getPixel(1, 0),
                  SxImageRgbaBytes::packPixel(a, straight(p->getRed()), straight(p->getGreen()), straight(p->getBlue())));
    }
    // The caller owns one reference to a loaded image or mask and must give it back. The null
    // results further down need no release.
    rgba->release();

    // The mask value comes from the colours, not from the alpha: the first pixel is fully opaque,
    // yet its 61 / 3 is cut to 20.
    SxImageAlphaByte* mask = loadResourceAlphaImage("Pictures", "pair");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getPixel(0, 0), 20); // (10 + 20 + 31) / 3
    mask->release();

    // Two entries that exist but don't decode, and one that doesn't exist, give the same result:
    // an invalid image or a null pointer.
    for (const char* name : { "tiny", "junk", "missing" })
    {
        EXPECT_FALSE(loadResourceImage("Pictures", name).isValid()) << name;
        EXPECT_EQ(loadResourceRgbaImage("Pictures", name), nullptr) << name;
        EXPECT_EQ(loadResourceAlphaImage("Pictures", name), nullptr) << name;
    }
}

// An index with nothing but a version still fills the table with one group. That counts as loaded,
// so failed lookups afterwards don't read the archive again.
TEST_F(ResourceArchive, VersionOnlyIndexIsLoadedOnce)
{
    SxPropertySet index;
    index.setString("binaryFileVersion", "0");
    useArchive(craftArchive(index, {}));

    const auto& groups = resourceGroups;
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "binaryFileVersion");
    EXPECT_EQ(groups[0].count, 0);
    EXPECT_TRUE(groups[0].names.isEmpty());
    EXPECT_EQ(groups[0].text, "0");
    EXPECT_EQ(static_cast<int>(resourceArchiveVersion), 0);

    EXPECT_FALSE(hasEntry("Oil_Effect_General", "OilBrush"));
    EXPECT_EQ(resourceEntryCount("Oil_Effect_General"), 0);
    EXPECT_TRUE(resourceEntryNames("binaryFileVersion", true).isEmpty());
    // useArchive zeroed the counter after its own load, so this covers the three lookups above:
    // none went back to the archive.
    EXPECT_EQ(services.streamsOpened, 0);
}

TEST_F(ResourceArchive, TableReadsAsAListAndClearingReloadsIt)
{
    SxPropertySet index;
    index.setString("binaryFileVersion", "2");
    useArchive(craftArchive(index, {}));

    ASSERT_EQ(resourceGroups.size(), 1u);
    // A reference into the table, kept on purpose across the clear() below. The groups it points
    // to must live on when another table takes their place.
    const ResourceGroup& first = resourceGroups[0];
    EXPECT_EQ(first.text, "2");
    int seen = 0;
    for (const auto& group : resourceGroups)
        seen += group.name == "binaryFileVersion" ? 1 : 0;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ((int) resourceArchiveVersion, 2);

    resourceGroups.clear();
    // Asking whether the table is empty doesn't load it. The entry count on the next lines does,
    // which accounts for the single stream.
    EXPECT_TRUE(resourceGroups.empty());
    EXPECT_EQ(first.text, "2"); // still valid after the table was replaced
    EXPECT_EQ(resourceEntryCount("Alpha"), 0);
    EXPECT_EQ(services.streamsOpened, 1);
    EXPECT_EQ(resourceGroups.size(), 1u);

    uint8_t* bytes = nullptr;
    // The value -1 is no valid size, so the check at the end can tell an untouched variable from
    // an entry of length 0.
    int size = -1;
    readResourceBytes("Alpha", "x", bytes, size);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, -1);
}

// A load that fails leaves the table empty, and an empty table makes the next lookup try again. An
// archive that turns up late is therefore found without an explicit reload.
TEST_F(ResourceArchive, UnreadableArchiveIsRetriedOnEveryLookup)
{
    useArchive({});
    EXPECT_TRUE(resourceGroups.empty());
    EXPECT_FALSE(hasEntry("Beta", "x"));
    EXPECT_EQ(resourceEntryCount("Beta"), 0);
    // One attempt for each of the two lookups. The empty() check opened nothing.
    EXPECT_EQ(services.streamsOpened, 2);

    ResourceArchiveWriter writer;
    writer.addEntry("Beta", "x.bin", bytesOf("late"));
    // Set directly instead of through useArchive, so that no load takes place here and the lookup
    // itself has to fill the table.
    services.archive = writer.build(1, ResourceArchiveWriter::IndexForm::binary);
    bool found = false;
    EXPECT_EQ(readEntry("Beta", "x", found).toString(), "late");
    EXPECT_EQ(services.streamsOpened, 4); // index, then the entry
}

// Each case breaks one of the two length fields or cuts the archive short. A load must then give
// an empty table, and lookups must find nothing, without reading outside the data.
TEST_F(ResourceArchive, DamagedArchivesGiveNothing)
{
    ResourceArchiveWriter writer;
    writer.addEntry("G", "e.png", samplePng());
    const juce::MemoryBlock good = writer.build(1, ResourceArchiveWriter::IndexForm::compressed);
    const auto indexOffset = (size_t) int64At(good, 0);

    // Overwrites one of the 8-byte fields in a copy, low byte first as the reader expects:
    // 0x80000000 becomes 00 00 00 80 00 00 00 00.
    auto withInt64 = [&](size_t offset, juce::int64 value)
    {
        juce::MemoryBlock copy = good;
        for (int i = 0; i < 8; ++i)
            copy[offset + (size_t) i] = (char) ((value >> (8 * i)) & 0xff);
        return copy;
    };
    auto truncated = [&](size_t size) { return juce::MemoryBlock(good.getData(), size); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock archive;
    };
    // The cuts fall inside the offset field, the entry data, the index and the index length. The
    // last two groups test the arithmetic: the length counted from indexOffset is 8 too large
    // because it includes its own field, and 0x80000000 or 0xfffffff0 (-16) would pass a simple
    // upper limit if cut to a signed 32-bit number.
    const Case cases[] = {
        { "empty file", {} },
        { "five bytes", truncated(5) },
        { "cut inside the entry data", truncated(20) },
        { "cut inside the index", truncated(good.getSize() - 3) },
        { "cut before the index length", truncated(indexOffset + 4) },
        { "index offset past the end", withInt64(0, (juce::int64) good.getSize() + 100) },
        { "index offset negative in 32 bits", withInt64(0, 0x80000000LL) },
        { "index length past the end", withInt64(indexOffset, (juce::int64) (good.getSize() - indexOffset)) },
        { "index length negative in 32 bits", withInt64(indexOffset, 0xfffffff0LL) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        useArchive(c.archive);
        EXPECT_TRUE(resourceGroups.empty());
        EXPECT_FALSE(hasEntry("G", "e.png"));
        EXPECT_FALSE(loadResourceImage("G", "e").isValid());
        EXPECT_TRUE(resourceEntryNames("G", true).isEmpty());
    }
    // The same reader must still work after the failures, so none of them leaves a state that
    // blocks a later load.
    useArchive(good);
    EXPECT_TRUE(hasEntry("G", "e.png"));
}

TEST_F(ResourceArchive, DamagedEntriesGiveNothing)
{
    const juce::MemoryBlock payload = bytesOf("0123456789");
    // The payload takes bytes 8 to 17, so this is 18, the first position after it. The empty entry
    // placed there touches no byte and must still be found.
    const juce::String end(8 + (int) payload.getSize());
    SxPropertySet index;
    index.setString("binaryFileVersion", "0");
    // One good entry among bad ones, so a bad entry must not cost the group its others. In
    // wrap.txt, 2147483640 + 100 is above 2147483647, so a 32-bit sum would turn negative and slip
    // under a limit on the end position.
    index.setChildXml("G", groupOf({ { "Count", "7" },
                                     { "Name0", "good.txt" }, { "Location0", "8" }, { "Size0", "10" },
                                     { "Name1", "past.txt" }, { "Location1", "100000" }, { "Size1", "1" },
                                     { "Name2", "long.txt" }, { "Location2", "8" }, { "Size2", "100000000" },
                                     { "Name3", "wrap.txt" }, { "Location3", "2147483640" }, { "Size3", "100" },
                                     { "Name4", "negsize.txt" }, { "Location4", "8" }, { "Size4", "-5" },
                                     { "Name5", "negloc.txt" }, { "Location5", "-8" }, { "Size5", "4" },
                                     { "Name6", "zero.txt" }, { "Location6", end }, { "Size6", "0" } }));
    // A count far beyond the entries the set describes.
    index.setChildXml("Huge", groupOf({ { "Count", "2000000000" }, { "Name0", "only.txt" }, { "Location0", "8" },
                                        { "Size0", "3" } }));
    index.setString("Plain", "not xml");
    useArchive(craftArchive(index, payload));

    bool found = false;
    EXPECT_EQ(readEntry("G", "good", found).toString(), "0123456789");
    for (const char* name : { "past.txt", "long.txt", "wrap.txt", "negsize.txt", "negloc.txt" })
    {
        EXPECT_FALSE(hasEntry("G", name)) << name;
        EXPECT_EQ(loadResourceRgbaImage("G", name), nullptr) << name;
    }
    EXPECT_TRUE(readEntry("G", "zero.txt", found).isEmpty());
    EXPECT_TRUE(found);

    // The set has four values: Count, Name0, Location0 and Size0. The stored count of two billion
    // must not decide how much is allocated or looped over, and the check leaves open which number
    // up to 4 is used.
    EXPECT_LE(resourceEntryCount("Huge"), 4);
    // The one real entry stays readable: location 8 and size 3 give the first three payload bytes.
    EXPECT_EQ(readEntry("Huge", "only", found).toString(), "012");

    const auto& groups = resourceGroups;
    // The version, G, Huge and Plain. The last holds text that is no set of entries, so it is kept
    // as text with a count of 0, and its text is not a name to look up.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[3].name, "Plain");
    EXPECT_EQ(groups[3].text, "not xml");
    EXPECT_EQ(groups[3].count, 0);
    EXPECT_FALSE(hasEntry("Plain", "not xml"));
}

// Four threads meet an empty table together. One of them must fill it while the others wait or see
// the finished table, and after that the loads must not disturb each other.
TEST_F(ResourceArchive, ThreadsLoadAtOnce)
{
    ResourceArchiveWriter writer;
    writer.addEntry("Pictures", "pair.png", samplePng());
    writer.addEntry("Texts", "t.txt", bytesOf("text entry"));
    useArchive({}); // the table starts empty: the threads race for the first fill
    services.archive = writer.build(1, ResourceArchiveWriter::IndexForm::compressed);
    services.streamsOpened = 0;

    constexpr int threadCount = 4;
    constexpr int rounds = 25;
    // A start line: each thread reports in and yields until the others have too, so the first
    // lookups really overlap instead of running one after another.
    std::atomic<int> ready { 0 };
    // The threads only count what went wrong, and the one check follows after the join.
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back([&]
        {
            ++ready;
            while (ready < threadCount)
                std::this_thread::yield();
            for (int r = 0; r < rounds; ++r)
            {
                SxImageRgbaBytes* image = loadResourceRgbaImage("Pictures", "pair");
                if (image == nullptr || image->getPixel(0, 0) != SxImageRgbaBytes::packPixel(255, 10, 20, 31))
                    ++failures;
                if (image != nullptr)
                    image->release();
                juce::MemoryBlock text;
                loadResourceText("Texts", "t", text);
                if (text.toString() != "text entry")
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // One index read, then one stream per entry read.
    EXPECT_EQ(services.streamsOpened, 1 + threadCount * rounds * 2);
}

TEST_F(ResourceArchive, BuiltArchiveHoldsTheSamples)
{
    // Takes out the in-memory archive that SetUp installed, so the lookups below read the archive
    // file named by the environment variable.
    SxAppServices::setInstance(nullptr);
    const char* configured = std::getenv("VARN_RESOURCE_ARCHIVE");
    if (configured == nullptr)
        GTEST_SKIP() << "VARN_RESOURCE_ARCHIVE is not set (run through ctest)";
    EXPECT_EQ(findResourceArchiveFile(), juce::File(configured));
    EXPECT_EQ(findResourceArchiveFile().getFileName(), "GrandBundle.bin");
    loadResourceIndex();

    EXPECT_GT(static_cast<int>(resourceArchiveVersion), 0);
    const juce::StringArray names = resourceEntryNames("ResourceSamples", true);
    for (const char* name : { "Gradient.png", "Grain.png", "Notes/About.txt", "Swatch.png", "Translucent.png" })
        EXPECT_TRUE(names.contains(name)) << name;

    SxImageRgbaBytes* gradient = loadResourceRgbaImage("ResourceSamples", "Gradient");
    ASSERT_NE(gradient, nullptr);
    ASSERT_EQ(gradient->width, 64);
    ASSERT_EQ(gradient->height, 32);
    // Over 64 x 32 pixels the products reach 252 and 248, so the masks cut nothing off. Pixel (5,
    // 3) is (20, 24, 128), the colour the thumbnail below is checked for.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(gradient->getPixel(x, y), SxImageRgbaBytes::packPixel(255, (4 * x) & 255, (8 * y) & 255, 128));
    gradient->release();

    SxImageAlphaByte* swatch = loadResourceAlphaImage("ResourceSamples", "Swatch.png");
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->getPixel(3, 5), 20);
    swatch->release();

    SxImageRgbaBytes* translucent = loadResourceRgbaImage("ResourceSamples", "Translucent");
    ASSERT_NE(translucent, nullptr);
    EXPECT_EQ(translucent->getPixel(0, 0), SxImageRgbaBytes::packPixel(255, 255, 255, 255));
    EXPECT_EQ(translucent->getPixel(15, 3) & 0xff, 15u);
    translucent->release();

    juce::MemoryBlock text;
    loadResourceText("ResourceSamples", "About", text);
    EXPECT_EQ(text.toString(),
              juce::File(VARN_SOURCE_DIR).getChildFile("scripts/resources/tree/ResourceSamples/Notes/About.txt").loadFileAsString());

    // The sample store database, installed into the application data folder.
    const juce::String storeName = "samples-" + juce::String(juce::Time::getHighResolutionTicks()) + ".db";
    const juce::File installed(storeDatabasePath(storeName));
    installed.getParentDirectory().createDirectory();
    ASSERT_TRUE(juce::File(VARN_RESOURCE_STORE_FOLDER).getChildFile("ResourceSamples.db").copyFileTo(installed));
    EXPECT_EQ(listStoredKeys("SampleThumbnails", storeName), juce::StringArray({ "Gradient.png" }));
    const juce::Image thumbnail = loadStoredImage("Gradient.png", "SampleThumbnails", storeName);
    EXPECT_EQ(thumbnail.getWidth(), 64);
    EXPECT_EQ(thumbnail.getPixelAt(5, 3), juce::Colour((uint8_t) 20, (uint8_t) 24, (uint8_t) 128));
    installed.deleteFile();
}

TEST(ResourceBuild, PackingIsDeterministic)
{
    // One fresh run with the build's arguments gives the build's archive and store byte for byte.
    const juce::File scratch = testsupport::makeScratchFolder("resource-build");
    const juce::File sources = juce::File(VARN_SOURCE_DIR).getChildFile("scripts/resources");
    const juce::File archive = scratch.getChildFile("fresh.bin");
    const juce::File storeFolder = scratch.getChildFile("stores");
    // The index form, version and folders must stay in step with the build's own call. Changing
    // them here alone makes the byte comparisons fail.
    juce::StringArray command { VARN_RESOURCES_TOOL, "--archive", archive.getFullPathName(), "--version", "1",
                                "--index", "compressed", "--store-folder", storeFolder.getFullPathName(),
                                "--tree", sources.getChildFile("tree").getFullPathName(), "--generated" };
    // The store tree is optional, and the tool gets the argument only when the folder exists.
    if (sources.getChildFile("store-tree").isDirectory())
        command.addArray({ "--store-tree", sources.getChildFile("store-tree").getFullPathName() });
    juce::ChildProcess tool;
    ASSERT_TRUE(tool.start(command));
    // Draining the output first matters: a tool that fills the pipe with nobody reading would
    // block and never finish. The wait after it is limited to five minutes.
    tool.readAllProcessOutput();
    ASSERT_TRUE(tool.waitForProcessToFinish(300000));
    ASSERT_EQ(tool.getExitCode(), 0u);

    juce::MemoryBlock fresh, built, freshStore, builtStore;
    ASSERT_TRUE(archive.loadFileAsData(fresh));
    ASSERT_TRUE(juce::File(VARN_DEFAULT_RESOURCE_ARCHIVE).loadFileAsData(built));
    ASSERT_TRUE(storeFolder.getChildFile("ResourceSamples.db").loadFileAsData(freshStore));
    ASSERT_TRUE(juce::File(VARN_RESOURCE_STORE_FOLDER).getChildFile("ResourceSamples.db").loadFileAsData(builtStore));
    // Keeps two nearly empty files from passing as equal.
    EXPECT_GT(fresh.getSize(), 100u);
    EXPECT_EQ(fresh, built);
    EXPECT_EQ(freshStore, builtStore);
    scratch.deleteRecursively();
}
