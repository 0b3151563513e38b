#pragma once

#include "core/SxStrokePoint.h"

#include <cstdint>

// One soft rotated ellipse. Its axes are (cos angle, sin angle) and
// (-sin angle, cos angle) in image coordinates with y down, so a positive
// angle turns it clockwise on screen. rotation and invRadii are caches that
// updateEllipseCache (and renderEllipseMask) refresh.
struct EllipseMask
{
    SxStrokePoint center;
    SxStrokePoint radii;
    double angle = 0.0;
    double innerFraction = 0.0; // in [0, 1): the flat part of the normalised radius
    int64_t tag = 0;            // owned by the record's users
    double rotation[4] = {};    // cos, sin, cos, -sin
    double invRadii[2] = {};    // 1 / radius x, 1 / radius y
};
