#pragma once

#include <juce_core/juce_core.h>

class SxPropertySet;

// The outreach features' local records (news cache entries, the viewed and
// shown records, reminders): SxPropertySet XML forms in UTF-8.
namespace OutreachRecords
{
// Files larger than this are not read.
constexpr juce::int64 maxRecordFileBytes = 32 << 20;

// Reads the file into the set; false (set unchanged) when it is missing, too
// large, not valid UTF-8 or not XML.
bool read(const juce::File& file, SxPropertySet& set);

// Reads a record from bytes (valid UTF-8, XML through the checked parser).
bool parse(const juce::MemoryBlock& bytes, SxPropertySet& set);

// GETs the record at the address (http or https, at most maxBytes) into the
// set; false on any failure.
bool fetch(const juce::String& address, int maxBytes, SxPropertySet& set);

// Writes the set, creating missing folders, through a temporary file that then
// replaces the file. False when it could not be written.
bool write(const juce::File& file, const SxPropertySet& set);
}
