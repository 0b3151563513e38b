#pragma once

#include "core/SxSmartPtr.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

class SxPropertySet;

// Single-channel 8-bit buffer (masks, grain, edge and line maps), rows top to
// bottom without padding. Always owns its data.
class SxImageAlphaByte : public SxSmartPtr
{
public:
    SxImageAlphaByte();
    SxImageAlphaByte(int width, int height);
    SxImageAlphaByte(const SxImageAlphaByte& other);
    SxImageAlphaByte& operator=(const SxImageAlphaByte&) = delete;
    ~SxImageAlphaByte() override;

    uint8_t* rowPointer(int y) const { return data + (size_t) width * (size_t) y; }
    size_t byteCount() const { return (size_t) (width > 0 ? width : 0) * (size_t) (height > 0 ? height : 0); }

    uint8_t getPixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return data[(size_t) y * (size_t) width + (size_t) x];
    }

    void setPixel(uint8_t value, int x, int y) { data[(size_t) y * (size_t) width + (size_t) x] = value; }

    // Frees the old buffer and makes a zero-filled one of the new size.
    void reallocate(int newWidth, int newHeight);

    // Stored in a set like SxImageRgbaBytes::save, one byte a pixel.
    virtual bool save(SxPropertySet& set, const juce::String& baseKey, bool raw) const;

    // Read like SxImageRgbaBytes::createFromPropertySet; the order flag has no
    // meaning for one byte a pixel and is ignored.
    static SxImageAlphaByte* createFromPropertySet(const SxPropertySet& set, const juce::String& baseKey, bool raw);

    // An opaque grey ARGB JUCE image of the mask (core/ImageBridges.cpp).
    void toJuceImage(juce::Image& out) const;

    // Painting (core/SxImageRgbaBytesCompositing.cpp); the low byte of a value is used.
    void fillRect(const float* rect, int value);
    void drawRoundedBox(const float* rect, int fillGrey, int borderGrey, float cornerRadius, float borderThickness);
    // Smallest rectangle holding every value above the threshold; (width, height, 0, 0) when none.
    void boundsAboveThreshold(float* out, int threshold) const;

    // Resampling (core/SxImageRgbaBytesResampling.cpp); see resampleAlphaImage in core/Resampling.h.
    void resize(int newWidth, int newHeight, int type);
    void copyRegion(const SxImageAlphaByte& source, float* sourceRect, const float* destPoint);
    uint8_t samplePixel(int type, float x, float y) const;

    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
};
