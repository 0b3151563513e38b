/*
 * Checks the stored forms of images and masks: compressed and raw property values, bare zlib
 * streams, tagged stream blocks and swap files. The helpers build the bytes by hand, imageStream
 * first, then zlibCompress, then asPropertyText or imagBlock, so the readers are tested against
 * the format and not just against the writer. Bad property data is expected to give an object
 * without pixels, bad stream data a null pointer, and a bad swap file false. The swap tests write
 * into the application data folder, and the last test changes the global pixel limit and must
 * restore it.
 */
#include "core/ImageCodec.h"
#include "core/SwapFiles.h"
#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// The images are reference counted, so the owning pointers below give back one reference instead
// of deleting the object. They accept null, which the readers return for refused data.
struct Releaser
{
    void operator()(SxSmartPtr* p) const
    {
        if (p != nullptr)
            p->release();
    }
};
using ImagePtr = std::unique_ptr<SxImageRgbaBytes, Releaser>;
using MaskPtr = std::unique_ptr<SxImageAlphaByte, Releaser>;

Bytes zlibCompress(const Bytes& data)
{
    // compressBound gives the worst-case size; compress2 then overwrites size with the real
    // length, which the resize below needs.
    uLongf size = compressBound((uLong) data.size());
    Bytes result(size);
    compress2(result.data(), &size, data.data(), (uLong) data.size(), 9);
    result.resize(size);
    return result;
}

Bytes zlibInflate(const void* data, size_t size)
{
    // One MiB is the ceiling for inflated data here; a larger stream would fail the Z_OK check.
    // The largest stream the tests inflate, 32768 pixels of four bytes plus the header, is about
    // 128 KiB.
    Bytes result(1 << 20);
    uLongf outSize = (uLongf) result.size();
    EXPECT_EQ(uncompress(result.data(), &outSize, static_cast<const Bytef*>(data), (uLong) size), Z_OK);
    result.resize(outSize);
    return result;
}

// Uncompressed image stream: flag, int16 width, int16 height, pixels.
Bytes imageStream(int flag, int width, int height, const Bytes& pixels)
{
    // Sides are little-endian and may be negative on purpose: -3 is written as 0xFD, 0xFF.
    Bytes s { (uint8_t) flag, (uint8_t) (width & 255), (uint8_t) ((width >> 8) & 255),
              (uint8_t) (height & 255), (uint8_t) ((height >> 8) & 255) };
    s.insert(s.end(), pixels.begin(), pixels.end());
    return s;
}

juce::String asPropertyText(const Bytes& bytes)
{
    // JUCE's text form is the byte count, a dot, then the encoded data. It is not standard Base64,
    // and the damaged-value test relies on that count.
    return juce::MemoryBlock(bytes.data(), bytes.size()).toBase64Encoding();
}

// An "IMAG" block; the stated length is the real one unless given.
Bytes imagBlock(const Bytes& zlibData, std::optional<int> statedLength = std::nullopt)
{
    juce::MemoryOutputStream out;
    // writeInt is little-endian, so this constant lands in the stream as the letters I, M, A, G in
    // that order.
    out.writeInt(0x47414D49);
    out.writeInt(statedLength.value_or((int) zlibData.size()));
    out.write(zlibData.data(), zlibData.size());
    const auto* p = static_cast<const uint8_t*>(out.getData());
    // The bytes are copied out because the stream's buffer ends with this function.
    return Bytes(p, p + out.getDataSize());
}

ImagePtr fromStream(const Bytes& bytes)
{
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    return ImagePtr(SxImageRgbaBytes::createFromStream(in));
}

ImagePtr fromSet(const juce::String& data, bool raw = false)
{
    SxPropertySet set;
    set.setString("K_data", data);
    return ImagePtr(SxImageRgbaBytes::createFromPropertySet(set, "K", raw));
}

