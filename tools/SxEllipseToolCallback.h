#pragma once

#include "core/EllipseMask.h"

#include <vector>

// The owner of an ellipse tool: it keeps the ellipse list that the tool edits
// in place. An ellipse is selected while its tag is not 0.
class SxEllipseToolCallback
{
public:
    // The tool added, removed, moved, resized or turned an ellipse.
    virtual void ellipsesChanged() = 0;
    // The owner's list, asked at every use.
    virtual std::vector<EllipseMask>* getEllipses() = 0;

protected:
    ~SxEllipseToolCallback() = default;
};
