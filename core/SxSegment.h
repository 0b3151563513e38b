#pragma once

#include "core/SxStrokePoint.h"

namespace juce
{
class String;
}
class SxPropertySet;

// A two-point segment, built inline where it is needed.
class SxSegment
{
public:
    SxSegment() = default;
    SxSegment(const SxStrokePoint& p1, const SxStrokePoint& p2) : mPt1(p1), mPt2(p2) {}


    SxStrokePoint mPt1;
    SxStrokePoint mPt2;
};
