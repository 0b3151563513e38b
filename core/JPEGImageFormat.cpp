/*
 * Encodes a framework image as a baseline JPEG with libjpeg and sends the bytes to a
 * juce::OutputStream. writeImageToStream settles the quality and pixel format, installs the error
 * manager and calls runEncode, which sets up the compressor, writes the stored markers and feeds
 * it one RGB line at a time. Compressed bytes pass through StreamDestination, whose callbacks
 * libjpeg calls at the start, on a full buffer and at the end. A refused write raises a libjpeg
 * error, which lands at the setjmp in runEncode; the compressor is then destroyed by the outer
 * method, as it is after success.
 */
#include "core/JPEGImageFormat.h"

#include "core/Base64Blocks.h"
#include "core/codec/FrameworkImageRows.h"
#include "core/codec/JpegErrorManager.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using ImageCodec::detail::JpegErrorManager;

constexpr size_t outputBufferSize = 512;

// Collects the compressed bytes in a 512-byte buffer and hands each full buffer,
// and the rest at the end, to the stream.
struct StreamDestination
{
    // Must stay the first member: info->dest points at base, and the callbacks cast that pointer
    // back to the whole StreamDestination.
    jpeg_destination_mgr base {};
    juce::OutputStream* stream = nullptr;
    JOCTET buffer[outputBufferSize];
};

void initDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    destination->base.next_output_byte = destination->buffer;
    destination->base.free_in_buffer = outputBufferSize;
}

boolean emptyOutputBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    // libjpeg expects the whole buffer to be written here, whatever free_in_buffer says, and both
    // fields to be reset before TRUE is returned.
    if (! destination->stream->write(destination->buffer, outputBufferSize))
        ERREXIT(info, JERR_FILE_WRITE);
    destination->base.next_output_byte = destination->buffer;
    destination->base.free_in_buffer = outputBufferSize;
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    // free_in_buffer counts the unused bytes, so 500 still free means that 12 bytes remain to be
    // written.
    const size_t used = outputBufferSize - destination->base.free_in_buffer;
    if (used > 0 && ! destination->stream->write(destination->buffer, used))
        ERREXIT(info, JERR_FILE_WRITE);
}

// The density of one axis: the nearest whole number, ties to even.
long nearestDensity(const juce::NamedValueSet& properties, const char* key)
{
    const auto value = (float) properties.getWithDefault(key, 72.0);
    // NaN, infinity and huge values have no usable long; the 0 fails the range test in runEncode,
    // which then falls back to 72. Ordinary ties go to even: 72.5 gives 72 and 73.5 gives 74.
    if (! std::isfinite(value) || std::fabs(value) > 1.0e9f)
        return 0;
    return std::lrint(value);
}

struct Marker
{
    int code = 0;
    juce::MemoryBlock payload;
};

// The stored marker segments that are written after the encoder's own header:
// APPn and COM segments that fit one segment. An APP0 holding a JFIF or Adobe
// header is left out (the encoder writes its own JFIF header).
std::vector<Marker> storedMarkers(const juce::NamedValueSet& properties)
{
    std::vector<Marker> markers;
    const int count = (int) properties.getWithDefault("markerCount", 0);
    for (int i = 0; i < count; ++i)
    {
        Marker marker;
        marker.code = (int) properties.getWithDefault("Marker" + juce::String(i), 0);
        const juce::String text = properties.getWithDefault("MarkerData" + juce::String(i), juce::var()).toString();
        // Empty text keeps the marker with an empty payload; text that does not decode drops this
        // marker alone.
        if (text.isNotEmpty() && ! decodeBase64Block(text, marker.payload))
            continue;
        const auto* bytes = static_cast<const char*>(marker.payload.getData());
        const bool jfifOrAdobe = marker.code == JPEG_APP0 && marker.payload.getSize() >= 5
                                 && (std::memcmp(bytes, "Adobe", 5) == 0 || std::memcmp(bytes, "JFIF\0", 5) == 0);
        const bool writable = (marker.code >= JPEG_APP0 && marker.code <= JPEG_APP0 + 15) || marker.code == JPEG_COM;
        // The 16-bit segment length counts its own two bytes, which leaves 65535 - 2 = 65533 for
        // the payload. An absent marker code reads as 0 and is dropped here as not writable.
        if (jfifOrAdobe || ! writable || marker.payload.getSize() > 65533)
            continue;
        markers.push_back(std::move(marker));
    }
    return markers;
}

