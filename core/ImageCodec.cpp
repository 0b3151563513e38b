/*
 * Picks a decoder or encoder for image bytes and does the work the formats have in common.
 * Decoding recognises the format by its first bytes, lets the decoder fill a Decoded, then
 * converts to sRGB, settles the density, turns the image upright and marks the EXIF block to
 * match. Camera raw data takes a separate entry, chosen by file extension. Encoding refreshes the
 * EXIF block first and hands it to the format's encoder. The pixel limit is shared by the whole
 * process and consulted through dimensionsAreSane, and running out of memory inside a decoder or
 * encoder is reported as an ordinary failure.
 */
#include "core/ImageCodec.h"

#include "core/Resampling.h"
#include "core/SafeFileWrite.h"
#include "core/SxPixelMemory.h"
#include "core/codec/CodecInternal.h"
#include "core/codec/ExifBlock.h"

#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

namespace ImageCodec
{
using namespace detail;

namespace
{
std::atomic<long long> currentPixelLimit { kDefaultPixelLimit };

// Raw files are told by extension because many of them, NEF, CR2 and DNG among them, begin with a
// TIFF header and would be detected as plain TIFF.
const char* const kRawExtensions[] = { "nef", "nrw", "cr2", "cr3", "crw", "arw", "srf", "sr2", "dng", "orf", "rw2",
                                       "raf", "pef", "srw", "3fr", "erf", "kdc", "dcr", "mrw", "mos", "mef", "iiq",
                                       "rwl", "x3f", "raw" };

// The length is passed separately because some signatures contain zero bytes, which would end a C
// string. Testing size first keeps the comparison inside the data.
bool startsWith(const uint8_t* d, size_t size, const char* magic, size_t n)
{
    return size >= n && std::memcmp(d, magic, n) == 0;
}

// unique_ptr skips the deleter for null, so a profile that failed to open is not closed.
struct ProfileRelease
{
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileRelease>;

struct TransformRelease
{
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using TransformPtr = std::unique_ptr<void, TransformRelease>;

// Expects C, M, Y, K in the four bytes that otherwise hold A, R, G, B, and replaces them with an
// opaque RGB pixel. Inverted data already stores 255 for no ink, so only the plain kind is
// flipped.
void naiveCmykToRgb(SxImageRgbaBytes& image, bool inverted)
{
    const size_t n = image.byteCount() / 4;
    uint8_t* p = image.data;
    for (size_t i = 0; i < n; ++i, p += 4)
    {
        // All four inks are read before byte 0 is overwritten with the alpha.
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted)
        {
            c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
        }
        p[0] = 255;
        // Adding 127 rounds to the nearest value. Plain C = 100 and K = 51 become 155 and 204,
        // which gives red 124.
        p[1] = (uint8_t) ((c * k + 127) / 255);
        p[2] = (uint8_t) ((m * k + 127) / 255);
        p[3] = (uint8_t) ((y * k + 127) / 255);
    }
}

// Converts the decoded pixels to sRGB: through the embedded profile when it
// fits the pixels' colour model, and CMYK by a plain formula otherwise.
void manageColour(Decoded& d)
{
    SxImageRgbaBytes& image = *d.image;
    const bool cmyk = d.model == ColourModel::cmyk || d.model == ColourModel::cmykInverted;
    ProfilePtr input;
    if (d.metadata.iccProfile.getSize() > 0)
        input.reset(cmsOpenProfileFromMem(d.metadata.iccProfile.getData(),
                                          (cmsUInt32Number) d.metadata.iccProfile.getSize()));
    cmsUInt32Number inputFormat = 0;
    int inputChannels = 0;
    // The colour space field occupies header bytes 16 to 19, so a shorter profile cannot be
    // examined and is not used.
    if (input != nullptr && d.metadata.iccProfile.getSize() >= 20)
    {
        // The colour space of the profile header, read as a plain number: a
        // damaged profile may hold a value that is no signature Little CMS names.
        const auto* header = static_cast<const uint8_t*>(d.metadata.iccProfile.getData());
        const uint32_t space = ((uint32_t) header[16] << 24) | ((uint32_t) header[17] << 16)
                               | ((uint32_t) header[18] << 8) | header[19];
        // The profile must describe the same model as the pixels. On a mismatch inputChannels
        // stays 0 and no transform is built, since the row would be read with the wrong number of
        // channels.
        if (cmyk && space == (uint32_t) cmsSigCmykData)
        {
            inputFormat = d.model == ColourModel::cmykInverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
            inputChannels = 4;
        }
        else if (d.model == ColourModel::rgb && space == (uint32_t) cmsSigRgbData)
        {
            inputFormat = TYPE_RGB_8;
            inputChannels = 3;
        }
        else if (d.model == ColourModel::gray && space == (uint32_t) cmsSigGrayData)
        {
            inputFormat = TYPE_GRAY_8;
            inputChannels = 1;
        }
    }
    TransformPtr transform;
    if (inputChannels > 0)
    {
        // The sRGB profile is closed at the end of this block and the transform goes on working,
        // as Little CMS does not need the profiles once the transform exists.
        ProfilePtr srgb(cmsCreate_sRGBProfile());
        transform.reset(cmsCreateTransform(input.get(), inputFormat, srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0));
    }
    // Without a transform, RGB and grey pixels are kept as they are, in effect taken as sRGB. CMYK
    // cannot be left alone because its first byte is ink and not alpha.
    if (transform == nullptr)
    {
        if (cmyk)
            naiveCmykToRgb(image, d.model == ColourModel::cmykInverted);
        return;
    }
    // One row each way, with four input bytes per pixel as the widest case. Three- and one-channel
    // input is packed tightly at the front.
    std::vector<uint8_t> in((size_t) image.width * 4), out((size_t) image.width * 3);
    for (int y = 0; y < image.height; ++y)
    {
        uint8_t* row = image.rowPointer(y);
        for (int x = 0; x < image.width; ++x)
        {
            if (inputChannels == 4)
                std::memcpy(&in[4 * (size_t) x], row + 4 * (size_t) x, 4);
            else if (inputChannels == 3)
                std::memcpy(&in[3 * (size_t) x], row + 4 * (size_t) x + 1, 3);
            else
                in[(size_t) x] = row[4 * (size_t) x + 1];
        }
        cmsDoTransform(transform.get(), in.data(), out.data(), (cmsUInt32Number) image.width);
        for (int x = 0; x < image.width; ++x)
        {
            // Byte 0 held cyan until now. For RGB and grey it is the real alpha and is left
            // untouched.
            if (cmyk)
                row[4 * (size_t) x] = 255;
            std::memcpy(row + 4 * (size_t) x + 1, &out[3 * (size_t) x], 3);
        }
    }
}

// Turns the image upright for an EXIF orientation 2..8.
void applyOrientation(SxImageRgbaBytes& image, int orientation)
{
    if (orientation == 2) { image.flip(true); return; }
    // A half turn is the two mirrorings one after the other.
    if (orientation == 3) { image.flip(true); image.flip(false); return; }
    if (orientation == 4) { image.flip(false); return; }
    if (orientation < 5 || orientation > 8)
        return;
    // 5 transpose, 6 turn clockwise, 7 transverse, 8 turn anticlockwise.
    const int w = image.width, h = image.height;
    // Sides swap for 5 to 8, so a second buffer is filled. It needs no clearing, as each of its
    // pixels is written once.
    uint8_t* turned = SxPixelMemory::allocateUninitialised(image.byteCount());
    const uint32_t* src = reinterpret_cast<const uint32_t*>(image.data);
    uint32_t* dst = reinterpret_cast<uint32_t*>(turned);
    // The new image is h wide and w high, and each target pixel looks up its source. For
    // orientation 6 on a 4 by 3 image, target (0, 0) comes from source (0, 2), the bottom left
    // corner, as a clockwise turn requires. Copying whole 32-bit pixels keeps the channel order.
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
        {
            int sx = y, sy = x;
            if (orientation == 6) { sx = y; sy = h - 1 - x; }
            else if (orientation == 7) { sx = w - 1 - y; sy = h - 1 - x; }
            else if (orientation == 8) { sx = w - 1 - y; sy = x; }
            dst[(size_t) y * (size_t) h + (size_t) x] = src[(size_t) sy * (size_t) w + (size_t) sx];
        }
    // The buffer is handed over here along with the swapped sides, and is not released in this
    // function.
    adoptPixelBuffer(image, turned, h, w);
}

// Common last stage of decoding. Metadata is copied out only after all corrections, so the caller
// gets values that describe the upright image, and the image itself passes to the caller.
SxImageRgbaBytes* finish(Decoded& d, Metadata* metadata)
{
    if (d.image == nullptr)
        return nullptr;
    manageColour(d);
    // A density found by the decoder wins; EXIF only fills the gap.
    if (!d.hasDensity)
    {
        double x = 0.0, y = 0.0;
        if (exifDensity(d.metadata.exif, x, y))
        {
            d.metadata.dpiX = roundDensity(x);
            d.metadata.dpiY = roundDensity(y);
        }
    }
    if (d.orientation != 1)
    {
        applyOrientation(*d.image, d.orientation);
        // A quarter turn exchanges the axes, so 300 by 72 dpi becomes 72 by 300.
        if (d.orientation >= 5)
            std::swap(d.metadata.dpiX, d.metadata.dpiY);
    }
    // The pixels are upright now, so a tag left at its old value would make a later reader turn
    // them again.
    if (d.metadata.exif.getSize() > 0 && exifOrientation(d.metadata.exif) != 1)
    {
        ExifChanges changes;
        changes.orientation = 1;
        d.metadata.exif = rewriteExif(d.metadata.exif, changes);
    }
    if (metadata != nullptr)
        *metadata = d.metadata;
    return d.image.release();
}

// Runs one decoder and then finish. Any failure returns null and leaves the caller's metadata
// unchanged, as it is written only at the end of finish.
template <typename Decoder>
SxImageRgbaBytes* run(Decoder decoder, const void* data, size_t size, Metadata* metadata, bool exifOrientationApplies)
{
    if (data == nullptr || size == 0)
        return nullptr;
    try
    {
        Decoded d;
        if (!decoder(static_cast<const uint8_t*>(data), size, d) || d.image == nullptr)
            return nullptr;
        // EXIF is consulted only if the decoder left the orientation at 1, so a value set by the
        // decoder takes precedence. With exifOrientationApplies false, the decoder's value is the
        // only one used.
        if (exifOrientationApplies && d.orientation == 1)
            d.orientation = exifOrientation(d.metadata.exif);
        return finish(d, metadata);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
}

namespace detail
{
// The sizes come from the encoded data, so they are checked before any memory is requested. The
// narrowing to int relies on that check too.
std::unique_ptr<SxImageRgbaBytes> allocateImage(long long width, long long height, size_t encodedBytes,
                                               long long maxPixelsPerByte)
{
    if (!dimensionsAreSane(width, height, encodedBytes, maxPixelsPerByte))
        return nullptr;
    return std::make_unique<SxImageRgbaBytes>((int) width, (int) height);
}

double roundDensity(double dpi)
{
    // Metric units (pixels per metre or centimetre) miss whole inch values by a little.
    const double whole = std::round(dpi);
    // 2835 pixels per metre is 72.009 dpi and becomes 72, while 72.256 is too far from a whole
    // number and becomes 72.26.
    if (std::fabs(dpi - whole) < 0.02)
        return whole;
    return std::round(dpi * 100.0) / 100.0;
}

bool isOpaque(const SxImageRgbaBytes& image)
{
    const size_t n = image.byteCount();
    // ANDing every alpha leaves 255 only if none of them has a cleared bit. An image without
    // pixels counts as opaque.
    uint8_t all = 255;
    for (size_t i = 0; i < n; i += 4)
        all &= image.data[i];
    return all == 255;
}
}

// Relaxed ordering is enough, as the limit is a lone number that guards no other data.
long long pixelLimit()
{
    return currentPixelLimit.load(std::memory_order_relaxed);
}

// Zero or a negative value restores the default.
void setPixelLimit(long long pixels)
{
    currentPixelLimit.store(pixels >= 1 ? pixels : kDefaultPixelLimit, std::memory_order_relaxed);
}

// Besides the size limits, this demands enough encoded data for the claimed pixels. 10000 by 10000
// at 1000 pixels per byte needs at least 100000 bytes. The sides are bounded before they are
// multiplied, and a ratio below 1 is refused before it is used as a divisor.
bool dimensionsAreSane(long long width, long long height, size_t encodedBytes, long long maxPixelsPerByte)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || maxPixelsPerByte < 1)
        return false;
    const long long pixels = width * height;
    return pixels <= pixelLimit() && (unsigned long long) pixels / (unsigned long long) maxPixelsPerByte <= encodedBytes;
}

bool isCameraRawFile(const juce::File& file)
{
    // Drops the leading dot. A file without an extension gives an empty string, which matches no
    // entry.
    const juce::String extension = file.getFileExtension().substring(1);
    for (const char* raw : kRawExtensions)
        if (extension.equalsIgnoreCase(raw))
            return true;
    return false;
}

// Accepts the extension with or without its dot. PSD and raw extensions give unknown, even though
// such files can be read.
Format formatForExtension(const juce::String& extension)
{
    const juce::String e = extension.trimCharactersAtStart(".").toLowerCase();
    if (e == "jpg" || e == "jpeg" || e == "jpe")
        return Format::jpeg;
    if (e == "jp2" || e == "j2k" || e == "jpf" || e == "jpx" || e == "j2c")
        return Format::jpeg2000;
    if (e == "png")
        return Format::png;
    if (e == "tif" || e == "tiff")
        return Format::tiff;
    return Format::unknown;
}

// Looks at no more than the first 12 bytes and never answers cameraRaw. The two TIFF forms are the
// little and big endian headers; JPEG 2000 is accepted both in its boxed file form and as a bare
// codestream.
Format detectFormat(const void* data, size_t size)
{
    const auto* d = static_cast<const uint8_t*>(data);
    if (d == nullptr)
        return Format::unknown;
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return Format::jpeg;
    if (startsWith(d, size, "\x89PNG\r\n\x1a\n", 8))
        return Format::png;
    if (startsWith(d, size, "II*\0", 4) || startsWith(d, size, "MM\0*", 4))
        return Format::tiff;
    if (startsWith(d, size, "\0\0\0\x0cjP  \r\n\x87\n", 12) || startsWith(d, size, "\xff\x4f\xff\x51", 4))
        return Format::jpeg2000;
    if (startsWith(d, size, "8BPS", 4))
        return Format::psd;
    return Format::unknown;
}

SxImageRgbaBytes* decode(const void* data, size_t size, Metadata* metadata)
{
    switch (detectFormat(data, size))
    {
        case Format::jpeg: return run(decodeJpeg, data, size, metadata, true);
        case Format::png: return run(decodePng, data, size, metadata, true);
        // TIFF is the one format here for which the EXIF orientation is not consulted, so only
        // what its decoder reports turns the image.
        case Format::tiff: return run(decodeTiff, data, size, metadata, false);
        case Format::jpeg2000: return run(decodeJpeg2000, data, size, metadata, true);
        case Format::psd: return run(decodePsd, data, size, metadata, true);
        case Format::cameraRaw:
        case Format::unknown:
        default: return nullptr;
    }
}

SxImageRgbaBytes* decodeCameraRaw(const void* data, size_t size, Metadata* metadata)
{
    return run(decodeRaw, data, size, metadata, false);
}

// Size and signature are tested before loading, so a large file of another kind costs only a
// 16-byte read. Raw files skip the signature test, since the extension has already decided.
SxImageRgbaBytes* readFile(const juce::File& file, Metadata* metadata)
{
    // Files that are no image, or too large to hold, are not read in.
    const bool raw = isCameraRawFile(file);
    if (!file.existsAsFile() || file.getSize() > kMaxFileBytes)
        return nullptr;
    if (!raw)
    {
        juce::FileInputStream stream(file);
        uint8_t head[16] = {};
        // Only the bytes actually read are examined, so a very short file is judged by its real
        // length.
        if (!stream.openedOk() || detectFormat(head, (size_t) stream.read(head, sizeof(head))) == Format::unknown)
            return nullptr;
    }
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return nullptr;
    if (raw)
        return decodeCameraRaw(bytes.getData(), bytes.getSize(), metadata);
    return decode(bytes.getData(), bytes.getSize(), metadata);
}

bool encode(const SxImageRgbaBytes& image, const WriteOptions& options, juce::MemoryBlock& out)
{
    // Emptied first, so after a failure out holds no earlier result.
    out.reset();
    if (image.data == nullptr || image.width < 1 || image.height < 1)
        return false;
    juce::MemoryBlock exif;
    if (options.metadata.exif.getSize() > 0)
    {
        // Density and pixel size are replaced by those of this image, because the block may come
        // from a source with other dimensions.
        ExifChanges changes;
        changes.setDensity = true;
        changes.dpiX = options.metadata.dpiX;
        changes.dpiY = options.metadata.dpiY;
        changes.width = image.width;
        changes.height = image.height;
        if (options.format == Format::jpeg)
            changes.maxBytes = 65533 - 6;
        exif = rewriteExif(options.metadata.exif, changes);
    }
    std::vector<uint8_t> bytes;
    bool ok = false;
    try
    {
        switch (options.format)
        {
            case Format::jpeg: ok = encodeJpeg(image, options, exif, bytes); break;
            case Format::png: ok = encodePng(image, options, exif, bytes); break;
            case Format::tiff: ok = encodeTiff(image, options, exif, bytes); break;
            case Format::jpeg2000: ok = encodeJpeg2000(image, options, exif, bytes); break;
            case Format::psd:
            case Format::cameraRaw:
            case Format::unknown:
            default: ok = false; break;
        }
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    if (ok)
        out.append(bytes.data(), bytes.size());
    // An encoder that reports success but produced no bytes still counts as a failure.
    return ok && !bytes.empty();
}

bool writeFile(const SxImageRgbaBytes& image, const juce::File& file, const WriteOptions& options)
{
    // Encoding finishes in memory before the file is touched, so an image that cannot be encoded
    // leaves an existing file as it was.
    juce::MemoryBlock bytes;
    if (!encode(image, options, bytes))
        return false;
    return replaceFileWithData(file, bytes.getData(), bytes.getSize());
}
}
