#pragma once

#include "core/SxPlacement.h"
#include "ui/SxTool.h"

#include <array>
#include <cstdint>
#include <vector>

class SxPlacementToolCallback;
class SxPlacementToolListener;

// Selects, moves, resizes and rotates the rectangular placements of its owner:
// one at a time by its corners (rotate and scale about the centre), its edge
// midpoints and its inside, or several at once through a selection box around
// them. Arrow keys nudge the selection. Placements are in image coordinates;
// hit radii and drawing sizes are view pixels.
class SxPlacementTool : public SxTool
{
public:
    // Values of dragMode.
    enum
    {
        dragCorner0 = 0,
        dragCorner1 = 1,
        dragCorner2 = 2,
        dragCorner3 = 3,
        dragMove = 5,
        dragNothing = 10,
        dragTopEdge = 20,
        dragBottomEdge = 21,
        dragRightEdge = 22,
        dragLeftEdge = 23,
        dragMarquee = 50,
        editButtonPressed = 100,
        deleteButtonPressed = 101,
        duplicateButtonPressed = 102
    };
    // The timer that closes an arrow-key sequence.
    static constexpr int nudgeTimerId = 10081;

    SxPlacementTool(const juce::String& name, const juce::Image& normalImage, const juce::Image& overImage,
                    const juce::Image& downImage);
    ~SxPlacementTool() override;

    void buttonClicked(juce::Button* button) override;
    void setActive(bool on) override;
    void timerCallback(int timerId) override;
    void paintOverlay(juce::Graphics& g, const float* imageRect) override;
    bool handleKeyPress(const juce::KeyPress& key) override;
    bool handleKeyStateChange(bool isKeyDown) override;
    void documentMouseUp(const juce::MouseEvent& event) override;
    void documentMouseMove(const juce::MouseEvent& event) override;
    void documentMouseDown(const juce::MouseEvent& event) override;
    void documentMouseDrag(const juce::MouseEvent& event) override;
    void documentMouseEnter(const juce::MouseEvent& event) override {}
    void documentMouseExit(const juce::MouseEvent& event) override {}

    // Rebuilds the selection box and re-renders the whole working image.
    virtual void updateSelectionBounds();
    // The outline of a selected placement at alpha (0..1), with its corner and
    // centre discs and edge handles when showHandles is set.
    virtual void paintPlacement(juce::Graphics& g, const float* area, SxPlacement* placement, bool showHandles,
                                float alpha);
    // The four edge-midpoint discs when showEdgeHandles is set.
    virtual void paintHandles(juce::Graphics& g, const float* area, SxPlacement* placement);
    // The rotation grip 25 view pixels beyond the bottom edge.
    virtual void paintRotateHandle(juce::Graphics& g, const float* area, SxPlacement* placement);
    // The enabled action buttons of a placement.
    virtual void paintSelection(juce::Graphics& g, const float* area, SxPlacement* placement);
    // View position of action button 0 (delete), 1 (edit) or 2 (duplicate).
    virtual SxStrokePoint getActionButtonPosition(SxPlacement* placement, int button);
    // Selects the placement (toggling it when asked) or, with null, nothing.
    virtual void selectPlacement(SxPlacement* placement, bool toggle);
    // The owner's selected placements in the owner's order.
    virtual std::vector<SxPlacement*> getSelectedPlacements();
    // Union of the placements' bounds; (0, 0, 0, 0) for none.
    virtual std::array<float, 4> getPlacementsBounds(const std::vector<SxPlacement*>& placements);
    // Whether a press at the image point would hit a placement, a handle or a button.
    virtual bool hitTestPlacements(const SxStrokePoint& imagePoint);
    virtual void addListener(SxPlacementToolListener* listener);

    uint8_t editButtonEnabled = 0;
    uint8_t deleteButtonEnabled = 0;
    uint8_t duplicateButtonEnabled = 0;
    uint8_t marqueeEnabled = 0;
    SxStrokePoint marqueeCorner;
    uint8_t allowMultipleSelection = 1;
    uint8_t boxEdgeHandlesEnabled = 0;
    SxPlacement selectionBox;
    SxPlacement selectionBoxAtLastEvent;
    SxPlacement selectionBoxAtMouseDown;
    uint8_t showEdgeHandles = 1;
    uint8_t showHoverOutline = 0;
    SxPlacement* hoveredPlacement = nullptr;
    uint8_t outlineGroupMembers = 1;
    int32_t selectedIndex = 0;
    SxStrokePoint lastImagePoint;
    SxStrokePoint mouseDownViewPoint { 0.0f, 0.0f };
    SxStrokePoint anchorImagePoint;
    SxStrokePoint grabOffset;
    float lastCentreDistance = 0.0f;
    float orientationAtMouseDown = 0.0f;
    float angleAtMouseDown = 0.0f;
    int32_t dragMode = dragNothing;
    uint8_t toggleSelectionOnEmptyClick = 0;
    uint8_t pinchInProgress = 0;
    SxPlacement placementAtMouseDown;
    SxPlacement placementLastReported;
    std::vector<SxPlacement> selectionAtMouseDown;
    SxPlacementToolCallback* callback = nullptr;
    uint8_t nudgeInProgress = 0;
    int32_t nudgeRepeatCount = 0;
    std::vector<SxPlacement> nudgeStartStates;
    std::vector<SxPlacement*> nudgedPlacements;
    std::vector<SxPlacementToolListener*> listeners;

protected:
    SxStrokePoint toView(const SxStrokePoint& imagePoint) const;
    // Repaints the view over an image rectangle, one pixel wider and taller.
    void repaintImageRect(const float* rect);
    void renderRegion(const float* rect, bool interactive);
    // The outline 0 -> 2 -> 3 -> 1 of the placement's corners in view coordinates.
    void strokeOutline(juce::Graphics& g, const SxPlacement& placement, juce::Colour colour, float width);

private:
    std::vector<SxPlacement*> placements();
    // Box from the selection's bounds; selectAll takes the centre half a pixel
    // up and left.
    void rebuildSelectionBox(bool selectAll);

    void pressSingle(const std::vector<SxPlacement*>& list, const SxStrokePoint& pressImage);
    void pressGroup(const std::vector<SxPlacement*>& list, const SxStrokePoint& pressImage, bool& pick);
    void pick(const std::vector<SxPlacement*>& list, const SxStrokePoint& pressImage, bool toggling,
              bool commandDown);
    void toggleEmptyClickSelection(const std::vector<SxPlacement*>& list);

    void dragSingle(const std::vector<SxPlacement*>& list, const SxStrokePoint& p, bool shift);
    void dragGroup(const std::vector<SxPlacement*>& selection, const SxStrokePoint& p, bool shift);
    void moveMarquee(const SxStrokePoint& p);
    // The corner drag's scale step, kept at 1 where it would shrink the larger
    // side below 3 x trunc(15 / zoom); updates lastCentreDistance.
    float cornerRatio(const SxPlacement& box, const SxStrokePoint& centre, const SxStrokePoint& p);
    // A corner drag step: the box turns so that the grabbed corner keeps its
    // angle to the pointer and, without Shift, scales by the step's ratio,
    // which it returns.
    float turnAndScale(SxPlacement& box, const SxStrokePoint& p, bool shift);
    SxStrokePoint minimumSize();

    void finishMarquee(bool commandDown);
    void nudge(int dx, int dy);
    void closeNudgeSequence();

    std::array<float, 4> marqueeRect(const SxStrokePoint& corner) const;
    void paintDiscs(juce::Graphics& g, const SxStrokePoint* viewPoints, int count);
    void paintMarquee(juce::Graphics& g);
};
