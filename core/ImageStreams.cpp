/*
 * Converts pixel blocks to and from a compressed stream: an order byte, two little-endian 16-bit
 * sides and the pixels, all within zlib data. Writing also wraps the result in base-64 text.
 * Reading takes an already decompressing stream and goes in order: readHeader, withinPixelLimit,
 * then readPixelBlock for the bytes that follow.
 */
#include "core/ImageStreams.h"

#include "core/Base64Blocks.h"
#include "core/ImageCodec.h"
#include "core/SxPixelMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ImageStreams
{
juce::String encodeCompressed(const uint8_t* pixels, int width, int height, int bytesPerPixel,
                              int storedWidth, int storedHeight)
{
    juce::MemoryOutputStream memory(256);
    {
        juce::GZIPCompressorOutputStream compressor(memory, 9, 0);
        if (compressor.writeByte(0) && compressor.writeShort((short) storedWidth) && compressor.writeShort((short) storedHeight))
        {
            const size_t total = (size_t) width * (size_t) height * (size_t) bytesPerPixel;
            constexpr size_t chunk = (size_t) 64 << 20;
            for (size_t done = 0; done < total;)
            {
                const size_t n = std::min(chunk, total - done);
                if (! compressor.write(pixels + done, n))
                    break;
                done += n;
            }
        }
        // Flushing ends the zlib data, and the scope closes the compressor before the memory is
        // encoded.
        compressor.flush();
    }
    memory.flush();
    return encodeBase64Block(memory.getData(), memory.getDataSize());
}

bool readHeader(juce::InputStream& in, Header& header)
{
    uint8_t bytes[5];
    header = {};
    if (in.read(bytes, 1) != 1)
        return false;
    header.orderFlag = bytes[0];
    if (in.read(bytes + 1, 2) != 2)
        return false;
    // The cast restores the sign: bytes 0x40, 0x9C give -25536, not 40000, and are refused. Header
    // fields may be partly filled on failure.
    header.width = (int16_t) (bytes[1] | (bytes[2] << 8));
    if (header.width <= 0)
        return false;
    if (in.read(bytes + 3, 2) != 2)
        return false;
    header.height = (int16_t) (bytes[3] | (bytes[4] << 8));
    return header.height > 0;
}

bool withinPixelLimit(long long width, long long height)
{
    // Dividing avoids overflow in width * height, and the sign tests before it rule out division
    // by zero. With a limit of 200000000 and height 20000, width may reach 10000.
    return width > 0 && height > 0 && width <= ImageCodec::pixelLimit() / height;
}

int64_t maxStoredTextBytes()
{
    // The stream: header and four bytes a pixel; deflate adds at most 5 bytes
    // per 16 KB stored block, zlib 6 bytes; base-64 takes 4 characters per 3
    // bytes after the decimal count and its ".".
    const int64_t raw = (int64_t) ImageCodec::pixelLimit() * 4 + 5;
    // At 200 megapixels raw is 800000005, compressed 800244171 and the result 1066992249
    // characters.
    const int64_t compressed = raw + 5 * (raw / 16383 + 1) + 6;
    return 21 + (compressed * 8 + 5) / 6;
}

// Memory grows with the data that arrives, not with the size a header claims: 10 MB is read into
// 4, then 8, then 10 MB. Returns null unless all bytes came; the caller owns the buffer.
uint8_t* readPixelBlock(juce::InputStream& in, size_t byteCount)
{
    constexpr size_t firstStep = (size_t) 4 << 20;
    constexpr size_t maxRead = (size_t) 1 << 30;
    uint8_t* buffer = nullptr;
    try
    {
        size_t capacity = std::min(byteCount, firstStep);
        buffer = SxPixelMemory::allocateUninitialised(capacity);
        size_t got = 0;
        while (got < byteCount)
        {
            if (got == capacity)
            {
                const size_t grown = capacity > byteCount / 2 ? byteCount : capacity * 2;
                uint8_t* larger = SxPixelMemory::allocateUninitialised(grown);
                std::memcpy(larger, buffer, got);
                SxPixelMemory::free(buffer);
                buffer = larger;
                capacity = grown;
            }
            const int n = in.read(buffer + got, (int) std::min(capacity - got, maxRead));
            if (n <= 0)
                break;
            got += (size_t) n;
        }
        if (got == byteCount)
            return buffer;
    }
    catch (const std::bad_alloc&)
    {
    }
    // When growing fails, buffer still points to the smaller block, which is released here.
    SxPixelMemory::free(buffer);
    return nullptr;
}
}