ImagePtr testImage(int w, int h)
{
    ImagePtr image(new SxImageRgbaBytes(w, h));
    // The factor 37 is odd, so values do not repeat within 256 bytes and a shifted or swapped byte
    // shows up. The pattern starts 11, 48, 85, 122.
    for (size_t i = 0; i < image->byteCount(); ++i)
        image->data[i] = (uint8_t) (i * 37 + 11);
    return image;
}

bool samePixels(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    // Sizes are compared first, so memcmp runs over buffers of equal length.
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}
}

TEST(ImagePersistence, CompressedFormRoundTripsWithExactBytes)
{
    const ImagePtr image = testImage(2, 1);
    SxPropertySet set;
    EXPECT_TRUE(image->save(set, "K", false));
    // The compressed form needs a single key, because the sides travel inside the stream.
    EXPECT_EQ(set.getAllProperties().getAllKeys(), juce::StringArray({ "K_data" }));

    juce::MemoryBlock block;
    ASSERT_TRUE(block.fromBase64Encoding(set.getValue("K_data")));
    const auto* z = static_cast<const uint8_t*>(block.getData());
    EXPECT_EQ(z[0], 0x78);
    EXPECT_EQ(z[1], 0xDA); // level 9
    // Five header bytes are followed by 2 * 1 * 4 = 8 pixel bytes in memory order.
    Bytes expected = imageStream(0, 2, 1, Bytes(image->data, image->data + 8));
    EXPECT_EQ(zlibInflate(block.getData(), block.getSize()), expected);

    const ImagePtr back(SxImageRgbaBytes::createFromPropertySet(set, "K", false));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->ownsData);
    EXPECT_TRUE(samePixels(*back, *image));
    // The id is not part of the stored form, so the loaded image carries a different one.
    EXPECT_NE(back->id, image->id);

    // Masks the same way, one byte a pixel.
    SxImageAlphaByte mask(3, 2);
    for (int i = 0; i < 6; ++i)
        mask.data[i] = (uint8_t) (40 * i);
    SxPropertySet maskSet;
    EXPECT_TRUE(mask.save(maskSet, "M", false));
    ASSERT_TRUE(block.fromBase64Encoding(maskSet.getValue("M_data")));
    EXPECT_EQ(zlibInflate(block.getData(), block.getSize()), imageStream(0, 3, 2, Bytes(mask.data, mask.data + 6)));
    const MaskPtr maskBack(SxImageAlphaByte::createFromPropertySet(maskSet, "M", false));
    ASSERT_NE(maskBack, nullptr);
    EXPECT_EQ(maskBack->width, 3);
    EXPECT_EQ(std::memcmp(maskBack->data, mask.data, 6), 0);
}

TEST(ImagePersistence, RawFormRoundTrips)
{
    const ImagePtr image = testImage(3, 2);
    SxPropertySet set;
    EXPECT_TRUE(image->save(set, "K", true));
    // The raw form keeps the sides as separate text values, and the key order is compared too.
    EXPECT_EQ(set.getAllProperties().getAllKeys(), juce::StringArray({ "K_width", "K_height", "K_data" }));
    EXPECT_EQ(set.getValue("K_width"), "3");
    EXPECT_EQ(set.getValue("K_height"), "2");
    EXPECT_EQ(set.getValue("K_data"), juce::MemoryBlock(image->data, image->byteCount()).toBase64Encoding());

    const ImagePtr back(SxImageRgbaBytes::createFromPropertySet(set, "K", true));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->ownsData);
    EXPECT_TRUE(samePixels(*back, *image));

    // A longer block is cut; a missing set of keys gives an image without pixels.
    set.setString("K_width", "2.9");
    set.setString("K_height", "1");
    // The side "2.9" is truncated to 2, so the image takes 2 * 1 * 4 = 8 of the 24 stored bytes.
    const ImagePtr cut(SxImageRgbaBytes::createFromPropertySet(set, "K", true));
    ASSERT_EQ(cut->width, 2);
    EXPECT_EQ(std::memcmp(cut->data, image->data, 8), 0);

    const SxPropertySet empty;
    const ImagePtr none(SxImageRgbaBytes::createFromPropertySet(empty, "K", true));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->data, nullptr);
    EXPECT_EQ(none->width, 0);
    // The two forms differ on missing keys: raw gives an object with no pixels, compressed gives
    // null. Callers have to handle both.
    EXPECT_EQ(SxImageRgbaBytes::createFromPropertySet(empty, "K", false), nullptr);
    EXPECT_EQ(SxImageAlphaByte::createFromPropertySet(empty, "K", false), nullptr);
}

