#pragma once

#include "core/SxStrokePoint.h"

class SxImageAlphaByte;
class SxBrushTool;

// The client of a mask brush (an effect layer): where the dabs go and how a
// stroke is spaced. The defaults suit a layer without a brush mask.
class SxBrushToolCallback
{
public:
    virtual ~SxBrushToolCallback() = default;

    // The mask that dabs are painted into; none by default.
    virtual SxImageAlphaByte* getBrushMask() { return nullptr; }
    // A point of the document view in mask coordinates; unchanged by default.
    virtual SxStrokePoint viewToMaskPoint(const SxStrokePoint& point) { return point; }
    // Distance between two dabs of a brush of that width.
    virtual float getDabSpacing(float brushWidth) { return brushWidth * 0.125f; }
    // The last pointer of a stroke was released.
    virtual void brushStrokeFinished(SxBrushTool* tool) {}
};
