// TIFF through libtiff: 8 and 16 bit grey, RGB and CMYK with straight or
// premultiplied alpha in strips or tiles (other layouts through libtiff's RGBA
// reader), resolution, orientation, ICC profile and the EXIF directories.
#include "core/codec/CodecInternal.h"
#include "core/codec/TiffStructure.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace ImageCodec::detail
{
namespace
{
// Used twice: as libtiff's own allocation limit and as the largest strip or tile that readBands
// accepts.
constexpr tmsize_t kMaxSingleAllocation = (tmsize_t) 1 << 30;
constexpr uint16_t kMaxSamplesPerPixel = 16;

// First-directory tags that travel with the EXIF directories.
const uint16_t kDescriptiveTagsRead[] = { 270, 271, 272, 274, 282, 283, 296, 305, 306, 315, 33432 };
// Leaves out orientation (274) and resolution (282, 283, 296), which runEncode writes itself.
// Copied entries replace existing tags, so listing them here would bring back the source file's
// values.
const uint16_t kDescriptiveTagsWrite[] = { 270, 271, 272, 305, 306, 315, 33432 };

// The state behind the libtiff callbacks. Either data or out is set, which decides whether reads
// or writes work. libtiff keeps a pointer to it, so it must outlive the TIFF handle.
struct MemoryFile
{
    const uint8_t* data = nullptr;   // reading
    std::vector<uint8_t>* out = nullptr; // writing
    size_t size = 0;
    size_t position = 0;
};

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(handle);
    // A seek may leave position beyond the end, so this is tested before the subtraction below,
    // which would otherwise wrap.
    if (f->data == nullptr || n < 0 || f->position >= f->size)
        return 0;
    const size_t count = std::min((size_t) n, f->size - f->position);
    std::memcpy(buffer, f->data + f->position, count);
    f->position += count;
    return (tmsize_t) count;
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(handle);
    if (f->out == nullptr || n < 0)
        return 0;
    // Writes may land in the middle, as when libtiff patches an offset, so the vector grows only
    // when the end is passed. A gap left by a forward seek is filled with zeros.
    if (f->position + (size_t) n > f->out->size())
        f->out->resize(f->position + (size_t) n);
    std::memcpy(f->out->data() + f->position, buffer, (size_t) n);
    f->position += (size_t) n;
    f->size = f->out->size();
    return n;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* f = static_cast<MemoryFile*>(handle);
    size_t base = 0;
    if (whence == SEEK_CUR)
        base = f->position;
    else if (whence == SEEK_END)
        base = f->size;
    // The offset is unsigned, so a backward seek arrives as a huge number and relies on
    // wrap-around: base 100 plus 2^64 - 10 gives 90. A target before the start wraps to a value
    // above the limit and is refused.
    const unsigned long long target = (unsigned long long) base + offset;
    if (target > ((unsigned long long) 1 << 40))
        return (toff_t) -1;
    f->position = (size_t) target;
    return (toff_t) target;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return (toff_t) static_cast<MemoryFile*>(handle)->size; }
// Reporting that mapping is not available makes libtiff fetch everything through readProc.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}
// The nonzero result tells libtiff that the message is dealt with, so it does not go on to the
// global handlers.
int quietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser
{
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Returns null when libtiff rejects the data. The options are needed only during the open call and
// are freed at once, but file is used until the handle closes.
TiffPtr openMemory(MemoryFile& file, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quietHandler, nullptr);
    TIFF* t = TIFFClientOpenExt("memory", mode, &file, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                                unmapProc, options);
    TIFFOpenOptionsFree(options);
    return TiffPtr(t);
}

// Scratch memory that is not cleared first (pages are only touched as data arrives).
struct Buffer
{
    // Plain new[] leaves the bytes uninitialised, where a vector would clear them. A size of 0
    // still gets one byte, so data() is a real pointer.
    explicit Buffer(size_t n) : bytes(new uint8_t[n == 0 ? 1 : n]) {}
    uint8_t* data() const { return bytes.get(); }
    std::unique_ptr<uint8_t[]> bytes;
};

// How the samples of a row are laid out and what they mean.
struct Layout
{
    int bits = 8;
    int samples = 1;     // per pixel
    int colours = 1;     // 1 grey, 3 RGB, 4 CMYK
    int alpha = -1;      // sample index of the alpha, or -1
    // Colours were multiplied by alpha in the file and must be divided back, as the output holds
    // straight alpha.
    bool premultiplied = false;
    bool whiteIsZero = false;
    bool floating = false;   // IEEE samples of 16 or 32 bits, 0..1
};

// A 16-bit IEEE half as a float.
float halfToFloat(uint16_t h)
{
    // A normal value is (1024 + mantissa) * 2^(exponent - 25): 0x3C00 has exponent 15 and mantissa
    // 0, so 1024 * 2^-10 = 1. Exponent 0 has no implied leading bit, and 31 stands for infinity or
    // NaN.
    const int sign = h >> 15, exponent = (h >> 10) & 31, mantissa = h & 1023;
    float v;
    if (exponent == 0)
        v = std::ldexp((float) mantissa, -24);
    else if (exponent == 31)
        v = mantissa == 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
    else
        v = std::ldexp((float) (mantissa + 1024), exponent - 25);
    return sign != 0 ? -v : v;
}

inline float floatSampleAt(const uint8_t* row, int bits, size_t index)
{
    if (bits == 16)
    {
        uint16_t h;
        // memcpy reads the bytes as another type without breaking alignment or aliasing rules.
        std::memcpy(&h, row + 2 * index, 2);
        return halfToFloat(h);
    }
    float f;
    std::memcpy(&f, row + 4 * index, 4);
    return f;
}

// Clamped to 0..1 (NaN as 0) and rounded to 8 bits.
inline uint8_t floatTo8(float v)
{
    // Written as a negation because every comparison with NaN is false, so NaN ends up here too.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return (uint8_t) (v * 255.0f + 0.5f);
}

inline unsigned sampleAt(const uint8_t* row, int bits, size_t index)
{
    // libtiff delivers samples in the machine's byte order, so no swapping is needed. Rows of
    // 16-bit samples have an even length and therefore start at aligned addresses.
    if (bits == 16)
        return reinterpret_cast<const uint16_t*>(row)[index];
    return row[index];
}

// One row of samples to A, R, G, B (or the four ink slots): read gives sample
// index i, opaque is the alpha of a pixel without one, unpremultiply divides a
// colour by its alpha, to8 makes a byte.
template <typename Sample, typename Read, typename Unpremultiply, typename ToByte>
void convertSamples(const uint8_t* in, uint8_t* out, int width, const Layout& l, Sample opaque, Read read,
                    Unpremultiply unpremultiply, ToByte to8)
{
    for (int x = 0; x < width; ++x)
    {
        const size_t base = (size_t) x * (size_t) l.samples;
        Sample c[4] = {};
        for (int i = 0; i < l.colours; ++i)
            c[i] = read(base + (size_t) i);
        // Samples beyond the colours and the alpha are stepped over, since base advances by the
        // full sample count.
        const Sample a = l.alpha >= 0 ? read(base + (size_t) l.alpha) : opaque;
        if (l.whiteIsZero)
            c[0] = opaque - c[0];
        // Dividing by a full alpha would change nothing, so opaque pixels skip it.
        if (l.premultiplied && a != opaque)
            for (int i = 0; i < l.colours; ++i)
                c[i] = unpremultiply(c[i], a);
        uint8_t* d = out + 4 * (size_t) x;
        if (l.colours == 4)
        {
            // The four inks fill the whole pixel and leave no slot for alpha, which is why
            // runDecode never sets one for CMYK.
            for (int i = 0; i < 4; ++i)
                d[i] = to8(c[i]);
            continue;
        }
        d[0] = to8(a);
        if (l.colours == 1)
            d[1] = d[2] = d[3] = to8(c[0]);
        else
            for (int i = 0; i < 3; ++i)
                d[1 + i] = to8(c[i]);
    }
}

void convertRow(const uint8_t* in, uint8_t* out, int width, const Layout& l)
{
    // Both branches run the same template and differ only in the sample type. Arithmetic stays at
    // the source precision, and the cut to 8 bits comes last.
    if (l.floating)
    {
        // Alpha above 1 counts as 1 so that it cannot darken the colour, and zero or negative
        // alpha gives black instead of a division by zero.
        convertSamples(
            in, out, width, l, 1.0f, [&](size_t i) { return floatSampleAt(in, l.bits, i); },
            [](float c, float a) { return a > 0.0f ? c / std::min(a, 1.0f) : 0.0f; }, floatTo8);
        return;
    }
    const unsigned maxValue = l.bits == 16 ? 65535u : 255u;
    convertSamples(
        in, out, width, l, maxValue, [&](size_t i) { return sampleAt(in, l.bits, i); },
        [maxValue](unsigned c, unsigned a) {
            // With 8 bits, colour 64 under alpha 128 becomes 64 * 255 / 128 = 127. The minimum
            // catches colours larger than their alpha, which would exceed the range.
            return a == 0 ? 0u : std::min(maxValue, (unsigned) ((unsigned long long) c * maxValue / a));
        },
        [&l](unsigned v) { return l.bits == 16 ? from16(v) : (uint8_t) v; });
}

// Reads the image band by band (strips, rows of tiles, or the planes of
// separate strips) into contiguous sample rows and converts them.
bool readBands(TIFF* tif, SxImageRgbaBytes& image, const Layout& l, bool separate)
{
    const int width = image.width, height = image.height;
    const size_t bytesPerSample = (size_t) l.bits / 8;
    const size_t rowBytes = (size_t) width * (size_t) l.samples * bytesPerSample;
    if (TIFFIsTiled(tif))
    {
        uint32_t tw = 0, th = 0;
        // Tiles with separate planes are not handled here; runDecode sends them to the RGBA
        // reader. The side limit also bounds the size products below.
        if (separate || !TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &th)
            || tw == 0 || th == 0 || tw > (uint32_t) kMaxSide || th > (uint32_t) kMaxSide)
            return false;
        const tmsize_t tileSize = TIFFTileSize(tif);
        const size_t tileRowBytes = (size_t) tw * (size_t) l.samples * bytesPerSample;
        // libtiff's tile size must cover the layout assumed here, otherwise the row copies would
        // read past the buffer.
        if (tileSize <= 0 || tileSize > kMaxSingleAllocation || (size_t) tileSize < tileRowBytes * th)
            return false;
        // The band is one row of tiles high and exactly as wide as the image, so finished rows can
        // be converted without a gap.
        Buffer tile((size_t) tileSize), band(rowBytes * th);
        for (uint32_t ty = 0; ty < (uint32_t) height; ty += th)
        {
            for (uint32_t tx = 0; tx < (uint32_t) width; tx += tw)
            {
                if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, tx, ty, 0, 0), tile.data(), tileSize) < 0)
                    return false;
                // The last tile in a row may stick out of the image. With width 1000 and tiles of
                // 256, the one at 768 supplies only 232 columns.
                const size_t columns = std::min((size_t) tw, (size_t) width - tx) * (size_t) l.samples * bytesPerSample;
                for (uint32_t r = 0; r < th; ++r)
                    std::memcpy(band.data() + r * rowBytes + (size_t) tx * l.samples * bytesPerSample,
                                tile.data() + r * tileRowBytes, columns);
            }
            // All th rows were copied into the band, but the bottom tiles may reach below the
            // image, so conversion stops at its height.
            for (uint32_t r = 0; r < th && ty + r < (uint32_t) height; ++r)
                convertRow(band.data() + r * rowBytes, image.rowPointer((int) (ty + r)), width, l);
        }
        return true;
    }

    uint32_t rowsPerStrip = 0;
    if (!TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) || rowsPerStrip == 0)
        return false;
    // The default is the largest 32-bit number, meaning one strip for the whole image. Without
    // this clamp the rounding up below would overflow.
    rowsPerStrip = std::min(rowsPerStrip, (uint32_t) height);
    const tmsize_t stripSize = TIFFStripSize(tif);
    // With separate planes a strip holds one sample per pixel, so its rows are shorter than the
    // interleaved ones.
    const size_t planeRowBytes = separate ? (size_t) width * bytesPerSample : rowBytes;
    if (stripSize <= 0 || stripSize > kMaxSingleAllocation || (size_t) stripSize < planeRowBytes * rowsPerStrip)
        return false;
    // Interleaved strips are converted straight from the strip buffer; only separate planes need a
    // band to be woven together in.
    Buffer strip((size_t) stripSize), band(separate ? rowBytes * rowsPerStrip : 0);
    // Rounds up: 100 rows in strips of 32 make 4 strips, the last with 4 rows.
    const uint32_t stripsPerPlane = (uint32_t) ((height + rowsPerStrip - 1) / rowsPerStrip);
    for (uint32_t s = 0; s < stripsPerPlane; ++s)
    {
        const uint32_t first = s * rowsPerStrip;
        const uint32_t rows = std::min(rowsPerStrip, (uint32_t) height - first);
        const uint8_t* rowsData = strip.data();
        if (!separate)
        {
            // Measured against the rows this strip really has, because the last one may be short.
            // Fewer bytes than that means truncated data.
            if (TIFFReadEncodedStrip(tif, s, strip.data(), stripSize) < (tmsize_t) (rowBytes * rows))
                return false;
        }
        else
        {
            for (int p = 0; p < l.samples; ++p)
            {
                // All strips of one plane come before those of the next. With 4 strips per plane,
                // strip 1 of plane 2 has number 1 + 2 * 4 = 9.
                if (TIFFReadEncodedStrip(tif, s + (uint32_t) p * stripsPerPlane, strip.data(), stripSize)
                    < (tmsize_t) (planeRowBytes * rows))
                    return false;
                for (uint32_t r = 0; r < rows; ++r)
                    for (int x = 0; x < width; ++x)
                        std::memcpy(band.data() + r * rowBytes + ((size_t) x * l.samples + p) * bytesPerSample,
                                    strip.data() + r * planeRowBytes + (size_t) x * bytesPerSample, bytesPerSample);
            }
            rowsData = band.data();
        }
        for (uint32_t r = 0; r < rows; ++r)
            convertRow(rowsData + r * rowBytes, image.rowPointer((int) (first + r)), width, l);
    }
    return true;
}

