#pragma once

// Conversions between the host's pixel rows of an exchange file and the
// application's RGBA image, for the layouts of the host's image modes.

#include "plugin/HostImageDescription.h"

#include <cstddef>
#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// A request's geometry, read from the low 16 bits of its values.
struct HostLayout
{
    int width = 0;
    int height = 0;
    int planes = 0;
    int imageMode = 0;
    int64_t rowBytes = 0;
    // Bytes of one pixel in the row, 0 for a mode and plane count outside the tables.
    int bytesPerPixel = 0;

    static HostLayout of(const HostImageDescription& description);
    // Whether the tables hold this mode and plane count.
    bool isSupported() const { return bytesPerPixel > 0; }
    // Rectangle 1 to 32767 on each side, and rows long enough for their pixels.
    bool isValid() const;
    int64_t blockBytes() const { return rowBytes * height; }
};

// Fills image (width x height, zeroed by the caller) from rows of host pixels
// (height rows of layout.rowBytes). A fifth plane goes to hostMask, which is
// then inverted (0 = inside the selection). Layouts outside the tables leave
// the image transparent black.
void convertHostPixelsToImage(const HostLayout& layout, const uint8_t* pixels, SxImageRgbaBytes& image,
                              SxImageAlphaByte& hostMask);

// Copies a selection of maskWidth x maskHeight bytes (rows of maskRowBytes)
// into hostMask at (left, top), clipped to the mask, and inverts the whole mask.
void placeHostSelection(const uint8_t* mask, int64_t maskBytes, int maskWidth, int maskHeight, int64_t maskRowBytes,
                        int left, int top, SxImageAlphaByte& hostMask);

// Writes result (width x height) into rows of the host's layout: out holds
// height x layout.rowBytes bytes, every one of them written (0 beyond the
// pixels). The fifth plane takes the host mask inverted back. False for a
// layout outside the tables (out is left as it was).
bool convertImageToHostPixels(const HostLayout& layout, const SxImageRgbaBytes& result, const SxImageAlphaByte* hostMask,
                              uint8_t* out);
