// Inputs that once made readers of stored data crash, loop, or take unbounded
// time or memory (kept in tests/fuzz/regressions/, where the fuzz run also
// holds them to its time and memory bounds), and the result each reader gives
// for them now; and loads of many keys.
#include "ResourceArchiveWriter.h"

#include "common/TestSupport.h"
#include "core/ImageBridges.h"
#include "core/ImageCodec.h"
#include "core/ResourceArchive.h"
#include "core/ResourceArchiveReader.h"
#include "core/ResourceScramble.h"
#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "core/TextureStore.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Readers hand out images with one reference: the test owns them.
using ImagePtr = std::unique_ptr<SxImageRgbaBytes>;

// Sets the pixel limit for one test and restores the default afterwards.
struct PixelLimit
{
    explicit PixelLimit(long long pixels) { ImageCodec::setPixelLimit(pixels); }
    ~PixelLimit() { ImageCodec::setPixelLimit(0); }
};

// A zlib stream of prefix, then count copies of a 1 MiB run of the byte fill,
// then suffix, made without compressing every byte: after a full flush the
// compressor starts afresh, so every further run compresses to the same bytes.
Bytes repeatedRunStream(const Bytes& prefix, uint8_t fill, size_t count, const Bytes& suffix)
{
    const Bytes run((size_t) 1 << 20, fill);
    z_stream z {};
    deflateInit(&z, 9);
    Bytes out;
    Bytes buffer(1 << 16);
    const auto feed = [&](const Bytes& in, int flush) {
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = (uInt) in.size();
        do
        {
            z.next_out = buffer.data();
            z.avail_out = (uInt) buffer.size();
            deflate(&z, flush);
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0 || z.avail_in > 0);
    };
    feed(prefix, Z_NO_FLUSH);
    feed(run, Z_FULL_FLUSH);
    const size_t firstEnd = out.size();
    feed(run, Z_FULL_FLUSH);
    const Bytes repeated(out.begin() + (std::ptrdiff_t) firstEnd, out.end());
    for (size_t i = 2; i < count; ++i)
        out.insert(out.end(), repeated.begin(), repeated.end());
    feed(suffix, Z_FINISH);
    deflateEnd(&z);
    // The trailer must cover every byte: the checksum of the whole content.
    uLong adler = adler32(adler32(0, nullptr, 0), prefix.data(), (uInt) prefix.size());
    const uLong runAdler = adler32(adler32(0, nullptr, 0), run.data(), (uInt) run.size());
    for (size_t i = 0; i < count; ++i)
        adler = adler32_combine(adler, runAdler, (z_off_t) run.size());
    adler = adler32(adler, suffix.data(), (uInt) suffix.size());
    for (int i = 0; i < 4; ++i)
        out[out.size() - 4 + (size_t) i] = (uint8_t) (adler >> (24 - 8 * i));
    return out;
}

ImagePtr decode(const juce::MemoryBlock& bytes, ImageCodec::Metadata* metadata = nullptr)
{
    return ImagePtr(ImageCodec::decode(bytes.getData(), bytes.getSize(), metadata));
}

class MemoryArchive : public SxAppServices
{
public:
    std::unique_ptr<juce::InputStream> createResourceArchiveStream() const override
    {
        return std::make_unique<juce::MemoryInputStream>(archive, false);
    }
    juce::MemoryBlock archive;
};
}

