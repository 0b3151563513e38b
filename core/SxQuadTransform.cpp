/*
 * Derives a mapping from four corners and uses it to convert image points; after setCorner, call
 * update() before relying on imageToLocal.
 */
#include "core/SxQuadTransform.h"

#include "core/QuadMapping.h"

SxQuadTransform::SxQuadTransform(const SxStrokePoint* c) : corners { c[0], c[1], c[2], c[3] }
{
    // Runs this class's version; a subclass override is not reached during construction.
    SxQuadTransform::update();
}

SxQuadTransform::~SxQuadTransform() = default;

void SxQuadTransform::update()
{
    computeQuadMapping(*this, corners);
}

SxStrokePoint SxQuadTransform::center() const
{
    SxStrokePoint result = corners[0];
    result.x = (corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4.0f;
    result.y = (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4.0f;
    return result;
}

SxStrokePoint SxQuadTransform::getCorner(int index) const
{
    // Out-of-range indices yield a default point, not an error.
    if (index < 0 || index > 3)
        return SxStrokePoint();
    return corners[index];
}

void SxQuadTransform::setCorner(int index, const SxStrokePoint& point)
{
    if (index >= 0 && index <= 3)
        corners[index] = point;
}

void SxQuadTransform::imageToLocal(float& x, float& y) const
{
    mapImageToQuadLocal(*this, x, y);
    // Scales the mapped result: 0.5 with outputScale.x 200 gives 100.
    x *= outputScale.x;
    y *= outputScale.y;
}