TEST(ImagePersistence, OrderFlagReversesOnlyInPropertySets)
{
    // The leading 1 is the order flag. In a property value it reverses the four bytes of the
    // pixel, so 1, 2, 3, 4 reads as 4, 3, 2, 1; the stream readers below leave the same bytes as
    // they are.
    const Bytes z = zlibCompress(imageStream(1, 1, 1, { 1, 2, 3, 4 }));
    const ImagePtr fromProperties = fromSet(asPropertyText(z));
    ASSERT_NE(fromProperties, nullptr);
    EXPECT_EQ(fromProperties->getPixel(0, 0), SxImageRgbaBytes::packPixel(4, 3, 2, 1));

    const ImagePtr bare = fromStream(z);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getPixel(0, 0), SxImageRgbaBytes::packPixel(1, 2, 3, 4));
    const ImagePtr block = fromStream(imagBlock(z));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->ownsData);
    EXPECT_EQ(block->getPixel(0, 0), SxImageRgbaBytes::packPixel(1, 2, 3, 4));
}

TEST(ImagePersistence, StreamReaderSizesAndBlocks)
{
    const Bytes zeroWidth = zlibCompress(imageStream(0, 0, 5, {}));
    // A zero side is judged by its container: inside a tagged block it is refused, while the bare
    // stream gives an object without pixels.
    EXPECT_EQ(fromStream(imagBlock(zeroWidth)), nullptr);
    const ImagePtr bare = fromStream(zeroWidth);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->data, nullptr);

    // The stream reader starts where the stream stands.
    const Bytes z = zlibCompress(imageStream(0, 2, 2, Bytes(16, 7)));
    Bytes prefixed { 9, 9, 9 };
    const Bytes block = imagBlock(z);
    prefixed.insert(prefixed.end(), block.begin(), block.end());
    juce::MemoryInputStream in(prefixed.data(), prefixed.size(), false);
    // Skips the three filler bytes; a reader that rewound to 0 would meet the 9s instead of the
    // tag.
    in.setPosition(3);
    const ImagePtr image(SxImageRgbaBytes::createFromStream(in));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixel(1, 1), 0x07070707u);

    struct Case { const char* what; Bytes bytes; };
    // Each entry breaks one rule. Sides of 32767 claim about 4 GB of pixels while four bytes
    // follow, so the size must be checked against the data. The cut case holds 15 of the 16 bytes
    // needed. The negative width comes with 24 bytes, exactly enough for 3 x 2, so only its sign
    // can cause the refusal.
    const Case refused[] = {
        { "length above data", imagBlock(z, (int) z.size() + 1) },
        { "negative length", imagBlock(z, -5) },
        { "zero length", imagBlock({}, 0) },
        { "lying sides", imagBlock(zlibCompress(imageStream(0, 32767, 32767, { 1, 2, 3, 4 }))) },
        { "bare lying sides", zlibCompress(imageStream(0, 32767, 32767, { 1, 2, 3, 4 })) },
        { "bare cut pixels", zlibCompress(imageStream(0, 2, 2, Bytes(15, 1))) },
        { "negative width", imagBlock(zlibCompress(imageStream(0, -3, 2, Bytes(24, 1)))) },
        { "garbage block", imagBlock({ 1, 2, 3, 4, 5, 6 }) },
    };
    for (const auto& c : refused)
        EXPECT_EQ(fromStream(c.bytes), nullptr) << c.what;
}

