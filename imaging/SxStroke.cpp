#include "imaging/SxStroke.h"

#include "core/Base64Blocks.h"
#include "core/Geometry.h"
#include "core/SxPropertySet.h"
#include "imaging/StrokeBlocks.h"

namespace
{
constexpr int kBlockTag = 258;
}

bool readStrokeBlock(const juce::PropertySet& set, const juce::String& key, juce::MemoryBlock& out)
{
    const juce::String text = set.getValue(key);
    if (text.isEmpty())
        return false;
    return decodeBase64Block(text, out);
}

void storeStrokeBlock(juce::PropertySet& set, const juce::String& key, const juce::MemoryOutputStream& stream)
{
    set.setValue(key, encodeBase64Block(stream.getData(), stream.getDataSize()));
}

bool readNestedSet(const juce::PropertySet& set, const juce::String& key, SxPropertySet& out)
{
    const auto xml = set.getXmlValue(key);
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
    mDiameter *= newSize.x / oldSize.x;
}

void SxStroke::save(SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    writeStrokeRecordsBlob(mLine, nested, "mLine");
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
    SxPropertySet nested;
    if (!readNestedSet(set, key, nested))
        return;

    loadPointList(mLine, nested, "mLine");
    const auto byte = [&nested](const char* name) { return (uint32_t) nested.getIntValue(name, 255) & 255u; };
    mColor = byte("mColor.alpha") | (byte("mColor.red") << 8) | (byte("mColor.green") << 16)
             | (byte("mColor.blue") << 24);
    mOpacity = nested.getFloatValue("mOpacity", 1.0f);
    mDiameter = nested.getFloatValue("mDiameter", 50.0f);
    mSoftness = nested.getFloatValue("mSoftness", 1.0f);
    strokeStyle = nested.getIntValue("strokeStyle", 0);
}

void writeStrokeRecordsBlob(const std::vector<SxStrokePoint>& points, SxPropertySet& set, const juce::String& key)
{
    juce::MemoryOutputStream out;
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
    points.clear();

    SxPropertySet keyed;
    if (readNestedSet(set, key, keyed))
    {
        const int n = keyed.getIntValue("Count", 0);
        if (n <= 0 || n > keyed.getAllProperties().size())
            return;
        points.reserve((size_t) n);
        for (int i = 0; i < n; ++i)
            points.emplace_back(keyed.getFloatValue(juce::String::formatted("Item=%dValueX", i), 0.0f),
                                keyed.getFloatValue(juce::String::formatted("Item=%dValueY", i), 0.0f));
        return;
    }

    juce::MemoryBlock block;
    if (!readStrokeBlock(set, key, block))
        return;

    StrokeBlockReader in(block);
    const bool tagged = in.readInt() == kBlockTag;
    if (!tagged)
        in.rewind();
    const int n = in.readInt();
    const size_t recordBytes = tagged ? 24 : 8;
    if (n <= 0 || !in.holds(n, recordBytes))
        return;

    points.resize((size_t) n);
    for (auto& p : points)
    {
        p.x = in.readFloat();
        p.y = in.readFloat();
        if (tagged)
        {
            p.pressure = in.readFloat();
            p.orientation = in.readFloat();
            p.tiltX = in.readFloat();
            p.tiltY = in.readFloat();
        }
    }
}
