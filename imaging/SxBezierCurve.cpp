/*
 * Converts Bezier outlines to and from stored text and turns them into runs of sample points.
 * Loading tries the XML form first and falls back to the base-64 block, filling the curve in
 * place. Flattening calls sampling, which derives cubic coefficients for one segment at a time
 * from two neighbouring points and evaluates them at evenly spaced parameters.
 */
#include "imaging/SxBezierCurve.h"

#include "core/PropertyLookup.h"
#include "core/SxPropertySet.h"
#include "imaging/StrokeBlocks.h"

namespace
{
constexpr int kBlockTag = 258;
// Six float32 values a point, 6 x 4 bytes. It must match what save writes, because the loader
// checks the stored count against it.
constexpr size_t kCurvePointBytes = 24;

void setXY(SxStrokePoint& p, float x, float y)
{
    p.x = x;
    p.y = y;
}

// Turns four control values into power coefficients. The order matters: b subtracts c, and a
// subtracts both. Values 0, 1, 2, 3 give c = 3, b = 0, a = 0, a straight line.
void axisCoefficients(float p0, float p1, float p2, float p3, double& a, double& b, double& c)
{
    c = (double) (3.0f * (p1 - p0));
    b = (double) (3.0f * (p2 - p1)) - c;
    a = (double) (p3 - p0) - c - b;
}
}

void SxBezierCurve::save(SxPropertySet& set, const juce::String& key) const
{
    juce::MemoryOutputStream out;
    out.writeInt(kBlockTag);
    out.writeInt(closed ? 1 : 0);
    out.writeInt(positivePath ? 1 : 0);
    out.writeInt((int) points.size());
    for (const auto& p : points)
    {
        out.writeFloat(p.mAnchor.x);
        out.writeFloat(p.mAnchor.y);
        out.writeFloat(p.mHandle1.x);
        out.writeFloat(p.mHandle1.y);
        out.writeFloat(p.mHandle2.x);
        out.writeFloat(p.mHandle2.y);
    }
    storeStrokeBlock(set, key, out);
}

void SxBezierCurve::load(const SxPropertySet& set, const juce::String& key)
{
    loadCurveFromValue(*this, set.getValue(key));
}