TEST(ImagePersistence, DamagedPropertyValuesGiveImagesWithoutPixels)
{
    const ImagePtr image = testImage(4, 3);
    SxPropertySet set;
    image->save(set, "K", false);
    juce::MemoryBlock block;
    ASSERT_TRUE(block.fromBase64Encoding(set.getValue("K_data")));
    const Bytes valid(static_cast<const uint8_t*>(block.getData()), static_cast<const uint8_t*>(block.getData()) + block.getSize());

    // Cut at every length before the checksum: never a partly filled image.
    for (size_t length = 0; length + 4 < valid.size(); ++length)
    {
        // The last four bytes of a zlib stream are its checksum, so the loop stops at cuts that
        // still lose some of the compressed data. Adding 4 to length avoids an unsigned underflow
        // that size() - 4 could have.
        const ImagePtr cut = fromSet(asPropertyText(Bytes(valid.begin(), valid.begin() + (long) length)));
        ASSERT_NE(cut, nullptr) << length;
        EXPECT_EQ(cut->data, nullptr) << length;
    }

    const juce::String text = set.getValue("K_data");
    // Keeps the dot and the valid data but states five bytes more than they decode to.
    const juce::String wrongCount = juce::String(block.getSize() + 5) + text.fromFirstOccurrenceOf(".", true, false);
    // In turn: no count at all, a count too large for the text, a negative count, and a space
    // inside the encoded part.
    const char* damaged[] = { "no dot", "12.AB", "-4.AB", "4.AB CD" };
    for (const char* value : damaged)
        EXPECT_EQ(fromSet(value)->data, nullptr) << value;
    EXPECT_EQ(fromSet(wrongCount)->data, nullptr);
    EXPECT_EQ(fromSet(asPropertyText(zlibCompress(imageStream(0, 32767, 32767, { 1 }))))->data, nullptr);

    // Raw form whose stated size needs more bytes than the data holds.
    SxPropertySet raw;
    // 30000 * 30000 * 4 is 3.6 GB, against four stored bytes.
    raw.setFloat("K_width", 30000.0f);
    raw.setFloat("K_height", 30000.0f);
    raw.setString("K_data", asPropertyText({ 1, 2, 3, 4 }));
    const ImagePtr lying(SxImageRgbaBytes::createFromPropertySet(raw, "K", true));
    EXPECT_EQ(lying->data, nullptr);
    // These sides are negative, not a number, far beyond the int range, or truncated to 0. The
    // height is a valid 1, so the width alone must stop the reader.
    for (const char* side : { "-2", "nan", "1e30", "0.5" })
    {
        raw.setString("K_width", side);
        raw.setString("K_height", "1");
        // The temporary owner lives to the end of the statement, so its data pointer can still be
        // read here.
        EXPECT_EQ(ImagePtr(SxImageRgbaBytes::createFromPropertySet(raw, "K", true))->data, nullptr) << side;
    }
}

