#pragma once

#include "tools/SxBrushTool.h"

#include <vector>

class SxBrushLineToolCallback;

// A brush tool that paints nothing itself: it turns the pointer's path (or a
// stroke driven from code) into evenly spaced points in image coordinates,
// hands each new piece to its owner to draw and reports the whole point list
// when the stroke ends.
class SxBrushLineTool : public SxBrushTool
{
public:
    SxBrushLineTool(const juce::String& name, const juce::Image& normalImage, const juce::Image& overImage,
                    const juce::Image& downImage, uint8_t mode);

    void paintOverlay(juce::Graphics& g, const float* imageRect) override;
    void beginStroke(int x, int y) override;
    void continueStroke(int x, int y) override;
    void endStroke(int x, int y) override;
    void documentMouseUp(const juce::MouseEvent& event) override;
    void documentMouseMove(const juce::MouseEvent& event) override {}
    void documentMouseDown(const juce::MouseEvent& event) override;
    void documentMouseDrag(const juce::MouseEvent& event) override;

    SxBrushLineToolCallback* lineCallback = nullptr;
    std::vector<SxStrokePoint> points;
    bool pressed = false;
    bool segmentStarted = false;
    bool strokeRefused = false;

private:
    // False (and the stroke refused) without an owner or when it refuses.
    bool strokeAccepted();
    std::array<float, 4> strokeSquare(const SxStrokePoint& point) const;
    void drawDot(const SxStrokePoint& point);
    // The spaced points from lastPoint towards t (d = their distance, s the
    // spacing), each carrying carry's pressure, orientation and tilts; grows
    // region by their squares and leaves lastPoint on the last of them. A
    // spacing that is not a positive number draws t itself.
    void drawSpacedPoints(const SxStrokePoint& t, float s, float d, const SxStrokePoint& carry,
                          std::array<float, 4>& region);
    float spacing() const;
    SxStrokePoint imagePointAt(int x, int y) const;
    // Tells the owner of the step and renders the region when it asks for that.
    void reportStep(const float* region);
    // Reports the ended stroke and renders the square of lastPoint.
    void finishStroke();
};
