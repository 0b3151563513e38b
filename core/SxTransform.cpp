/*
 * Works out the geometry of a rotated box: its corners, the conversion between image and local
 * coordinates, hit and overlap tests, and changes made by dragging a handle or mapping through two
 * other boxes. Centre, orientation and scale are the source values; updateCorners derives the
 * corners from them and passes these to computeQuadMapping. rescale and dragHandle change source
 * values only, so updateCorners has to follow before the corners are read again. fitToMappedQuad
 * reads the old corners first and refreshes them itself at the end.
 */
#include "core/SxTransform.h"

#include "core/Geometry.h"
#include "core/QuadMapping.h"

#include <algorithm>
#include <cmath>

// Neither constructor derives the corners; they stay at (0, 0) until updateCorners runs.
SxTransform::SxTransform() : scale(100.0f, 100.0f) {}

SxTransform::SxTransform(const SxStrokePoint& c, double o, const SxStrokePoint& size)
    : center(c), orientation(o), scale(size)
{
}

SxTransform::~SxTransform() = default;

void SxTransform::updateCorners()
{
    // Image y grows downwards, so the width axis is (cos, -sin) and the height axis (sin, cos). A
    // 100 x 40 box centred on (0, 0) and turned by pi/2 has u = (0, -50) and d = (20, 0), which
    // puts corner 0 at (-20, 50).
    const double s = std::sin(orientation);
    const double c = std::cos(orientation);
    const double halfWidth = (double) scale.x * 0.5;
    const double halfHeight = (double) scale.y * 0.5;
    const float ux = (float) (halfWidth * c);
    const float uy = (float) (halfWidth * -s);
    const float dx = (float) (halfHeight * s);
    const float dy = (float) (halfHeight * c);

    // Corners 2 and 3 take the positive width side, 1 and 3 the positive height side. The corner
    // opposite i is therefore 3 - i, which dragHandle relies on.
    const float signU[4] = { -1.0f, -1.0f, 1.0f, 1.0f };
    const float signD[4] = { -1.0f, 1.0f, -1.0f, 1.0f };
    for (int i = 0; i < 4; ++i)
    {
        // Copying the whole centre also gives the corner its pressure, orientation and tilt; x and
        // y are then replaced.
        corners[i] = center;
        corners[i].x = (center.x + signU[i] * ux) + signD[i] * dx;
        corners[i].y = (center.y + signU[i] * uy) + signD[i] * dy;
    }
    computeQuadMapping(*this, corners);
}

void SxTransform::rescale(const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode)
{
    fitScaleByMode(center, newSize, oldSize, mode);
    // Centring applies to positions only: a size is fitted without it.
    fitScaleByMode(scale, newSize, oldSize, mode == 4 ? 3 : mode);
}

void SxTransform::imageToLocal(float& x, float& y) const
{
    mapImageToQuadLocal(*this, x, y);
}

void SxTransform::localToImage(float& s, float& t) const
{
    // Goes down the left edge (0 to 1) and the right edge (2 to 3) by t, then across between those
    // two points by s. Values outside [0, 1] are not clamped and extrapolate. The arguments are
    // overwritten last because both results need the original s.
    const float lx = corners[0].x + t * (corners[1].x - corners[0].x);
    const float ly = corners[0].y + t * (corners[1].y - corners[0].y);
    const float rx = corners[2].x + t * (corners[3].x - corners[2].x);
    const float ry = corners[2].y + t * (corners[3].y - corners[2].y);
    const float px = lx + s * (rx - lx);
    const float py = ly + s * (ry - ly);
    s = px;
    t = py;
}

namespace
{
constexpr double halfPi = 1.57079632679489661923;

// How far (in pixels, at most 1) a local coordinate lies outside [0, 1].
float outsideFraction(float v, float length)
{
    // Multiplying by the side length turns the local excess into pixels: v = -0.005 on a side of
    // 100 gives 0.5. NaN fails both tests and yields 0.
    if (v < 0.0f)
        return std::min(1.0f, -v * length);
    if (v > 1.0f)
        return std::min(1.0f, (v - 1.0f) * length);
    return 0.0f;
}
}

float SxTransform::hitWeight(bool soft, float x, float y) const
{
    float s = x, t = y;
    imageToLocal(s, t);
    // Half open: a point exactly on s = 1 or t = 1 is not inside.
    const float inside = (s >= 0.0f && s < 1.0f && t >= 0.0f && t < 1.0f) ? 1.0f : 0.0f;
    if (!soft)
        return inside;
    // The falloffs of the two directions multiply, so a point half a pixel beyond both sides near
    // a corner weighs 0.5 * 0.5 = 0.25. When neither coordinate lies outside, w is 1 and the hard
    // result decides.
    const float l = outsideFraction(s, scale.x);
    const float o = outsideFraction(t, scale.y);
    const double w = (1.0 - (double) l) * (1.0 - (double) o);
    return w < 1.0 ? (float) w : inside;
}