TEST(ImagePersistence, SizesBeyondSixteenBitsReadBackWithoutPixels)
{
    // The compressed form keeps a side's low 16 bits: 32768 is stored as -32768,
    // and a side whose low bits would be a positive size is stored as -32768 too.
    SxImageRgbaBytes wide(32768, 1);
    SxPropertySet set;
    // A save that returns false must still replace the old value, so "stale" may not remain.
    set.setString("K_data", "stale");
    EXPECT_FALSE(wide.save(set, "K", false));
    juce::MemoryBlock stored;
    ASSERT_TRUE(stored.fromBase64Encoding(set.getValue("K_data")));
    const Bytes inflated = zlibInflate(stored.getData(), stored.getSize());
    ASSERT_GE(inflated.size(), 5u);
    // Flag 0, then 0x8000 in little-endian order, which is -32768 as a signed side, then height 1.
    // The negative width is what makes the reader return no pixels.
    EXPECT_EQ(Bytes(inflated.begin(), inflated.begin() + 5), (Bytes { 0, 0x00, 0x80, 1, 0 }));
    const ImagePtr wideBack(SxImageRgbaBytes::createFromPropertySet(set, "K", false));
    ASSERT_NE(wideBack, nullptr);
    EXPECT_EQ(wideBack->data, nullptr);
    EXPECT_EQ(wideBack->width, 0);
    // The raw form writes sides as decimal text, so the 16-bit range does not apply to it.
    EXPECT_TRUE(wide.save(set, "K", true));
    EXPECT_EQ(set.getValue("K_width"), "32768");

    // 65537 has low bits of 1, which would read back as a believable one-row mask; storing -32768
    // makes the loss visible.
    SxImageAlphaByte tall(1, 65537);
    EXPECT_FALSE(tall.save(set, "M", false));
    ASSERT_TRUE(stored.fromBase64Encoding(set.getValue("M_data")));
    const Bytes tallHeader = zlibInflate(stored.getData(), stored.getSize());
    EXPECT_EQ(Bytes(tallHeader.begin(), tallHeader.begin() + 5), (Bytes { 0, 1, 0, 0x00, 0x80 }));
    const MaskPtr tallBack(SxImageAlphaByte::createFromPropertySet(set, "M", false));
    ASSERT_NE(tallBack, nullptr);
    EXPECT_EQ(tallBack->data, nullptr);

    // 32767 is the largest side that fits a signed 16-bit field.
    SxImageRgbaBytes edge(32767, 1);
    EXPECT_TRUE(edge.save(set, "E", false));
    const ImagePtr back(SxImageRgbaBytes::createFromPropertySet(set, "E", false));
    EXPECT_EQ(back->width, 32767);

    SxImageRgbaBytes noData(2, 2, nullptr);
    EXPECT_FALSE(noData.save(set, "N", false));
}

TEST(ImagePersistence, SwapFiles)
{
    const juce::String name = "swapTest.tmp";
    const juce::File file = swapFileForName(name);
    EXPECT_EQ(file.getParentDirectory(), SxAppServices::get().getApplicationDataFolder());
    EXPECT_EQ(swapFileForName("origBeforeEdit.tmp").getFileName(), "origBeforeEdit.tmp");

    const ImagePtr image = testImage(3, 2);
    ASSERT_TRUE(swapImageToDisk(*image, name));
    juce::MemoryBlock content;
    ASSERT_TRUE(file.loadFileAsData(content));
    // Four header bytes plus 3 * 2 * 4 = 24 pixel bytes; unlike the stream form there is no flag
    // and no compression.
    ASSERT_EQ(content.getSize(), 28u);
    const auto* c = static_cast<const uint8_t*>(content.getData());
    EXPECT_EQ(Bytes(c, c + 4), (Bytes { 3, 0, 2, 0 }));
    EXPECT_EQ(std::memcmp(c + 4, image->data, 24), 0);

    SxImageRgbaBytes target(5, 5);
    // Set beforehand to prove that reading replaces the target's old state: size, pixels, id and
    // this flag.
    target.deleteSwapFileOnDestroy = true;
    EXPECT_TRUE(swapImageFromDisk(target, name, false));
    EXPECT_TRUE(samePixels(target, *image));
    EXPECT_TRUE(target.ownsData);
    EXPECT_TRUE(target.id.isEmpty());
    EXPECT_FALSE(target.deleteSwapFileOnDestroy);
    EXPECT_TRUE(file.existsAsFile());

    SxImageRgbaBytes again;
    // The last argument asks for the file to be removed, which happens after a successful read.
    EXPECT_TRUE(swapImageFromDisk(again, name, true));
    EXPECT_FALSE(file.existsAsFile());

    // Missing, short and size-less files fail, are kept, and leave no pixels.
    SxImageRgbaBytes failed(2, 2);
    // The file is already gone, and the target's former 2 x 2 pixels must go as well instead of
    // passing for loaded data.
    EXPECT_FALSE(swapImageFromDisk(failed, name, true));
    EXPECT_EQ(failed.data, nullptr);
    EXPECT_EQ(failed.width, 0);
    // The header promises 3 x 2, which needs 24 bytes, but three follow. The other two have a
    // width of 0 and of -1.
    const Bytes shortFile { 3, 0, 2, 0, 1, 2, 3 };
    const Bytes zeroSide { 0, 0, 2, 0 };
    const Bytes negative { 0xff, 0xff, 2, 0, 1, 2, 3, 4 };
    for (const Bytes* bytes : { &shortFile, &zeroSide, &negative })
    {
        ASSERT_TRUE(file.replaceWithData(bytes->data(), bytes->size()));
        EXPECT_FALSE(swapImageFromDisk(failed, name, true));
        EXPECT_TRUE(file.existsAsFile());
    }

    // A size the file cannot hold is refused, and the old file does not linger.
    SxImageRgbaBytes wide(32768, 1);
    // The file left by the loop above still exists at this point, so its disappearance shows that
    // a refused write removes it.
    EXPECT_FALSE(swapImageToDisk(wide, name));
    EXPECT_FALSE(file.existsAsFile());

    ASSERT_TRUE(swapImageToDisk(*image, name));
    deleteSwapFile(name);
    EXPECT_FALSE(file.existsAsFile());
    // Deleting a file that is already gone has to be harmless.
    deleteSwapFile(name);
    // A name that would lead out of the data folder is refused.
    EXPECT_FALSE(swapImageToDisk(*image, "../escape.tmp"));
}

