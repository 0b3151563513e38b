#pragma once

#include "core/SxStrokePoint.h"
#include "ui/SxTool.h"

#include <array>
#include <cstdint>
#include <memory>

class SxBrush;
class SxBrushToolCallback;
class SxSlider;

// Paints soft round dabs into (mode 0) or erases them from (mode 1) the brush
// mask of its owner along the pointer's path, spaced as the owner says, and
// re-renders the touched part of the preview after each burst. Its cursor is a
// ring of the brush's diameter at the current zoom.
class SxBrushTool : public SxTool
{
public:
    SxBrushTool(const juce::String& name, const juce::Image& normalImage, const juce::Image& overImage,
                const juce::Image& downImage, uint8_t mode);
    ~SxBrushTool() override;

    void refreshCursor() override;
    void setActive(bool on) override;
    void paintOverlay(juce::Graphics& g, const float* imageRect) override;
    void documentMouseUp(const juce::MouseEvent& event) override;
    void documentMouseMove(const juce::MouseEvent& event) override {}
    void documentMouseDown(const juce::MouseEvent& event) override;
    void documentMouseDrag(const juce::MouseEvent& event) override;
    void documentMouseEnter(const juce::MouseEvent& event) override {}
    void documentMouseExit(const juce::MouseEvent& event) override {}
    // Drawn by paintOverlay; nothing here.
    virtual void paintExtraOverlay(juce::Graphics& g, const float* imageRect) {}

    // Each rebuilds the brush and, while the tool is on over a document,
    // its cursor.
    void setStrength(float value);
    void setBrushSize(float value);
    void setSoftness(float value);

    SxBrushToolCallback* callback = nullptr;
    // Size trunc(brushSize), softness, opacity strength; owned.
    std::unique_ptr<SxBrush> brush;
    float strength = 0.5f;
    float brushSize = 40.0f;
    float softness = 1.0f;
    uint8_t mode = 0;
    SxStrokePoint lastPoint;
    bool strokeMoved = false;
    bool pinchInProgress = false;
    // Enabled only while the tool is on; not owned.
    SxSlider* linkedControls[2] = { nullptr, nullptr };

protected:
    // Width of the brush's dab at scale 1.
    int dabWidth() const;

private:
    void rebuildBrush();
    SxStrokePoint maskPointOf(const juce::MouseEvent& event) const;
    void stampDab(const SxStrokePoint& point, const juce::MouseEvent& event);
    std::array<float, 4> dabSquare(const SxStrokePoint& point) const;
    // The press's dab, also stamped at a release that followed no stamping drag.
    void stampSingleDab(const juce::MouseEvent& event);
};
