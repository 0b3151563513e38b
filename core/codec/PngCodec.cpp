// PNG through libpng: 8 and 16 bit, every colour type, pHYs density, eXIf and iCCP.
#include "core/codec/CodecInternal.h"
#include "core/codec/ExifBlock.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <new>
#include <csetjmp>

namespace ImageCodec::detail
{
namespace
{
constexpr double kMetresPerInch = 0.0254;
constexpr png_alloc_size_t kMaxChunkBytes = (png_alloc_size_t) 16 << 20;

// libpng requires its error handler not to return. The jump lands in the setjmp of whichever
// runDecode or runEncode is active.
void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

struct MemoryReader
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Position never passes size, so the subtraction cannot wrap, whereas position + length could.
// png_error does not return, so the copy runs only when the bytes are there.
void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > r->size - r->position)
        png_error(png, "read past end");
    std::memcpy(out, r->data + r->position, length);
    r->position += length;
}

void writeToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given a null flush function, libpng would install its default, which treats the I/O pointer as a
// FILE. Here that pointer is a vector.
void flushNothing(png_structp) {}

// libpng allocates a chunk's stated length before it reads the chunk (and only
// warns when that is more than any chunk may hold): a chunk that claims more
// bytes than the file has left up to its end marker refuses the file first.
bool chunkLengthsFit(const uint8_t* data, size_t size)
{
    // Skips the 8-byte signature. Size must be at least 8, because size - at is unsigned.
    size_t at = 8;
    while (size - at >= 12)
    {
        const uint32_t length = ((uint32_t) data[at] << 24) | ((uint32_t) data[at + 1] << 16)
                                | ((uint32_t) data[at + 2] << 8) | data[at + 3];
        // The 12 bytes are length, type and CRC. After an IHDR of 13 bytes, at moves from 8 to 33;
        // in a 100-byte file the next chunk may then hold at most 55 bytes, and 56 is refused.
        if (length > size - at - 12)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + (size_t) length;
    }
    // Reached when fewer than 12 bytes remain and no IEND was seen. The lengths did fit, and
    // readFromMemory stops libpng if it asks for more.
    return true;
}

struct DecodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemoryReader reader {};
    // Kept here rather than as a local of runDecode, since a longjmp out of png_read_image would
    // skip the vector's destructor.
    std::vector<png_bytep> rows;
};

bool runDecode(DecodeState& s, size_t size, Decoded& out)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_read_fn(s.png, &s.reader, readFromMemory);
    png_set_user_limits(s.png, (png_uint_32) kMaxSide, (png_uint_32) kMaxSide);
    // Inflated chunks (profiles) are bounded; text chunks, which nothing here
    // reads, are skipped rather than inflated.
    png_set_chunk_malloc_max(s.png, kMaxChunkBytes);
    // Each name takes five bytes, four letters and a null; the 4 passed below counts names, not
    // bytes.
    static const png_byte skipped[] = { 't', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0',
                                        'i', 'T', 'X', 't', '\0', 's', 'P', 'L', 'T', '\0' };
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, skipped, 4);
    png_read_info(s.png, s.info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    out.image = allocateImage(width, height, size);
    if (out.image == nullptr)
        return false;

    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(s.png, s.info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX > 0 && resY > 0)
    {
        // Pixels per metre to pixels per inch: 11811 gives 299.9994 before rounding. With any
        // other unit the chunk states only an aspect ratio and is ignored.
        out.metadata.dpiX = roundDensity(resX * kMetresPerInch);
        out.metadata.dpiY = roundDensity(resY * kMetresPerInch);
        out.hasDensity = true;
    }
    png_uint_32 exifSize = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(s.png, s.info, &exifSize, &exif) && exif != nullptr)
        out.metadata.exif = exifFromPayload(exif, exifSize);
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    // The profile belongs to the info struct, so it is copied before decodePng destroys that
    // struct.
    if (png_get_iCCP(s.png, s.info, &name, &compression, &profile, &profileSize) && profile != nullptr)
        out.metadata.iccProfile = juce::MemoryBlock(profile, profileSize);

    // Records the source's own colour type before the transforms below turn every file into RGB.
    // Palette images carry the colour bit and count as rgb.
    out.model = (colourType & PNG_COLOR_MASK_COLOR) != 0 ? ColourModel::rgb : ColourModel::gray;
    // Turns palette entries into RGB, widens gray below 8 bits and makes tRNS an alpha channel.
    // Together with the 16-bit scaling, every channel ends up 8 bits wide.
    png_set_expand(s.png);
    png_set_scale_16(s.png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(s.png);
    // A tRNS chunk counts as alpha because the expansion creates that channel. Either branch
    // leaves four bytes per pixel with alpha first: moved there from the end, or filled in as 255.
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(s.png, s.info, PNG_INFO_tRNS);
    if (alpha)
        png_set_swap_alpha(s.png);
    else
        png_set_add_alpha(s.png, 0xFF, PNG_FILLER_BEFORE);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    // The transforms must be final before this check. A row 100 pixels wide has to be 400 bytes; a
    // larger one would make libpng write past the row it was given.
    if (png_get_rowbytes(s.png, s.info) != (png_size_t) out.image->bytesPerRow())
        return false;

    s.rows.resize((size_t) out.image->height);
    for (int y = 0; y < out.image->height; ++y)
        s.rows[(size_t) y] = out.image->rowPointer(y);
    png_read_image(s.png, s.rows.data());
    // With a null info, chunks after the pixels are read through but not stored; the metadata
    // above comes only from chunks ahead of them.
    png_read_end(s.png, nullptr);
    return true;
}

