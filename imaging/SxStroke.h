#pragma once

#include "core/SxPropertySet.h"
#include "core/SxStrokePoint.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// A painted brush stroke: its points, colour (packed A + 256 R + 65536 G +
// 16777216 B, the pixel order of SxImageRgbaBytes), opacity, diameter in image
// pixels, edge softness 0..1 and a style number chosen by the caller.
class SxStroke
{
public:
    // Colour 255, 255, 255, 255, opacity 1, diameter 10, softness 1, style 0.
    SxStroke();
    SxStroke(const std::vector<SxStrokePoint>& points, uint32_t colour, float opacity);
    SxStroke(const SxStroke&) = default;
    SxStroke& operator=(const SxStroke&) = default;
    // Moves hand the points over (lists grow, shuffle and swap without copying them).
    SxStroke(SxStroke&&) noexcept = default;
    SxStroke& operator=(SxStroke&&) noexcept = default;
    virtual ~SxStroke();

    // Scales every point per axis by newSize / oldSize and the diameter by the x ratio.
    virtual void scaleToSize(const SxStrokePoint& newSize, const SxStrokePoint& oldSize);

    // Stored as a nested set (its XML text under key): "mLine" (point-list
    // block), "mColor.red", "mColor.green", "mColor.blue", "mColor.alpha",
    // "mOpacity", "mDiameter", "mSoftness", "strokeStyle".
    virtual void save(SxPropertySet& set, const juce::String& key) const;

    // Reads the nested set; a key without an XML element leaves the stroke as it is.
    // Missing values: colour bytes 255, opacity 1, diameter 50, softness 1, style 0.
    virtual void load(const SxPropertySet& set, const juce::String& key);

    std::vector<SxStrokePoint> mLine;
    uint32_t mColor = 0xffffffffu;
    float mOpacity = 1.0f;
    float mDiameter = 10.0f;
    float mSoftness = 1.0f;
    int32_t strokeStyle = 0;
};

// Point-list block: int32 258, int32 count, then six float32 a point (x, y,
// pressure, orientation, tiltX, tiltY), little-endian, stored as the
// framework's base-64 text under key (replacing any value there).
void writeStrokeRecordsBlob(const std::vector<SxStrokePoint>& points, SxPropertySet& set, const juce::String& key);

// Reads a point list stored under key into points (emptied first). Forms:
// a nested set with "Count" and "Item=<i>ValueX" / "Item=<i>ValueY"; the tagged
// block above; an untagged block of int32 count and x, y float pairs. Blocks
// whose count needs more bytes than they hold, and nested sets whose count
// exceeds the keys they hold, give an empty list.
void loadPointList(std::vector<SxStrokePoint>& points, const SxPropertySet& set, const juce::String& key);
