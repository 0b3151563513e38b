#pragma once

#include "tools/SxPlacementTool.h"

#include <array>
#include <vector>

class SxFunItem;
class SxFunStuffPlacementToolCallback;

// The tool with which the user arranges an effect's placed fun items: it
// selects the item under the pointer, moves it, scales and rotates it by its
// corners, and draws action buttons on the selected item to delete, duplicate,
// edit, lock and reset it. It keeps no list: it works on its owner's, through
// its callback, which must be set before the tool receives events. Distances
// are view pixels; positions are image pixels.
class SxFunStuffPlacementTool : public SxPlacementTool
{
public:
    // Press modes (dragMode).
    enum
    {
        pressNone = 0,
        pressMove = 1,
        pressTransform = 2,
        pressEdit = 10,
        pressDuplicate = 11,
        pressReset = 12,
        pressLock = 20,
        pressDelete = 666
    };

    SxFunStuffPlacementTool(const juce::String& name, const juce::Image& normalImage, const juce::Image& overImage,
                            const juce::Image& downImage);
    ~SxFunStuffPlacementTool() override;

    // Switched on with items: selects the first when none is selected, else
    // reports the first selected one.
    void setActive(bool on) override;
    void paintOverlay(juce::Graphics& g, const float* imageRect) override;
    void documentMouseUp(const juce::MouseEvent& event) override;
    void documentMouseMove(const juce::MouseEvent& event) override;
    void documentMouseDown(const juce::MouseEvent& event) override;
    void documentMouseDrag(const juce::MouseEvent& event) override;
    void documentMouseEnter(const juce::MouseEvent& event) override {}
    void documentMouseExit(const juce::MouseEvent& event) override {}

    // Moves the selected item to the end of the list (drawn on top).
    virtual void bringSelectedToFront();
    // Moves the selected item to the start of the list.
    virtual void sendSelectedToBack();
    // Selects the item alone (null: none) and tells the owner.
    virtual void selectFunItem(SxFunItem* item);

    SxFunItem* currentItem = nullptr;
    bool bringToFrontOnSelect = false;
    bool showHoverOutline = true;
    bool outlineAllItems = true;
    SxFunItem* hoverItem = nullptr;
    bool paintWhileRendering = true;
    bool cornersRotate = true;
    // Not owned.
    SxFunStuffPlacementToolCallback* callback = nullptr;
    // The owner's lock over its list (not owned, may be null): held while the
    // tool reorders the list, appends to it or moves an item.
    juce::CriticalSection* itemsLock = nullptr;
    int activeHandle = 0;
    bool pinchActive = false;
    SxStrokePoint pressPoint;
    float lastDistance = 0.0f;
    float startOrientation = 0.0f;
    float startAngle = 0.0f;

private:
    // The view positions of an item's buttons, and the length of its top edge.
    struct ButtonPositions
    {
        SxStrokePoint deleteButton, lockOrEdit, duplicate, reset;
        float topEdgeLength = 0.0f;
    };
    ButtonPositions getButtonPositions(SxFunItem* item);

    std::vector<SxFunItem*>* items();
    // Moves the selected item to the end (the front) or the start of the list.
    void moveSelected(bool toFront);
    // (0, 0, width - 1, height - 1) of the displayed image.
    std::array<float, 4> wholeImageRect() const;
    float zoomFactor() const;
    // The rotate grip 25 view pixels below the bottom edge's middle.
    SxStrokePoint rotateHandlePoint(SxFunItem* item);
    SxFunItem* topmostContaining(const std::vector<SxFunItem*>& list, const SxStrokePoint& imagePoint, bool locked);
    // What a press does with a selected item: nothing (the next selected item
    // is tried), selection by hit, or the press mode it set.
    enum class PressOutcome
    {
        missed,
        selectByHit,
        pressed
    };
    PressOutcome pressSelected(SxFunItem* item, const SxStrokePoint& p);
    void selectByHit(const std::vector<SxFunItem*>& list, const SxStrokePoint& p);
    void transformStep(SxFunItem& item, const SxStrokePoint& p, bool shift);
    void duplicate(std::vector<SxFunItem*>& list);
    void paintButtons(juce::Graphics& g, SxFunItem* item);
};
