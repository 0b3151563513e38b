#pragma once

#include <cstddef>
#include <cstdint>

// The one key byte with which the resource archive's entries (archive version
// above 0) and the texture store's values are combined by exclusive-or. The
// resource packer and the readers share it.
constexpr uint8_t kResourceScrambleKey = 0xA7;

// Combines every byte with the key byte, in place (scrambles and descrambles).
inline void scrambleResourceBytes(void* data, size_t size)
{
    auto* bytes = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (uint8_t) (bytes[i] ^ kResourceScrambleKey);
}
