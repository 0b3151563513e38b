#pragma once

// EXIF blocks (TIFF-structured, without the "Exif\0\0" prefix) read and
// rewritten through libexif.
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace ImageCodec::detail
{
// The EXIF block inside an APP1, eXIf, uuid or resource payload: an optional
// "Exif\0\0" prefix is dropped; empty when no TIFF header follows.
juce::MemoryBlock exifFromPayload(const uint8_t* data, size_t size);

// Orientation 1..8 of the block; 1 when it has none.
int exifOrientation(const juce::MemoryBlock& exif);

// The block's resolution tags in dots per inch; false when it has none.
bool exifDensity(const juce::MemoryBlock& exif, double& dpiX, double& dpiY);

struct ExifChanges
{
    int orientation = 1;
    bool setDensity = false;
    double dpiX = 72.0, dpiY = 72.0;
    int width = 0, height = 0;   // pixel dimensions, written when the block holds them
    size_t maxBytes = 0;         // 0 = no limit; the thumbnail goes first when over
};

// The block with the changes made; empty when it does not parse or stays over the limit.
juce::MemoryBlock rewriteExif(const juce::MemoryBlock& exif, const ExifChanges& changes);

struct CaptureInfo
{
    juce::String make, model;
    juce::int64 timestamp = 0;   // seconds since 1970, 0 = unknown
    float shutterSeconds = 0.0f, aperture = 0.0f, iso = 0.0f, focalLength = 0.0f;
    int width = 0, height = 0;
};

// A small EXIF block describing a camera capture.
juce::MemoryBlock makeCaptureExif(const CaptureInfo& info);
}
