/*
 * Keeps an ordered list of controls and turns it into a vertical stack, at once or as a timed
 * sequence. Adding and inserting edit the list; layoutControls makes the listed controls children
 * and places them. Visibility changes take another path: setControlVisible queues requests,
 * applyVisibilityChanges sorts them into showing and hiding, and one-shot timers run the glide,
 * fade-in and clean-up. Extra space and the keep-horizontal flag are stored under the control's
 * address.
 */
#include "ui/SxLayoutController.h"

#include "ui/SxComponentOperations.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxLayoutControllerCombinedComponent.h"
#include "ui/controls/SxSlider.h"

namespace
{
// Alpha has to count because the immediate hide in applyVisibilityChanges sets it to zero and
// leaves the visible flag on.
bool isShown(const juce::Component* c)
{
    return c->isVisible() && c->getAlpha() > 0.0f;
}

// The width follows the parent while the height is frozen at its present number: y 30 and height
// 45 give "0, 30, left + parent.width, top + 45".
void setFullWidthExpression(juce::Component& control, int y)
{
    sxSetBounds(control, juce::String::formatted("0, %d, left + parent.width, top + %d", y, control.getHeight()));
}
}

SxLayoutController::SxLayoutController(int controlSpacing) : spacing(controlSpacing)
{
}

SxLayoutController::~SxLayoutController()
{
    // Timers and animations end before the children are deleted, so that no callback reaches a
    // deleted control.
    stopTimers({ 100, glideTimerId, fadeInTimerId, collapseTimerId, cleanUpTimerId });
    animator.cancelAllAnimations(false);
    deleteAllChildren();
}

juce::String SxLayoutController::keyOf(const juce::Component* control)
{
    return juce::String::toHexString((juce::pointer_sized_int) control);
}

bool SxLayoutController::keepsHorizontalBounds(juce::Component* control) const
{
    return keepHorizontalBounds.getBoolValue(keyOf(control), false);
}

int SxLayoutController::spaceBeforeOf(juce::Component* control) const
{
    return spaceBefore.getIntValue(keyOf(control), 0);
}

int SxLayoutController::spaceAfterOf(juce::Component* control) const
{
    return spaceAfter.getIntValue(keyOf(control), 0);
}

void SxLayoutController::markKeep(juce::Component* control, bool keep)
{
    if (keep)
        keepHorizontalBounds.setValue(keyOf(control), true);
}

void SxLayoutController::addControl(juce::Component* control)
{
    controls.add(control);
}

void SxLayoutController::addControl(juce::Component* control, bool keepHorizontalBounds)
{
    controls.add(control);
    markKeep(control, keepHorizontalBounds);
}

// Takes the control off the list without deleting it. It remains a child until the next
// layoutControls, after which the destructor no longer deletes it.
void SxLayoutController::removeControl(juce::Component* control)
{
    controls.removeAllInstancesOf(control);
}

void SxLayoutController::addFullWidthControl(juce::Component* control, bool keepHorizontalBounds)
{
    sxSetPositioner(*control, nullptr);
    if (control->getHeight() == 0)
        control->setSize(getWidth(), 45);
    control->setSize(getWidth(), control->getHeight());
    addControl(control, keepHorizontalBounds);
}

// The row takes over both controls, as its destructor deletes its children. They join it before
// their bounds are set because the expressions refer to parent.width. In a row 300 wide the first
// spans 0 to 145 and the second 155 to 300.
void SxLayoutController::addControlPair(juce::Component* first, juce::Component* second, bool keepHorizontalBounds)
{
    auto* row = new SxLayoutControllerCombinedComponent();
    row->setSize(253, juce::jmax(first->getHeight(), second->getHeight()));
    row->addAndMakeVisible(first);
    sxSetBounds(*first, juce::String::formatted("0, 0, left + (parent.width/2) - 5, top + %d", first->getHeight()));
    row->addAndMakeVisible(second);
    sxSetBounds(*second, juce::String::formatted("(parent.width/2) + 5, 0, left + parent.width - left, top + %d",
                                                 second->getHeight()));
    addControl(row, keepHorizontalBounds);
}

