#pragma once

#include "core/Geometry.h"
#include "core/SxStrokePoint.h"

#include <array>

// A rotated box on the photograph: centre, width and height (scale) and an
// angle in radians; a positive angle turns the box counter-clockwise on screen.
// Corners 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right (at angle 0);
// the outline runs 0 -> 1 -> 3 -> 2. Local coordinates (S, T) are (0, 0) at
// corner 0, (1, 0) at corner 2 and (0, 1) at corner 1. Corners and the mapping
// cache are stale after any change until updateCorners runs.
class SxTransform
{
public:
    SxTransform();
    SxTransform(const SxStrokePoint& center, double orientation, const SxStrokePoint& size);
    virtual ~SxTransform();

    // Recomputes the corners and the mapping cache.
    virtual void updateCorners();
    // fitScaleByMode on the centre and the size (mode 4 fits the size with
    // mode 3 and centres the position); the caller updates the corners.
    virtual void rescale(const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode);

    void imageToLocal(float& x, float& y) const;
    void localToImage(float& s, float& t) const;

    // 1 inside; with soft, a fraction within one pixel outside an edge; else 0.
    float hitWeight(bool soft, float x, float y) const;
    bool containsPoint(const SxStrokePoint& p) const;
    // Whether the box (corners current) and the inclusive rectangle overlap.
    bool overlapsRect(const float* rect) const;

    // Moves this box from the frame of src into the frame of dst.
    void fitToMappedQuad(const SxTransform& dst, const SxTransform& src);

    SxStrokePoint center;
    double orientation = 0.0;
    SxStrokePoint scale;
    SxStrokePoint corners[4];

    float mapM0 = 0.0f;
    float mapM1 = 0.0f;
    float mapM2 = 0.0f;
    SxStrokePoint mapOrigin;
    float mapInvLength = 0.0f;
    float mapAxis[2] = {};
    float mapInvCross = 0.0f;
};

// Handle 0-3 is a corner (copied whole), 4 the top, 5 the bottom, 6 the left
// and 7 the right edge midpoint. Any other index gives a default point.
SxStrokePoint handlePoint(const SxTransform& transform, int handle);

// New scale and centre for a drag of handle 0-7 to pointer; constrain keeps the
// aspect ratio (corners) or grows symmetrically (edges). Does not update the
// corners; other handle indices are ignored.
void dragHandle(SxTransform& transform, int handle, const SxStrokePoint& pointer, bool constrain,
                const SxStrokePoint& minSize);

// Whole-pixel bounds of the corners: (min x, min y, max x - 1, max y - 1).
std::array<float, 4> transformBounds(const SxTransform& transform);