// libtiff's RGBA reader for every other layout; it premultiplies alpha, so
// translucent pixels are divided back.
bool readThroughRgba(TIFF* tif, SxImageRgbaBytes& image, uint16_t orientation)
{
    // The image's own memory serves as the raster, so the conversion works in place: each word is
    // read into p before its four bytes are overwritten.
    uint32_t* raster = reinterpret_cast<uint32_t*>(image.data);
    // Asking for the file's own orientation keeps the rows as stored. The turn is left to whoever
    // uses out.orientation and is not applied twice. The last argument makes libtiff stop at the
    // first error.
    if (!TIFFReadRGBAImageOriented(tif, (uint32_t) image.width, (uint32_t) image.height, raster, orientation, 1))
        return false;
    const size_t n = image.byteCount() / 4;
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t p = raster[i];
        const unsigned a = TIFFGetA(p), r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
        uint8_t* d = image.data + 4 * i;
        d[0] = (uint8_t) a;
        // Full alpha needs no division, and zero alpha has no colour to recover, so it becomes
        // clear black.
        if (a == 255 || a == 0)
        {
            d[1] = (uint8_t) (a == 0 ? 0 : r);
            d[2] = (uint8_t) (a == 0 ? 0 : g);
            d[3] = (uint8_t) (a == 0 ? 0 : b);
        }
        else
        {
            // Premultiplied 100 under alpha 200 gives 25500 / 200 = 127.
            d[1] = (uint8_t) std::min(255u, r * 255u / a);
            d[2] = (uint8_t) std::min(255u, g * 255u / a);
            d[3] = (uint8_t) std::min(255u, b * 255u / a);
        }
    }
    return true;
}