// One scan line as R, G, B: RGB images as they are, others with straight colours.
void fillScanLine(const juce::Image::BitmapData& pixels, juce::Image::PixelFormat format, int y, JSAMPLE* line,
                  std::vector<juce::uint8>& argb)
{
    if (format == juce::Image::RGB)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto* pixel = reinterpret_cast<const juce::PixelRGB*>(pixels.getPixelPointer(x, y));
            line[3 * x] = pixel->getRed();
            line[3 * x + 1] = pixel->getGreen();
            line[3 * x + 2] = pixel->getBlue();
        }
        return;
    }
    ImageCodec::detail::straightArgbRow(pixels, y, argb);
    // Each argb pixel is A, R, G, B, and the + 1 steps over alpha: pixel 2 copies bytes 9 to 11
    // into line bytes 6 to 8.
    for (int x = 0; x < pixels.width; ++x)
        std::memcpy(line + 3 * x, argb.data() + 4 * x + 1, 3);
}

// Belongs to the caller of runEncode, so it outlives a jump that ends the encoding and the
// compressor can still be destroyed.
struct EncodeState
{
    jpeg_compress_struct info {};
    JpegErrorManager errors {};
    StreamDestination destination;
    bool created = false;
};

bool runEncode(EncodeState& s, const juce::Image& image, int quality, juce::OutputStream& out)
{
    // The objects with destructors are built before setjmp, so a jump back to it skips none of
    // them and the return false releases them normally.
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    const juce::Image::PixelFormat format = image.getFormat();
    const juce::NamedValueSet& properties = *image.getProperties();
    const std::vector<Marker> markers = storedMarkers(properties);
    std::vector<JSAMPLE> line((size_t) image.getWidth() * 3);
    std::vector<juce::uint8> argb((size_t) image.getWidth() * 4);

    if (setjmp(s.errors.jump))
        return false;
    jpeg_create_compress(&s.info);
    s.created = true;
    s.destination.stream = &out;
    s.destination.base.init_destination = initDestination;
    s.destination.base.empty_output_buffer = emptyOutputBuffer;
    s.destination.base.term_destination = termDestination;
    s.info.dest = &s.destination.base;

    s.info.image_width = (JDIMENSION) image.getWidth();
    s.info.image_height = (JDIMENSION) image.getHeight();
    s.info.input_components = 3;
    s.info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets the other parameters, so the settings
    // below must come after it.
    jpeg_set_defaults(&s.info);
    s.info.write_JFIF_header = TRUE;

    const long densityX = nearestDensity(properties, "resX");
    const long densityY = nearestDensity(properties, "resY");
    // One density out of range replaces both, so the axes never mix a stored value with a default:
    // 300 by 0 becomes 72 by 72.
    const bool inRange = densityX >= 1 && densityX <= 65535 && densityY >= 1 && densityY <= 65535;
    s.info.X_density = (UINT16) (inRange ? densityX : 72);
    s.info.Y_density = (UINT16) (inRange ? densityY : 72);
    s.info.density_unit = 1;

    s.info.dct_method = JDCT_FLOAT;
    s.info.optimize_coding = TRUE;
    jpeg_set_quality(&s.info, quality, TRUE);

    // Writes the file header at once. Markers are accepted only between this call and the first
    // scan line, hence the order of the next steps.
    jpeg_start_compress(&s.info, TRUE);
    for (const auto& marker : markers)
        jpeg_write_marker(&s.info, marker.code, static_cast<const JOCTET*>(marker.payload.getData()),
                          (unsigned int) marker.payload.getSize());

    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
    while (s.info.next_scanline < s.info.image_height)
    {
        fillScanLine(pixels, format, (int) s.info.next_scanline, line.data(), argb);
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_compress(&s.info);
    return true;
}
}

bool JPEGImageFormat::writeImageToStream(const juce::Image& image, juce::OutputStream& out)
{
    if (! image.isValid())
        return false;
    // The negated test catches NaN as well as negative values. The default is stored in the
    // member, so later writes and getQuality see it too.
    if (! (quality >= 0.0f))
        quality = defaultQuality;
    const double clamped = juce::jlimit(0.0, 1.0, (double) quality);
    // 0.85 gives 85; a quality of 0 becomes 1, the lowest that libjpeg uses.
    const int q = juce::jlimit(1, 100, juce::roundToInt(clamped * 100.0));

    const juce::Image source = ImageCodec::detail::rgbOrArgbImage(image);

    EncodeState state;
    ImageCodec::detail::installJpegErrorManager(state.errors);
    state.info.err = &state.errors.base;
    bool ok = false;
    try
    {
        ok = runEncode(state, source, q, out);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    // False when memory ran out before jpeg_create_compress, in which case there is nothing to
    // destroy.
    if (state.created)
        jpeg_destroy_compress(&state.info);
    return ok;
}