TEST(StoredDataFaults, DamagedImagesGiveNullThroughEveryLoader)
{
    struct Case { const char* file; bool decodes; int width; int height; };
    const Case cases[] = {
        { "image_decode/png-flipped-idat-bit.png", false, 0, 0 },
        { "image_decode/png-cut.png", false, 0, 0 },
        // An EXIF chunk stating 1.2 GB in a file of 226 bytes (the length was allocated).
        { "image_decode/png-exif-chunk-of-1-2-gb.png", false, 0, 0 },
        { "image_decode/jpeg-cut-in-huffman-table.jpg", false, 0, 0 },
        // 8192 x 8192 from 90 bytes: three components of samples beyond the default limit.
        { "image_decode/j2k-8192-flat.j2k", false, 0, 0 },
        // Tiles of one pixel (once 1.2 GB of tile state), and with 16 components (over 2 GB).
        { "image_decode/j2k-65535-tiles.j2k", false, 0, 0 },
        { "image_decode/j2k-62500-tiles-16-components.j2k", false, 0, 0 },
        // One progressive scan 1200 times over (each visits every block).
        { "image_decode/jpeg-1200-repeated-scans.jpg", false, 0, 0 },
        // Colour space field 0xFFFFFFFF in the embedded profile: the pixels stay as they are.
        { "image_decode/jpeg-icc-bad-colour-space.jpg", true, 8, 6 },
        // Forty-eight EXIF pointers back to the first directory: read once, dropped.
        { "image_decode/tiff-exif-pointer-loop.tif", true, 1, 1 },
    };

    MemoryArchive services;
    ResourceArchiveWriter writer;
    for (const Case& c : cases)
        writer.addEntry("Damaged", c.file, testsupport::fuzzRegression(c.file));
    services.archive = writer.build(1, ResourceArchiveWriter::IndexForm::compressed);
    SxAppServices::setInstance(&services);
    loadResourceIndex();

    for (const Case& c : cases)
    {
        const juce::MemoryBlock bytes = testsupport::fuzzRegression(c.file);
        ImageCodec::Metadata metadata;
        const ImagePtr image = decode(bytes, &metadata);
        ASSERT_EQ(image != nullptr, c.decodes) << c.file;
        const juce::Image juceImage = decodeToJuceImage(bytes.getData(), bytes.getSize());
        EXPECT_EQ(juceImage.isValid(), c.decodes) << c.file;
        const ImagePtr fromArchive(loadResourceRgbaImage("Damaged", c.file));
        EXPECT_EQ(fromArchive != nullptr, c.decodes) << c.file;
        juce::MemoryInputStream stream(bytes, false);
        SxImageAlphaByte* mask = loadAlphaImageFromData(nullptr, 0, &stream);
        EXPECT_EQ(mask != nullptr, c.decodes) << c.file;
        if (mask != nullptr)
            mask->release();
        if (!c.decodes)
            continue;
        EXPECT_EQ(image->width, c.width) << c.file;
        EXPECT_EQ(image->height, c.height) << c.file;
        EXPECT_EQ(metadata.exif.getSize(), 0u) << c.file;
    }
    SxAppServices::setInstance(nullptr);
    loadResourceIndex();
}

