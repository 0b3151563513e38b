#pragma once

#include "ui/SxComponentOperations.h"
#include "ui/SxControlChangedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A bubble with an arrow that holds one content component and points at a
// target rectangle inside a parent: the framework's call-out box with the
// application's own placement, drawing, keyboard and closing rules (its
// updatePosition, dismiss, setArrowSize and getBorderSize hide the framework's
// operations of those names, which are not virtual). Owners present it with
// the main component's modal overlay; it tells its callback once when it
// closes (Escape, a click outside, or dismiss). The content is not owned, and
// the box never deletes itself: its owner does, often inside the report.
class SxCallOutBox : public juce::CallOutBox,
                     public SxControlChangedCallback,
                     public juce::ComponentMovementWatcher,
                     public SxComponentOperations
{
public:
    // targetArea is in the parent's coordinates; a null parent puts the box on
    // the desktop, fitted into the display that holds the target.
    SxCallOutBox(juce::Component& content, juce::Rectangle<int> targetArea, juce::Component* parent,
                 bool verticalOnly = false);
    ~SxCallOutBox() override;

    // Places the box against the target within the available area: candidates
    // are the middles of the target's bottom, right, left and top edges (only
    // bottom and top when verticalOnly).
    virtual void updatePosition(const juce::Rectangle<int>& newTargetArea, const juce::Rectangle<int>& newAvailableArea);

    // Runs the placement again with the stored areas.
    virtual void refreshPosition();
    virtual void boxHook1() {}
    virtual void boxHook2() {}

    // Closes the box when it stops showing without having been dismissed.
    void componentVisibilityChanged() override;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized(bool wasMoved, bool wasResized) override {}
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    void componentPeerChanged() override {}

    // Marks the box dismissed, ends its modal overlay (unless the application is
    // quitting), hides it and tells the callback, once.
    void dismiss() override;

    void setArrowSize(float newSize);
    float getArrowSize() const { return arrowSize; }
    int getBorderSize() const;
    juce::Rectangle<int> getTargetArea() const { return targetArea; }
    // The point the arrow touches, in the parent's coordinates.
    juce::Point<float> getTargetPoint() const { return targetPoint; }
    juce::Component& getContent() const { return content; }
    bool isDismissed() const { return dismissed; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void childBoundsChanged(juce::Component* child) override;
    bool hitTest(int x, int y) override;
    void inputAttemptWhenModal() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool canModalEventBeSentToComponent(const juce::Component* target) override;
    void handleCommandMessage(int commandId) override;

    // Framework operations, kept (the library reaches them by these names).
    void setSize(int width, int height) override { juce::Component::setSize(width, height); }
    void addAndMakeVisible(juce::Component* child, int zOrder = -1) override
    {
        juce::Component::addAndMakeVisible(child, zOrder);
    }
    void setEnabled(bool shouldBeEnabled) override { juce::Component::setEnabled(shouldBeEnabled); }
    void setPositioner(juce::Component::Positioner* positioner) override { juce::Component::setPositioner(positioner); }
    int getWidth() const override { return juce::Component::getWidth(); }
    int getHeight() const override { return juce::Component::getHeight(); }

    SxControlChangedCallback* callback = nullptr;
    float fillAlpha = 1.0f;
    bool dismissed = false;
    bool passThrough = false;
    bool verticalOnly;

protected:
    enum Side
    {
        bottomSide,
        rightSide,
        leftSide,
        topSide
    };

    // The placement over the given candidate sides, tried in order; a later
    // candidate wins only with a strictly smaller score.
    void placeAgainst(std::initializer_list<Side> sides);

    juce::Rectangle<int> targetArea, availableArea;

private:
    void refreshPath();

    juce::Component& content;
    float arrowSize = 16.0f;
    juce::Point<float> targetPoint;
    juce::Path outline;
    juce::Time creationTime;
};
