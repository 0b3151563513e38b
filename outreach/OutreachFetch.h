#pragma once

#include "core/SxURL.h"

#include <juce_graphics/juce_graphics.h>

// Downloads of the outreach features. Only http and https addresses are
// fetched; an answer counts only with a 2xx status and a body within the
// limit. Nothing is logged. Callable from any thread.
namespace OutreachFetch
{
// Whether the address is an http or https address (case ignored).
bool isWebAddress(const juce::String& address);

// GETs the request (its time-out and its size limit) into out; false on any
// failure. The status code, when asked for, is 0 without an answer.
bool get(const SxURL& url, juce::MemoryBlock& out, int* statusCode = nullptr);

// The body as text; empty on failure.
juce::String getText(const juce::String& address, int maxBytes);

// The picture at the address (at most maxImageBytes, maxImageSide a side);
// a null image on failure.
juce::Image getImage(const juce::String& address);

// Decodes encoded picture bytes through the image codec layer, refusing
// pictures wider or higher than maxImageSide before their pixels are made.
juce::Image decodeImage(const void* data, size_t size);
}
