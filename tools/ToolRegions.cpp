/*
 * Rectangle arithmetic on four floats for the document tools.
 */
#include "tools/ToolRegions.h"

#include "core/Geometry.h"

std::array<float, 4> squareAround(const SxStrokePoint& point, float half)
{
    return { point.x - half, point.y - half, point.x + half, point.y + half };
}

void growRectangle(float* rect, float margin)
{
    // Four zeros grown by 10 would become (-10, -10, 10, 10) and cover pixels.
    if (isRectEmpty(rect))
        return;
    rect[0] -= margin;
    rect[1] -= margin;
    rect[2] += margin;
    rect[3] += margin;
}
