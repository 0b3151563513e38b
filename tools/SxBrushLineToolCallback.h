#pragma once

#include "core/SxStrokePoint.h"
#include "ui/SxBrushToolCallback.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class SxBrush;
class SxBrushLineTool;
class SxDocumentViewServices;

// The owner of a brush line tool: draws the pieces of its strokes and keeps the
// finished point lists. Of the brush callback only the spacing is used.
class SxBrushLineToolCallback : public SxBrushToolCallback
{
public:
    // One fifth of the dab width.
    float getDabSpacing(float width) override { return width / 5.0f; }

    // Draws the piece of the stroke that ends at to; from is the previous point
    // (the same point for a single dot); erase is the tool's mode.
    virtual void drawStrokeSegment(SxBrushLineTool* tool, const SxStrokePoint& to, const SxStrokePoint& from,
                                   SxBrush* brush, bool erase) = 0;
    // After every accepted press, drag event, release and step from code.
    virtual void strokeSegmentAdded(SxBrushLineTool* tool) {}
    // Paints over the document while the tool is current and on; imageRect is
    // the shown image in view coordinates.
    virtual void paintStrokeOverlay(SxBrushLineTool* tool, juce::Graphics& g, SxDocumentViewServices* document,
                                    const float* imageRect) = 0;
    // The stroke has ended; the owner copies what it keeps.
    virtual void strokeCompleted(SxBrushLineTool* tool, const std::vector<SxStrokePoint>& points) = 0;
    // Whether the tool re-renders the touched rectangle after each step.
    virtual bool shouldReportStrokeArea() = 0;
    // Asked at every step; false refuses the stroke.
    virtual bool canBeginStroke(SxBrushLineTool* tool) { return true; }
};
