/*
 * Allocates, copies and frees a mask buffer of one byte a pixel, passing each size through
 * SxPixelMemory::checkedSize first.
 */
#include "core/SxImageAlphaByte.h"

#include "core/SxPixelMemory.h"

#include <cstring>

SxImageAlphaByte::SxImageAlphaByte() = default;

SxImageAlphaByte::SxImageAlphaByte(int w, int h)
    : data(SxPixelMemory::allocateZeroed(SxPixelMemory::checkedSize(w, h, 1))), width(w), height(h)
{
}

SxImageAlphaByte::SxImageAlphaByte(const SxImageAlphaByte& other)
    : SxSmartPtr(),
      data(SxPixelMemory::allocateUninitialised(SxPixelMemory::checkedSize(other.width, other.height, 1))),
      width(other.width), height(other.height)
{
    // The new buffer is uninitialised, so a source without data needs the explicit zero fill.
    if (other.data != nullptr)
        std::memcpy(data, other.data, byteCount());
    else
        std::memset(data, 0, byteCount());
}

SxImageAlphaByte::~SxImageAlphaByte()
{
    SxPixelMemory::free(data);
}

void SxImageAlphaByte::reallocate(int newWidth, int newHeight)
{
    // Allocated before the old buffer is freed, so an exception here would leave the mask's pixels
    // and size intact.
    uint8_t* fresh = SxPixelMemory::allocateZeroed(SxPixelMemory::checkedSize(newWidth, newHeight, 1));
    SxPixelMemory::free(data);
    data = fresh;
    width = newWidth;
    height = newHeight;
}
