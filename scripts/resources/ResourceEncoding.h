#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

// Deterministic file encodings for generated resources.

// 8-bit RGBA PNG with the image's straight alpha (fully opaque images are
// written as RGB).
juce::MemoryBlock encodePng(const SxImageRgbaBytes& image);

// 8-bit greyscale PNG of the mask values.
juce::MemoryBlock encodePng(const SxImageAlphaByte& mask);

// Baseline JPEG of the colours (alpha is dropped); quality 0..1.
juce::MemoryBlock encodeJpeg(const SxImageRgbaBytes& image, float quality);
