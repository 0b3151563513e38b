#pragma once

#include "ui/SxTool.h"

#include <cstdint>
#include <vector>

class SxPointListLineToolCallback;

// Draws a freehand line over the photograph: while drawing, a white line with
// a grey border and a ring at each end; on release the line goes to the owner
// as points in image coordinates, tagged with the tool's id. Nothing is kept
// between lines. A second pointer drops the line in progress.
class SxPointListLineTool : public SxTool
{
public:
    SxPointListLineTool(const juce::String& name, const juce::Image& normalImage, const juce::Image& overImage,
                        const juce::Image& downImage, uint8_t toolId);
    ~SxPointListLineTool() override;

    // The tool has no cursor of its own.
    void refreshCursor() override {}
    void setActive(bool on) override;
    // Strokes only the segments added since the previous paint.
    void paintOverlay(juce::Graphics& g, const float* imageRect) override;
    void documentMouseUp(const juce::MouseEvent& event) override;
    void documentMouseMove(const juce::MouseEvent& event) override {}
    void documentMouseDown(const juce::MouseEvent& event) override;
    void documentMouseDrag(const juce::MouseEvent& event) override;
    void documentMouseEnter(const juce::MouseEvent& event) override {}
    void documentMouseExit(const juce::MouseEvent& event) override {}

    // Not owned.
    SxPointListLineToolCallback* callback = nullptr;
    uint8_t toolId;
    // The line being drawn, image coordinates: the press point, then points one
    // image pixel apart along the pointer's path.
    std::vector<SxStrokePoint> points;
    SxStrokePoint lastPoint;
    // The accumulated 3- and 2-pixel outlines of the drawn line, view coordinates.
    juce::Path outlinePath;
    juce::Path linePath;
    int32_t pointsDrawn = 0;
    bool lineInProgress = false;
    bool pinchInProgress = false;
};
