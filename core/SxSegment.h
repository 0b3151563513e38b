#pragma once

#include "core/SxPropertySet.h"
#include "core/SxStrokePoint.h"

// A two-point segment, built inline where it is needed.
class SxSegment
{
public:
    SxSegment() = default;
    SxSegment(const SxStrokePoint& p1, const SxStrokePoint& p2) : mPt1(p1), mPt2(p2) {}

    // A nested set with "mPt1.x", "mPt1.y", "mPt2.x", "mPt2.y" stored under key.
    virtual void save(SxPropertySet& set, const juce::String& key) const;
    // Leaves the segment unchanged when key holds no XML.
    virtual void load(const SxPropertySet& set, const juce::String& key);

    SxStrokePoint mPt1;
    SxStrokePoint mPt2;
};

// The segment helpers (intersectSegmentsInt, segmentDistance).
#include "core/Geometry.h"
