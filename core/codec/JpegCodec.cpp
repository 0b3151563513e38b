// JPEG through libjpeg-turbo: pixels straight into A, R, G, B rows, JFIF
// density, the EXIF APP1 block and the ICC profile.
#include "core/codec/CodecInternal.h"
#include "core/codec/ExifBlock.h"
#include "core/codec/JpegErrorManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ImageCodec::detail
{
namespace
{
// Every scan of a progressive file visits every block of its components: more
// scans than any encoder writes stop the decode.
constexpr int kMaxScans = 100;

// Runs as libjpeg's progress callback during the decode. The cast is valid only for a
// decompressor, so that is tested first. Scan 100 still passes; scan 101 jumps to the setjmp in
// runDecode.
void limitScans(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        jpegErrorExit(info);
}

// Everything the decode keeps across a longjmp lives here.
struct DecodeState
{
    jpeg_decompress_struct info {};
    JpegErrorManager errors {};
    jpeg_progress_mgr progress {};
    // Allocated with malloc by jpeg_read_icc_profile and released with std::free in decodeJpeg,
    // whether the decode succeeds or fails.
    JOCTET* icc = nullptr;
    unsigned int iccSize = 0;
    bool created = false;
};

// A libjpeg error anywhere below returns a second time from the setjmp and gives false. A longjmp
// runs no destructors, so whatever needs releasing belongs in s or out, not in a local that is
// alive during a libjpeg call.
bool runDecode(DecodeState& s, const uint8_t* data, size_t size, Decoded& out)
{
    if (setjmp(s.errors.jump))
        return false;
    jpeg_create_decompress(&s.info);
    s.created = true;
    // Set after jpeg_create_decompress because that call clears the struct, apart from the error
    // manager pointer.
    s.progress.progress_monitor = limitScans;
    s.info.progress = &s.progress;
    jpeg_mem_src(&s.info, data, (unsigned long) size);
    // Markers are dropped unless they are requested before jpeg_read_header. The limit 0xFFFF is
    // above the largest payload of 65533 bytes, so each block is kept whole.
    jpeg_save_markers(&s.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&s.info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK)
        return false;
    out.image = allocateImage(s.info.image_width, s.info.image_height, size, kMaxJpegPixelsPerByte);
    if (out.image == nullptr)
        return false;

    // The first APP1 block that gives a non-empty result wins; one that gives nothing leaves the
    // next its chance.
    for (jpeg_saved_marker_ptr m = s.info.marker_list; m != nullptr; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && out.metadata.exif.getSize() == 0)
            out.metadata.exif = exifFromPayload(m->data, m->data_length);
    if (jpeg_read_icc_profile(&s.info, &s.icc, &s.iccSize) && s.icc != nullptr)
        out.metadata.iccProfile = juce::MemoryBlock(s.icc, s.iccSize);
    if (s.info.saw_JFIF_marker && (s.info.density_unit == 1 || s.info.density_unit == 2) && s.info.X_density > 0
        && s.info.Y_density > 0)
    {
        // Unit 2 is dots per centimetre: 118 becomes 299.72 per inch before rounding. Unit 0
        // states only an aspect ratio, so it never gets here and hasDensity is not set.
        const double scale = s.info.density_unit == 2 ? 2.54 : 1.0;
        out.metadata.dpiX = roundDensity(s.info.X_density * scale);
        out.metadata.dpiY = roundDensity(s.info.Y_density * scale);
        out.hasDensity = true;
    }

    const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
    if (cmyk)
    {
        // libjpeg does not convert CMYK to RGB, so these rows receive four ink bytes per pixel,
        // and the model tells the caller how to read them.
        s.info.out_color_space = JCS_CMYK;
        out.model = s.info.saw_Adobe_marker ? ColourModel::cmykInverted : ColourModel::cmyk;
    }
    else
    {
        s.info.out_color_space = JCS_EXT_ARGB;
        out.model = s.info.jpeg_color_space == JCS_GRAYSCALE ? ColourModel::gray : ColourModel::rgb;
    }
    jpeg_start_decompress(&s.info);
    // libjpeg writes straight through the row pointers, so four bytes per pixel and equal
    // dimensions must hold before the first row is read.
    if (s.info.output_components != 4 || (int) s.info.output_width != out.image->width
        || (int) s.info.output_height != out.image->height)
        return false;
    while (s.info.output_scanline < s.info.output_height)
    {
        JSAMPROW rows[16];
        // A call may deliver fewer rows than requested, so the position is taken from libjpeg each
        // time. With 20 rows and 16 done, count is 4.
        const int first = (int) s.info.output_scanline;
        const int count = juce::jmin(16, out.image->height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = out.image->rowPointer(first + i);
        if (jpeg_read_scanlines(&s.info, rows, (JDIMENSION) count) == 0)
            return false;
    }
    jpeg_finish_decompress(&s.info);
    return true;
}

struct EncodeState
{
    jpeg_compress_struct info {};
    JpegErrorManager errors {};
    // Starting as null makes jpeg_mem_dest allocate the buffer itself. The final address and size
    // are stored by jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;
};

bool runEncode(EncodeState& s, const SxImageRgbaBytes& image, const WriteOptions& options,
               const juce::MemoryBlock& app1)
{
    if (setjmp(s.errors.jump))
        return false;
    jpeg_create_compress(&s.info);
    s.created = true;
    jpeg_mem_dest(&s.info, &s.buffer, &s.size);
    s.info.image_width = (JDIMENSION) image.width;
    s.info.image_height = (JDIMENSION) image.height;
    s.info.input_components = 4;
    s.info.in_color_space = JCS_EXT_ARGB;
    // Derives the file's colour space from in_color_space, so it comes after that is set, and
    // before quality and density, which it would reset.
    jpeg_set_defaults(&s.info);
    // Maps 0.85 to 85; 0 becomes 1, the lowest quality libjpeg takes.
    const int quality = juce::jlimit(1, 100, (int) std::lround(options.quality * 100.0f));
    jpeg_set_quality(&s.info, quality, TRUE);
    s.info.write_JFIF_header = TRUE;
    s.info.density_unit = 1;
    s.info.X_density = (UINT16) juce::jlimit(1, 65535, (int) std::lround(options.metadata.dpiX));
    s.info.Y_density = (UINT16) juce::jlimit(1, 65535, (int) std::lround(options.metadata.dpiY));
    jpeg_start_compress(&s.info, TRUE);
    // Extra markers are accepted only between jpeg_start_compress and the first scanline.
    if (app1.getSize() > 0)
        jpeg_write_marker(&s.info, JPEG_APP0 + 1, static_cast<const JOCTET*>(app1.getData()),
                          (unsigned int) app1.getSize());
    while (s.info.next_scanline < s.info.image_height)
    {
        JSAMPROW row = image.rowPointer((int) s.info.next_scanline);
        jpeg_write_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_compress(&s.info);
    return true;
}
}

bool decodeJpeg(const uint8_t* data, size_t size, Decoded& out)
{
    DecodeState state;
    installJpegErrorManager(state.errors);
    state.info.err = &state.errors.base;
    bool ok = false;
    try
    {
        // Copying metadata can throw bad_alloc; catching it here lets the cleanup below still run.
        ok = runDecode(state, data, size, out);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    if (state.created)
        jpeg_destroy_decompress(&state.info);
    std::free(state.icc);
    if (!ok)
        out.image.reset();
    return ok;
}

bool encodeJpeg(const SxImageRgbaBytes& image, const WriteOptions& options, const juce::MemoryBlock& exif,
                std::vector<uint8_t>& out)
{
    juce::MemoryBlock app1;
    // A segment's 16-bit length counts its own two bytes, leaving 65533, of which the prefix takes
    // 6. A block above 65527 bytes is left out and the image is written without it.
    if (exif.getSize() > 0 && exif.getSize() <= 65533 - 6)
    {
        app1.append("Exif\0\0", 6);
        app1.append(exif.getData(), exif.getSize());
    }
    EncodeState state;
    installJpegErrorManager(state.errors);
    state.info.err = &state.errors.base;
    const bool ok = runEncode(state, image, options, app1);
    if (state.created)
        jpeg_destroy_compress(&state.info);
    if (ok && state.buffer != nullptr)
        out.assign(state.buffer, state.buffer + state.size);
    std::free(state.buffer);
    return ok;
}
}
