// Records stored as text under a key: strokes, Bezier curves, point lists,
// selective-mask records, segments and placements. The first byte picks the
// record, the rest is the stored text.
#include "FuzzSupport.h"

#include "core/SxPlacement.h"
#include "core/SxSegment.h"
#include "imaging/SelectMaskData.h"
#include "imaging/SxBezierCurve.h"
#include "imaging/SxStroke.h"

#include <vector>

namespace
{
// Consumers flatten every loaded curve; bounded here to keep runs short.
void flatten(const SxBezierCurve& curve)
{
    if (curve.points.size() > 4096)
        return;
    std::vector<SxStrokePoint> points;
    flattenBezierCurve(curve, points, 100);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzsupport::Split in = fuzzsupport::split(data, size);
    juce::String text;
    if (!fuzzsupport::storedValueOf(in.data, in.size, text))
        return 0;
    SxPropertySet set;
    set.setString("k", text);
    switch (in.selector % 6)
    {
        case 0:
        {
            SxStroke stroke;
            stroke.load(set, "k");
            break;
        }
        case 1:
        {
            SxBezierCurve curve;
            curve.load(set, "k");
            flatten(curve);
            break;
        }
        case 2:
        {
            std::vector<SxStrokePoint> points;
            loadPointList(points, set, "k");
            break;
        }
        case 3:
        {
            SelectMaskData mask;
            mask.load(set, "k");
            for (const auto& curve : mask.curves)
                flatten(curve);
            mask.scaleToSize(SxStrokePoint(200.0f, 100.0f), SxStrokePoint(100.0f, 100.0f));
            break;
        }
        case 4:
        {
            SxSegment segment;
            segment.load(set, "k");
            break;
        }
        default:
        {
            SxPlacement placement;
            placement.load(set, "k", SxStrokePoint(640.0f, 480.0f), in.selector % 5);
            break;
        }
    }
    return 0;
}
