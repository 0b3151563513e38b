#pragma once

// Shared pieces of the image codec layer's format readers and writers.
#include "core/ImageCodec.h"
#include "core/SxImageRgbaBytes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ImageCodec::detail
{
// What the four bytes of each decoded pixel hold before colour management:
// A, R, G, B (grey images have R = G = B), or C, M, Y, K in the four slots
// (inverted: 255 means no ink).
enum class ColourModel
{
    rgb,
    gray,
    cmyk,
    cmykInverted
};

struct Decoded
{
    std::unique_ptr<SxImageRgbaBytes> image;
    ColourModel model = ColourModel::rgb;
    Metadata metadata;
    bool hasDensity = false;  // the container stored a density of its own
    int orientation = 1;      // EXIF orientation still to apply (1 = none)
};

// A zero-filled image of w x h, or null when the size is not sane for the
// amount of encoded data. Throws std::bad_alloc when memory runs out.
std::unique_ptr<SxImageRgbaBytes> allocateImage(long long width, long long height, size_t encodedBytes,
                                               long long maxPixelsPerByte = kMaxPixelsPerByte);

// Densities within 0.02 of a whole number become it (metric units round-trip), others keep 1/100 dpi.
double roundDensity(double dpi);

// 16-bit (and other depths) to 8 bits with rounding.
inline uint8_t from16(unsigned v) { return (uint8_t) ((v * 255u + 32767u) / 65535u); }

// Format readers: fill the image, its colour model and what the container holds.
bool decodeJpeg(const uint8_t* data, size_t size, Decoded& out);
bool decodePng(const uint8_t* data, size_t size, Decoded& out);
bool decodeTiff(const uint8_t* data, size_t size, Decoded& out);
bool decodeJpeg2000(const uint8_t* data, size_t size, Decoded& out);
bool decodePsd(const uint8_t* data, size_t size, Decoded& out);
bool decodeRaw(const uint8_t* data, size_t size, Decoded& out);

// Format writers. The EXIF block given is already prepared for the image.
bool encodeJpeg(const SxImageRgbaBytes& image, const WriteOptions& options, const juce::MemoryBlock& exif,
                std::vector<uint8_t>& out);
bool encodePng(const SxImageRgbaBytes& image, const WriteOptions& options, const juce::MemoryBlock& exif,
               std::vector<uint8_t>& out);
bool encodeTiff(const SxImageRgbaBytes& image, const WriteOptions& options, const juce::MemoryBlock& exif,
                std::vector<uint8_t>& out);
bool encodeJpeg2000(const SxImageRgbaBytes& image, const WriteOptions& options, const juce::MemoryBlock& exif,
                    std::vector<uint8_t>& out);

// Whether every pixel is opaque (writers then leave out the alpha channel).
bool isOpaque(const SxImageRgbaBytes& image);
}