bool isOneOf(uint16_t tag, const uint16_t* tags, size_t count)
{
    return std::find(tags, tags + count, tag) != tags + count;
}

// The EXIF block of a TIFF file: its EXIF and GPS directories with the
// descriptive tags of its first directory; empty when it has neither.
juce::MemoryBlock exifOfTiffFile(const uint8_t* data, size_t size)
{
    TiffIfd ifd0;
    bool little = true;
    if (!readFirstIfd(data, size, ifd0, &little))
        return {};
    TiffIfd block;
    bool hasPointers = false;
    for (const TiffEntry& e : ifd0)
    {
        // A pointer without a directory behind it fails here and is not in the descriptive list
        // either, so it is dropped.
        if ((e.tag == kTagExifIfd || e.tag == kTagGpsIfd) && !e.subIfd.empty())
            hasPointers = true;
        else if (!isOneOf(e.tag, kDescriptiveTagsRead, std::size(kDescriptiveTagsRead)))
            continue;
        block.push_back(e);
    }
    // Descriptive tags alone do not make an EXIF block.
    if (!hasPointers)
        return {};
    const std::vector<uint8_t> bytes = writeTiffStructure(block, little);
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// Collects metadata first, then describes the samples in a Layout and picks a path: readBands for
// layouts it can convert itself, libtiff's RGBA reader for the rest. The image is allocated only
// once the size checks have passed.
bool runDecode(TIFF* tif, const uint8_t* data, size_t size, Decoded& out)
{
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        return false;
    if (!dimensionsAreSane(width, height, size))
        return false;

    uint16_t unit = RESUNIT_INCH;
    float resX = 0.0f, resY = 0.0f;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Both resolutions must be present and positive. A unit that is neither inch nor centimetre
    // gives only an aspect ratio, so hasDensity is left alone.
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resX) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resY) && resX > 0.0f
        && resY > 0.0f && (unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER))
    {
        // 100 pixels per centimetre become 254 per inch.
        const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        out.metadata.dpiX = roundDensity(resX * scale);
        out.metadata.dpiY = roundDensity(resY * scale);
        out.hasDensity = true;
    }
    uint32_t profileSize = 0;
    void* profile = nullptr;
    // The profile memory belongs to libtiff and goes away with the handle, so it is copied.
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile != nullptr && profileSize > 0)
        out.metadata.iccProfile = juce::MemoryBlock(profile, profileSize);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    // Values outside 1 to 8 have no meaning, and this one is also handed to the RGBA reader later.
    if (orientation < 1 || orientation > 8)
        orientation = ORIENTATION_TOPLEFT;
    out.orientation = orientation;
    out.metadata.exif = exifOfTiffFile(data, size);

    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    uint16_t format = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE, inkSet = INKSET_CMYK;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
    // Without the tag, three or more samples are taken as RGB and fewer as grey.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);

    Layout l;
    l.bits = bits;
    l.samples = samples;
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG)
    {
        // libtiff then converts to RGB while decompressing. This must come before any strip or
        // tile size is asked for, because those sizes depend on the setting.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    // A colour count of 0 marks a layout that readBands cannot convert, such as palette images,
    // and leads to the RGBA reader.
    if (photometric == PHOTOMETRIC_RGB)
        l.colours = 3;
    else if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)
        l.colours = 1;
    else if (photometric == PHOTOMETRIC_SEPARATED && inkSet == INKSET_CMYK)
        l.colours = 4;
    else
        l.colours = 0;
    l.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    out.model = l.colours == 1 ? ColourModel::gray : (l.colours == 4 ? ColourModel::cmyk : ColourModel::rgb);
    if (l.colours > 0 && extraCount > 0 && extraTypes != nullptr && samples > l.colours
        && (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA) && l.colours != 4)
    {
        // Only the first extra sample can be alpha, and it follows the colours directly: index 3
        // for RGB, 1 for grey.
        l.alpha = l.colours;
        l.premultiplied = extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    // Strip and tile buffers grow with the samples of a pixel: no photograph
    // has more than a few (colours, alpha, extras), nor samples above 64 bits.
    if (samples < 1 || samples > kMaxSamplesPerPixel || bits > 64)
        return false;
    // Uncompressed samples must all be there.
    if (compression == COMPRESSION_NONE
        && (unsigned long long) width * height * samples * std::max<uint16_t>(bits, 1) / 8 > size)
        return false;
    out.image = allocateImage(width, height, size);
    if (out.image == nullptr)
        return false;
    l.floating = format == SAMPLEFORMAT_IEEEFP;
    const bool knownSamples = format == SAMPLEFORMAT_UINT ? (bits == 8 || bits == 16)
                              : (l.floating && (bits == 16 || bits == 32));
    // At least as many samples as colours are required, otherwise convertSamples would read into
    // the next pixel.
    const bool direct = l.colours > 0 && samples >= l.colours && knownSamples
                        && (planar == PLANARCONFIG_CONTIG || !TIFFIsTiled(tif));
    if (direct)
        return readBands(tif, *out.image, l, planar == PLANARCONFIG_SEPARATE);
    // The RGBA reader delivers RGB whatever the file holds, so the model chosen earlier no longer
    // applies.
    out.model = ColourModel::rgb;
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message))
        return false;
    return readThroughRgba(tif, *out.image, orientation);
}

