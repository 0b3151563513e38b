#pragma once

#include "core/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

// A JUCE ARGB image over an SxImageRgbaBytes' own buffer, which must already
// hold premultiplied B, G, R, A bytes (wrapAsJuceImageNoCopy does that).
// Drawing goes straight into the buffer. The image is retained while this lives.
class ImageRGBAPixelDataNoCopy : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelDataNoCopy(SxImageRgbaBytes* image);
    ~ImageRGBAPixelDataNoCopy() override;

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override;

    int pixelStride = 4;
    int lineStride = 0;
    SxImageRgbaBytes* image = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE(ImageRGBAPixelDataNoCopy)
};