TEST(StoredDataFaults, StoredFormsGiveTheirFailureResults)
{
    {
        // An image block whose header claims 32767 x 32767 pixels.
        const juce::MemoryBlock bytes = testsupport::fuzzRegression("image_persistence/imag-32767.bin");
        juce::MemoryInputStream in(static_cast<const char*>(bytes.getData()) + 1, bytes.getSize() - 1, false);
        EXPECT_EQ(ImagePtr(SxImageRgbaBytes::createFromStream(in)), nullptr);
    }
    {
        // Raw-form sides of "1e99999999999999999999" and "-1e-999...": no size, no pixels.
        const juce::MemoryBlock bytes = testsupport::fuzzRegression("image_persistence/raw-side-exponent.bin");
        const juce::StringArray lines = juce::StringArray::fromLines(
            juce::String::fromUTF8(static_cast<const char*>(bytes.getData()) + 1, (int) bytes.getSize() - 1));
        SxPropertySet set;
        set.setString("k_width", lines[0]);
        set.setString("k_height", lines[1]);
        set.setString("k_data", juce::MemoryBlock("abcdefgh", 8).toBase64Encoding());
        const ImagePtr image(SxImageRgbaBytes::createFromPropertySet(set, "k", true));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->data, nullptr);
        EXPECT_EQ(image->width, 0);
    }
    {
        // Pairs whose bytes are not UTF-8 (one of them XML text): nothing is read.
        const juce::MemoryBlock bytes = testsupport::fuzzRegression("property_stream/invalid-utf8.bin");
        SxPropertySet set;
        set.setString("kept", "1");
        juce::MemoryInputStream in(bytes, false);
        set.readFromStream(in);
        EXPECT_EQ(set.getAllProperties().getAllKeys(), juce::StringArray("kept"));
    }
    {
        // "<t><??>/", on which the framework's parser loops for ever.
        const juce::MemoryBlock bytes = testsupport::fuzzRegression("property_xml/pi-loop.xml");
        juce::PropertySet source;
        source.setValue("k", bytes.toString());
        EXPECT_EQ(SxPropertySet::fromXmlValue(source, "k").getAllProperties().size(), 0);

        // The archive keeps such a group value as text.
        const juce::MemoryBlock archive = testsupport::fuzzRegression("resource_archive/index-pi-loop.bin");
        const ResourceArchiveReader reader([&archive] { return std::make_unique<juce::MemoryInputStream>(archive, false); });
        ASSERT_EQ(reader.groups().size(), 2u);
        EXPECT_EQ(reader.groups()[1].name, "Papers");
        EXPECT_EQ(reader.groups()[1].count, 0);
        EXPECT_EQ(reader.groups()[1].text, bytes.toString());
    }
    {
        // A texture store whose "Textures" is a view that recurses without end.
        SxAppServices::get().getApplicationDataFolder().createDirectory();
        const juce::File database(storeDatabasePath("recursive-view.db"));
        ASSERT_TRUE(database.replaceWithData(testsupport::fuzzRegression("texture_store/recursive-view.db").getData(),
                                             testsupport::fuzzRegression("texture_store/recursive-view.db").getSize()));
        EXPECT_TRUE(listStoredKeys("Textures", "recursive-view.db").isEmpty());
        juce::MemoryBlock value("unchanged", 9);
        readStoredBlob(value, "a", "Textures", "recursive-view.db");
        EXPECT_EQ(value, juce::MemoryBlock("unchanged", 9));
        EXPECT_FALSE(loadStoredImage("a", "Textures", "recursive-view.db").isValid());
        database.deleteFile();
    }
}

TEST(StoredDataFaults, InflatedDataStaysWithinThePixelLimit)
{
    // 4.2 MB of image block that inflates to a 32767 x 32767 image (4.3 GB).
    const Bytes header { 0, 0xFF, 0x7F, 0xFF, 0x7F };
    const Bytes stream = repeatedRunStream(header, 0, 4096, {});
    ASSERT_LT(stream.size(), (size_t) 5 << 20);
    juce::MemoryOutputStream block;
    block.writeInt(0x47414D49);
    block.writeInt((int) stream.size());
    block.write(stream.data(), stream.size());
    juce::MemoryInputStream in(block.getData(), block.getDataSize(), false);
    EXPECT_EQ(ImagePtr(SxImageRgbaBytes::createFromStream(in)), nullptr);

    // A compressed set of a few hundred KB whose one value inflates to 512 MiB:
    // refused once the value passes what the largest allowed image takes.
    const PixelLimit limit(1000000);
    const Bytes pair { 1, 0, 0, 0, 'k', 0 };
    Bytes bomb { 0x43, 0x50, 0x52, 0x50 };
    const Bytes z = repeatedRunStream(pair, 'A', 512, { 0 });
    bomb.insert(bomb.end(), z.begin(), z.end());
    ASSERT_LT(bomb.size(), (size_t) 1 << 20);
    SxPropertySet set;
    set.setString("kept", "1");
    juce::MemoryInputStream bombStream(bomb.data(), bomb.size(), false);
    set.readFromStream(bombStream);
    EXPECT_EQ(set.getAllProperties().getAllKeys(), juce::StringArray("kept"));

    // A value just within the bound still reads.
    const Bytes small = repeatedRunStream(pair, 'A', 4, { 0 });
    Bytes fits { 0x43, 0x50, 0x52, 0x50 };
    fits.insert(fits.end(), small.begin(), small.end());
    juce::MemoryInputStream fitsStream(fits.data(), fits.size(), false);
    set.readFromStream(fitsStream);
    EXPECT_EQ(set.getValue("k").length(), 4 << 20);
}

