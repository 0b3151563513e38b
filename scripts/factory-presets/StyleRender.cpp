/*
 * Forwards preset reading, thumbnail making and photograph loading to the PresetFile and
 * ImageCodec code, so the build and the tests get the same results as the application.
 */
#include "StyleRender.h"

#include "core/ImageCodec.h"
#include "core/PresetFile.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/LayerPresets.h"

namespace StyleRender
{
bool applyPreset(Layer& style, const void* data, size_t size)
{
    return applyPresetContents(style, PresetFile::read(data, size));
}

SxImageRgbaBytes* coverThumbnail(const SxImageRgbaBytes& rendered)
{
    return PresetFile::coverThumbnail(rendered);
}

juce::MemoryBlock coverThumbnailJpeg(const SxImageRgbaBytes& rendered)
{
    return PresetFile::coverThumbnailJpeg(rendered);
}

SxImageRgbaBytes* loadPhoto(const juce::File& file)
{
    return ImageCodec::readFile(file);
}
}
