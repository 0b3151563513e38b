/*
 * Stacks controls in a scrolling column. The scroller fills this component and views an inner
 * component, which holds the controller that arranges the controls. Controls added here are passed
 * to the controller and, if they can update from the model, also kept in a refresh list that
 * updateFromModel walks. Adding a control does not resize the content here; layoutControls does so
 * at once, and relayout also applies visibility changes and can animate the shrinking. reset
 * throws the whole structure away and builds a new one.
 */
#include "ui/SxLayoutComponent.h"

#include "ui/SxLayoutController.h"
#include "ui/lists/SxScroller.h"

SxLayoutComponent::SxLayoutComponent(bool useFullWidth, bool showScrollBar)
    : SxComponent(juce::String()), fullWidth(useFullWidth), scrollBar(showScrollBar)
{
    // reset deletes the old controller and scroller first, so both pointers must be null at this
    // point.
    reset(10, 10);
}

SxLayoutComponent::~SxLayoutComponent()
{
    // The animations act on components that are about to be deleted, so they are stopped first.
    // The false leaves the components where they are instead of moving them to their targets.
    animator.cancelAllAnimations(false);
    deleteAllChildren();
}

void SxLayoutComponent::record(juce::Component* control)
{
    // Controls without an update side, such as plain framework ones, are left out of the list but
    // are still shown.
    if (auto* updatable = dynamic_cast<SxUpdateComponent*>(control))
        refreshList.add(updatable);
}

void SxLayoutComponent::addAndMakeVisible(juce::Component* child, int zOrder)
{
    record(child);
    SxComponent::addAndMakeVisible(child, zOrder);
}

void SxLayoutComponent::updateFromModel()
{
    for (auto* control : refreshList)
        control->updateFromModel();
}

void SxLayoutComponent::reset(int spacing, int topMargin)
{
    // The controller goes first: it deletes its controls, then the scroller
    // takes the inner component with it.
    delete controller;
    controller = nullptr;
    delete scroller;
    scroller = nullptr;
    innerComponent = nullptr;
    // The list holds plain pointers, and the controls it got through the controller have just been
    // deleted.
    refreshList.clear();

    scroller = new SxScroller("SxLayoutComponentScroller");
    scroller->addMouseListener(this, true);
    scroller->setInterceptsMouseClicks(true, true);
    // Calls the base version so that the scroller does not enter the refresh list.
    SxComponent::addAndMakeVisible(scroller, -1);
    sxSetBounds(*scroller, "0, 0, left + parent.width, top +parent.height");
    scroller->setScrollBarsShown(true, false);
    scroller->setScrollBarThickness(10);
    scroller->dragHorizontally = false;

    innerComponent = new SxComponent("SxLayoutComponentScrollerInsideComponent");
    scroller->setViewedComponent(innerComponent, true);
    // Mouse events on the controls go to the controls themselves. Listening to all nested children
    // lets the scroller see them as well.
    innerComponent->addMouseListener(scroller, true);

    controller = new SxLayoutController(spacing);
    controller->setTopMargin(topMargin);
    // The inner component now has the controller as a child. Deleting the controller directly, as
    // reset does, is still fine because a component leaves its parent when destroyed.
    innerComponent->addAndMakeVisible(controller);
    updateSize();
}

void SxLayoutComponent::layoutControls()
{
    controller->layoutControls();
    updateSize();
}

void SxLayoutComponent::updateSize()
{
    // Measuring comes first, since fitContent then reads the content height from the controller.
    controller->measure(true);
    fitContent();
}

void SxLayoutComponent::setContentWidths()
{
    if (fullWidth)
    {
        innerComponent->setSize(scroller->getWidth(), innerComponent->getHeight());
        controller->setBounds(0, 0, innerComponent->getWidth(), controller->getHeight());
    }
    else
    {
        // With a scroller 300 wide, the inner component becomes 292 and the controller starts at 5
        // with a width of 279, which leaves 8 free on its right. In full-width mode both are 300
        // wide.
        innerComponent->setSize(scroller->getWidth() - 8, innerComponent->getHeight());
        controller->setBounds(5, 0, innerComponent->getWidth() - 13, controller->getHeight());
    }
}

void SxLayoutComponent::fitContent()
{
    if (scroller == nullptr)
        return;
    // A positioner left on either component could undo the sizes set below.
    sxSetPositioner(*innerComponent, nullptr);
    sxSetPositioner(*controller, nullptr);
    const int height = controller->getContentHeight() + 5;
    innerComponent->setSize(innerComponent->getWidth(), height);
    controller->setSize(controller->getWidth(), height);
    setContentWidths();
    updateOverflowScrolling();
}