TEST(StoredDataFaults, HostileStoredSetsStayWithinTheirMemoryBound)
{
    // Each form is read into a set holding one key; the peak resident size of
    // the process may grow by at most the bound while it is read.
    const Bytes pair { 1, 0, 0, 0, 'k', 0 };
    const auto compressed = [](const Bytes& form, int levels) {
        Bytes bytes = form;
        for (int i = 0; i < levels; ++i)
        {
            juce::MemoryOutputStream out;
            out.write("CPRP", 4);
            {
                juce::GZIPCompressorOutputStream z(out, 9);
                z.write(bytes.data(), bytes.size());
            }
            bytes.assign(static_cast<const uint8_t*>(out.getData()), static_cast<const uint8_t*>(out.getData()) + out.getDataSize());
        }
        return bytes;
    };
    const auto tagged = [](const Bytes& zlib) {
        Bytes bytes { 0x43, 0x50, 0x52, 0x50 };
        bytes.insert(bytes.end(), zlib.begin(), zlib.end());
        return bytes;
    };
    // 40 MiB of letters that do not repeat: a value that compresses honestly.
    Bytes honest = pair;
    juce::Random random(55);
    for (int i = 0; i < (40 << 20); ++i)
        honest.push_back((uint8_t) ('A' + random.nextInt(26)));
    honest.push_back(0);
    // A form of one value of 1 GiB, made of the runs of 1 MiB compressed once.
    const Bytes gigabyte = repeatedRunStream(pair, 'A', 1024, { 0 });
    Bytes inflatedOnce { 0x43, 0x50, 0x52, 0x50 };
    {
        // The same value, its compressed form compressed again (a few KB).
        juce::MemoryOutputStream out;
        out.write("CPRP", 4);
        {
            juce::GZIPCompressorOutputStream z(out, 9);
            z.write("CPRP", 4);
            z.write(gigabyte.data(), gigabyte.size());
        }
        inflatedOnce.assign(static_cast<const uint8_t*>(out.getData()), static_cast<const uint8_t*>(out.getData()) + out.getDataSize());
    }
    constexpr int64_t MiB = 1 << 20;
    struct Case
    {
        const char* what;
        Bytes form;
        bool reads;
        int64_t bound;
    };
    const Case cases[] = {
        // About 510 KB that once inflated to a value of 500 MiB (1.3 GB at its peak).
        { "value of 500 MiB in 510 KB", tagged(repeatedRunStream(pair, 'A', 500, { 0 })), false, 160 * MiB },
        { "value of 1 GiB compressed twice", inflatedOnce, false, 160 * MiB },
        { "count past the end", Bytes { 0xff, 0xff, 0xff, 0x7f, 'k', 0, 'v', 0 }, false, 8 * MiB },
        { "nested three times", compressed(Bytes { 1, 0, 0, 0, 'k', 0, 'v', 0 }, 3), false, 8 * MiB },
        { "nested twice", compressed(Bytes { 1, 0, 0, 0, 'k', 0, 'v', 0 }, 2), true, 8 * MiB },
        { "honest value of 40 MiB", compressed(honest, 1), true, 400 * MiB },
    };
    for (const Case& c : cases)
    {
        const int64_t before = testsupport::peakResidentBytes();
        SxPropertySet set;
        set.setString("kept", "1");
        {
            juce::MemoryInputStream in(c.form.data(), c.form.size(), false);
            set.readFromStream(in);
        }
        EXPECT_EQ(set.containsKey("k"), c.reads) << c.what;
        EXPECT_EQ(set.getValue("kept"), "1") << c.what;
        EXPECT_LE(testsupport::peakResidentBytes() - before, c.bound) << c.what;
    }
}

