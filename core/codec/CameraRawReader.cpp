// Camera raw files through LibRaw (thread-safe variant): demosaiced to 8-bit
// sRGB with the camera's white balance, turned upright, with a small EXIF
// block describing the capture.
#include "core/codec/CodecInternal.h"
#include "core/codec/ExifBlock.h"

#include <libraw/libraw.h>

#include <cstring>
#include <memory>

namespace ImageCodec::detail
{
namespace
{
// LibRaw's own handlers print to standard error; these only note that the raw
// data was damaged or ran out.
void noteDataError(void* damaged, const char*, const int)
{
    *static_cast<bool*>(damaged) = true;
}

void noteMemoryError(void* damaged, const char*, const char*)
{
    *static_cast<bool*>(damaged) = true;
}
}

bool decodeRaw(const uint8_t* data, size_t size, Decoded& out)
{
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    bool damaged = false;
    raw->set_dataerror_handler(noteDataError, &damaged);
    raw->set_memerror_handler(noteMemoryError, &damaged);
    libraw_output_params_t& params = raw->imgdata.params;
    params.output_bps = 8;
    params.output_color = 1;      // sRGB
    params.use_camera_wb = 1;
    params.user_flip = -1;        // as the camera recorded it
    params.max_raw_memory_mb = 2048;
    // LibRaw only reads from the buffer, but takes it as non-const.
    if (raw->open_buffer(const_cast<uint8_t*>(data), size) != LIBRAW_SUCCESS)
        return false;
    const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
    if (!dimensionsAreSane(sizes.raw_width, sizes.raw_height, size) || !dimensionsAreSane(sizes.width, sizes.height, size))
        return false;
    if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS || damaged)
        return false;
    int error = 0;
    libraw_processed_image_t* processed = raw->dcraw_make_mem_image(&error);
    if (processed == nullptr)
        return false;
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> release(processed,
                                                                                          LibRaw::dcraw_clear_mem);
    if (processed->type != LIBRAW_IMAGE_BITMAP || processed->bits != 8
        || (processed->colors != 3 && processed->colors != 1))
        return false;
    const size_t need = (size_t) processed->width * processed->height * processed->colors;
    if (processed->data_size < need)
        return false;
    out.image = allocateImage(processed->width, processed->height, size);
    if (out.image == nullptr)
        return false;
    const int colours = processed->colors;
    for (int y = 0; y < out.image->height; ++y)
    {
        const uint8_t* s = processed->data + (size_t) y * processed->width * (size_t) colours;
        uint8_t* d = out.image->rowPointer(y);
        for (int x = 0; x < out.image->width; ++x, s += colours, d += 4)
        {
            d[0] = 255;
            d[1] = s[0];
            d[2] = s[colours == 3 ? 1 : 0];
            d[3] = s[colours == 3 ? 2 : 0];
        }
    }
    out.model = ColourModel::rgb;

    CaptureInfo info;
    info.make = raw->imgdata.idata.make;
    info.model = raw->imgdata.idata.model;
    info.timestamp = (juce::int64) raw->imgdata.other.timestamp;
    info.shutterSeconds = raw->imgdata.other.shutter;
    info.aperture = raw->imgdata.other.aperture;
    info.iso = raw->imgdata.other.iso_speed;
    info.focalLength = raw->imgdata.other.focal_len;
    info.width = out.image->width;
    info.height = out.image->height;
    out.metadata.exif = makeCaptureExif(info);
    return true;
}
}
