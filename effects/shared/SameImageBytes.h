#pragma once

#include "core/SxImageRgbaBytes.h"

#include <cstring>

// Whether two images have the same size and the same bytes: the test of the
// caches that are kept for one photo.
inline bool sameImageBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
        && (a.byteCount() == 0 || std::memcmp(a.data, b.data, a.byteCount()) == 0);
}
