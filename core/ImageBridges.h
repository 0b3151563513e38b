#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

// Crossings between SxImageRgbaBytes (straight A, R, G, B) and JUCE images
// (premultiplied B, G, R, A), image files and the photo open panel.

// out shows a premultiplied copy of the image (ImageRGBAPixelData).
void wrapAsJuceImage(SxImageRgbaBytes& image, juce::Image& out);

// Premultiplies the image's own buffer in place into B, G, R, A and makes out a
// JUCE image on it (ImageRGBAPixelDataNoCopy). The buffer no longer holds A, R, G, B.
void wrapAsJuceImageNoCopy(SxImageRgbaBytes& image, juce::Image& out);

// Row converters: straight A, R, G, B to premultiplied B, G, R, A with
// trunc(c * (A / 255)) (in place allowed), and back with min(255, c * 255 / A).
void premultiplyArgbRow(const uint8_t* argb, uint8_t* bgra, int count);
void unpremultiplyBgraRow(const uint8_t* bgra, uint8_t* argb, int count);

// Reads an image file through the image codec layer (camera raw files by their
// extension through the raw decoder). Null when the file cannot be read or decoded.
SxImageRgbaBytes* loadImageFile(const juce::String& path);

// Shows the photo open panel in the folder remembered under "LastDirectory".
// The loaded image of the chosen file, or null on cancel (or when it does not decode).
SxImageRgbaBytes* openImageWithPanel();

// The same panel; out is the chosen file, or a file with an empty path on cancel.
void chooseImagePathWithPanel(juce::File& out);

// The folder open panels start in: the one stored under "LastDirectory" (a
// file URL as the panels store it, or a plain absolute path), else the home
// folder. rememberOpenFolder stores the folder of a chosen file there.
juce::File rememberedOpenFolder();
void rememberOpenFolder(const juce::File& chosenFile);

// The allowed file types of the photo open panel, in order.
juce::StringArray photoPanelFileTypes();

// Encoded image bytes (from files, the archive, stores) decoded through the
// image codec layer into a JUCE image laid out as the framework's own loaders
// lay theirs out: RGB when every pixel is opaque, else ARGB premultiplied with
// (c * a + 127) >> 8. A null image when the bytes do not decode (fewer than
// five bytes never do). The framework's loaders are never given stored data.
juce::Image decodeToJuceImage(const void* bytes, size_t length);

// A mask of (R + G + B) / 3 from encoded image bytes (decodeToJuceImage, then
// the JUCE image conversion); the stream, when given, is read from its position
// instead of the bytes. Null when they do not decode.
SxImageAlphaByte* loadAlphaImageFromData(const void* bytes, size_t length, juce::MemoryInputStream* stream = nullptr);

