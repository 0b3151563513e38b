#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Little-endian reads from a decoded stroke or curve block, bounded by its size.
class StrokeBlockReader
{
public:
    explicit StrokeBlockReader(const juce::MemoryBlock& block)
        : bytes(static_cast<const uint8_t*>(block.getData())), size(block.getSize()) {}

    size_t remaining() const { return size - position; }
    void rewind() { position = 0; }

    // 0 past the end, like the framework's stream readers.
    int32_t readInt()
    {
        uint32_t v = 0;
        if (remaining() >= 4)
        {
            v = (uint32_t) bytes[position] | ((uint32_t) bytes[position + 1] << 8)
                | ((uint32_t) bytes[position + 2] << 16) | ((uint32_t) bytes[position + 3] << 24);
            position += 4;
        }
        else
        {
            position = size;
        }
        return (int32_t) v;
    }

    float readFloat()
    {
        const int32_t bits = readInt();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    // Whether count records of recordBytes each fit in what is left.
    bool holds(int64_t count, size_t recordBytes) const
    {
        return count >= 0 && (uint64_t) count <= remaining() / recordBytes;
    }

private:
    const uint8_t* bytes;
    size_t size;
    size_t position = 0;
};

// Decoded block from the text stored under a key; false when the text is empty
// or not a valid block.
bool readStrokeBlock(const juce::String& text, juce::MemoryBlock& out);

// Stores the bytes written to the stream as base-64 text under key.
void storeStrokeBlock(juce::PropertySet& set, const juce::String& key, const juce::MemoryOutputStream& stream);

// The nested set from the XML text stored under a key; false (and nothing read)
// when the text holds no XML element.
class SxPropertySet;
bool readNestedSet(const juce::String& text, SxPropertySet& out);

// The loaders of SxStroke, SxBezierCurve and loadPointList from the text stored
// under their key (empty for a missing key), so that a record of many strokes
// or curves looks each key up once in one table.
class SxStroke;
class SxBezierCurve;
struct SxStrokePoint;
void loadStrokeFromValue(SxStroke& stroke, const juce::String& value);
void loadCurveFromValue(SxBezierCurve& curve, const juce::String& value);
void loadPointListFromValue(std::vector<SxStrokePoint>& points, const juce::String& value);