TEST(StoredDataFaults, LoadsOfManyKeysReturnTheRightValues)
{
    // 10000 images in one XML form (once 18 s).
    {
        const juce::MemoryBlock bytes = testsupport::fuzzRegression("property_xml/image-keys-10000.cprp");
        SxPropertySet wrapper;
        juce::MemoryInputStream in(bytes, false);
        wrapper.readFromStream(in);
        SxPropertySet set = SxPropertySet::fromXmlValue(wrapper, "k");
        ASSERT_EQ(set.images.size(), 10000);
        for (int i = 0; i < set.images.size(); ++i)
        {
            ASSERT_EQ(set.imagePaths[i], "image" + juce::String(i));
            ASSERT_EQ(set.images[i]->width, 1);
        }
        // Only the count and the data keys stay.
        EXPECT_EQ(set.getAllProperties().size(), 10001);
        EXPECT_EQ(set.getValue("propertyImageCount"), "10000");
    }

    // 100000 keys in the XML and binary forms.
    constexpr int count = 100000;
    juce::MemoryOutputStream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><dict>";
    for (int i = 0; i < count; ++i)
        xml << "<key>key" << i << "</key><string>" << i * 7 << "</string>";
    xml << "</dict></plist>";
    juce::PropertySet source;
    source.setValue("k", xml.toString());
    SxPropertySet fromXml = SxPropertySet::fromXmlValue(source, "k");

    juce::MemoryOutputStream binary;
    fromXml.writeCompressed(binary);
    SxPropertySet fromBinary;
    juce::MemoryInputStream in(binary.getData(), binary.getDataSize(), false);
    fromBinary.readFromStream(in);

    for (SxPropertySet* set : { &fromXml, &fromBinary })
    {
        const auto& pairs = set->getAllProperties();
        ASSERT_EQ(pairs.size(), count);
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(pairs.getAllKeys()[i], "key" + juce::String(i));
            ASSERT_EQ(pairs.getAllValues()[i], juce::String(i * 7));
        }
    }
}

TEST(StoredDataFaults, CutOffFormsLeaveTheTargetUnchanged)
{
    ImagePtr image(new SxImageRgbaBytes(3, 2));
    image->setPixel(0x11223344u, 1, 1);
    SxPropertySet source;
    source.setString("name", "Watercolor");
    source.setFloat("scale", 1.5f);
    source.addImage(*image, "photo");
    const juce::String xml = source.toXml()->toString(juce::XmlElement::TextFormat().singleLine());
    const juce::String trimmed = xml.trimEnd();

    juce::PropertySet wholeHolder;
    wholeHolder.setValue("k", xml);
    const SxPropertySet whole = SxPropertySet::fromXmlValue(wholeHolder, "k");
    ASSERT_EQ(whole.images.size(), 1);
    EXPECT_EQ(whole.images[0]->getPixel(1, 1), 0x11223344u);

    // Every prefix of the XML text short of its closing tag is no document.
    for (int length = 0; length < trimmed.length(); ++length)
    {
        juce::PropertySet holder;
        holder.setValue("k", trimmed.substring(0, length));
        SxPropertySet set = SxPropertySet::fromXmlValue(holder, "k");
        ASSERT_EQ(set.getAllProperties().size(), 0) << length;
        ASSERT_TRUE(set.images.isEmpty()) << length;
    }

    juce::MemoryOutputStream stream;
    {
        juce::MemoryOutputStream content;
        juce::GZIPCompressorOutputStream z(content, 9, 0);
        const uint8_t head[5] = { 0, 3, 0, 2, 0 };
        z.write(head, 5);
        z.write(image->data, image->byteCount());
        z.flush();
        stream.writeInt(0x47414D49);
        stream.writeInt((int) content.getDataSize());
        stream << content.getMemoryBlock();
    }
    // An image block cut after its magic gives null; before it, the bytes are
    // read as a bare stream without a size (an image without pixels).
    for (size_t length = 0; length < stream.getDataSize(); ++length)
    {
        juce::MemoryInputStream in(stream.getData(), length, false);
        const ImagePtr cut(SxImageRgbaBytes::createFromStream(in));
        if (length >= 4)
            ASSERT_EQ(cut, nullptr) << length;
        else
            ASSERT_TRUE(cut != nullptr && cut->data == nullptr) << length;
    }
}

