/*
 * Extends the framework viewport with drag scrolling, momentum after release and timed scrolling
 * to a target. Mouse events record position, speed and direction; mouseUp may start the momentum
 * timer, and animateScrollTo starts the scroll timer. A new press or a horizontal wheel step stops
 * both. Movement goes through setViewPosition, and visibleAreaChanged tells the callback about it.
 */
#include "ui/lists/SxScroller.h"

#include "ui/Easing.h"
#include "ui/SxScrollerCallback.h"

#include <cmath>

namespace
{
constexpr int kDragThreshold = 8;
// In pixels per millisecond, the unit in which mouseDrag computes velocity.
constexpr float kMomentumStartVelocity = 0.07f;
constexpr int kTickMs = 30;
}

SxScroller::SxScroller(const juce::String& componentName) : juce::Viewport(componentName)
{
    // The viewport's own drag scrolling is off because the mouse handlers below do that work.
    setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
    setLookAndFeel(&skin);
}

SxScroller::~SxScroller()
{
    stopTimer(momentumTimerId);
    stopTimer(scrollTimerId);
    // The viewed component's children are deleted too, so anyone who owns them must detach them
    // before the scroller is destroyed.
    if (auto* viewed = getViewedComponent())
        viewed->deleteAllChildren();
    // The framework viewport deletes a viewed component handed over for deletion.
    setViewedComponent(nullptr);
    setLookAndFeel(nullptr);
}

juce::Point<int> SxScroller::clampViewPosition(juce::Point<int> position) const
{
    auto* viewed = getViewedComponent();
    if (viewed == nullptr)
        return {};
    // Content 350 high in a visible height of 200 gives a largest y of 150, so a request for 180
    // becomes 150. Content that fits gives a maximum of 0.
    const int maxX = juce::jmax(0, viewed->getWidth() - getMaximumVisibleWidth());
    const int maxY = juce::jmax(0, viewed->getHeight() - getMaximumVisibleHeight());
    return { juce::jlimit(0, maxX, position.x), juce::jlimit(0, maxY, position.y) };
}

void SxScroller::mouseDown(const juce::MouseEvent& e)
{
    if (! dragEnabled)
        return;
    stopTimer(momentumTimerId);
    stopTimer(scrollTimerId);
    setViewPosition(getViewPosition());
    dragMoved = false;
    // Events can come from nested components that move with the content, so positions are
    // converted to the scroller's own coordinates.
    lastDragPosition = e.getEventRelativeTo(this).getPosition();
    lastEventTime = e.eventTime.toMilliseconds();
}

void SxScroller::mouseDrag(const juce::MouseEvent& e)
{
    if (! dragEnabled)
        return;
    // Reset on each drag event, so it tells whether the latest one moved the view. Ending back
    // within the threshold of the starting point gives no momentum.
    dragMoved = false;
    const auto local = e.getEventRelativeTo(this);
    const juce::Point<int> p = local.getPosition();
    const juce::Point<int> last = lastDragPosition.hasValue() ? *lastDragPosition : p;
    // Previous minus current, so the content follows the pointer: moving from y = 100 to 88 gives
    // 12, and a view at 40 goes to 52.
    const int dx = last.x - p.x;
    const int dy = last.y - p.y;
    const float step = (float) (dragHorizontally ? dx : dy);
    direction = step < 0.0f ? -1 : 1;

    const juce::int64 now = e.eventTime.toMilliseconds();
    // Two events may share a timestamp; the minimum of 1 ms keeps the division below valid. A step
    // of 12 pixels in 30 ms gives a velocity of 0.4, with the sign held in direction.
    juce::int64 dt = now - lastEventTime;
    if (dt == 0)
        dt = 1;
    lastStepMillis = (float) dt;
    lastEventTime = now;
    lastDelta = step;
    velocity = std::abs(step / (float) dt);

    const juce::Point<int> offset = local.getOffsetFromDragStart();
    if (dragHorizontally)
    {
        if (std::abs(offset.x) > kDragThreshold)
        {
            const auto view = getViewPosition();
            setViewPosition(view.x + dx, view.y);
            // Updated only when the view moves, so the distance covered below the threshold is
            // included in the first visible step. The other coordinate keeps its old value.
            lastDragPosition = juce::Point<int>(p.x, last.y);
            dragMoved = true;
        }
    }
    else if (std::abs(offset.y) > kDragThreshold)
    {
        const auto view = getViewPosition();
        setViewPosition(view.x, view.y + dy);
        lastDragPosition = juce::Point<int>(last.x, p.y);
        dragMoved = true;
    }

    // Once the content moves, the button under the pointer must not click.
    if (e.eventComponent != this && dragMoved)
        setInterceptsMouseClicks(false, false);
}

