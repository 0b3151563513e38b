#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// The compressed image stream shared by images and masks: inside a zlib stream,
// one order-flag byte (0 = pixels as in memory), width and height as signed
// 16-bit little-endian values, then the pixels row by row.
namespace ImageStreams
{
constexpr int kMaxSide = 32767;

// Whether a size can be stored in the 16-bit fields.
inline bool fitsSixteenBits(int width, int height)
{
    return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide;
}

// The stream at compression level 9, as the framework's base-64 block text.
// The header holds storedWidth and storedHeight; width x height pixels follow.
juce::String encodeCompressed(const uint8_t* pixels, int width, int height, int bytesPerPixel,
                              int storedWidth, int storedHeight);

struct Header
{
    int orderFlag = 0;
    int width = 0;
    int height = 0;
};

// Reads the flag, width and height; false when a field is missing or a side is
// not positive. Readers check withinPixelLimit before they read the pixels.
bool readHeader(juce::InputStream& in, Header& header);

// Whether width x height pixels (both positive) are within the pixel limit.
bool withinPixelLimit(long long width, long long height);

// Length of the text that stores the largest image the pixel limit allows:
// the base-64 block of its compressed stream when nothing compresses. Stored
// values are never longer than this.
int64_t maxStoredTextBytes();

// An image or mask read from the compressed form's text (the value under a
// "<key>_data" key; SxImageRgbaBytes::createFromPropertySet with raw off).
// Text that does not decode gives one without pixels.
SxImageRgbaBytes* imageFromStoredText(const juce::String& text);
SxImageAlphaByte* maskFromStoredText(const juce::String& text);

// Reads exactly byteCount bytes into a new buffer from SxPixelMemory. The buffer
// grows with the data that really arrives, so a lying size costs nothing; null
// when the stream ends early or memory runs out.
uint8_t* readPixelBlock(juce::InputStream& in, size_t byteCount);
}
