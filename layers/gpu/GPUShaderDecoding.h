#pragma once

#include <juce_core/juce_core.h>

// Turns a stored shader text into GLSL: the text is base-64 decoded (standard
// alphabet; decoding stops at the first "=" or at the first character outside
// the alphabet, and a final group of two or three characters gives one or two
// bytes), then byte i is combined by exclusive or with character (i mod key
// length) of the key and appended as one character. An empty key leaves the
// bytes as they are.
juce::String decodeShaderSource(const juce::String& storedText, const juce::String& key);
