/*
 * Turns stored text back into source in two passes: the first gathers six bits per character and
 * writes a byte as soon as eight are waiting, the second combines each byte with the repeating key
 * and widens it to one character.
 */
#include "layers/gpu/GPUShaderDecoding.h"

#include <cstdint>
#include <vector>

namespace
{
int base64Value(uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}

juce::String decodeShaderSource(const juce::String& storedText, const juce::String& key)
{
    const auto* text = reinterpret_cast<const uint8_t*>(storedText.toRawUTF8());
    const size_t length = storedText.getNumBytesAsUTF8();

    juce::MemoryOutputStream bytes;
    uint32_t group = 0;
    int bits = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const int value = base64Value(text[i]);
        if (value < 0)
            break;   // "=" or anything outside the alphabet ends the data
        // Before this step bits is 0, 2, 4 or 6, so at most 12 low bits of group matter and older
        // ones may shift out. "TW" (19, 22) makes 1238; shifted right by the 4 bits left over, it
        // gives byte 77.
        group = (group << 6) | (uint32_t) value;
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            bytes.writeByte((char) ((group >> bits) & 0xff));
        }
    }

    const int keyLength = key.length();
    const auto* decoded = static_cast<const uint8_t*>(bytes.getData());
    std::vector<juce::juce_wchar> characters;
    characters.reserve(bytes.getDataSize() + 1);
    for (size_t i = 0; i < bytes.getDataSize(); ++i)
    {
        uint32_t c = decoded[i];
        if (keyLength > 0)
            c ^= (uint32_t) key[(int) (i % (size_t) keyLength)] & 0xffu;
        characters.push_back((juce::juce_wchar) c);
    }
    // The UTF-32 pointer is read up to a zero, so this terminator is required.
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}