TEST(StoredDataFaults, DamagedSettingsFilesAreSetAsideUnread)
{
    const juce::File folder = testsupport::makeScratchFolder("settings");
    const juce::File file = folder.getChildFile("Varn Pack.plist");
    const juce::File aside = folder.getChildFile("Varn Pack.plist.damaged");
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 0;
    {
        juce::PropertiesFile written(file, options);
        written.setValue("LastDirectory", "file:///home/someone/Pictures");
        ASSERT_TRUE(written.save());
    }
    EXPECT_FALSE(SxAppServices::setAsideDamagedSettings(file));
    EXPECT_EQ(juce::PropertiesFile(file, options).getValue("LastDirectory"), "file:///home/someone/Pictures");

    const juce::String good = file.loadFileAsString();
    const juce::String damaged[] = {
        "<t><?\?>/",
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"&e;\">]><PROPERTIES/>",
        "<?xml version=\"1.0\"?><PROPERTIES><?pi x?></PROPERTIES>",
        good.substring(0, good.length() / 2),
        "PROP\x01",
    };
    for (const juce::String& text : damaged)
    {
        ASSERT_TRUE(file.replaceWithText(text));
        EXPECT_TRUE(SxAppServices::setAsideDamagedSettings(file)) << text;
        EXPECT_FALSE(file.exists()) << text;
        EXPECT_TRUE(aside.existsAsFile()) << text;
    }
    const uint8_t notUtf8[] = { '<', 'a', '>', 0xff, 0xfe, '<', '/', 'a', '>' };
    ASSERT_TRUE(file.replaceWithData(notUtf8, sizeof(notUtf8)));
    EXPECT_TRUE(SxAppServices::setAsideDamagedSettings(file));
    EXPECT_FALSE(SxAppServices::setAsideDamagedSettings(file));   // nothing left to read

    // The binary forms the framework writes are read as before.
    for (const auto format : { juce::PropertiesFile::storeAsBinary, juce::PropertiesFile::storeAsCompressedBinary })
    {
        options.storageFormat = format;
        {
            juce::PropertiesFile written(file, options);
            written.setValue("layer", juce::String(juce::CharPointer_UTF8("caf\xc3\xa9")));
            ASSERT_TRUE(written.save());
        }
        EXPECT_FALSE(SxAppServices::setAsideDamagedSettings(file)) << (int) format;
        EXPECT_EQ(juce::PropertiesFile(file, options).getValue("layer"), juce::String(juce::CharPointer_UTF8("caf\xc3\xa9")));
    }
    // A binary form with bytes that are not UTF-8, and a compressed one that
    // inflates far beyond any settings file.
    const uint8_t binary[] = { 'P', 'R', 'O', 'P', 1, 0, 0, 0, 'k', 0, 0xc0, 0xaf, 0 };
    ASSERT_TRUE(file.replaceWithData(binary, sizeof(binary)));
    EXPECT_TRUE(SxAppServices::setAsideDamagedSettings(file));
    juce::MemoryOutputStream bomb;
    bomb.write("CPRP", 4);
    {
        juce::GZIPCompressorOutputStream z(bomb, 9);
        const juce::MemoryBlock zeros(1 << 20, true);
        z.writeInt(1);
        z.write("k", 2);
        for (int i = 0; i < 20; ++i)
            z.write(zeros.getData(), zeros.getSize());
    }
    ASSERT_TRUE(file.replaceWithData(bomb.getData(), bomb.getDataSize()));
    EXPECT_TRUE(SxAppServices::setAsideDamagedSettings(file));
    folder.deleteRecursively();
}
