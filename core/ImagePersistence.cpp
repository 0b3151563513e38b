// Images and masks stored in property sets and read from image streams.

#include "core/Base64Blocks.h"
#include "core/ImageStreams.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPixelMemory.h"
#include "core/SxPropertySet.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace
{
constexpr int32_t kBlockMagic = 0x47414D49; // "IMAG" in file order

// The raw form keeps its sides as "%g" text, exact up to six digits.
constexpr int kRawSideLimit = 999999;

// The raw form writes three values, _width, _height and _data, and refuses a bad size before
// storing any of them. The compressed form writes _data alone and stores it before the size
// verdict, so a false return can still have replaced the value.
bool savePixels(SxPropertySet& set, const juce::String& baseKey, bool raw,
                const uint8_t* data, int width, int height, int bytesPerPixel)
{
    // Negative sides have to go before the casts below, which would turn them into huge sizes. A
    // zero side passes, and then data may be null.
    if (width < 0 || height < 0)
        return false;
    const size_t bytes = (size_t) width * (size_t) height * (size_t) bytesPerPixel;
    if (bytes > 0 && data == nullptr)
        return false;

    if (raw)
    {
        // With seven digits "%g" starts to round: 1234567 would be kept as 1.23457e+06 and read
        // back as 1234570, which no longer matches the pixel data.
        if (width > kRawSideLimit || height > kRawSideLimit)
            return false;
        set.setFloat(baseKey + "_width", (float) width);
        set.setFloat(baseKey + "_height", (float) height);
        set.setString(baseKey + "_data", encodeBase64Block(data, bytes));
        return true;
    }

    // A side beyond 16 bits is stored as its low 16 bits, which reads back as a
    // negative size (an image without pixels). Where those bits would give a
    // positive, wrong size, the smallest 16-bit value is stored instead.
    const auto storedSide = [](int side) {
        // For example, 40000 has the low bits of -25536 and is stored so, while 70000 would come
        // back as 4464 and is therefore stored as -32768. readHeader rejects both.
        if (side <= ImageStreams::kMaxSide)
            return side;
        const int16_t low = (int16_t) side;
        return low > 0 ? (int) INT16_MIN : (int) low;
    };
    // The pixel count comes from the real sides; only the header carries the stored ones.
    set.setString(baseKey + "_data",
                  ImageStreams::encodeCompressed(data, width, height, bytesPerPixel, storedSide(width), storedSide(height)));
    return ImageStreams::fitsSixteenBits(width, height);
}

// Turns a stored number into a side, dropping any fraction (2.9 gives 2). Values below 1, from
// 2^31 up, or NaN, which fails both comparisons, give 0, and withinPixelLimit then refuses that
// side.
int sideFromValue(double value)
{
    return value >= 1.0 && value < 2147483648.0 ? (int) value : 0;
}

// Carries a pixel buffer from the readers to imageFromBlock or maskFromBlock. It has no
// destructor, so a filled block must be passed on or its buffer leaks. The sides are set only once
// data is, so a failed read leaves null and 0 x 0.
struct PixelBlock
{
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int orderFlag = 0;
};

void readCompressedPixels(const juce::String& text, int bytesPerPixel, PixelBlock& block);

// Reads the pixels of either form into block (left empty for damaged, cut-off
// or lying data). False only when the compressed form has no value.
bool readPixels(const SxPropertySet& set, const juce::String& baseKey, bool raw, int bytesPerPixel, PixelBlock& block)
{
    // Returning true with an empty block makes the caller build an image without pixels instead of
    // returning null. In the raw form this also covers missing sizes, which default to 0.
    if (raw)
    {
        const int width = sideFromValue(set.getDoubleValue(baseKey + "_width", 0.0));
        const int height = sideFromValue(set.getDoubleValue(baseKey + "_height", 0.0));
        juce::MemoryBlock bytes;
        // The size test comes first, so a refused size costs no base-64 decoding.
        if (! ImageStreams::withinPixelLimit(width, height) || ! decodeBase64Block(set.getValue(baseKey + "_data"), bytes))
            return true;
        // Both sides are below 2^31, so the product fits; the decoded block must hold it.
        const unsigned long long needed = (unsigned long long) width * (unsigned long long) height * (unsigned) bytesPerPixel;
        // Surplus bytes are tolerated: a 10 x 10 RGBA image needs 400 bytes, so 399 are refused,
        // while of 401 the last is ignored.
        if (needed > bytes.getSize())
            return true;
        try
        {
            block.data = SxPixelMemory::allocateUninitialised((size_t) needed);
        }
        catch (const std::bad_alloc&)
        {
            return true;
        }
        std::memcpy(block.data, bytes.getData(), (size_t) needed);
        block.width = width;
        block.height = height;
        return true;
    }

    const juce::String text = set.getValue(baseKey + "_data");
    if (text.isEmpty())
        return false;
    readCompressedPixels(text, bytesPerPixel, block);
    return true;
}

// Undoes encodeCompressed step by step: base-64, zlib, header, pixels. Each early return leaves
// the block as it was.
void readCompressedPixels(const juce::String& text, int bytesPerPixel, PixelBlock& block)
{
    juce::MemoryBlock compressed;
    if (! decodeBase64Block(text, compressed))
        return;
    // The stream reads from compressed without copying it, and the decompressor does not own the
    // stream, so these three locals must stay in this order of declaration.
    juce::MemoryInputStream source(compressed, false);
    juce::GZIPDecompressorInputStream stream(&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
    ImageStreams::Header header;
    if (! ImageStreams::readHeader(stream, header) || ! ImageStreams::withinPixelLimit(header.width, header.height))
        return;
    // Header sides are at most 32767, so even four bytes a pixel give at most 4294705156 bytes,
    // just under 2^32, and the product cannot overflow.
    block.data = ImageStreams::readPixelBlock(stream, (size_t) header.width * (size_t) header.height * (size_t) bytesPerPixel);
    if (block.data != nullptr)
    {
        block.width = header.width;
        block.height = header.height;
        block.orderFlag = header.orderFlag;
    }
}

// Keeps apart a header without a usable size (noSize) and a valid size whose pixels are over the
// limit or did not all arrive (cutOff). createFromStream treats the two differently for streams
// without the magic number.
enum class StreamRead { done, noSize, cutOff };

// Reads an image stream from its zlib data into the image (order flag ignored).
StreamRead readImageStream(juce::InputStream& compressed, SxImageRgbaBytes& image)
{
    juce::GZIPDecompressorInputStream stream(&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);
    ImageStreams::Header header;
    if (! ImageStreams::readHeader(stream, header))
        return StreamRead::noSize;
    if (! ImageStreams::withinPixelLimit(header.width, header.height))
        return StreamRead::cutOff;
    uint8_t* pixels = ImageStreams::readPixelBlock(stream, (size_t) header.width * (size_t) header.height * 4);
    if (pixels == nullptr)
        return StreamRead::cutOff;
    // The fields are assigned only after a complete read, so on failure the image stays as it was
    // passed in. Any earlier buffer would be overwritten without being freed, so pass a fresh
    // image.
    image.data = pixels;
    image.width = header.width;
    image.height = header.height;
    image.ownsData = true;
    return StreamRead::done;
}

// Reverses the four bytes of each pixel in place, so 1, 2, 3, 4 becomes 4, 3, 2, 1. A second call
// would restore the old order.
void reversePixelBytes(uint8_t* data, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i)
    {
        uint8_t* p = data + 4 * i;
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
}
}

bool SxImageRgbaBytes::save(SxPropertySet& set, const juce::String& baseKey, bool raw) const
{
    return savePixels(set, baseKey, raw, data, width, height, 4);
}

namespace
{
// Takes over the block's buffer, first putting pixels with a nonzero order flag into the usual
// byte order. encodeCompressed writes the flag as 0, so its data passes through unchanged. An
// empty block gives an image with null data.
SxImageRgbaBytes* imageFromBlock(PixelBlock& block)
{
    if (block.data != nullptr && block.orderFlag != 0)
        reversePixelBytes(block.data, (size_t) block.width * (size_t) block.height);
    auto* image = new SxImageRgbaBytes();
    image->data = block.data;
    image->width = block.width;
    image->height = block.height;
    image->ownsData = true;
    return image;
}

// The order flag plays no part here, since a mask has a single byte per pixel.
SxImageAlphaByte* maskFromBlock(const PixelBlock& block)
{
    auto* mask = new SxImageAlphaByte();
    mask->data = block.data;
    mask->width = block.width;
    mask->height = block.height;
    return mask;
}
}

// Null means that the compressed form has no value; damaged data gives an image without pixels, so
// callers must check for both.
SxImageRgbaBytes* SxImageRgbaBytes::createFromPropertySet(const SxPropertySet& set, const juce::String& baseKey, bool raw)
{
    PixelBlock block;
    if (! readPixels(set, baseKey, raw, 4, block))
        return nullptr;
    return imageFromBlock(block);
}

// Unlike createFromPropertySet, empty text also gives an image without pixels, not null.
SxImageRgbaBytes* ImageStreams::imageFromStoredText(const juce::String& text)
{
    PixelBlock block;
    if (text.isNotEmpty())
        readCompressedPixels(text, 4, block);
    return imageFromBlock(block);
}

SxImageAlphaByte* ImageStreams::maskFromStoredText(const juce::String& text)
{
    PixelBlock block;
    if (text.isNotEmpty())
        readCompressedPixels(text, 1, block);
    return maskFromBlock(block);
}

// Accepts two layouts: the magic number, a byte length and that many bytes of zlib data, or bare
// zlib data from the current position.
SxImageRgbaBytes* SxImageRgbaBytes::createFromStream(juce::InputStream& in)
{
    const juce::int64 start = in.getPosition();
    const int magic = in.readInt();

    if (magic == kBlockMagic)
    {
        SxRef<SxImageRgbaBytes> image(new SxImageRgbaBytes());
        const int length = in.readInt();
        // A negative count means the stream cannot tell its length; the read itself then shows
        // whether the payload is complete.
        const juce::int64 remaining = in.getNumBytesRemaining();
        juce::MemoryBlock payload;
        // readIntoMemoryBlock grows with the bytes that really arrive.
        if (length > 0 && (remaining < 0 || length <= remaining)
            && in.readIntoMemoryBlock(payload, length) == (size_t) length)
        {
            // Decompressing from a copy of the payload leaves the outer stream right behind it,
            // however far the decompressor reads ahead.
            juce::MemoryInputStream source(payload, false);
            if (readImageStream(source, *image) == StreamRead::done)
                return image.detach();
        }
        return nullptr;
    }

    // The four bytes read as a magic number belong to the zlib data here, so the stream must be
    // able to seek back.
    in.setPosition(start);
    SxRef<SxImageRgbaBytes> image(new SxImageRgbaBytes());
    // Without a usable size the result is an image without pixels; only a valid size with refused
    // or missing pixels gives null.
    if (readImageStream(in, *image) == StreamRead::cutOff)
        return nullptr;
    return image.detach();
}

bool SxImageAlphaByte::save(SxPropertySet& set, const juce::String& baseKey, bool raw) const
{
    return savePixels(set, baseKey, raw, data, width, height, 1);
}

// Follows the same null and empty rules as the RGBA version, at one byte per pixel.
SxImageAlphaByte* SxImageAlphaByte::createFromPropertySet(const SxPropertySet& set, const juce::String& baseKey, bool raw)
{
    PixelBlock block;
    if (! readPixels(set, baseKey, raw, 1, block))
        return nullptr;
    return maskFromBlock(block);
}
