#pragma once

#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

// Swap files of unedited photographs, kept in the application's data folder.
// A swap file holds the width and height as signed 16-bit little-endian values,
// then width x height x 4 pixel bytes A, R, G, B, rows top to bottom.
juce::File swapFileForName(const juce::String& fileName);

// Writes the image's swap file, replacing any old one (which is removed first,
// also when the write then fails). False when a write failed or a side does not
// fit 16 bits.
bool swapImageToDisk(const SxImageRgbaBytes& image, const juce::String& fileName);

// Replaces the image's pixels by those of the swap file: the image ends up
// owning its buffer, with an empty id and deleteSwapFileOnDestroy clear. False,
// leaving the image without pixels, when the file is missing, a side is not
// positive or the file is shorter than its pixels; the file is deleted after a
// successful read when deleteAfterReading is set.
bool swapImageFromDisk(SxImageRgbaBytes& image, const juce::String& fileName, bool deleteAfterReading);

// Deletes the swap file; a missing file is not an error.
void deleteSwapFile(const juce::String& fileName);
