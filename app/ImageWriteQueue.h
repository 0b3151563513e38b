#pragma once

#include "core/ImageCodec.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

// The one background worker that encodes and writes saved images after their
// save panel has closed, and hands printed images to the printer. Jobs run one
// after another in the order queued; each takes its own reference to the image,
// so the caller may release its own at once. Every job holds an
// SxPendingWrites scope from the moment it is queued, so quitting waits for it.
// Failures are reported with an alert; a failed write leaves the old file.
class ImageWriteQueue
{
public:
    // Writes the image to the file (through a temporary file renamed over it).
    static void enqueueWrite(SxImageRgbaBytes& image, const juce::File& file, const ImageCodec::WriteOptions& options);

    // Prints the image: a temporary PNG handed to lp, fit to the page without
    // margins, landscape when wider than high, centred, with the title as the
    // job's name. An alert tells when no printer took it.
    static void enqueuePrint(SxImageRgbaBytes& image, const juce::String& title);

    // The lp options of a print of a width x height image.
    static juce::StringArray printOptions(int width, int height, const juce::String& title);
};