void SxLayoutController::addControlTriple(juce::Component* first, juce::Component* second, juce::Component* third,
                                          bool keepHorizontalBounds)
{
    // A row 300 wide is divided at 105 and 200.
    auto* row = new SxLayoutControllerCombinedComponent();
    row->setSize(253, juce::jmax(first->getHeight(), second->getHeight(), third->getHeight()));
    row->addAndMakeVisible(first);
    sxSetBounds(*first, "0, 10, left + parent.width - (parent.width / 3 * 2) + 5, top + 34");
    row->addAndMakeVisible(second);
    sxSetBounds(*second, "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    row->addAndMakeVisible(third);
    sxSetBounds(*third, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    addControl(row, keepHorizontalBounds);
}

void SxLayoutController::insertControlAfter(juce::Component* control, juce::Component* existing,
                                            bool keepHorizontalBounds)
{
    const int index = controls.indexOf(existing);
    if (index >= 0)
        controls.insert(index + 1, control);
    else
        controls.add(control);
    markKeep(control, keepHorizontalBounds);
}

void SxLayoutController::insertControlBefore(juce::Component* control, juce::Component* existing,
                                             bool keepHorizontalBounds)
{
    const int index = controls.indexOf(existing);
    if (index < 0)
        controls.add(control);
    else
        controls.insert(index <= 1 ? 0 : index, control);
    markKeep(control, keepHorizontalBounds);
}

void SxLayoutController::insertControlAtTop(juce::Component* control, bool keepHorizontalBounds)
{
    controls.insert(0, control);
    markKeep(control, keepHorizontalBounds);
}

void SxLayoutController::removeAllControls()
{
    controls.clear();
    spaceBefore.clear();
    spaceAfter.clear();
}

void SxLayoutController::setSpaceBefore(juce::Component* control, int pixels)
{
    spaceBefore.setValue(keyOf(control), pixels);
}

void SxLayoutController::setSpaceAfter(juce::Component* control, int pixels)
{
    spaceAfter.setValue(keyOf(control), pixels);
}

juce::Component* SxLayoutController::findControlByName(const juce::String& name)
{
    for (auto* control : controls)
        if (control->getName() == name)
            return control;
    return nullptr;
}

SxSlider* SxLayoutController::findSliderByName(const juce::String& name)
{
    for (auto* control : controls)
        if (control->getName() == name)
            if (auto* slider = dynamic_cast<SxSlider*>(control))
                return slider;
    return nullptr;
}

// Rebuilds the child list in stack order and returns the bottom of the stack. With top margin 10,
// spacing 5 and heights 20 and 30, the controls land at 10 and 35 and the result is 65; were the
// first transparent, the second would land at 10 and the result would be 40.
int SxLayoutController::layoutControls()
{
    removeAllChildren();
    contentHeight = 0;
    // The returned height is not used: the call lets nested layouts update their size before their
    // heights are read.
    measure(true);

    int y = topMargin;
    for (int i = 0; i < controls.size(); ++i)
    {
        auto* control = controls.getUnchecked(i);
        const int start = y;
        addAndMakeVisible(control, -1);
        y += spaceBeforeOf(control);
        control->setTopLeftPosition(0, y);

        const juce::String expression = sxGetBoundsExpression(*control);
        if (! keepsHorizontalBounds(control) || expression.isEmpty())
        {
            sxSetPositioner(*control, nullptr);
            if (control->getHeight() == 0)
                control->setSize(control->getWidth(), 45);
            setFullWidthExpression(*control, y);
        }
        else
        {
            // Only the top changes; the horizontal placement and the bottom rule stay.
            const auto parts = juce::StringArray::fromTokens(expression, ",", {});
            // "10, 0, left + 200, top + 34" at y 50 changes just its second value, to 50. An
            // expression that does not split into four is left as it is.
            if (parts.size() == 4)
                sxSetBounds(*control, parts[0] + juce::String::formatted(", %d, ", y) + parts[2] + ", " + parts[3]);
        }

        y += control->getHeight();
        if (i < controls.size() - 1)
            y += spaceAfterOf(control) + spacing;
        // addAndMakeVisible has turned the visible flag on, so alpha is what still tells a hidden
        // control. It gives its room back.
        if (control->getAlpha() == 0.0f)
            y = start;
    }
    contentHeight = y;
    return y;
}

// Adds up heights without placing the listed controls, and stores the sum in contentHeight. Alpha
// plays no part: a control is left out by being in pendingHidden.
int SxLayoutController::measure(bool skipPendingHidden)
{
    int y = topMargin;
    for (int i = 0; i < controls.size(); ++i)
    {
        auto* control = controls.getUnchecked(i);
        if (skipPendingHidden && pendingHidden.contains(control))
            continue;
        int height = control->getHeight();
        if (auto* layout = dynamic_cast<SxLayoutComponent*>(control))
        {
            auto* inner = layout->getController();
            if (inner != nullptr && inner->getNumControls() > 0)
            {
                layout->updateSize();
                height = inner->getContentHeight();
            }
        }
        else if (auto* nested = dynamic_cast<SxLayoutController*>(control))
        {
            height = nested->measure(true);
        }
        y += spaceBeforeOf(control) + height;
        if (i < controls.size() - 1)
            y += spaceAfterOf(control) + spacing;
    }
    contentHeight = y;
    return y;
}

// Decides who gets room. A combined row follows its children: it stays out when none is shown or
// about to be, and also when one is hiding and none is showing.
bool SxLayoutController::takesPartInAnimatedLayout(juce::Component* control) const
{
    if (dynamic_cast<SxLayoutControllerCombinedComponent*>(control) != nullptr)
    {
        bool rowShown = false, childShowing = false, childHiding = false;
        for (auto* child : control->getChildren())
        {
            rowShown = rowShown || isShown(child);
            childShowing = childShowing || showing.contains(child);
            childHiding = childHiding || hiding.contains(child);
        }
        if (! rowShown && ! childShowing)
            return false;
        if (rowShown && childHiding && ! childShowing)
            return false;
    }
    // Controls about to appear are already at zero alpha here, so membership of showing has to win
    // over the alpha test.
    if (control->isVisible())
        return showing.contains(control) || (! hiding.contains(control) && control->getAlpha() > 0.0f);
    return showing.contains(control);
}

// Controls left out keep their old bounds and take no room. With top margin 0, spacing 5 and
// heights 40, 45 and 50, hiding the second sends the third to 45 instead of 95.
void SxLayoutController::animateLayout(int durationMs, int easingType)
{
    contentHeight = 0;
    measure(true);
    int y = topMargin;
    for (auto* control : controls)
    {
        if (! takesPartInAnimatedLayout(control))
            continue;
        const int top = y + spaceBeforeOf(control);
        juce::Rectangle<int> target;
        if (! keepsHorizontalBounds(control) || sxGetBoundsExpression(*control).isEmpty())
        {
            sxSetPositioner(*control, nullptr);
            if (control->getHeight() == 0)
                control->setSize(control->getWidth(), 45);
            target = { 0, top, getWidth(), control->getHeight() };
        }
        else
        {
            target = { control->getX(), top, control->getWidth(), control->getHeight() };
        }
        // The current alpha is passed as the final one, so gliding does not reveal a control that
        // waits at zero alpha for its fade-in.
        if (durationMs > 5)
            animator.animateComponent(control, target, durationMs, false, easingType, control->getAlpha());
        else
            control->setBounds(target);
        y = top + control->getHeight() + spaceAfterOf(control) + spacing;
    }
    contentHeight = y;
}

void SxLayoutController::setControlVisible(juce::Component* control, bool show)
{
    if (control == nullptr)
        return;
    // Noted even when no request is needed, so that measure(true) can report the coming height
    // before anything moves.
    if (! show)
        pendingHidden.addIfNotAlreadyThere(control);
    if (show != isShown(control))
        visibilityRequests.add(new VisibilityRequest { control, show });
}

// How long to wait before the next phase. From 300 ms up, that phase starts 250 ms before the
// current one ends: 400 gives 150 and 300 gives 50, while 200 gives the full 200.
int SxLayoutController::delay() const
{
    return animationDuration < 300 ? animationDuration : animationDuration - 250;
}

void SxLayoutController::stopTimers(std::initializer_list<int> ids)
{
    for (int id : ids)
        stopTimer(id);
}

void SxLayoutController::showRequestedControls(bool animated)
{
    for (auto* request : visibilityRequests)
    {
        if (! request->show)
            continue;
        if (animated)
            animator.fadeIn(request->control, animationDuration);
        else
        {
            // A control faded out earlier is invisible as well as transparent.
            request->control->setAlpha(1.0f);
            request->control->setVisible(true);
        }
    }
}

// With 300 ms and both kinds of request, the fade-out starts at once, the glide at 250, the
// fade-in at 300 and the clean-up at 350. With nothing to show, the collapse starts at 55 and the
// clean-up at 105.
void SxLayoutController::applyVisibilityChanges(int durationMs, bool collapseWhenNothingQueued)
{
    stopTimers({ 100, glideTimerId, fadeInTimerId, collapseTimerId, cleanUpTimerId });
    animationDuration = durationMs;

    if (visibilityRequests.isEmpty())
    {
        if (collapseWhenNothingQueued)
            startTimer(collapseTimerId, delay());
        return;
    }

    showing.clear();
    hiding.clear();
    for (auto* request : visibilityRequests)
    {
        // The state may have changed since the request was queued, so it is tested again. A
        // control to be shown turns transparent now, while its place in showing reserves its room.
        const bool shown = isShown(request->control);
        if (request->show && ! shown)
        {
            showing.add(request->control);
            request->control->setAlpha(0.0f);
        }
        else if (! request->show && shown)
            hiding.add(request->control);
    }

    if (durationMs > 5)
    {
        int firstDelay = 1;
        if (! hiding.isEmpty())
        {
            for (auto* request : visibilityRequests)
                if (! request->show)
                {
                    animator.fadeOut(request->control, durationMs);
                    // A control that is not on screen is hidden without a fade:
                    // it ends transparent all the same, so that a later layout
                    // keeps it out.
                    if (! animator.isAnimating(request->control))
                        request->control->setAlpha(0.0f);
                }
            // The glide overlaps the last 50 ms of the fade-out. At durations of 50 or less this
            // is not positive, and JUCE's timer then uses 1 ms.
            firstDelay = durationMs - 50;
        }
        if (! showing.isEmpty())
            startTimer(glideTimerId, firstDelay);
        else
            startTimer(collapseTimerId, delay() + 5);
    }
    else
    {
        showRequestedControls(false);
        for (auto* request : visibilityRequests)
            if (! request->show)
                request->control->setAlpha(0.0f);
        animateLayout(0, 9);
    }
}

// JUCE timers repeat, so the timer is stopped first to act once. The showing and hiding lists
// outlive the clean-up, and a later animateLayout still goes by them.
void SxLayoutController::timerCallback(int timerId)
{
    stopTimer(timerId);
    switch (timerId)
    {
        case glideTimerId:
            animateLayout(animationDuration, 10);
            startTimer(fadeInTimerId, delay());
            break;
        case fadeInTimerId:
            showRequestedControls(animationDuration > 0);
            startTimer(cleanUpTimerId, delay());
            break;
        case collapseTimerId:
            animateLayout(animationDuration, 9);
            startTimer(cleanUpTimerId, delay());
            break;
        case cleanUpTimerId:
            visibilityRequests.clear(true);
            pendingHidden.clear();
            break;
        default:
            break;
    }
}

// Brings an interrupted sequence to its end state. The running timers have to be read before they
// are stopped, because they tell which steps are due: a pending glide needs the layout and the
// showing, a pending fade-in just the showing. A running clean-up timer is left to empty the
// queue.
void SxLayoutController::finishAnimations()
{
    animationDuration = 0;
    const bool gliding = isTimerRunning(glideTimerId);
    const bool fadingIn = isTimerRunning(fadeInTimerId);
    const bool collapsing = isTimerRunning(collapseTimerId);
    animator.cancelAllAnimations(true);
    stopTimers({ 100, glideTimerId, fadeInTimerId, collapseTimerId });
    if (gliding)
        animateLayout(0, 10);
    if (gliding || fadingIn)
        showRequestedControls(false);
    if (collapsing)
        animateLayout(0, 9);
    animator.cancelAllAnimations(true);
}

void SxLayoutController::clearVisibilityRequests()
{
    visibilityRequests.clear(true);
    pendingHidden.clear();
}
