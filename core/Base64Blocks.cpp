/*
 * Turns memory blocks into base-64 text and back, with both directions sharing one alphabet and
 * one length rule. Encoding writes the decimal size and a dot, then packs three bytes at a time
 * into four characters, with a shorter tail. Decoding checks the whole text before it sizes the
 * output, so a rejected text leaves the block empty.
 */
#include "core/Base64Blocks.h"

#include <cstdint>
#include <cstring>

namespace
{
const char kAlphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

struct DecodeTable
{
    // One entry for each byte value, so any input byte can index it directly; -1 marks those
    // outside the alphabet.
    int8_t value[256];

    DecodeTable()
    {
        std::memset(value, -1, sizeof(value));
        for (int i = 0; i < 64; ++i)
            value[(uint8_t) kAlphabet[i]] = (int8_t) i;
    }
};

const DecodeTable& decodeTable()
{
    static const DecodeTable table;
    return table;
}

// Six-bit characters needed for the bytes, rounded up: 1 byte gives (8 + 5) / 6 = 2, 2 bytes give
// 3 and 3 give 4.
size_t charsForBytes(size_t bytes)
{
    return (bytes * 8 + 5) / 6;
}
}

juce::String encodeBase64Block(const void* data, size_t size)
{
    const auto* src = static_cast<const uint8_t*>(data);
    const std::string count = std::to_string(size);
    const size_t numChars = charsForBytes(size);

    juce::HeapBlock<char> text(count.size() + 1 + numChars + 1);
    char* d = text.get();
    std::memcpy(d, count.data(), count.size());
    d += count.size();
    *d++ = '.';

    size_t i = 0;
    for (; i + 3 <= size; i += 3)
    {
        const uint32_t v = (uint32_t) src[i] | ((uint32_t) src[i + 1] << 8) | ((uint32_t) src[i + 2] << 16);
        d[0] = kAlphabet[v & 63];
        d[1] = kAlphabet[(v >> 6) & 63];
        d[2] = kAlphabet[(v >> 12) & 63];
        d[3] = kAlphabet[(v >> 18) & 63];
        d += 4;
    }

    const size_t rest = size - i;
    if (rest > 0)
    {
        // A lone byte 77 has low six bits 13, which is M, and a remainder of 1, which is A, so the
        // block encodes as 1.MA.
        uint32_t v = src[i];
        if (rest == 2)
            v |= (uint32_t) src[i + 1] << 8;
        const size_t tailChars = charsForBytes(rest);
        for (size_t c = 0; c < tailChars; ++c)
            *d++ = kAlphabet[(v >> (6 * c)) & 63];
    }
    *d = 0;

    return juce::String(juce::CharPointer_UTF8(text.get()), juce::CharPointer_UTF8(d));
}

bool decodeBase64Block(juce::StringRef text, juce::MemoryBlock& out)
{
    out.reset();
    const char* s = text.text.getAddress();
    const size_t length = std::strlen(s);

    // The dot is also the alphabet's zero character, so the first one is the separator. At most 18
    // digits keep the sum below from wrapping in 64 bits.
    const char* dot = static_cast<const char*>(std::memchr(s, '.', length));
    if (dot == nullptr || dot == s || dot - s > 18)
        return false;

    size_t stated = 0;
    for (const char* p = s; p < dot; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        stated = stated * 10 + (size_t) (*p - '0');
    }

    const auto* chars = reinterpret_cast<const uint8_t*>(dot + 1);
    const size_t numChars = length - (size_t) (dot + 1 - s);
    if (stated > ((size_t) 1 << 56) || charsForBytes(stated) != numChars)
        return false;

    const auto& table = decodeTable().value;
    for (size_t i = 0; i < numChars; ++i)
        if (table[chars[i]] < 0)
            return false;

    out.setSize(stated, false);
    auto* dest = static_cast<uint8_t*>(out.getData());

    size_t o = 0, c = 0;
    for (; o + 3 <= stated; o += 3, c += 4)
    {
        const uint32_t v = (uint32_t) table[chars[c]] | ((uint32_t) table[chars[c + 1]] << 6)
                         | ((uint32_t) table[chars[c + 2]] << 12) | ((uint32_t) table[chars[c + 3]] << 18);
        dest[o] = (uint8_t) v;
        dest[o + 1] = (uint8_t) (v >> 8);
        dest[o + 2] = (uint8_t) (v >> 16);
    }

    // Surplus high bits are dropped: one last byte comes from two characters, 12 bits, and the top
    // 4 are ignored.
    if (o < stated)
    {
        uint32_t v = 0;
        for (size_t k = 0; c + k < numChars; ++k)
            v |= (uint32_t) table[chars[c + k]] << (6 * k);
        for (size_t k = 0; o + k < stated; ++k)
            dest[o + k] = (uint8_t) (v >> (8 * k));
    }
    return true;
}
