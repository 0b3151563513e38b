#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxLayoutController.h"
#include "ui/lists/SxScroller.h"

class SxLayoutController;
class SxScroller;

// The scrolling panel in which an effect's controls are stacked: a drag
// scroller fills it, the scroller shows an inner component, and that holds one
// SxLayoutController. Add and insert operations go to the controller; the
// updatable controls are remembered so one updateFromModel refreshes them all.
class SxLayoutComponent : public SxComponent
{
public:
    SxLayoutComponent(bool fullWidth, bool showScrollBar);
    ~SxLayoutComponent() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void addAndMakeVisible(juce::Component* child, int zOrder = -1) override;
    void updateFromModel() override;

    virtual void fitContent();
    virtual void relayout(int durationMs, bool collapseWhenNothingQueued);
    virtual void reset(int spacing, int topMargin);
    virtual void layoutControls();
    virtual void updateSize();
    virtual void addControl(juce::Component* control, bool keepHorizontalBounds);
    virtual void removeControl(juce::Component* control);
    virtual void addFullWidthControl(SxComponent* control, bool keepHorizontalBounds);
    virtual void addControlPair(juce::Component* first, juce::Component* second, bool keepHorizontalBounds);
    virtual void insertControlAfter(juce::Component* control, juce::Component* existing, bool keepHorizontalBounds);
    virtual void insertControlBefore(juce::Component* control, juce::Component* existing, bool keepHorizontalBounds);
    virtual void insertControlAtTop(juce::Component* control, bool keepHorizontalBounds);
    virtual void removeAllControls();
    virtual void setSpaceBefore(juce::Component* control, int pixels);
    virtual void setSpaceAfter(juce::Component* control, int pixels);

    SxLayoutController* getController() const { return controller; }
    SxScroller* getScroller() const { return scroller; }
    SxComponent* getInnerComponent() const { return innerComponent; }
    const juce::Array<SxUpdateComponent*>& getRefreshList() const { return refreshList; }
    EaseComponentAnimator& getAnimator() { return animator; }

protected:
    // Remembers the control for refresh when it can refresh itself.
    void record(juce::Component* control);

public:

    EaseComponentAnimator animator;
    juce::Array<SxUpdateComponent*> refreshList;
    SxLayoutController* controller = nullptr;
    SxScroller* scroller = nullptr;
    SxComponent* innerComponent = nullptr;
    bool fullWidth;
    bool scrollBar;

private:
    void setContentWidths();
    // A panel made without its scroll bar still scrolls (bar, drag, wheel)
    // while its content is taller than it, so no control is out of reach.
    void updateOverflowScrolling();
};