void SxScroller::mouseUp(const juce::MouseEvent& e)
{
    if (! dragEnabled)
        return;
    // Restores the click handling that mouseDrag may have switched off.
    if (e.eventComponent != this)
        setInterceptsMouseClicks(true, true);
    if (dragMoved)
    {
        lastDragPosition = e.getEventRelativeTo(this).getPosition();
        if (velocity > kMomentumStartVelocity)
            startTimer(momentumTimerId, kTickMs);
    }
}

void SxScroller::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! wheelScrollsHorizontally)
    {
        juce::Viewport::mouseWheelMove(e, wheel);
        return;
    }
    auto* viewed = getViewedComponent();
    if (e.eventComponent != this || ! dragEnabled || viewed == nullptr)
        return;

    // The larger of the two wheel axes drives the horizontal scroll, so an ordinary vertical wheel
    // works too.
    const float d = std::abs(wheel.deltaY) > std::abs(wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    if (d == 0.0f)
        return;
    // A delta of 0.1 gives a step of 22.4, taking a view at x = 100 to 78 after rounding. Smaller
    // steps are raised to one pixel so that a slight turn still moves the view.
    float step = d * 14.0f * 16.0f;
    if (step > -1.0f && step < 1.0f)
        step = step < 0.0f ? -1.0f : 1.0f;

    stopTimer(momentumTimerId);
    stopTimer(scrollTimerId);
    const auto view = getViewPosition();
    const int maxX = juce::jmax(0, viewed->getWidth() - getViewWidth());
    const int x = juce::jlimit(0, maxX, juce::roundToInt((float) view.x - step));
    setViewPosition(x, view.y);
}

void SxScroller::visibleAreaChanged(const juce::Rectangle<int>&)
{
    if (callback != nullptr)
        callback->scrollerMoved(this);
}

// Returns false, without starting the timer, when the clamped start and end agree: with a largest
// y of 150, a view already at 150 has nowhere to go for a target of 400. An axis marked as kept
// has a delta of 0.
bool SxScroller::animateScrollTo(juce::Point<int> target, bool keepX, bool keepY)
{
    stopTimer(momentumTimerId);
    const auto view = getViewPosition();
    animStartX = (float) view.x;
    animStartY = (float) view.y;
    animDeltaX = keepX ? 0.0f : (float) (target.x - view.x);
    animDeltaY = keepY ? 0.0f : (float) (target.y - view.y);

    const juce::Point<int> end((int) (animStartX + animDeltaX), (int) (animStartY + animDeltaY));
    if (clampViewPosition(view) == clampViewPosition(end))
        return false;

    // Zero means not started; the first tick stores the actual time.
    animStartTime = 0;
    animElapsed = 0;
    animDuration = 400;
    startTimer(scrollTimerId, kTickMs);
    return true;
}

void SxScroller::momentumStep()
{
    // Velocity falls by 7% per tick but by at least 0.005. That floor takes over below about 0.071
    // and makes the velocity reach exactly 0, which is what stops the timer.
    float decrement = velocity * 0.07f;
    if (decrement < 0.005f)
        decrement = 0.005f;
    velocity = juce::jmax(0.0f, velocity - decrement);
    // Pixels for one tick: 0.4 first drops to 0.372, which over 30 ms gives 11.16, cut to whole
    // pixels when added to the view position.
    float step = velocity * (float) kTickMs;
    if (direction < 0)
        step = -step;

    const auto view = getViewPosition();
    if (dragHorizontally)
        setViewPosition((int) ((float) view.x + step), view.y);
    else
        setViewPosition(view.x, (int) ((float) view.y + step));

    if (velocity <= 0.0f)
        stopTimer(momentumTimerId);
}

void SxScroller::scrollStep()
{
    const int now = (int) juce::Time::getMillisecondCounter();
    if (animStartTime == 0)
        animStartTime = now;
    // The time since the start is added on every tick, so the curve runs
    // through faster than its nominal duration.
    animElapsed = juce::jmin(animDuration, animElapsed + (now - animStartTime));

    float x = animStartX;
    float y = animStartY;
    if (animDeltaX != 0.0f)
        x = evaluateEasing(1, (float) animElapsed, animStartX, animDeltaX, (float) animDuration);
    if (animDeltaY != 0.0f)
        y = evaluateEasing(1, (float) animElapsed, animStartY, animDeltaY, (float) animDuration);
    setViewPosition((int) x, (int) y);
    repaint();

    if (animElapsed >= animDuration)
        stopTimer(scrollTimerId);
}

void SxScroller::timerCallback(int timerId)
{
    if (timerId == momentumTimerId)
        momentumStep();
    else if (timerId == scrollTimerId)
        scrollStep();
}
