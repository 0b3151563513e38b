/*
 * Downloads bodies and pictures within fixed limits. get does the network work: it checks the
 * scheme, reads the body in pieces up to the request's limit and accepts only a 2xx status.
 * getText and getImage build their request with its limits and pass the body on, to the text check
 * or to decodeImage. No state is kept between calls.
 */
#include "outreach/OutreachFetch.h"

#include "core/ImageBridges.h"
#include "core/ImageCodec.h"
#include "core/SxImageRgbaBytes.h"
#include "core/StoredText.h"
#include "core/SxSmartPtr.h"
#include "outreach/OutreachEndpoints.h"

#include <cstring>

namespace OutreachFetch
{
namespace
{
uint32_t bigEndian32(const uint8_t* p)
{
    return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | (uint32_t) p[3];
}

// The size stated by a PNG or JPEG header; false when the bytes are neither or
// the header is cut off.
bool statedSize(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height)
{
    static const uint8_t pngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    // 24 bytes reach just past the two sizes that open the IHDR chunk: width at 16 to 19, height
    // at 20 to 23.
    if (size >= 24 && std::memcmp(bytes, pngSignature, 8) == 0 && std::memcmp(bytes + 12, "IHDR", 4) == 0)
    {
        width = bigEndian32(bytes + 16);
        height = bigEndian32(bytes + 20);
        return true;
    }
    if (size < 4 || bytes[0] != 0xff || bytes[1] != 0xd8)
        return false;
    size_t at = 2;
    while (at + 4 <= size)
    {
        if (bytes[at] != 0xff)
            return false;
        const uint8_t marker = bytes[at + 1];
        // A marker may be preceded by extra 0xff fill bytes, so step one byte and look again.
        if (marker == 0xff)
        {
            ++at;
            continue;
        }
        const size_t length = ((size_t) bytes[at + 2] << 8) | bytes[at + 3];
        // C0 to CF are the frame headers that state a size, except C4, C8 and CC, which mark other
        // segments.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
        {
            // Two marker bytes, two of length, one of precision, then two each for height and
            // width make nine.
            if (at + 9 > size)
                return false;
            height = ((uint32_t) bytes[at + 5] << 8) | bytes[at + 6];
            width = ((uint32_t) bytes[at + 7] << 8) | bytes[at + 8];
            return true;
        }
        // The length counts its own two bytes. A segment at 2 with length 16 puts the next marker
        // at 20.
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

bool fitsLimit(uint32_t width, uint32_t height)
{
    return width <= (uint32_t) OutreachEndpoints::maxImageSide && height <= (uint32_t) OutreachEndpoints::maxImageSide;
}
}

bool isWebAddress(const juce::String& address)
{
    return address.startsWithIgnoreCase("http://") || address.startsWithIgnoreCase("https://");
}

bool get(const SxURL& url, juce::MemoryBlock& out, int* statusCode)
{
    out.reset();
    if (statusCode != nullptr)
        *statusCode = 0;
    if (! isWebAddress(url.getAddress()))
        return false;
    auto stream = url.createInputStream(false, nullptr, nullptr, {}, url.getTimeOutMs(), nullptr);
    if (stream == nullptr)
        return false;
    // A stream of another kind counts as status 0, which the 2xx test below refuses.
    const int status = [&] {
        if (auto* web = dynamic_cast<juce::WebInputStream*>(stream.get()))
            return web->getStatusCode();
        return 0;
    }();
    if (statusCode != nullptr)
        *statusCode = status;

    const size_t limit = (size_t) juce::jmax(0, url.getMaxResponseBytes());
    char buffer[16384];
    for (;;)
    {
        const int read = stream->read(buffer, (int) sizeof(buffer));
        if (read <= 0)
            break;
        // Tested before appending, so that out never grows beyond the limit; a body of exactly the
        // limit passes.
        if (out.getSize() + (size_t) read > limit)
        {
            out.reset();
            return false;
        }
        out.append(buffer, (size_t) read);
    }
    // The caller's statusCode keeps a value such as 404 although the body is emptied and the call
    // fails.
    if (status < 200 || status > 299)
    {
        out.reset();
        return false;
    }
    return true;
}

juce::String getText(const juce::String& address, int maxBytes)
{
    juce::MemoryBlock body;
    juce::String text;
    if (! get(SxURL(address).withLimits(OutreachEndpoints::timeOutMs, maxBytes), body)
        || ! StoredText::toString(static_cast<const char*>(body.getData()), body.getSize(), text))
        return {};
    return text;
}

juce::Image decodeImage(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    uint32_t width = 0, height = 0;
    // A PNG or JPEG that states a side of 8193 is refused before the codec runs; other formats
    // pass on to the test after decoding.
    if (statedSize(static_cast<const uint8_t*>(data), size, width, height) && ! fitsLimit(width, height))
        return {};
    SxRef<SxImageRgbaBytes> decoded(ImageCodec::decode(data, size));
    if (! decoded || ! fitsLimit((uint32_t) decoded->width, (uint32_t) decoded->height))
        return {};
    juce::Image image;
    wrapAsJuceImage(*decoded, image);
    return image;
}

juce::Image getImage(const juce::String& address)
{
    juce::MemoryBlock body;
    if (! get(SxURL(address).withLimits(OutreachEndpoints::timeOutMs, OutreachEndpoints::maxImageBytes), body))
        return {};
    return decodeImage(body.getData(), body.getSize());
}
}
