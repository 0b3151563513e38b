#pragma once

#include "core/SxPropertySet.h"
#include "core/SxStrokePoint.h"

#include <juce_core/juce_core.h>

#include <vector>

// One point of a Bezier outline: the point on the curve and the control
// handles towards the previous and the next point (x and y only).
struct SxBezierPoint
{
    SxStrokePoint mAnchor;
    SxStrokePoint mHandle1;
    SxStrokePoint mHandle2;
};

// A Bezier outline. positivePath is true for the outline of a filled region,
// false for a hole; a closed curve has a last segment back to its first point.
class SxBezierCurve
{
public:
    // Curve block under key: int32 258, int32 closed, int32 positivePath, int32
    // count, then per point the float32 x, y of mAnchor, mHandle1 and mHandle2.
    virtual void save(SxPropertySet& set, const juce::String& key) const;

    // Reads the block (its tag is not checked) or the older nested-set form with
    // "Closed", "PositivePath", "PointCount" and "<i>mAnchor.x" ... keys. A block
    // whose count needs more bytes than it holds loads no points and no flags.
    virtual void load(const SxPropertySet& set, const juce::String& key);

    std::vector<SxBezierPoint> points;
    bool closed = false;
    bool positivePath = true;
};

// One cubic segment: its control points and, per axis, the coefficients of
// P0 + c t + b t^2 + a t^3.
struct BezierSegment
{
    SxStrokePoint p0, p1, p2, p3;
    double ax = 0.0, bx = 0.0, cx = 0.0;
    double ay = 0.0, by = 0.0, cy = 0.0;

    SxStrokePoint pointAt(double t) const;
};

// Segment index of the curve (the point after the last one is the first when
// the curve is closed; a one-point curve runs from its anchor via mHandle2).
// The curve must have at least one point.
void bezierSegmentCoefficients(BezierSegment& segment, const SxBezierCurve& curve, int index);

// Appends samples at t = 0, 1/s, ... 1 of every segment (a segment's end and
// the next segment's start both kept). Nothing when the curve has no points or
// s is not positive.
void sampleBezierCurve(const SxBezierCurve& curve, std::vector<SxStrokePoint>& points, int samplesPerSegment);

// sampleBezierCurve, then for a closed curve a copy of the first sample when
// the last one differs from it in both x and y.
void flattenBezierCurve(const SxBezierCurve& curve, std::vector<SxStrokePoint>& points, int samplesPerSegment);
