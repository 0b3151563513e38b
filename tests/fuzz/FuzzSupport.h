#pragma once

// Shared set-up of the fuzz targets. Every target defines only
// LLVMFuzzerTestOneInput; LLVMFuzzerInitialize (here) runs setUp first.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport
{
// The pixel limit while fuzzing: small enough that every accepted image
// decodes quickly under the sanitizers, large enough for real seeds.
constexpr long long kPixelLimit = 1 << 21;

// Lowers the pixel limit and points the user folders (the application data
// folder among them) at a scratch folder of this process.
void setUp();

// The input split into a selector byte and the rest.
struct Split
{
    uint8_t selector = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};
Split split(const uint8_t* data, size_t size);

// The bytes as text, when they are valid UTF-8 (stored text never holds
// anything else: every reader converts through StoredText::toString).
bool textOf(const uint8_t* data, size_t size, juce::String& out);

// A stored value: the bytes as text, or, when they start with "CPRP", the value
// of the key "k" of the property set stored in them (so that large values,
// such as records of many strokes, fit an input).
bool storedValueOf(const uint8_t* data, size_t size, juce::String& out);
}