void SxLayoutComponent::resized()
{
    updateOverflowScrolling();
}

void SxLayoutComponent::updateOverflowScrolling()
{
    // With scrollBar set, the scroller keeps the settings reset gave it: vertical bar allowed,
    // dragging untouched.
    if (scrollBar || scroller == nullptr || innerComponent == nullptr)
        return;
    // The scroller fills this component; the framework shows the bar only
    // where the content overflows.
    const bool overflows = innerComponent->getHeight() > getHeight();
    scroller->setScrollBarsShown(overflows, false);
    scroller->dragEnabled = overflows;
}

void SxLayoutComponent::relayout(int durationMs, bool collapseWhenNothingQueued)
{
    // The true moves components still in motion to their final bounds, so the heights compared
    // below are not taken from the middle of an animation.
    animator.cancelAllAnimations(true);
    controller->applyVisibilityChanges(durationMs, collapseWhenNothingQueued);
    if (scroller == nullptr)
        return;
    const int height = controller->measure(true) + 5;
    sxSetPositioner(*innerComponent, nullptr);
    sxSetPositioner(*controller, nullptr);
    // Content that needs more room gets it before its controls move, since they would be clipped
    // in a container that is still growing. Only an equal or smaller height goes on to the
    // animation.
    if (durationMs == 0 || innerComponent->getHeight() < height)
    {
        // Growing is immediate.
        updateSize();
        return;
    }
    // The widths are set before the animations start, because their target bounds copy the current
    // position and width and change only the height.
    setContentWidths();
    // The container takes 400 ms longer than the time given to the controller: 250 becomes 650.
    const int duration = durationMs + 400;
    if (duration < 6)
    {
        innerComponent->setSize(innerComponent->getWidth(), height);
        controller->setSize(controller->getWidth(), height);
        return;
    }
    // Both components get the same height and duration, so the controller and the component around
    // it shrink together.
    animator.animateComponent(innerComponent, innerComponent->getBounds().withHeight(height), duration, false, 9, innerComponent->getAlpha());
    animator.animateComponent(controller, controller->getBounds().withHeight(height), duration, false, 9,
                              controller->getAlpha());
}

void SxLayoutComponent::addControl(juce::Component* control, bool keepHorizontalBounds)
{
    // The control becomes the controller's business and does not pass through addAndMakeVisible
    // above, so it has to be recorded here.
    record(control);
    controller->addControl(control, keepHorizontalBounds);
}

void SxLayoutComponent::removeControl(juce::Component* control)
{
    // Runs backwards so that a removal does not shift the entries still to be visited. It comes
    // before the controller's removal because the cast reads the listed objects, which must still
    // exist.
    for (int i = refreshList.size(); --i >= 0;)
        if (dynamic_cast<juce::Component*>(refreshList.getUnchecked(i)) == control)
            refreshList.remove(i);
    controller->removeControl(control);
}

void SxLayoutComponent::addFullWidthControl(SxComponent* control, bool keepHorizontalBounds)
{
    // Every SxComponent has an update side, so no cast is needed, but the control must not be
    // null: updateFromModel calls each entry unchecked.
    refreshList.add(control);
    controller->addFullWidthControl(control, keepHorizontalBounds);
}

void SxLayoutComponent::addControlPair(juce::Component* first, juce::Component* second, bool keepHorizontalBounds)
{
    record(first);
    record(second);
    controller->addControlPair(first, second, keepHorizontalBounds);
}

void SxLayoutComponent::insertControlAfter(juce::Component* control, juce::Component* existing,
                                           bool keepHorizontalBounds)
{
    // Recording appends to the list, so the refresh order is the order of adding and not the order
    // on screen.
    record(control);
    controller->insertControlAfter(control, existing, keepHorizontalBounds);
}

void SxLayoutComponent::insertControlBefore(juce::Component* control, juce::Component* existing,
                                            bool keepHorizontalBounds)
{
    // The new control is the one to refresh (the existing one is recorded already).
    record(control);
    controller->insertControlBefore(control, existing, keepHorizontalBounds);
}

void SxLayoutComponent::insertControlAtTop(juce::Component* control, bool keepHorizontalBounds)
{
    record(control);
    controller->insertControlAtTop(control, keepHorizontalBounds);
}

void SxLayoutComponent::removeAllControls()
{
    controller->removeAllControls();
}

void SxLayoutComponent::setSpaceBefore(juce::Component* control, int pixels)
{
    controller->setSpaceBefore(control, pixels);
}

void SxLayoutComponent::setSpaceAfter(juce::Component* control, int pixels)
{
    // As with setSpaceBefore, the container's height is not adjusted here; layoutControls or
    // relayout does that.
    controller->setSpaceAfter(control, pixels);
}