void loadCurveFromValue(SxBezierCurve& curve, const juce::String& text)
{
    auto& points = curve.points;
    auto& closed = curve.closed;
    auto& positivePath = curve.positivePath;
    // Emptied before any parsing, so text that cannot be read leaves no points but keeps the
    // earlier flags.
    points.clear();

    SxPropertySet keyed;
    if (readNestedSet(text, keyed))
    {
        const PropertyLookup values(keyed);
        closed = values.getIntValue("Closed", 0) != 0;
        positivePath = values.getIntValue("PositivePath", 0) != 0;
        const int n = values.getIntValue("PointCount", 0);
        // A count above the number of stored keys cannot be genuine, and refusing it here keeps
        // the resize bounded. The flags have already been taken over by then.
        if (n <= 0 || n > values.size())
            return;
        points.resize((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const juce::String index(i);
            auto value = [&](const char* name) { return values.getFloatValue(index + name, 0.0f); };
            auto& p = points[(size_t) i];
            setXY(p.mAnchor, value("mAnchor.x"), value("mAnchor.y"));
            setXY(p.mHandle1, value("mHandle1.x"), value("mHandle1.y"));
            setXY(p.mHandle2, value("mHandle2.x"), value("mHandle2.y"));
        }
        return;
    }

    juce::MemoryBlock block;
    if (!readStrokeBlock(text, block))
        return;

    StrokeBlockReader in(block);
    // Steps over the tag so that the next reads line up with the flags.
    in.readInt();
    const bool isClosed = in.readInt() != 0;
    const bool isPositive = in.readInt() != 0;
    const int n = in.readInt();
    // The flags wait in locals until this check has passed. A zero or negative count still passes
    // and sets them.
    if (n > 0 && !in.holds(n, kCurvePointBytes))
        return;

    closed = isClosed;
    positivePath = isPositive;
    if (n <= 0)
        return;
    points.resize((size_t) n);
    for (auto& p : points)
    {
        // Separate declarations fix the reading order; as arguments of one call the reads could
        // run in any order and swap x with y.
        const float ax = in.readFloat(), ay = in.readFloat();
        const float h1x = in.readFloat(), h1y = in.readFloat();
        const float h2x = in.readFloat(), h2y = in.readFloat();
        setXY(p.mAnchor, ax, ay);
        setXY(p.mHandle1, h1x, h1y);
        setXY(p.mHandle2, h2x, h2y);
    }
}

SxStrokePoint BezierSegment::pointAt(double t) const
{
    // At t = 1 the sum is p0 + c + b + a, which is p3 apart from rounding.
    const double t2 = t * t;
    const double t3 = t2 * t;
    return SxStrokePoint((float) ((double) p0.x + (cx * t + (bx * t2 + ax * t3))),
                         (float) ((double) p0.y + (cy * t + (by * t2 + ay * t3))));
}

void bezierSegmentCoefficients(BezierSegment& segment, const SxBezierCurve& curve, int index)
{
    const auto& pts = curve.points;
    const int n = (int) pts.size();
    // With a single point there is no neighbour to index, so the segment leaves towards mHandle2
    // and returns to the anchor.
    if (n == 1)
    {
        segment.p0 = pts[0].mAnchor;
        segment.p1 = pts[0].mHandle2;
        segment.p2 = pts[0].mAnchor;
        segment.p3 = pts[0].mAnchor;
    }
    else
    {
        // With 4 points, index 3 of a closed curve joins back to point 0. An open curve must stop
        // at index 2, or next would lie past the end.
        const int next = (index == n - 1 && curve.closed) ? 0 : index + 1;
        segment.p0 = pts[(size_t) index].mAnchor;
        segment.p1 = pts[(size_t) index].mHandle2;
        segment.p2 = pts[(size_t) next].mHandle1;
        segment.p3 = pts[(size_t) next].mAnchor;
    }
    axisCoefficients(segment.p0.x, segment.p1.x, segment.p2.x, segment.p3.x, segment.ax, segment.bx, segment.cx);
    axisCoefficients(segment.p0.y, segment.p1.y, segment.p2.y, segment.p3.y, segment.ay, segment.by, segment.cy);
}

void sampleBezierCurve(const SxBezierCurve& curve, std::vector<SxStrokePoint>& points, int samplesPerSegment)
{
    const int n = (int) curve.points.size();
    if (n == 0 || samplesPerSegment <= 0)
        return;

    // Four points make 3 segments when open and 4 when closed; the lower bound of 1 keeps a lone
    // point.
    const int segments = std::max(1, n - (curve.closed ? 0 : 1));
    const double step = 1.0 / samplesPerSegment;
    // A tenth of a step of slack, so that rounding in the repeated additions does not lose t = 1.
    // Four samples per segment give an end of 1.025 and 5 points.
    const double end = 1.0 + 0.1 / samplesPerSegment;
    BezierSegment segment;
    for (int i = 0; i < segments; ++i)
    {
        bezierSegmentCoefficients(segment, curve, i);
        for (double t = 0.0; t <= end; t += step)
            points.push_back(segment.pointAt(t));
    }
}

void flattenBezierCurve(const SxBezierCurve& curve, std::vector<SxStrokePoint>& points, int samplesPerSegment)
{
    // The vector may already hold other points, so the start of this curve is remembered by index,
    // which stays valid when the vector grows.
    const size_t first = points.size();
    sampleBezierCurve(curve, points, samplesPerSegment);
    if (curve.closed && points.size() > first)
    {
        const SxStrokePoint start = points[first];
        const SxStrokePoint& last = points.back();
        if (last.x != start.x && last.y != start.y)
            points.push_back(start);
    }
}
