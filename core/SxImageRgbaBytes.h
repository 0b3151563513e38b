#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxSmartPtr.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <type_traits>

class SxPropertySet;

// Pixels of four 8-bit channels in memory order A, R, G, B (straight alpha),
// rows top to bottom without padding. A packed pixel is those four bytes read
// as one little-endian word: A + 256 R + 65536 G + 16777216 B.
class SxImageRgbaBytes : public SxSmartPtr
{
public:
    SxImageRgbaBytes();
    SxImageRgbaBytes(int width, int height);
    SxImageRgbaBytes(int width, int height, uint8_t* wrappedData);
    SxImageRgbaBytes(const SxImageRgbaBytes& other);
    SxImageRgbaBytes& operator=(const SxImageRgbaBytes&) = delete;
    ~SxImageRgbaBytes() override;

    SxImageRgbaBytes* clone() const;

    uint8_t* rowPointer(int y) const { return data + (size_t) 4 * (size_t) width * (size_t) y; }
    int bytesPerRow() const { return 4 * width; }
    juce::Rectangle<float> getBounds() const { return { 0.0f, 0.0f, (float) width, (float) height }; }
    size_t byteCount() const { return (size_t) 4 * (size_t) juce::jmax(0, width) * (size_t) juce::jmax(0, height); }

    uint32_t getPixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return pixelAt(x, y);
    }

    void getPixelIfInside(uint32_t& out, int x, int y) const
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            out = pixelAt(x, y);
    }

    void setPixel(uint32_t value, int x, int y)
    {
        uint32_t* p = reinterpret_cast<uint32_t*>(data) + ((size_t) y * (size_t) width + (size_t) x);
        *p = value;
    }

    // Interpolated pixel: type 0 nearest, 1 bilinear, 2 bicubic (Keys, a = -0.5),
    // any other value a smoothstep blend of two quadratic estimates.
    uint32_t samplePixel(int type, float x, float y) const;

    void copyPixelsFrom(const SxImageRgbaBytes& source);
    void clear();
    void fill(uint32_t packedColour);
    void flip(bool horizontal);
    void invertColors();
    void argbToRgba();
    void rgbaToArgb();
    void setFromAlphaImage(const SxImageAlphaByte& mask);

    // Framework image bridges (core/ImageBridges.cpp). The conversion from a
    // JUCE image un-premultiplies; drawing premultiplies with (c * A + 127) >> 8.
    explicit SxImageRgbaBytes(const juce::Image& image);
    void drawIntoJuceImage(juce::Image& target, float* rect, bool notify) const;

    // Compositing and painting (core/SxImageRgbaBytesCompositing.cpp). Rectangles
    // are inclusive x1, y1, x2, y2; null means the whole destination. Every
    // operation stays inside the images involved.
    void fillRect(float* rect, uint32_t colour);
    void compositeOver(const SxImageRgbaBytes& source, const float* rect = nullptr);
    void compositeOverWithOpacity(const SxImageRgbaBytes& source, const float* rect, float opacity);
    void compositeOverThroughMask(const SxImageRgbaBytes& source, const SxImageAlphaByte& mask, const float* rect = nullptr);
    void fillColorThroughMask(uint32_t colour, const SxImageAlphaByte& mask, const float* rect = nullptr);
    void fillColorThroughMaskAt(uint32_t colour, const SxImageAlphaByte& mask, int offsetX, int offsetY,
                                const float* maskRect = nullptr);
    void fillColorThroughInvertedMask(uint32_t colour, const SxImageAlphaByte& mask);
    void flattenOntoColor(uint32_t colour);
    void multiplyAlphaByMask(const SxImageAlphaByte& mask);
    void multiplyAlphaByImage(const SxImageRgbaBytes& other, const float* rect = nullptr);
    void fadeAlpha(const float* rect, float amount);
    void tintWithColor(uint32_t colour, float amount);
    void mixWith(const SxImageRgbaBytes& other, const float* rect, float amount);
    void drawRoundedBox(const float* rect, uint32_t fillColour, uint32_t borderColour, float cornerRadius,
                        float borderThickness);

    // Resampling and region copies (core/SxImageRgbaBytesResampling.cpp). Types:
    // 0 nearest, 1 and 2 bilinear, 3 area average, 4 area when not enlarging
    // else bilinear, 5 bilinear, 50 (resize only) a blank buffer.
    void resize(int newWidth, int newHeight, int type);
    void copyScaledRegion(const SxImageRgbaBytes& source, const float* sourceRect, const float* destRect, int type);
    void scaleToFill(const float* targetRect, int type);
    void copyRegion(const SxImageRgbaBytes& source, const float* sourceRect, const float* destPoint);
    void copyRegionUnclipped(const SxImageRgbaBytes& source, const float* sourceRect, const float* destPoint);

    static uint32_t packPixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
    {
        return a | (r << 8) | (g << 16) | (b << 24);
    }

    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    bool ownsData = false;
    bool deleteSwapFileOnDestroy = false;
    juce::String id;

    // Takes the next value of the process-wide id counter (the first is 1).
    static juce::String takeNextId();

    // Stores the image under base key K of a set: raw writes K "_width" and K
    // "_height" (setFloat) and K "_data" (the pixel bytes as base-64 text);
    // compressed writes only K "_data" (an image stream, base-64 text). False
    // for a size the form cannot hold: over 32767 pixels a side when compressed
    // (stored with a negative side, so it reads back without pixels; the set is
    // then unchanged only in the raw form) or a sized image without data (set
    // unchanged).
    virtual bool save(SxPropertySet& set, const juce::String& baseKey, bool raw) const;

    // A new image (reference count 1) read from either form. Null only when the
    // compressed form's value is missing or empty; damaged, cut-off or lying data
    // gives an image without pixels.
    static SxImageRgbaBytes* createFromPropertySet(const SxPropertySet& set, const juce::String& baseKey, bool raw);

    // A new image from an image stream, bare or inside an "IMAG" block (int32
    // magic, int32 length, then that many bytes). Null for a block with a zero
    // size, for cut-off or damaged data; a bare stream with a zero size gives an
    // image without pixels.
    static SxImageRgbaBytes* createFromStream(juce::InputStream& in);

private:
    uint32_t pixelAt(int x, int y) const
    {
        return reinterpret_cast<const uint32_t*>(data)[(size_t) y * (size_t) width + (size_t) x];
    }
};