bool SxTransform::containsPoint(const SxStrokePoint& p) const
{
    return hitWeight(true, p.x, p.y) > 0.0f;
}

bool SxTransform::overlapsRect(const float* rect) const
{
    if (isRectEmpty(rect))
        return false;
    const double left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    // Written as a negation so that a NaN bound is rejected too.
    if (!(left <= right && top <= bottom))
        return false;
    // A NaN projection would drop out of the min and max below, leaving a range built from the
    // remaining corners.
    for (const auto& c : corners)
        if (!std::isfinite(c.x) || !std::isfinite(c.y))
            return false;

    // Separating axes of a convex box and an axis-aligned rectangle: the two
    // image axes and the normals of the box's edges.
    double axes[6][2] = { { 1.0, 0.0 }, { 0.0, 1.0 } };
    // Index order would cut across the diagonal; this order follows the real edges.
    const int outline[5] = { 0, 1, 3, 2, 0 };
    for (int e = 0; e < 4; ++e)
    {
        const SxStrokePoint& a = corners[outline[e]];
        const SxStrokePoint& b = corners[outline[e + 1]];
        // The normal is left unnormalised, since ranges are compared only along the same axis. An
        // edge of zero length gives a zero axis, on which everything projects to 0 and nothing is
        // separated.
        axes[2 + e][0] = -((double) b.y - (double) a.y);
        axes[2 + e][1] = (double) b.x - (double) a.x;
    }
    const double rectX[4] = { left, left, right, right };
    const double rectY[4] = { top, bottom, top, bottom };
    for (const auto& axis : axes)
    {
        double boxMin = HUGE_VAL, boxMax = -HUGE_VAL, rectMin = HUGE_VAL, rectMax = -HUGE_VAL;
        for (int i = 0; i < 4; ++i)
        {
            const double b = axis[0] * (double) corners[i].x + axis[1] * (double) corners[i].y;
            const double r = axis[0] * rectX[i] + axis[1] * rectY[i];
            boxMin = std::min(boxMin, b);
            boxMax = std::max(boxMax, b);
            rectMin = std::min(rectMin, r);
            rectMax = std::max(rectMax, r);
        }
        // Strict comparisons make a box that merely touches the rectangle count as overlapping.
        if (boxMax < rectMin || rectMax < boxMin)
            return false;
    }
    return true;
}

void SxTransform::fitToMappedQuad(const SxTransform& dst, const SxTransform& src)
{
    // Each corner keeps its relative place: a quarter of the way across src becomes a quarter of
    // the way across dst. This needs current corners here and in dst, and a current mapping cache
    // in src.
    SxStrokePoint mapped[4];
    for (int i = 0; i < 4; ++i)
    {
        float s = corners[i].x, t = corners[i].y;
        src.imageToLocal(s, t);
        dst.localToImage(s, t);
        mapped[i] = SxStrokePoint(s, t);
    }
    // The mapped corners may form a skewed shape, so the new size is taken from the distances
    // between opposite sides.
    const float height = segmentDistance(SxSegment(mapped[1], mapped[3]), SxSegment(mapped[0], mapped[2]));
    const float width = segmentDistance(SxSegment(mapped[1], mapped[0]), SxSegment(mapped[3], mapped[2]));
    scale.x = width;
    scale.y = height;
    center.x = (mapped[0].x + mapped[3].x) / 2.0f;
    center.y = (mapped[0].y + mapped[3].y) / 2.0f;

    // The edge from corner 2 to 3 runs along the height axis (sin, cos), so atan2(x, y) gives the
    // angle directly.
    double angle = std::atan2((double) (mapped[3].x - mapped[2].x), (double) (mapped[3].y - mapped[2].y));
    if (width > height)
    {
        // Taken along the longer side.
        const SxStrokePoint m = makeMidStrokePoint(mapped[0], mapped[1]);
        // This direction lies along the width axis, a quarter turn ahead: at angle 0 it is (w/2,
        // 0), whose atan2 is pi/2, hence the subtraction.
        angle = std::atan2((double) (center.x - m.x), (double) (center.y - m.y)) - halfPi;
    }
    orientation = angle;
    updateCorners();
}

