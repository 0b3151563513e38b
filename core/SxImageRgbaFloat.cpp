/*
 * Allocates a zero-filled block of 16 bytes per pixel and, on destruction, frees data only while
 * ownsData is set.
 */
#include "core/SxImageRgbaFloat.h"

#include "core/SxPixelMemory.h"

SxImageRgbaFloat::SxImageRgbaFloat() = default;

SxImageRgbaFloat::SxImageRgbaFloat(int w, int h)
    : data(reinterpret_cast<float*>(SxPixelMemory::allocateZeroed(SxPixelMemory::checkedSize(w, h, 16)))),
      width(w), height(h), ownsData(true)
{
}

SxImageRgbaFloat::~SxImageRgbaFloat()
{
    if (ownsData)
        SxPixelMemory::free(data);
}
