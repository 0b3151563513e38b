#pragma once

#include <cstddef>
#include <cstdint>

// Allocation used for every buffer that an image owns (ownsData): zero-filled,
// never null (a zero-length request still gives a block), std::bad_alloc on
// failure. Buffers handed to an image as owned must come from here.
namespace SxPixelMemory
{
    uint8_t* allocateZeroed(size_t bytes);
    uint8_t* allocateUninitialised(size_t bytes);
    void free(void* block);

    // width x height x bytesPerPixel; a negative product asks for the largest size (and fails).
    size_t checkedSize(long long width, long long height, size_t bytesPerPixel);
}
