/*
 * Keeps a segment as a nested property set of four coordinates. Only x and y are written, so a
 * loaded point keeps its previous pressure, orientation and tilt.
 */
#include "core/SxSegment.h"

#include "core/StoredText.h"
#include "core/SxPropertySet.h"

void SxSegment::save(SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet child;
    child.setFloat("mPt1.x", mPt1.x);
    child.setFloat("mPt1.y", mPt1.y);
    child.setFloat("mPt2.x", mPt2.x);
    child.setFloat("mPt2.y", mPt2.y);
    set.setChildXml(key, child);
}

void SxSegment::load(const SxPropertySet& set, const juce::String& key)
{
    const auto xml = StoredText::parseXml(set.getValue(key));
    if (xml == nullptr)
        return;
    SxPropertySet child;
    child.fromXml(*xml);
    // A coordinate missing from the nested set becomes 0, not its old value.
    mPt1.x = child.getFloatValue("mPt1.x", 0.0f);
    mPt1.y = child.getFloatValue("mPt1.y", 0.0f);
    mPt2.x = child.getFloatValue("mPt2.x", 0.0f);
    mPt2.y = child.getFloatValue("mPt2.y", 0.0f);
}
