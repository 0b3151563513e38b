/*
 * Turns pixel buffers into PNG or JPEG bytes held in memory. Both encodePng() overloads first
 * arrange their pixels as tightly packed rows and then share writePng(), which drives libpng. JPEG
 * goes through a JUCE image and JUCE's own encoder instead. The colour images are read as four
 * bytes per pixel in the order alpha, red, green, blue.
 */
#include "ResourceEncoding.h"

#include <juce_graphics/juce_graphics.h>

#include <png.h>

#include <vector>

namespace
{
// libpng hands over output in pieces; the io pointer is the block that writePng() passed to
// png_set_write_fn().
void appendToBlock(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<juce::MemoryBlock*>(png_get_io_ptr(png))->append(data, length);
}

// Without a flush callback libpng would use its default, which treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// rows: height rows of width * channels bytes.
juce::MemoryBlock writePng(int width, int height, int colourType, int channels, const std::vector<uint8_t>& pixels)
{
    juce::MemoryBlock out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Covers failure of either create call, since info stays null when png is null.
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // libpng reports errors by jumping back here. The block is declared above this point, and
    // objects with destructors must not be created between here and the end of writing, because
    // the jump would skip their cleanup.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToBlock, flushNothing);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, (png_uint_32) width, (png_uint_32) height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowBytes = (size_t) width * (size_t) channels;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + rowBytes * (size_t) y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
}

juce::MemoryBlock encodePng(const SxImageRgbaBytes& image)
{
    const size_t pixelCount = (size_t) image.width * (size_t) image.height;
    // One pixel with alpha below 255 ends the scan and selects four channels.
    bool opaque = true;
    for (size_t i = 0; i < pixelCount && opaque; ++i)
        opaque = image.data[4 * i] == 255;

    const int channels = opaque ? 3 : 4;
    std::vector<uint8_t> pixels(pixelCount * (size_t) channels);
    for (size_t i = 0; i < pixelCount; ++i)
    {
        const uint8_t* p = image.data + 4 * i;
        uint8_t* q = pixels.data() + (size_t) channels * i;
        // Moves alpha from first to last: bytes 128, 10, 20, 30 become 10, 20, 30, 128.
        q[0] = p[1];
        q[1] = p[2];
        q[2] = p[3];
        if (!opaque)
            q[3] = p[0];
    }
    return writePng(image.width, image.height, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, channels, pixels);
}

juce::MemoryBlock encodePng(const SxImageAlphaByte& mask)
{
    // Copied as one run, so the mask must have exactly width bytes per row, without padding.
    std::vector<uint8_t> pixels(mask.data, mask.data + mask.byteCount());
    return writePng(mask.width, mask.height, PNG_COLOR_TYPE_GRAY, 1, pixels);
}

juce::MemoryBlock encodeJpeg(const SxImageRgbaBytes& image, float quality)
{
    juce::Image frame(juce::Image::RGB, image.width, image.height, false);
    {
        // The scope releases the pixel access before the encoder reads the frame.
        juce::Image::BitmapData bitmap(frame, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.height; ++y)
        {
            const uint8_t* in = image.rowPointer(y);
            for (int x = 0; x < image.width; ++x, in += 4)
                reinterpret_cast<juce::PixelRGB*>(bitmap.getPixelPointer(x, y))->setARGB(255, in[1], in[2], in[3]);
        }
    }
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat format;
    format.setQuality(quality);
    format.writeImageToStream(frame, out);
    return out.getMemoryBlock();
}
