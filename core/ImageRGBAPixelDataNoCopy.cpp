/*
 * Lets JUCE draw directly into the buffer of an existing image, with no conversion or pixel memory
 * of its own. The reference taken in the constructor and dropped in the destructor keeps the image
 * object alive meanwhile.
 */
#include "core/ImageRGBAPixelDataNoCopy.h"

#include "core/SxImageRgbaBytes.h"

ImageRGBAPixelDataNoCopy::ImageRGBAPixelDataNoCopy(SxImageRgbaBytes* wrapped)
    : juce::ImagePixelData(juce::Image::ARGB, wrapped->width, wrapped->height),
      lineStride(4 * wrapped->width), image(wrapped)
{
    image->retain();
}

ImageRGBAPixelDataNoCopy::~ImageRGBAPixelDataNoCopy()
{
    image->release();
}

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelDataNoCopy::createLowLevelContext()
{
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
}

// The new object wraps the same image, so drawing through either one shows in both.
juce::ImagePixelData::Ptr ImageRGBAPixelDataNoCopy::clone()
{
    return *new ImageRGBAPixelDataNoCopy(image);
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelDataNoCopy::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelDataNoCopy::initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                                                    juce::Image::BitmapData::ReadWriteMode)
{
    // Rows are packed without padding, so in an image 10 wide pixel (2, 3) starts at byte 128.
    const size_t offset = (size_t) x * 4 + (size_t) y * (size_t) lineStride;
    bitmap.data = image->data + offset;
    bitmap.size = image->byteCount() - offset;
    bitmap.pixelFormat = pixelFormat;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = pixelStride;
}