// libtiff fixes the directory when the first row is written, so every field must be set before the
// loop.
bool runEncode(TIFF* tif, const SxImageRgbaBytes& image, const WriteOptions& options)
{
    // An opaque image is stored without alpha, saving a quarter of the raw bytes.
    const bool opaque = isOpaque(image);
    const uint16_t samples = opaque ? 3 : 4;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t) image.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t) image.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, (uint16_t) 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, (uint16_t) PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, (uint16_t) PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, (uint16_t) ORIENTATION_TOPLEFT);
    if (!opaque)
    {
        const uint16_t extra[1] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, (uint16_t) 1, extra);
    }
    if (options.tiffLzw)
    {
        // The compression goes first because libtiff accepts the predictor tag only once a codec
        // that knows it is active.
        TIFFSetField(tif, TIFFTAG_COMPRESSION, (uint16_t) COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_PREDICTOR, (uint16_t) PREDICTOR_HORIZONTAL);
    }
    else
    {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, (uint16_t) COMPRESSION_NONE);
    }
    // The default strip size is worked out from the row size, so width, bits and samples must
    // already be set.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, (float) options.metadata.dpiX);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, (float) options.metadata.dpiY);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, (uint16_t) RESUNIT_INCH);

    std::vector<uint8_t> row((size_t) image.width * samples);
    for (int y = 0; y < image.height; ++y)
    {
        const uint8_t* s = image.rowPointer(y);
        for (int x = 0; x < image.width; ++x)
        {
            uint8_t* d = row.data() + (size_t) x * samples;
            // Pixels are held as A, R, G, B, while TIFF wants the alpha last.
            d[0] = s[4 * x + 1];
            d[1] = s[4 * x + 2];
            d[2] = s[4 * x + 3];
            if (samples == 4)
                d[3] = s[4 * x];
        }
        if (TIFFWriteScanline(tif, row.data(), (uint32_t) y, 0) < 0)
            return false;
    }
    // Written explicitly so that a failure can be reported, since closing the handle returns
    // nothing.
    return TIFFWriteDirectory(tif) != 0;
}
}

