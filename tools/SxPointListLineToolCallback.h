#pragma once

#include "core/SxStrokePoint.h"

#include <vector>

// The owner of a point-list line tool: receives each finished line in image
// coordinates, tagged with the tool's id.
class SxPointListLineToolCallback
{
public:
    // The line was a click: the release position.
    virtual void addPointListPoint(const SxStrokePoint& point, int toolId) = 0;
    // The line was dragged: its points no more than 10 image pixels apart, from
    // the press to the release point. The owner copies what it keeps.
    virtual void addPointListPoints(const std::vector<SxStrokePoint>& points, int toolId) = 0;

protected:
    ~SxPointListLineToolCallback() = default;
};
