#pragma once

#include "core/SxStrokePoint.h"

#include <cmath>

// The closed-form mapping from image points into the unit square of a quad
// (corner 0 at (0, 0), 2 at (1, 0), 1 at (0, 1), 3 at (1, 1)), shared by the
// transform classes. Owner is any class with the mapM0, mapM1, mapM2,
// mapOrigin, mapInvLength, mapAxis and mapInvCross fields.

template <class Owner>
void computeQuadMapping(Owner& owner, const SxStrokePoint* corners)
{
    const SxStrokePoint& c0 = corners[0];
    const float ax = corners[2].x - c0.x, ay = corners[2].y - c0.y;
    const float bx = corners[1].x - c0.x, by = corners[1].y - c0.y;
    const float dx = corners[3].x - c0.x, dy = corners[3].y - c0.y;

    const double length = std::sqrt((double) ax * (double) ax + (double) ay * (double) ay);
    const double inverse = 1.0 / length;
    const double ux = (double) ax / length;
    const double uy = (double) ay / length;
    const auto along = [&](float px, float py) { return (float) ((px * ux + py * uy) * inverse); };
    const auto across = [&](float px, float py) { return (float) ((ux * py - uy * px) * inverse); };

    owner.mapOrigin = c0;
    owner.mapInvLength = (float) inverse;
    owner.mapAxis[0] = ax * owner.mapInvLength;
    owner.mapAxis[1] = ay * owner.mapInvLength;

    const float h1 = along(bx, by);
    const float h2 = across(bx, by);
    const float p = along(dx, dy);
    const float q = across(dx, dy);
    const float g = q * (1.0f / h2);

    owner.mapM0 = -h1;
    owner.mapM1 = (float) (((double) (p - h1 * g) - 1.0) / (double) g);
    owner.mapM2 = g - 1.0f;
    owner.mapInvCross = (1.0f / h2) * owner.mapInvLength;
}

// Image point (x, y) -> local (S, T) in place.
template <class Owner>
void mapImageToQuadLocal(const Owner& owner, float& x, float& y)
{
    const float dx = x - owner.mapOrigin.x;
    const float dy = y - owner.mapOrigin.y;
    const float s0 = (dx * owner.mapAxis[0] + dy * owner.mapAxis[1]) * owner.mapInvLength;
    const float t0 = (dy * owner.mapAxis[0] - dx * owner.mapAxis[1]) * owner.mapInvCross;
    const float sa = t0 * owner.mapM0 + s0;
    const float m1Term = t0 * owner.mapM1;
    const float m2Term = sa * owner.mapM2;
    x = (float) ((double) sa / (1.0 + (double) m1Term));
    y = (float) ((double) t0 / (1.0 + (double) m2Term));
}