SxStrokePoint handlePoint(const SxTransform& transform, int handle)
{
    const SxStrokePoint* c = transform.corners;
    switch (handle)
    {
        case 0:
        case 1:
        case 2:
        case 3:
            return c[handle];
        case 4:
            return makeMidStrokePoint(c[0], c[2]);
        case 5:
            return makeMidStrokePoint(c[1], c[3]);
        case 6:
            return makeMidStrokePoint(c[0], c[1]);
        case 7:
            return makeMidStrokePoint(c[2], c[3]);
        default:
            return SxStrokePoint();
    }
}

void dragHandle(SxTransform& transform, int handle, const SxStrokePoint& pointer, bool constrain,
                const SxStrokePoint& minSize)
{
    if (handle < 0 || handle > 7)
        return;
    const float sinA = (float) std::sin(transform.orientation);
    const float cosA = (float) std::cos(transform.orientation);
    const float xAxisX = cosA, xAxisY = -sinA;
    const float yAxisX = sinA, yAxisY = cosA;
    const float oldWidth = transform.scale.x;
    const float oldHeight = transform.scale.y;
    SxStrokePoint& center = transform.center;

    if (handle <= 3)
    {
        // The opposite corner stays fixed. It is read from the corners, so they must be current;
        // the edge handles below work from centre and scale instead.
        const SxStrokePoint& anchor = transform.corners[3 - handle];
        const float dx = pointer.x - anchor.x;
        const float dy = pointer.y - anchor.y;
        const float px = dx * cosA - dy * sinA;
        const float py = dx * sinA + dy * cosA;
        const float signX = handle >= 2 ? 1.0f : -1.0f;
        const float signY = (handle == 1 || handle == 3) ? 1.0f : -1.0f;
        // A pointer dragged past the anchor gives a negative extent, which the minimum replaces.
        float w = std::max(signX * px, minSize.x);
        float h = std::max(signY * py, minSize.y);
        if (constrain)
        {
            // The side that grew more in proportion sets the other, so neither drops below its
            // clamped value. From 200 x 100, a drag to 300 x 120 becomes 300 x 150, and one to 200
            // x 120 becomes 240 x 120.
            const float ratio = oldWidth / oldHeight;
            if (std::abs(w) > std::abs(ratio * h))
                h = std::copysign(std::abs(w / ratio), h);
            else
                w = std::copysign(std::abs(ratio * h), w);
        }
        // Moving the centre by half the change holds the anchor still: widening from 100 to 140
        // shifts it 20 towards the handle.
        const float halfDeltaW = (w - oldWidth) / 2.0f;
        const float halfDeltaH = (h - oldHeight) / 2.0f;
        transform.scale.x = w;
        transform.scale.y = h;
        center.x += signX * halfDeltaW * xAxisX + signY * halfDeltaH * yAxisX;
        center.y += signX * halfDeltaW * xAxisY + signY * halfDeltaH * yAxisY;
        return;
    }

    const bool vertical = handle <= 5;
    const float axisX = vertical ? yAxisX : xAxisX;
    const float axisY = vertical ? yAxisY : xAxisY;
    const float oldSize = vertical ? oldHeight : oldWidth;
    const float minimum = vertical ? minSize.y : minSize.x;
    // Handles 4 and 6 pull against the axis, 5 and 7 along it.
    const float sign = (handle == 5 || handle == 7) ? 1.0f : -1.0f;
    // The anchor is the midpoint of the opposite edge, and only the pointer's movement along this
    // one axis counts.
    const float anchorX = center.x - sign * (oldSize / 2.0f) * axisX;
    const float anchorY = center.y - sign * (oldSize / 2.0f) * axisY;
    const float along = (pointer.x - anchorX) * axisX + (pointer.y - anchorY) * axisY;
    const float dragged = std::max(sign * along, minimum);

    // With an old size of 100 and a dragged size of 130, constrain gives 160 around an unmoved
    // centre; otherwise the size is 130 and the centre moves 15.
    float size = dragged;
    if (constrain)
    {
        // Symmetric growth, still kept at the minimum size.
        size = std::max(2.0f * dragged - oldSize, minimum);
    }
    else
    {
        const float halfDelta = (size - oldSize) / 2.0f;
        center.x += sign * halfDelta * axisX;
        center.y += sign * halfDelta * axisY;
    }
    if (vertical)
        transform.scale.y = size;
    else
        transform.scale.x = size;
}

// Reads the corners, so the result describes the box as of the last updateCorners.
std::array<float, 4> transformBounds(const SxTransform& transform)
{
    std::array<float, 4> rect {};
    accumulatePointBounds(transform.corners, 4, rect.data());
    return rect;
}
