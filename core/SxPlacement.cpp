#include "core/SxPlacement.h"

SxPlacement::~SxPlacement() = default;

void SxPlacement::updateCorners()
{
    SxTransform::updateCorners();
}

void SxPlacement::rescale(const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode)
{
    SxTransform::rescale(newSize, oldSize, mode);
}

void SxPlacement::followTransform(const SxTransform& newReference, const SxTransform& oldReference)
{
    scale.x = scale.x * newReference.scale.x / oldReference.scale.x;
    scale.y = scale.y * newReference.scale.y / oldReference.scale.y;
    float s = center.x, t = center.y;
    oldReference.imageToLocal(s, t);
    newReference.localToImage(s, t);
    center.x = s;
    center.y = t;
    orientation += newReference.orientation - oldReference.orientation;
    updateCorners();
}
