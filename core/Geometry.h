#pragma once

#include "core/EllipseMask.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxSegment.h"
#include "core/SxStrokePoint.h"

#include <array>
#include <cstdint>
#include <vector>

// Small geometric building blocks. Points use x and y only unless stated;
// float rectangles are left, top, right, bottom, inclusive.

float pointDistance(const SxStrokePoint& a, const SxStrokePoint& b);

// Midpoint of a and b with pressure 1 and the other fields 0.
SxStrokePoint makeMidStrokePoint(const SxStrokePoint& a, const SxStrokePoint& b);

// Rescales p from a frame of oldSize to one of newSize: mode 1 stretches each
// axis, 2 fills (larger ratio), 3 fits (smaller ratio), 4 fits and centres;
// any other mode leaves p unchanged.
void fitScaleByMode(SxStrokePoint& p, const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode);

// fitScaleByMode on pair[0] and then on pair[1].
void fitScalePair(SxStrokePoint* pair, const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode);

void normalizeVec3(float& x, float& y, float& z);

// Integer crossing test on coordinates truncated towards zero. Segments that
// only touch at an end count as crossing; parallel and collinear ones never do.
bool intersectSegmentsInt(const SxSegment& a, const SxSegment& b, SxStrokePoint& out);

// 0 when the segments cross, else the smallest end-point-to-segment distance
// (at most 65535).
float segmentDistance(const SxSegment& a, const SxSegment& b);

// Keeps the first point, every point at least step from the last kept one, and
// the last point.
void thinStrokePoints(std::vector<SxStrokePoint>& points, float step);

// Thins points in place, then returns them resampled about one step apart with
// the first and last points kept whole.
std::vector<SxStrokePoint> resampleStroke(std::vector<SxStrokePoint>& points, float step);

// Scanline fill of a closed polygon (the list is closed in place when its last
// point differs from the first). Pixels strictly between each pair of edge
// crossings are set; the outline pixels themselves are not written.
void fillPolygonMask(std::vector<SxStrokePoint>& points, SxImageAlphaByte& mask, uint8_t value);

// True when the rectangle is the empty value (50000, 50000, -50000, -50000) or
// all zeros.
bool isRectEmpty(const float* rect);

// Bounds accumulation over points: coordinates truncated towards zero, result
// (min x, min y, max x - 1, max y - 1).
void accumulatePointBounds(const SxStrokePoint* points, int count, float* rect);

void updateEllipseCache(EllipseMask& ellipse);

// Handle points of the ellipse tool: 0 top, 1 right, 2 bottom, 3 left side
// middle of the rotated circumscribing box; (0, 0) for any other index.
SxStrokePoint ellipseBounds(const EllipseMask& ellipse, int handle);

// Strictly inside the outer ellipse (reads the cache).
bool isPointInEllipse(const EllipseMask& ellipse, const SxStrokePoint& p);

// Pixel bounds of the rotated circumscribing box (reads the cache).
std::array<float, 4> ellipseScanBounds(const EllipseMask& ellipse);

// Writes the smoothstep fall-off of the ellipse with a dither of +-1.5 from the
// framework's shared generator: 0 inside the inner ellipse and 255 outside
// (reversed with invert). With bounded only the ellipse's box is written.
void renderEllipseMask(EllipseMask& ellipse, SxImageAlphaByte& mask, bool invert, bool bounded);
