/*
 * Converts strokes and point lists to and from property values, and supplies the text helpers that
 * the Bezier curve code shares. A stroke is saved as a nested set in which the point list is
 * itself a base-64 block, so loading parses the XML and then hands the inner text to the
 * point-list loader. That loader tries XML first and then tells two binary layouts apart by their
 * leading integer.
 */
#include "imaging/SxStroke.h"

#include "core/Base64Blocks.h"
#include "core/Geometry.h"
#include "core/PropertyLookup.h"
#include "core/StoredText.h"
#include "core/SxPropertySet.h"
#include "imaging/StrokeBlocks.h"

namespace
{
constexpr int kBlockTag = 258;
}

bool readStrokeBlock(const juce::String& text, juce::MemoryBlock& out)
{
    // Empty text is what a missing key supplies, so it counts as no block rather than as a block
    // of zero bytes.
    if (text.isEmpty())
        return false;
    return decodeBase64Block(text, out);
}

void storeStrokeBlock(juce::PropertySet& set, const juce::String& key, const juce::MemoryOutputStream& stream)
{
    set.setValue(key, encodeBase64Block(stream.getData(), stream.getDataSize()));
}

bool readNestedSet(const juce::String& text, SxPropertySet& out)
{
    const auto xml = StoredText::parseXml(text);
    // Callers use this false to move on to the base-64 form, so out is not touched before the
    // parse has succeeded.
    if (xml == nullptr)
        return false;
    out.fromXml(*xml);
    return true;
}

SxStroke::SxStroke() = default;

SxStroke::SxStroke(const std::vector<SxStrokePoint>& points, uint32_t colour, float opacity)
    : mLine(points), mColor(colour), mOpacity(opacity)
{
}

SxStroke::~SxStroke() = default;

void SxStroke::scaleToSize(const SxStrokePoint& newSize, const SxStrokePoint& oldSize)
{
    for (auto& p : mLine)
        fitScaleByMode(p, newSize, oldSize, 1);
    // There is one diameter for both axes, so only the x ratio counts: going from 100 x 100 to 200
    // x 50 turns 10 into 20. oldSize.x must not be 0.
    mDiameter *= newSize.x / oldSize.x;
}

void SxStroke::save(SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    writeStrokeRecordsBlob(mLine, nested, "mLine");
    // Alpha sits in the low byte: 0x40302010 is stored as red 32, green 48, blue 64 and alpha 16.
    nested.setInt("mColor.red", (int) ((mColor >> 8) & 255));
    nested.setInt("mColor.green", (int) ((mColor >> 16) & 255));
    nested.setInt("mColor.blue", (int) ((mColor >> 24) & 255));
    nested.setInt("mColor.alpha", (int) (mColor & 255));
    nested.setFloat("mOpacity", mOpacity);
    nested.setFloat("mDiameter", mDiameter);
    nested.setFloat("mSoftness", mSoftness);
    nested.setInt("strokeStyle", strokeStyle);
    set.setChildXml(key, nested);
}

void SxStroke::load(const SxPropertySet& set, const juce::String& key)
{
    loadStrokeFromValue(*this, set.getValue(key));
}

void loadStrokeFromValue(SxStroke& stroke, const juce::String& value)
{
    SxPropertySet nested;
    // Leaves before any field is assigned, so the stroke keeps its earlier contents.
    if (!readNestedSet(value, nested))
        return;

    const PropertyLookup values(nested);
    loadPointListFromValue(stroke.mLine, values.getValue("mLine"));
    // The mask keeps an out-of-range number from spilling into the neighbouring channels once
    // shifted: 256 becomes 0 and -1 becomes 255.
    const auto byte = [&values](const char* name) { return (uint32_t) values.getIntValue(name, 255) & 255u; };
    stroke.mColor = byte("mColor.alpha") | (byte("mColor.red") << 8) | (byte("mColor.green") << 16)
                    | (byte("mColor.blue") << 24);
    stroke.mOpacity = values.getFloatValue("mOpacity", 1.0f);
    stroke.mDiameter = values.getFloatValue("mDiameter", 50.0f);
    stroke.mSoftness = values.getFloatValue("mSoftness", 1.0f);
    stroke.strokeStyle = values.getIntValue("strokeStyle", 0);
}

void writeStrokeRecordsBlob(const std::vector<SxStrokePoint>& points, SxPropertySet& set, const juce::String& key)
{
    juce::MemoryOutputStream out;
    // The leading tag is how the loader recognises records of six floats.
    out.writeInt(kBlockTag);
    out.writeInt((int) points.size());
    for (const auto& p : points)
    {
        out.writeFloat(p.x);
        out.writeFloat(p.y);
        out.writeFloat(p.pressure);
        out.writeFloat(p.orientation);
        out.writeFloat(p.tiltX);
        out.writeFloat(p.tiltY);
    }
    storeStrokeBlock(set, key, out);
}

void loadPointList(std::vector<SxStrokePoint>& points, const SxPropertySet& set, const juce::String& key)
{
    loadPointListFromValue(points, set.getValue(key));
}

void loadPointListFromValue(std::vector<SxStrokePoint>& points, const juce::String& value)
{
    // Clearing first makes each early return below yield an empty list.
    points.clear();

    SxPropertySet keyed;
    if (readNestedSet(value, keyed))
    {
        const PropertyLookup values(keyed);
        const int n = values.getIntValue("Count", 0);
        // Checked before the reserve, so a damaged count cannot ask for a huge allocation.
        if (n <= 0 || n > values.size())
            return;
        points.reserve((size_t) n);
        for (int i = 0; i < n; ++i)
            points.emplace_back(values.getFloatValue("Item=" + juce::String(i) + "ValueX", 0.0f),
                                values.getFloatValue("Item=" + juce::String(i) + "ValueY", 0.0f));
        return;
    }

    juce::MemoryBlock block;
    if (!readStrokeBlock(value, block))
        return;

    StrokeBlockReader in(block);
    const bool tagged = in.readInt() == kBlockTag;
    // Without the tag the integer just read was the count itself, so reading starts again from the
    // first byte.
    if (!tagged)
        in.rewind();
    const int n = in.readInt();
    // Six floats against two. A tagged list of 2 points has 8 header bytes and 48 bytes of
    // records, and 48 / 24 admits exactly 2.
    const size_t recordBytes = tagged ? 24 : 8;
    if (n <= 0 || !in.holds(n, recordBytes))
        return;

    points.resize((size_t) n);
    for (auto& p : points)
    {
        p.x = in.readFloat();
        p.y = in.readFloat();
        // Untagged points keep the default pressure, orientation and tilt of a new point.
        if (tagged)
        {
            p.pressure = in.readFloat();
            p.orientation = in.readFloat();
            p.tiltX = in.readFloat();
            p.tiltY = in.readFloat();
        }
    }
}
