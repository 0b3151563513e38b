/*
 * Presents a straight-alpha image to JUCE through a premultiplied copy made once, in the
 * constructor. JUCE then draws and reads through pointers into that copy, so later changes to the
 * source do not show and drawing never reaches the source.
 */
#include "core/ImageRGBAPixelData.h"

#include "core/ImageBridges.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPixelMemory.h"

ImageRGBAPixelData::ImageRGBAPixelData(SxImageRgbaBytes* sourceImage)
    : juce::ImagePixelData(juce::Image::ARGB, sourceImage->width, sourceImage->height),
      lineStride(4 * sourceImage->width), source(sourceImage)
{
    source->retain();
    const int rows = juce::jmax(height, 1);
    // At least one row is allocated even for a height of 0. Zeroed memory makes the image fully
    // transparent when the source has no pixels.
    pixels = SxPixelMemory::allocateZeroed(SxPixelMemory::checkedSize(rows, juce::jmax(lineStride, 0), 1));
    if (source->data != nullptr)
        for (int y = 0; y < height; ++y)
            premultiplyArgbRow(source->rowPointer(y), pixels + (size_t) y * (size_t) lineStride, width);
}

ImageRGBAPixelData::~ImageRGBAPixelData()
{
    SxPixelMemory::free(pixels);
    source->release();
}

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelData::createLowLevelContext()
{
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
}

juce::ImagePixelData::Ptr ImageRGBAPixelData::clone()
{
    return *new ImageRGBAPixelData(source);
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelData::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelData::initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                                              juce::Image::BitmapData::ReadWriteMode)
{
    const size_t offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
    bitmap.data = pixels + offset;
    // The size runs from the requested pixel to the end of the buffer: at 10 x 5, pixel (2, 3) has
    // offset 128 and leaves 72 of 200 bytes.
    bitmap.size = (size_t) juce::jmax(height, 1) * (size_t) lineStride - offset;
    bitmap.pixelFormat = pixelFormat;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = pixelStride;
}
