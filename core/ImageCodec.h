#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

class SxImageRgbaBytes;

// The image codec layer: image files to and from straight-alpha SxImageRgbaBytes
// with their density, EXIF block and ICC profile. Reads JPEG, JPEG 2000, PNG
// (8/16 bit), TIFF (8/16 bit, alpha), the composite image of PSD files and
// camera raw files; writes JPEG, JPEG 2000, PNG and TIFF.
//
// Readers return a new image (reference count 1, owned by the caller) or null
// when the data does not decode; they never return an empty image. Sizes read
// from files are checked against sane limits and the data really there before
// any pixel buffer is allocated; TIFF directories are walked once each within
// an entry budget, JPEG 2000 tiles must average 1024 pixels, and a progressive
// JPEG stops at a bogus scan or after 100 scans. Pixels with an embedded ICC profile are
// converted to sRGB; the EXIF orientation is applied (and reset to 1 in the
// returned EXIF block).
namespace ImageCodec
{
enum class Format
{
    unknown,
    jpeg,
    jpeg2000,
    png,
    tiff,
    psd,
    cameraRaw
};

struct Metadata
{
    double dpiX = 72.0;             // pixels per inch across
    double dpiY = 72.0;             // pixels per inch down
    juce::MemoryBlock exif;         // TIFF-structured EXIF block ("II*" or "MM*"), empty when none
    juce::MemoryBlock iccProfile;   // the file's embedded profile, empty when none (never written)
};

struct WriteOptions
{
    Format format = Format::jpeg;
    float quality = 0.9f;           // JPEG and JPEG 2000, 0..1; JPEG 2000 at 1 is lossless
    bool tiffLzw = true;            // TIFF: LZW with horizontal prediction, else uncompressed
    Metadata metadata;              // density and EXIF are written
};

// Largest accepted width or height, and pixels per byte of encoded data (a
// JPEG spends at least one bit on every 8 x 8 block of its luminance).
constexpr int kMaxSide = 65535;
constexpr long long kMaxPixelsPerByte = 16384;
constexpr long long kMaxJpegPixelsPerByte = 1024;
constexpr juce::int64 kMaxFileBytes = (juce::int64) 4 << 30;

// The limit on decoded pixels per image: a setting of the application (the
// settings key kPixelLimitSettingKey, in megapixels), 200 megapixels unless set.
// Every decoder and every stored pixel block (images in property sets, image
// streams, swap files) checks it before allocating pixel memory; decoders that
// keep samples of their own (JPEG 2000) count those samples against it too.
constexpr long long kDefaultPixelLimit = 200000000;
constexpr const char* kPixelLimitSettingKey = "MaxImageMegapixels";
long long pixelLimit();
// Values below 1 restore the default.
void setPixelLimit(long long pixels);

// Whether w x h pixels are within the pixel limit and can honestly come from
// encoded data of the given size.
bool dimensionsAreSane(long long width, long long height, size_t encodedBytes,
                       long long maxPixelsPerByte = kMaxPixelsPerByte);

// Camera raw files are recognised by their extension (NEF, CR2, ... any case).
bool isCameraRawFile(const juce::File& file);

// The format for writing a file of this extension (jpg, jpeg, jp2, j2k, png, tif, tiff).
Format formatForExtension(const juce::String& extensionWithOrWithoutDot);

// The format the bytes hold, from their signature (camera raw files are not sniffed).
Format detectFormat(const void* data, size_t size);

// Reads a file: camera raw files through the raw decoder, others by content.
SxImageRgbaBytes* readFile(const juce::File& file, Metadata* metadata = nullptr);

// Decodes encoded bytes of any supported format except camera raw.
SxImageRgbaBytes* decode(const void* data, size_t size, Metadata* metadata = nullptr);

// Decodes a camera raw file held in memory.
SxImageRgbaBytes* decodeCameraRaw(const void* data, size_t size, Metadata* metadata = nullptr);

// Encodes the image; false when the format is not writable or encoding fails.
bool encode(const SxImageRgbaBytes& image, const WriteOptions& options, juce::MemoryBlock& out);

// Encodes and writes the file through a temporary file in the same folder.
bool writeFile(const SxImageRgbaBytes& image, const juce::File& file, const WriteOptions& options);
}
