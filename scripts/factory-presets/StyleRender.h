#pragma once

#include <juce_core/juce_core.h>

class Layer;
class SxImageRgbaBytes;

// Preset bytes and thumbnails for the factory-preset build and the style tests.
namespace StyleRender
{
// Applies preset bytes in any stored form: "VER3", "VER2", the XML property
// list, or legacy text of one value per line. False when nothing was applied.
bool applyPreset(Layer& style, const void* data, size_t size);

// The 400 x 400 cover thumbnail of a render: scaled to cover the square with
// area averaging, cropped equally on both ends, laid over opaque mid grey.
SxImageRgbaBytes* coverThumbnail(const SxImageRgbaBytes& rendered);

// Reads a photograph (null when it does not decode).
SxImageRgbaBytes* loadPhoto(const juce::File& file);
}
