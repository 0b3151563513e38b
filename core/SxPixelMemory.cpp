/*
 * Wraps the C heap so that a failed allocation throws std::bad_alloc instead of returning null.
 */
#include "core/SxPixelMemory.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace SxPixelMemory
{
uint8_t* allocateZeroed(size_t bytes)
{
    // calloc may return null for zero bytes, which would look like a failure, so one byte is
    // requested.
    void* p = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
}

uint8_t* allocateUninitialised(size_t bytes)
{
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr)
        throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
}

void free(void* block)
{
    std::free(block);
}

size_t checkedSize(long long width, long long height, size_t bytesPerPixel)
{
    const long long pixels = width * height;
    // Dividing the limit keeps the test itself from overflowing.
    if (pixels < 0 || (unsigned long long) pixels > std::numeric_limits<size_t>::max() / bytesPerPixel)
        return std::numeric_limits<size_t>::max();
    return (size_t) pixels * bytesPerPixel;
}
}
