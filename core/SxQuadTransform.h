#pragma once

#include "core/SxStrokePoint.h"

// The unit-square mapping of an arbitrary four-corner quad, corners in the
// order of SxTransform (0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right).
class SxQuadTransform
{
public:
    // The four corners in order.
    explicit SxQuadTransform(const SxStrokePoint* corners);
    virtual ~SxQuadTransform();

    // Recomputes the mapping cache from the corners.
    virtual void update();
    // The corners' mean x and y; the other fields come from corner 0.
    virtual SxStrokePoint center() const;
    virtual SxStrokePoint getCorner(int index) const;
    // Does not update the cache.
    virtual void setCorner(int index, const SxStrokePoint& point);

    // Image point -> local (S x outputScale.x, T x outputScale.y) in place.
    void imageToLocal(float& x, float& y) const;

    SxStrokePoint corners[4];
    float mapM0 = 0.0f;
    float mapM1 = 0.0f;
    float mapM2 = 0.0f;
    SxStrokePoint mapOrigin;
    float mapInvLength = 0.0f;
    float mapAxis[2] = {};
    float mapInvCross = 0.0f;
    SxStrokePoint outputScale { 1.0f, 1.0f };
};