bool decodeTiff(const uint8_t* data, size_t size, Decoded& out)
{
    // Declared before the handle and so destroyed after it, because closing may still call back
    // into file.
    MemoryFile file;
    file.data = data;
    file.size = size;
    TiffPtr tif = openMemory(file, "rm");
    if (tif == nullptr)
        return false;
    const bool ok = runDecode(tif.get(), data, size, out);
    // A failed read may leave a half-filled image, which must not reach the caller.
    if (!ok)
        out.image.reset();
    return ok;
}

bool encodeTiff(const SxImageRgbaBytes& image, const WriteOptions& options, const juce::MemoryBlock& exif,
                std::vector<uint8_t>& out)
{
    out.clear();
    MemoryFile file;
    file.out = &out;
    {
        // The l forces little-endian output, which addEntriesToTiffFile insists on. The inner
        // scope closes the handle before out is edited, so libtiff cannot write to it afterwards.
        TiffPtr tif = openMemory(file, "wl");
        if (tif == nullptr || !runEncode(tif.get(), image, options))
            return false;
    }
    if (exif.getSize() == 0)
        return true;
    TiffIfd block;
    // The pixels are complete by now, so unreadable EXIF data costs only the metadata, not the
    // whole encode.
    if (!readFirstIfd(static_cast<const uint8_t*>(exif.getData()), exif.getSize(), block))
        return true;
    TiffIfd entries;
    for (const TiffEntry& e : block)
        if (((e.tag == kTagExifIfd || e.tag == kTagGpsIfd) && !e.subIfd.empty())
            || isOneOf(e.tag, kDescriptiveTagsWrite, std::size(kDescriptiveTagsWrite)))
            entries.push_back(e);
    // The result is not needed: on refusal the file stays unchanged and is still a valid TIFF.
    if (!entries.empty())
        addEntriesToTiffFile(out, entries);
    return true;
}
}