struct EncodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
};

bool runEncode(EncodeState& s, const SxImageRgbaBytes& image, const WriteOptions& options,
               const juce::MemoryBlock& exif, std::vector<uint8_t>& out)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_write_fn(s.png, &out, writeToVector, flushNothing);
    const bool opaque = isOpaque(image);
    png_set_IHDR(s.png, s.info, (png_uint_32) image.width, (png_uint_32) image.height, 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 300 dpi becomes 11811 per metre. The clamp turns 0 into 1 and keeps the cast within 32 bits.
    const auto perMetre = [](double dpi) { return (png_uint_32) juce::jlimit(1.0, 4.0e9, std::round(dpi / kMetresPerInch)); };
    png_set_pHYs(s.png, s.info, perMetre(options.metadata.dpiX), perMetre(options.metadata.dpiY), PNG_RESOLUTION_METER);
    // The chunk takes the bare block, without the six-byte prefix that encodeJpeg adds.
    if (exif.getSize() > 0)
        png_set_eXIf_1(s.png, s.info, (png_uint_32) exif.getSize(),
                       const_cast<png_bytep>(static_cast<const png_byte*>(exif.getData())));
    png_set_compression_level(s.png, 6);
    png_write_info(s.png, s.info);
    // These describe the rows in memory, not the file, and must follow png_write_info, which fixes
    // the colour type they depend on. For an opaque image the filler setting drops the leading
    // alpha byte of each pixel, so its value 0 is not used.
    if (opaque)
        png_set_filler(s.png, 0, PNG_FILLER_BEFORE);
    else
        png_set_swap_alpha(s.png);
    s.rows.resize((size_t) image.height);
    for (int y = 0; y < image.height; ++y)
        s.rows[(size_t) y] = image.rowPointer(y);
    png_write_image(s.png, s.rows.data());
    png_write_end(s.png, nullptr);
    return true;
}
}

bool decodePng(const uint8_t* data, size_t size, Decoded& out)
{
    if (!chunkLengthsFit(data, size))
        return false;
    DecodeState state;
    state.reader = { data, size, 0 };
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (state.png == nullptr)
        return false;
    state.info = png_create_info_struct(state.png);
    bool ok = false;
    try
    {
        // A null info skips the decode but still reaches the destroy call below, as does a
        // bad_alloc from the image, metadata or row allocations.
        ok = state.info != nullptr && runDecode(state, size, out);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    png_destroy_read_struct(&state.png, state.info != nullptr ? &state.info : nullptr, nullptr);
    if (!ok)
        out.image.reset();
    return ok;
}

// The writer appends to out while libpng runs, so out already holds part of a file if a later step
// fails; its contents count only when the result is true.
bool encodePng(const SxImageRgbaBytes& image, const WriteOptions& options, const juce::MemoryBlock& exif,
               std::vector<uint8_t>& out)
{
    EncodeState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (state.png == nullptr)
        return false;
    state.info = png_create_info_struct(state.png);
    const bool ok = state.info != nullptr && runEncode(state, image, options, exif, out);
    png_destroy_write_struct(&state.png, state.info != nullptr ? &state.info : nullptr);
    return ok;
}
}