TEST(ImagePersistence, StoredPixelBlocksKeepToThePixelLimit)
{
    // 20 * 10 gives exactly 200 pixels, the number the limits below are built around.
    const ImagePtr image = testImage(20, 10);
    SxPropertySet set;
    image->save(set, "C", false);
    image->save(set, "R", true);
    MaskPtr mask(new SxImageAlphaByte(20, 10));
    mask->save(set, "M", false);
    const Bytes stream = zlibCompress(imageStream(0, 20, 10, Bytes(image->data, image->data + image->byteCount())));
    // The tick count gives each run its own file name.
    const juce::String swapName = "limit-" + juce::String(juce::Time::getHighResolutionTicks()) + ".tmp";
    SxAppServices::get().getApplicationDataFolder().createDirectory();
    // Everything is stored before the limit changes, so the loop measures the readers alone.
    ASSERT_TRUE(swapImageToDisk(*image, swapName));

    // The limit is inclusive and counts pixels, not bytes: 200 admits the image, 199 refuses it.
    for (const long long limit : { 200LL, 199LL })
    {
        ImageCodec::setPixelLimit(limit);
        const bool fits = limit >= 200;
        const ImagePtr compressed(SxImageRgbaBytes::createFromPropertySet(set, "C", false));
        const ImagePtr raw(SxImageRgbaBytes::createFromPropertySet(set, "R", true));
        const MaskPtr maskRead(SxImageAlphaByte::createFromPropertySet(set, "M", false));
        ASSERT_NE(compressed, nullptr);
        ASSERT_NE(raw, nullptr);
        ASSERT_NE(maskRead, nullptr);
        // Property readers still return an object when the limit refuses the pixels, so the data
        // pointer is checked; the stream readers return null instead.
        EXPECT_EQ(compressed->data != nullptr, fits) << limit;
        EXPECT_EQ(raw->data != nullptr, fits) << limit;
        EXPECT_EQ(maskRead->data != nullptr, fits) << limit;
        EXPECT_EQ(fromStream(imagBlock(stream)) != nullptr, fits) << limit;
        EXPECT_EQ(fromStream(stream) != nullptr, fits) << limit;
        SxImageRgbaBytes swapped;
        EXPECT_EQ(swapImageFromDisk(swapped, swapName, false), fits) << limit;
    }
    // The limit is global, and 0 brings back the default, so tests that run later are not
    // affected.
    ImageCodec::setPixelLimit(0);
    EXPECT_EQ(ImageCodec::pixelLimit(), ImageCodec::kDefaultPixelLimit);
    deleteSwapFile(swapName);
}
