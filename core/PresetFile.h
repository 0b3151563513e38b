#pragma once

#include "core/SxPropertySet.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class SxImageRgbaBytes;

// The stored forms of preset files (".pre", ".prel"), which project files share.
//
// Written form ("VER3"): the magic 0x33524556, the absolute offset and the
// length of the thumbnail JPEG (32-bit little-endian), the settings in the
// plain binary form of SxPropertySet, then the 400 x 400 cover thumbnail JPEG,
// which ends the file.
//
// Read forms, tested in this order: "VER3" (offset and length ignored, the
// thumbnail not read); "VER2" (the binary settings right after the magic); the
// XML form of SxPropertySet; and legacy text of one value per line, taken only
// when it is valid UTF-8 of fewer than 200 lines of at most 256 bytes each.
namespace PresetFile
{
constexpr uint32_t ver3Magic = 0x33524556;
constexpr uint32_t ver2Magic = 0x32524556;
constexpr int thumbnailSide = 400;
constexpr int maxLegacyLines = 199;
constexpr int maxLegacyLineBytes = 256;
// Text forms are read whole; larger files are not presets.
constexpr juce::int64 maxTextBytes = (juce::int64) 256 << 20;

enum class Form
{
    none,
    ver3,
    ver2,
    xml,
    lines
};

struct Contents
{
    Form form = Form::none;
    SxPropertySet settings;   // "VER3", "VER2" and XML
    juce::StringArray lines;  // legacy text

    // Whether the contents would change settings: a set with a value, or lines.
    bool appliesSomething() const;
};

// Reads a file or bytes in the first form that fits; Form::none for a missing,
// empty or unreadable file and for text that is neither XML nor legacy lines.
Contents readFile(const juce::File& file);
Contents read(const void* data, size_t size);

// The XML document the bytes hold (valid UTF-8 text starting with "<", read by
// StoredText::parseXml), or null.
std::unique_ptr<juce::XmlElement> parseXml(const void* data, size_t size);

// The XML form alone: the set, empty when the file is missing or not XML.
SxPropertySet readXmlFile(const juce::File& file);
// The file's text as lines: none when the file parses as XML, is missing or empty.
juce::StringArray readTextLines(const juce::File& file);

// Writes the "VER3" form through a temporary file in the same folder that is
// renamed over the target (replaceFileWithWriter). False when anything failed;
// the old file is then unchanged.
bool write(const juce::File& target, const SxPropertySet& settings, const juce::MemoryBlock& thumbnailJpeg);

// The cover thumbnail of a render: a 400 x 400 canvas of opaque black, the
// render scaled by area averaging to cover it, centred (the overflowing side
// cropped equally on both ends), then laid over opaque mid grey (127).
SxImageRgbaBytes* coverThumbnail(const SxImageRgbaBytes& render);

// The cover thumbnail encoded by the JPEG writer at its default quality and
// 72 dots per inch.
juce::MemoryBlock coverThumbnailJpeg(const SxImageRgbaBytes& render);
}
