#pragma once

#include <juce_core/juce_core.h>

class Layer;
class SxImageRgbaBytes;

// Preset bytes and thumbnails for the factory-preset build and the style tests.
namespace StyleRender
{
// Applies preset bytes in any stored form as the application reads them
// (PresetFile::read). False when nothing was applied.
bool applyPreset(Layer& style, const void* data, size_t size);

// The 400 x 400 cover thumbnail of a render, as the application makes it, and
// that thumbnail as the JPEG stored beside a preset.
SxImageRgbaBytes* coverThumbnail(const SxImageRgbaBytes& rendered);
juce::MemoryBlock coverThumbnailJpeg(const SxImageRgbaBytes& rendered);

// Reads a photograph (null when it does not decode).
SxImageRgbaBytes* loadPhoto(const juce::File& file);
}
