#pragma once

#include <juce_graphics/juce_graphics.h>

// The JPEG writer of framework images: preset and project thumbnails, images
// sent to other applications and the pictures of placed items. Baseline JFIF,
// float DCT, optimised Huffman tables. The image's properties give the density
// ("resX", "resY" in dots per inch, 72 when absent) and extra marker segments
// ("markerCount", "Marker<i>" with the marker code, "MarkerData<i>" with the
// payload in the framework's memory-block text form).
class JPEGImageFormat
{
public:
    // Quality of later writes, 0..1.
    void setQuality(float newQuality) { quality = newQuality; }
    // Negative until a quality is set or the first write has chosen 0.85.
    float getQuality() const { return quality; }

    // True when the image was encoded. False for an invalid image, when the
    // encoder failed part way or the stream refused a write; the stream then
    // holds what was written so far.
    bool writeImageToStream(const juce::Image& image, juce::OutputStream& out);

    static constexpr float defaultQuality = 0.85f;

private:
    float quality = -1.0f;
};
