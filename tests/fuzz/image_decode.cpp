// Encoded image bytes from stored data: the codec layer's decoders, the JUCE
// image made from them and the mask reader.
#include "FuzzSupport.h"

#include "core/ImageBridges.h"
#include "core/ImageCodec.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageCodec::Metadata metadata;
    std::unique_ptr<SxImageRgbaBytes> image(ImageCodec::decode(data, size, &metadata));
    if (image != nullptr && (image->width < 1 || image->height < 1 || image->data == nullptr))
        __builtin_trap();
    if (SxImageAlphaByte* mask = loadAlphaImageFromData(data, size))
        mask->release();
    return 0;
}
