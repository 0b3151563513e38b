/*
 * Encodes a framework image as an 8-bit PNG with libpng and sends the bytes to a
 * juce::OutputStream. writeImageToStream creates the libpng structures, runEncode sets the header
 * chunks and writes the rows, and the structures are destroyed on success and failure alike. A
 * libpng error or a refused write ends in pngError, which jumps back to the setjmp in runEncode.
 */
#include "core/PNGImageFormat.h"

#include "core/codec/FrameworkImageRows.h"

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// libpng requires that an error handler does not return, so it jumps; the message is dropped and
// the caller sees just false.
void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void writeToStream(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<juce::OutputStream*>(png_get_io_ptr(png));
    if (! out->write(data, length))
        png_error(png, "stream write failed");
}

void flushStream(png_structp png)
{
    static_cast<juce::OutputStream*>(png_get_io_ptr(png))->flush();
}

// Pixels per metre of a density in dots per inch; 0 when it has none.
png_uint_32 pixelsPerMetre(double dpi)
{
    // The 0.5 rounds to nearest: 72 x 39.3701 + 0.5 = 2835.1, which gives 2835. The negated test
    // below also turns NaN into 0.
    const double value = dpi * 39.3701 + 0.5;
    if (! (value >= 1.0) || value > (double) PNG_UINT_31_MAX)
        return 0;
    return (png_uint_32) value;
}

// Kept in the caller's frame so that both pointers are still valid for clean-up after a jump out
// of the encoding.
struct EncodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool runEncode(EncodeState& s, const juce::Image& image, juce::OutputStream& out, int level, bool fast)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    const bool rgb = image.getFormat() == juce::Image::RGB;
    const int width = image.getWidth(), height = image.getHeight();
    const juce::NamedValueSet& properties = *image.getProperties();
    // Row buffers are allocated before setjmp, so a jump skips no destructor and a bad_alloc
    // reaches the caller's catch.
    std::vector<png_byte> row((size_t) width * (rgb ? 3 : 4));
    std::vector<juce::uint8> argb((size_t) width * 4);

    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_write_fn(s.png, &out, writeToStream, flushStream);
    // A negative level leaves the library's default in place; 12 would be limited to 9.
    if (level >= 0)
        png_set_compression_level(s.png, juce::jlimit(0, 9, level));
    if (fast)
    {
        png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_strategy(s.png, Z_RLE);
    }
    png_set_IHDR(s.png, s.info, (png_uint_32) width, (png_uint_32) height, 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    png_color_8 significant {};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(s.png, s.info, &significant);

    if (pixels.data != nullptr)
    {
        const double resX = (double) properties.getWithDefault("resX", 72.0);
        const double resY = (double) properties.getWithDefault("resY", 72.0);
        png_uint_32 x = 2835, y = 2835;
        if (resX > 0.0 && resY > 0.0)
        {
            x = pixelsPerMetre(resX);
            y = pixelsPerMetre(resY);
            // A density too small for one pixel per metre, such as 0.01, rounds to 0; both axes
            // then return to 72 dots per inch together.
            if (x == 0 || y == 0)
                x = y = 2835;
        }
        png_set_pHYs(s.png, s.info, x, y, PNG_RESOLUTION_METER);
    }

    // Writes the chunks that precede the pixels, so the header, sBIT and pHYs must be set by now.
    png_write_info(s.png, s.info);
    // With 8 significant bits in an 8-bit channel the shift is zero and the samples stay as they
    // are.
    png_set_shift(s.png, &significant);

    for (int y = 0; y < height; ++y)
    {
        if (rgb)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto* pixel = reinterpret_cast<const juce::PixelRGB*>(pixels.getPixelPointer(x, y));
                row[(size_t) 3 * x] = pixel->getRed();
                row[(size_t) 3 * x + 1] = pixel->getGreen();
                row[(size_t) 3 * x + 2] = pixel->getBlue();
            }
        }
        else
        {
            ImageCodec::detail::straightArgbRow(pixels, y, argb);
            for (int x = 0; x < width; ++x)
            {
                const juce::uint8* p = argb.data() + 4 * x;
                png_byte* d = row.data() + 4 * x;
                // Moves alpha from first to last, as PNG stores it: 128, 10, 20, 30 becomes 10,
                // 20, 30, 128.
                d[0] = p[1];
                d[1] = p[2];
                d[2] = p[3];
                d[3] = p[0];
            }
        }
        png_write_row(s.png, row.data());
    }
    png_write_end(s.png, s.info);
    return true;
}
}

void PNGImageFormat::setCompression(int zlibLevel, bool fastFilters)
{
    compressionLevel = zlibLevel;
    fast = fastFilters;
}

bool PNGImageFormat::writeImageToStream(const juce::Image& image, juce::OutputStream& out)
{
    if (! image.isValid())
        return false;
    const juce::Image source = ImageCodec::detail::rgbOrArgbImage(image);

    EncodeState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (state.png == nullptr)
        return false;
    state.info = png_create_info_struct(state.png);
    bool ok = false;
    try
    {
        ok = state.info != nullptr && runEncode(state, source, out, compressionLevel, fast);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    // The info pointer is null when png_create_info_struct failed; the write structure must still
    // be freed then.
    png_destroy_write_struct(&state.png, state.info != nullptr ? &state.info : nullptr);
    return ok;
}
