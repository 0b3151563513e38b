#pragma once

#include "core/SxStrokePoint.h"

#include <array>

// Image rectangles of the document tools: four floats x1, y1, x2, y2, inclusive.

// (x - half, y - half, x + half, y + half) around the point.
std::array<float, 4> squareAround(const SxStrokePoint& point, float half);

// Moves x1 and y1 down and x2 and y2 up by margin, except for the empty value
// and four zeros, which stay.
void growRectangle(float* rect, float margin);
