#pragma once

#include "core/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// A premultiplied B, G, R, A copy of an SxImageRgbaBytes shown as a JUCE ARGB
// image. Drawing goes into the copy only; clone() converts the source again.
// The source is retained for as long as this object lives.
class ImageRGBAPixelData : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelData(SxImageRgbaBytes* source);
    ~ImageRGBAPixelData() override;

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override;

    int pixelStride = 4;
    int lineStride = 0;
    uint8_t* pixels = nullptr;
    SxImageRgbaBytes* source = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE(ImageRGBAPixelData)
};
