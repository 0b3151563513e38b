#pragma once

#include "core/EllipseMask.h"
#include "ui/SxTool.h"

class SxEllipseToolCallback;

// Edits the owner's short list of soft rotated ellipses: draws every outline,
// shows handles on the selected ellipse, selects by a click inside, moves by
// the inside or the centre handle and resizes and turns by the four edge
// handles. The selected flag of an ellipse is its tag (1 selected, 0 not).
class SxEllipseTool : public SxTool
{
public:
    enum DragMode
    {
        topHandle,
        bottomHandle,
        leftHandle,
        rightHandle,
        move,
        none,
        selectionChanged
    };

    SxEllipseTool(const juce::String& name, const juce::Image& normalImage, const juce::Image& overImage,
                  const juce::Image& downImage);

    void setActive(bool on) override;
    void paintOverlay(juce::Graphics& g, const float* imageRect) override;
    void documentMouseUp(const juce::MouseEvent& event) override;
    void documentMouseMove(const juce::MouseEvent& event) override {}
    void documentMouseDown(const juce::MouseEvent& event) override;
    void documentMouseDrag(const juce::MouseEvent& event) override;
    void documentMouseEnter(const juce::MouseEvent& event) override {}
    void documentMouseExit(const juce::MouseEvent& event) override {}

    // Appends a selected copy of e (deselecting the others) while the list is
    // below maxEllipses, and reports the change.
    void addEllipse(const EllipseMask& e);
    // Removes the selected ellipses and selects the first one left; without
    // force a list of fewer than two stays as it is.
    void deleteSelectedEllipses(bool force);

    SxEllipseToolCallback* callback = nullptr;
    int32_t maxEllipses = 4;
    bool overlayHidden = false;
    bool pinchInProgress = false;
    bool pressed = false;
    DragMode dragMode = none;
    SxStrokePoint mouseDownViewPoint { 0.0f, 0.0f };
    float grabOffset[2] = { 0.0f, 0.0f };
    EllipseMask ellipseAtMouseDown;

private:
    std::vector<EllipseMask>* ellipses() const;
    EllipseMask* lastSelected() const;
    // The view point of handle k (top, bottom, left, right) of an ellipse whose
    // cache is current.
    SxStrokePoint handleInView(const EllipseMask& e, int k) const;
    void dragHandleTo(EllipseMask& e, const juce::MouseEvent& event);
};
