/*
 * Does the stroke, segment, polygon and ellipse arithmetic behind mask drawing. Strokes are
 * thinned and then refilled at an even spacing; segments are tested for a crossing in whole
 * numbers before distances are measured; polygons are filled row by row from a list of active
 * edges; ellipses are drawn with a smooth edge and a little noise. The ellipse helpers read the
 * rotation cached in the record, so updateEllipseCache has to run after an angle changes and
 * before they are called. renderEllipseMask does that itself and takes its noise from the
 * process-wide random sequence.
 */
#include "core/Geometry.h"

#include "core/Helpers.h"
#include "core/RandomSteps.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

float pointDistance(const SxStrokePoint& a, const SxStrokePoint& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

SxStrokePoint makeMidStrokePoint(const SxStrokePoint& a, const SxStrokePoint& b)
{
    return SxStrokePoint((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

// Scales a point from the old frame to the new: 1 stretches each axis, 2 covers the new frame, 3
// fits inside it, 4 fits and centres, and other modes leave the point alone. Both old sides must
// be non-zero, as they are divisors.
void fitScaleByMode(SxStrokePoint& p, const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode)
{
    const float rx = newSize.x / oldSize.x;
    const float ry = newSize.y / oldSize.y;
    switch (mode)
    {
        case 1:
            p.x *= rx;
            p.y *= ry;
            break;
        case 2:
        {
            const float k = std::max(rx, ry);
            p.x *= k;
            p.y *= k;
            break;
        }
        case 3:
        {
            const float k = std::min(rx, ry);
            p.x *= k;
            p.y *= k;
            break;
        }
        case 4:
        {
            // From 100 x 50 to 200 x 200 the ratios are 2 and 4, so k is 2 and the content becomes
            // 200 x 100. Half of the spare 100 rows goes above it, and (10, 10) lands on (20, 70).
            const float k = std::min(rx, ry);
            const float sx = p.x * k;
            const float sy = p.y * k;
            p.x = (float) ((double) sx + ((double) newSize.x - (double) k * (double) oldSize.x) * 0.5);
            p.y = (float) ((double) sy + ((double) newSize.y - (double) k * (double) oldSize.y) * 0.5);
            break;
        }
        default:
            break;
    }
}

void fitScalePair(SxStrokePoint* pair, const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode)
{
    fitScaleByMode(pair[0], newSize, oldSize, mode);
    fitScaleByMode(pair[1], newSize, oldSize, mode);
}

// Scales the vector to length 1 in place; its length must not be zero, since the inverse divides
// by it.
void normalizeVec3(float& x, float& y, float& z)
{
    const float inverse = 1.0f / std::sqrt(x * x + y * y + z * z);
    x *= inverse;
    y *= inverse;
    z *= inverse;
}

namespace
{
// Truncation towards zero, kept inside a range where the products below fit
// 128 bits (non-finite coordinates count as 0).
int64_t truncCoordinate(float v)
{
    // With this limit differences stay within 2^41, the line constants within 2^81 and the
    // numerators of the crossing within 2^123.
    constexpr float limit = 1099511627776.0f; // 2^40
    // Only NaN differs from itself; infinities go on to the clamps below and become plus or minus
    // 2^40.
    if (!(v == v))
        return 0;
    if (v > limit)
        return (int64_t) limit;
    if (v < -limit)
        return -(int64_t) limit;
    return (int64_t) v;
}

bool sameSigns(__int128 a, __int128 b)
{
    return (a < 0) == (b < 0);
}

// Rounds to the nearest whole number, halves away from zero. Division truncates, so the offset,
// half the size of denom, takes the sign of num: 7 / 2 becomes (7 + 1) / 2 = 4, and -7 / 2 becomes
// -4.
__int128 roundedQuotient(__int128 num, __int128 denom, __int128 offset)
{
    return (num < 0 ? num - offset : num + offset) / denom;
}
}

// Writes the crossing point to out, rounded to whole coordinates, and leaves out untouched when it
// returns false. Touching at an end counts as crossing; parallel segments do not cross, even when
// they overlap.
bool intersectSegmentsInt(const SxSegment& a, const SxSegment& b, SxStrokePoint& out)
{
    using Wide = __int128;
    const Wide x1 = truncCoordinate(a.mPt1.x), y1 = truncCoordinate(a.mPt1.y);
    const Wide x2 = truncCoordinate(a.mPt2.x), y2 = truncCoordinate(a.mPt2.y);
    const Wide x3 = truncCoordinate(b.mPt1.x), y3 = truncCoordinate(b.mPt1.y);
    const Wide x4 = truncCoordinate(b.mPt2.x), y4 = truncCoordinate(b.mPt2.y);

    // The line through a as a1 * x + b1 * y + c1 = 0. The value for a point has a sign that tells
    // its side, so two non-zero values of one sign put b wholly on one side.
    const Wide a1 = y2 - y1;
    const Wide b1 = x1 - x2;
    const Wide c1 = x2 * y1 - x1 * y2;
    const Wide r3 = a1 * x3 + b1 * y3 + c1;
    const Wide r4 = a1 * x4 + b1 * y4 + c1;
    if (r3 != 0 && r4 != 0 && sameSigns(r3, r4))
        return false;

    const Wide a2 = y4 - y3;
    const Wide b2 = x3 - x4;
    const Wide c2 = x4 * y3 - x3 * y4;
    const Wide r1 = a2 * x1 + b2 * y1 + c2;
    const Wide r2 = a2 * x2 + b2 * y2 + c2;
    if (r1 != 0 && r2 != 0 && sameSigns(r1, r2))
        return false;

    const Wide denom = a1 * b2 - a2 * b1;
    if (denom == 0)
        return false;

    const Wide offset = (denom < 0 ? -denom : denom) / 2;
    // Cramer's rule on the two line equations. For (0, 0)-(10, 10) against (0, 10)-(10, 0) denom
    // is -200 and both numerators are -1000, so the result is (5, 5).
    const Wide x = roundedQuotient(b1 * c2 - b2 * c1, denom, offset);
    const Wide y = roundedQuotient(a2 * c1 - a1 * c2, denom, offset);
    out = SxStrokePoint((float) (int64_t) x, (float) (int64_t) y);
    return true;
}

namespace
{
float distanceToSegment(const SxStrokePoint& p, const SxStrokePoint& a, const SxStrokePoint& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float hx = p.x - a.x, hy = p.y - a.y;
    // A segment of no length would make tau 0 / 0, so it is measured as a point.
    if (dx == 0.0f && dy == 0.0f)
        return std::sqrt(hx * hx + hy * hy);
    // Position of the perpendicular foot along the segment, 0 at a and 1 at b; outside that range
    // the nearer end decides.
    const float tau = (hx * dx + hy * dy) / (dx * dx + dy * dy);
    if (tau < 0.0f)
        return pointDistance(p, a);
    if (tau > 1.0f)
        return pointDistance(p, b);
    const SxStrokePoint foot(a.x + tau * dx, a.y + tau * dy);
    return pointDistance(p, foot);
}
}

// Segments that do not cross are closest at an end of one of them, so four end-to-segment
// distances are enough; overlapping parallel ones get their 0 this way too. The crossing test
// works on truncated coordinates, the distances on the full ones.
float segmentDistance(const SxSegment& a, const SxSegment& b)
{
    SxStrokePoint crossing;
    if (intersectSegmentsInt(a, b, crossing))
        return 0.0f;
    // Also the largest distance that can be returned.
    float best = 65535.0f;
    best = std::min(best, distanceToSegment(a.mPt1, b.mPt1, b.mPt2));
    best = std::min(best, distanceToSegment(a.mPt2, b.mPt1, b.mPt2));
    best = std::min(best, distanceToSegment(b.mPt1, a.mPt1, a.mPt2));
    best = std::min(best, distanceToSegment(b.mPt2, a.mPt1, a.mPt2));
    return best;
}

// Keeps a point when it lies at least step from the last one kept, so small moves add up instead
// of being lost. The last point stays even when it is closer: x = 0, 1, 2, 3, 3.5 with step 2
// leaves 0, 2, 3.5.
void thinStrokePoints(std::vector<SxStrokePoint>& points, float step)
{
    if (points.empty())
        return;
    std::vector<SxStrokePoint> kept;
    kept.reserve(points.size());
    kept.push_back(points.front());
    const size_t last = points.size() - 1;
    for (size_t i = 1; i <= last; ++i)
        if (i == last || pointDistance(kept.back(), points[i]) >= step)
            kept.push_back(points[i]);
    points.swap(kept);
}

// Thins the caller's points in place, then returns a new list with the gaps filled. A single point
// with a positive step comes back twice, as start and as end.
std::vector<SxStrokePoint> resampleStroke(std::vector<SxStrokePoint>& points, float step)
{
    thinStrokePoints(points, step);
    if (points.empty())
        return {};
    // Written this way round so that a NaN step also stops here, before the division.
    if (!(step > 0.0f))
        return points;

    std::vector<SxStrokePoint> result;
    result.push_back(points.front());
    float qx = points.front().x;
    float qy = points.front().y;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const float dx = points[i].x - qx;
        const float dy = points[i].y - qy;
        // Gap length in steps. From 0 to 10 with step 4, e is 2.5 and f 1.5, so count is 2 and the
        // points 4 and 8 are added; rounding f up rather than e stops the fill short of the
        // target.
        const float e = std::max(std::sqrt(dx * dx + dy * dy) / step, 1.0f);
        const float f = e - 1.0f;
        // A target no more than one step away adds nothing and leaves qx, qy where they were, so
        // the next gap is measured from the same place.
        if (!(f > 0.0f) || !std::isfinite(f))
            continue;
        const float stepX = dx / e;
        const float stepY = dy / e;
        // A wide counter: gaps longer than 32767 steps end like any other.
        const int64_t count = (int64_t) std::ceil((double) f);
        for (int64_t k = 1; k <= count; ++k)
            result.emplace_back(qx + (float) k * stepX, qy + (float) k * stepY);
        // Continue from the last point added, not from the target, so the spacing carries on round
        // corners.
        qx += (float) count * stepX;
        qy += (float) count * stepY;
    }
    result.push_back(points.back());
    return result;
}

namespace
{
// An edge walked downwards, covering rows yStart up to but not including yEnd. x is the column
// rounded for the current row and err the rounding remainder, so the exact position is x + err /
// (2 * dy).
struct PolygonEdge
{
    int64_t x;
    int64_t yStart;
    int64_t yEnd;
    int64_t dx;
    int64_t dy;
    int64_t err;
};

// Edges meeting in one column are ordered by slope, so the one that goes further left below comes
// first and the pairs stay properly matched.
bool activeEdgeBefore(const PolygonEdge& a, const PolygonEdge& b)
{
    if (a.x != b.x)
        return a.x < b.x;
    // Slopes dx / dy with dy > 0, compared without rounding.
    return (__int128) a.dx * b.dy < (__int128) b.dx * a.dy;
}
}

// Fills the inside by the even-odd rule and leaves the edge columns themselves unwritten: a square
// from (2, 2) to (6, 6) sets rows 2 to 5 and columns 3 to 5. An open outline is closed by
// appending its first point to the caller's list.
void fillPolygonMask(std::vector<SxStrokePoint>& points, SxImageAlphaByte& mask, uint8_t value)
{
    if (points.empty())
        return;
    if (points.back().x != points.front().x || points.back().y != points.front().y)
        points.push_back(points.front());

    const size_t n = points.size();
    std::vector<int64_t> xs(n), ys(n);
    int64_t yMin = 5000000;
    int64_t yMax = 0;
    for (size_t i = 0; i < n; ++i)
    {
        xs[i] = truncCoordinate(points[i].x);
        ys[i] = truncCoordinate(points[i].y);
        yMin = std::min(yMin, ys[i]);
        yMax = std::max(yMax, ys[i]);
    }

    std::vector<PolygonEdge> edges;
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1 == n) ? 0 : i + 1;
        // Level edges bound no row and would make dy zero, a divisor below. This also drops the
        // wrap from the closing point to the first, which are the same.
        if (ys[i] == ys[j])
            continue;
        const bool iIsUpper = ys[i] < ys[j];
        const size_t u = iIsUpper ? i : j;
        const size_t l = iIsUpper ? j : i;
        edges.push_back({ xs[u], ys[u], ys[l], xs[l] - xs[u], ys[l] - ys[u], 0 });
    }
    if (edges.empty())
        return;
    // Sorted by first row, so nextEdge can pass over the list once as the rows advance.
    std::stable_sort(edges.begin(), edges.end(),
                     [](const PolygonEdge& a, const PolygonEdge& b) { return a.yStart < b.yStart; });

    // Rows below the mask can never be written.
    const int64_t lastRow = std::min<int64_t>(yMax, (int64_t) mask.height - 1);
    std::vector<PolygonEdge> active;
    size_t nextEdge = 0;
    // Starts at the polygon's own top even when that is above the mask, since edges have to be
    // stepped row by row to reach row 0 in the right column.
    for (int64_t y = yMin; y <= lastRow; ++y)
    {
        size_t kept = 0;
        for (size_t k = 0; k < active.size(); ++k)
        {
            PolygonEdge e = active[k];
            // Ending edges leave before the starting ones join, so a corner where one edge follows
            // another is counted once and the pairing holds.
            if (e.yEnd == y)
                continue;
            // Steps x by dx / dy in whole numbers. With dx 5, dy 3 from column 0, the first step
            // gives x 1 and err 4; that is over 3, so x becomes 2 and err -2, for an exact 1.67.
            // The next gives x 3 and err 2, for 3.33.
            const int64_t whole = e.dx / e.dy;
            e.x += whole;
            e.err += 2 * (e.dx - whole * e.dy);
            if (e.err > e.dy || e.err < -e.dy)
            {
                if (e.dx <= 0)
                {
                    e.x -= 1;
                    e.err += 2 * e.dy;
                }
                else
                {
                    e.x += 1;
                    e.err -= 2 * e.dy;
                }
            }
            active[kept++] = e;
        }
        active.resize(kept);

        while (nextEdge < edges.size() && edges[nextEdge].yStart == y)
            active.push_back(edges[nextEdge++]);
        std::stable_sort(active.begin(), active.end(), activeEdgeBefore);

        if (y < 0)
            continue;
        uint8_t* row = mask.rowPointer((int) y);
        for (size_t k = 0; k + 1 < active.size(); k += 2)
        {
            const int64_t from = std::max<int64_t>(active[k].x + 1, 0);
            const int64_t to = std::min<int64_t>(active[k + 1].x - 1, (int64_t) mask.width - 1);
            // Edges in the same or neighbouring columns have nothing between them, and the length
            // would wrap without this test.
            if (from <= to)
                std::memset(row + from, value, (size_t) (to - from + 1));
        }
    }
}

// Empty means exactly kEmptyRect or four zeros; other rectangles, even inverted ones, do not
// count.
bool isRectEmpty(const float* rect)
{
    const bool isEmptyValue = rect[0] == kEmptyRect[0] && rect[1] == kEmptyRect[1] && rect[2] == kEmptyRect[2]
                              && rect[3] == kEmptyRect[3];
    const bool isZero = rect[0] == 0.0f && rect[1] == 0.0f && rect[2] == 0.0f && rect[3] == 0.0f;
    return isEmptyValue || isZero;
}

void accumulatePointBounds(const SxStrokePoint* points, int count, float* rect)
{
    // The maxima start from the empty value too, so boxes at negative
    // coordinates keep their own right and bottom.
    int minX = 50000, minY = 50000, maxX = -50000, maxY = -50000;
    for (int i = 0; i < count; ++i)
    {
        const float x = points[i].x;
        const float y = points[i].y;
        if (x < (float) minX)
            minX = (int) x;
        if (x > (float) maxX)
            maxX = (int) x;
        if (y < (float) minY)
            minY = (int) y;
        if (y > (float) maxY)
            maxY = (int) y;
    }
    // Right and bottom are one less than the truncated maxima: points (2.7, 3) and (10.2, 8) give
    // 2, 3, 9, 7.
    rect[0] = (float) minX;
    rect[1] = (float) minY;
    rect[2] = (float) (maxX - 1);
    rect[3] = (float) (maxY - 1);
}

// Has to run again after a change of angle or radii. Elements 0 and 1 project an offset (x, y) on
// the first axis; 2 and 3 project it on the second, taking y before x.
void updateEllipseCache(EllipseMask& ellipse)
{
    const double c = std::cos(ellipse.angle);
    const double s = std::sin(ellipse.angle);
    ellipse.rotation[0] = c;
    ellipse.rotation[1] = s;
    ellipse.rotation[2] = c;
    ellipse.rotation[3] = -s;
    ellipse.invRadii[0] = 1.0 / (double) ellipse.radii.x;
    ellipse.invRadii[1] = 1.0 / (double) ellipse.radii.y;
}

namespace
{
// Normalised radius of an image point: 1 on the outer ellipse.
double ellipseRadiusAt(const EllipseMask& e, double px, double py)
{
    double dx = px - (double) e.center.x;
    double dy = py - (double) e.center.y;
    // An angle of zero skips the cache, so only turned ellipses depend on it being fresh.
    if (e.angle != 0.0)
    {
        const double rx = e.rotation[0] * dx + e.rotation[1] * dy;
        const double ry = e.rotation[2] * dy + e.rotation[3] * dx;
        dx = rx;
        dy = ry;
    }
    const double u = dx / (double) e.radii.x;
    const double v = dy / (double) e.radii.y;
    return std::sqrt(u * u + v * v);
}

// Image point of the local offset (ox, oy) along the ellipse's own axes.
SxStrokePoint ellipseLocalToImage(const EllipseMask& e, double ox, double oy)
{
    if (e.angle == 0.0)
        return SxStrokePoint((float) ((double) e.center.x + ox), (float) ((double) e.center.y + oy));
    const double c = e.rotation[0];
    const double s = e.rotation[1];
    return SxStrokePoint((float) ((double) e.center.x + ox * c - oy * s),
                         (float) ((double) e.center.y + ox * s + oy * c));
}
}

// Gives the middle of one side of the box around the ellipse, turned with it: 0 top, 1 right, 2
// bottom, 3 left. With centre (50, 50), radii 20 and 10 and no angle, handle 0 is (50, 40) and
// handle 1 is (70, 50). Other handles give (0, 0).
SxStrokePoint ellipseBounds(const EllipseMask& ellipse, int handle)
{
    const double rx = ellipse.radii.x;
    const double ry = ellipse.radii.y;
    SxStrokePoint a, b;
    switch (handle)
    {
        case 0:
            a = ellipseLocalToImage(ellipse, -rx, -ry);
            b = ellipseLocalToImage(ellipse, rx, -ry);
            break;
        case 1:
            a = ellipseLocalToImage(ellipse, rx, -ry);
            b = ellipseLocalToImage(ellipse, rx, ry);
            break;
        case 2:
            a = ellipseLocalToImage(ellipse, -rx, ry);
            b = ellipseLocalToImage(ellipse, rx, ry);
            break;
        case 3:
            a = ellipseLocalToImage(ellipse, -rx, -ry);
            b = ellipseLocalToImage(ellipse, -rx, ry);
            break;
        default:
            return SxStrokePoint(0.0f, 0.0f);
    }
    return makeMidStrokePoint(a, b);
}

// The inner fraction does not move the border: d is below 1 exactly when the radius is, and a
// point on the outer ellipse counts as outside.
bool isPointInEllipse(const EllipseMask& ellipse, const SxStrokePoint& p)
{
    const double inner = ellipse.innerFraction;
    const double d = (ellipseRadiusAt(ellipse, p.x, p.y) - inner) / (1.0 - inner);
    return juce::jlimit(0.0, 1.0, d) < 1.0;
}

// Bounds the four turned corners of the box, which may reach past the ellipse itself. Centre (50,
// 50) with radii 20 and 10, unturned, gives 30, 40, 69, 59.
std::array<float, 4> ellipseScanBounds(const EllipseMask& ellipse)
{
    std::array<float, 4> rect {};
    const double rx = ellipse.radii.x;
    const double ry = ellipse.radii.y;
    const SxStrokePoint corners[4] = { ellipseLocalToImage(ellipse, -rx, -ry), ellipseLocalToImage(ellipse, rx, -ry),
                                       ellipseLocalToImage(ellipse, -rx, ry), ellipseLocalToImage(ellipse, rx, ry) };
    accumulatePointBounds(corners, 4, rect.data());
    return rect;
}

// Writes 0 in the flat middle rising to 255 outside, or the reverse with invert, before noise.
// With bounded, pixels outside the scan box keep their old values.
void renderEllipseMask(EllipseMask& ellipse, SxImageAlphaByte& mask, bool invert, bool bounded)
{
    updateEllipseCache(ellipse);
    if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return;

    float rect[4] = { 0.0f, 0.0f, (float) (mask.width - 1), (float) (mask.height - 1) };
    if (bounded)
    {
        const auto scan = ellipseScanBounds(ellipse);
        std::copy(scan.begin(), scan.end(), rect);
        const float bounds[4] = { 0.0f, 0.0f, (float) (mask.width - 1), (float) (mask.height - 1) };
        clipRectToBounds(rect, bounds);
    }

    const double inner = (double) (float) ellipse.innerFraction;
    const double ringWidth = 1.0 - inner;
    const int x0 = (int) rect[0], y0 = (int) rect[1];
    // A rectangle clipped to nothing gives a zero count here, which ends the call before any
    // random draws are reserved.
    int columns = 0, rows = 0;
    for (int x = x0; (float) x <= rect[2]; ++x)
        ++columns;
    for (int y = y0; (float) y <= rect[3]; ++y)
        ++rows;
    if (columns == 0 || rows == 0)
        return;
    // Without rotation the squared x term depends on the column only.
    std::vector<double> columnTerms;
    // The terms stay empty for a turned ellipse, and the row loop uses that to choose its formula.
    if (ellipse.angle == 0.0)
    {
        columnTerms.resize((size_t) columns);
        for (int i = 0; i < columns; ++i)
        {
            const double u = ((double) (float) (x0 + i) - (double) ellipse.center.x) / (double) ellipse.radii.x;
            columnTerms[(size_t) i] = u * u;
        }
    }
    // One draw per pixel in pixel order from the process-wide generator that
    // randomFloat draws from: each band of rows starts its own copy where the
    // rows above it leave the sequence, and the shared one ends where the last
    // pixel leaves it.
    const int64_t start = reserveSharedRandomDraws((uint64_t) rows * (uint64_t) columns);
    parallelRows(y0, y0 + rows, (int64_t) columns * 8, [&](int firstRow, int endRow) {
        // With 100 columns and y0 at 10, a band starting at row 13 skips 300 draws, so the noise
        // does not depend on how the rows are divided.
        juce::Random random(advanceRandomState(start, (uint64_t) (firstRow - y0) * (uint64_t) columns));
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* row = mask.rowPointer(y) + x0;
            double rowTerm = 0.0;
            if (! columnTerms.empty())
            {
                const double v = ((double) (float) y - (double) ellipse.center.y) / (double) ellipse.radii.y;
                rowTerm = v * v;
            }
            for (int i = 0; i < columns; ++i)
            {
                const double radius = columnTerms.empty()
                                          ? ellipseRadiusAt(ellipse, (double) (float) (x0 + i), (double) (float) y)
                                          : std::sqrt(columnTerms[(size_t) i] + rowTerm);
                // Maps the ring from inner to 1 onto 0 to 1, then smooths it. With inner 0.5 and
                // radius 0.75, d and a are both 0.5, the level is 127.5 and the noise makes it 126
                // to 128.
                const double d = (radius - inner) / ringWidth;
                const double v = std::min(1.0, std::max(d, 0.0));
                const double a = v * v * (3.0 - 2.0 * v);
                // Exactly one draw for each pixel, flat areas included, to match the number
                // reserved above.
                const float noise = (random.nextFloat() - 0.5f) * 3.0f;
                const double level = (invert ? 1.0 - a : a) * 255.0 + (double) noise;
                // Noise can carry the level past 0 or 255, so it is clamped before narrowing to a
                // byte, where it would wrap.
                row[i] = (uint8_t) juce::jlimit(0, 255, (int) level);
            }
        }
    });
}
