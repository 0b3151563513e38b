#pragma once

#include "core/SxImageAlphaByte.h"
#include "imaging/SxBezierCurve.h"

#include <vector>

// Traces the shapes of a mask into outlines, appended to curves. A pixel is
// traced when its value is above 75 (lo == -1) or lies in [lo, hi]. turdsize
// drops paths enclosing at most that many pixels; alphamax is the corner
// threshold. Every curve is left open; positivePath is false for holes. A
// Bezier segment adds one point (anchor = its second control point, handles
// its first and its end point), a corner two points. extra has no effect.
// Failures print "Error allocating parameters: ..." or "Error tracing bitmap:
// ..." on the standard error stream and add nothing.
void traceMaskToCurves(std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask, int extra, int turdsize,
                       int lo, int hi, float alphamax);
