#pragma once

#include <juce_graphics/juce_graphics.h>

// The PNG writer of framework images (thumbnails, images sent to other
// applications, pictures of placed items): 8 bits a channel, RGB for RGB images
// and RGB with straight alpha for the others, sBIT 8, and the density of the
// image's "resX" and "resY" properties (dots per inch, 72 when absent) as pHYs
// in pixels per metre.
class PNGImageFormat
{
public:
    // True when the image was encoded; false for an invalid image, when the
    // write structures cannot be created, libpng failed part way or the stream
    // refused a write.
    bool writeImageToStream(const juce::Image& image, juce::OutputStream& out);

    // The zlib level of later writes (0..9; -1, the start value, keeps 6) and,
    // with fastFilters, the Sub filter alone and the run-length strategy: far
    // less time for a slightly larger file.
    void setCompression(int zlibLevel, bool fastFilters);

private:
    int compressionLevel = -1;
    bool fast = false;
};
