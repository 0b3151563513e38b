#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Memory blocks as text in the framework's own base-64 form: the decimal byte
// count, a ".", then six bits a character (least significant bits first) from
// the alphabet ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+".
// The same text as juce::MemoryBlock::toBase64Encoding.
juce::String encodeBase64Block(const void* data, size_t size);

// Decodes that form. Stricter than the framework's reader: the count must be
// plain digits, the text must hold exactly the characters the count needs, all
// from the alphabet; anything else gives false and an empty block, without
// allocating for the stated count.
bool decodeBase64Block(juce::StringRef text, juce::MemoryBlock& out);
