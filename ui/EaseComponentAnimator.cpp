/*
 * Runs eased moves and fades by keeping a list of tasks, at most one started per component, and
 * advancing them from a shared timer. animateComponent finds or creates the component's task,
 * resets it and starts the timer; each tick hands the elapsed milliseconds to the tasks and
 * deletes those that report they are over. The fades are built on animateComponent. Listeners get
 * a change message when a task is added or removed, and the timer stops on the first tick that
 * leaves the list empty.
 */
#include "ui/EaseComponentAnimator.h"

#include "ui/EaseComponentAnimatorAnimationTask.h"
#include "ui/SxComponentOperations.h"

EaseComponentAnimator::EaseComponentAnimator() = default;

EaseComponentAnimator::~EaseComponentAnimator()
{
    for (int i = tasks.size(); --i >= 0;)
        tasks.remove(i, true);
    stopTimer();
}

EaseComponentAnimatorAnimationTask* EaseComponentAnimator::findTaskFor(juce::Component* component) const
{
    for (auto* task : tasks)
        if (task->getComponent() == component)
            return task;
    return nullptr;
}

void EaseComponentAnimator::addTask(EaseComponentAnimatorAnimationTask* task)
{
    tasks.add(task);
    sendChangeMessage();
}

void EaseComponentAnimator::startTicking()
{
    if (! isTimerRunning())
    {
        // Setting the clock here keeps idle time out of the first slice. With the timer already
        // running it must stay untouched, because the other tasks have yet to receive the time
        // since the last tick.
        lastTime = juce::Time::getMillisecondCounter();
        startTimer(10);
    }
}

void EaseComponentAnimator::animateComponent(juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                             int durationMs, bool useProxy, int easingType, float finalAlpha)
{
    if (component == nullptr)
        return;
    sxSetPositioner(*component, nullptr);
    auto* task = findTaskFor(component);
    if (task == nullptr)
    {
        task = new EaseComponentAnimatorAnimationTask(component);
        addTask(task);
    }
    // A running task is retargeted instead of joined by a second one, so the component starts
    // again from its own current bounds and opacity.
    task->reset(finalBounds, durationMs, useProxy, easingType, finalAlpha);
    startTicking();
}

void EaseComponentAnimator::timerCallback()
{
    const juce::uint32 now = juce::Time::getMillisecondCounter();
    if (lastTime == 0 || lastTime == now)
        lastTime = now;
    // Unsigned subtraction survives the counter's wrap: from 4294967290 to 4 is 10 ms.
    const int elapsed = (int) (now - lastTime);

    for (int i = tasks.size(); --i >= 0;)
    {
        // Going backwards, removing the current task shifts only those already visited; this check
        // covers callbacks that shortened the list further.
        if (i >= tasks.size())
            continue;
        auto* task = tasks.getUnchecked(i);
        if (! task->useTimeslice(elapsed))
        {
            // A callback of the moved component may have changed the list.
            const int index = tasks.indexOf(task);
            // The search compares addresses only, so a task deleted during its own slice is simply
            // not found.
            if (index >= 0)
            {
                tasks.remove(index, true);
                sendChangeMessage();
            }
        }
    }

    lastTime = now;
    if (tasks.isEmpty())
        stopTimer();
}

juce::Rectangle<int> EaseComponentAnimator::getComponentDestination(juce::Component* component) const
{
    if (auto* task = findTaskFor(component))
        return task->getDestination();
    return component->getBounds();
}

void EaseComponentAnimator::fadeOut(juce::Component* component, int durationMs)
{
    if (component == nullptr)
        return;
    // The component itself is hidden at once and a proxy does the fading. Passing the current
    // destination lets a move already under way keep its target.
    if (component->isShowing() && durationMs > 0)
        animateComponent(component, getComponentDestination(component), durationMs, true, 1, 0.0f);
    component->setVisible(false);
}

void EaseComponentAnimator::fadeIn(juce::Component* component, int durationMs)
{
    if (component == nullptr)
        return;
    if (component->isVisible() && component->getAlpha() == 1.0f)
        return;
    // reset reads the starting opacity from the component, so it has to be 0 before the task is
    // set up.
    component->setAlpha(0.0f);
    component->setVisible(true);
    animateComponent(component, getComponentDestination(component), durationMs, false, 0, 1.0f);
}

void EaseComponentAnimator::cancelAllAnimations(bool moveComponentsToTheirFinalPositions)
{
    if (tasks.isEmpty())
        return;
    if (moveComponentsToTheirFinalPositions)
        for (int i = tasks.size(); --i >= 0;)
            if (i < tasks.size())
                tasks.getUnchecked(i)->moveToFinalDestination();
    // Without the final move, a component stays where the last tick left it, and one hidden behind
    // a proxy stays hidden. The timer stops itself on its next tick.
    tasks.clear(true);
    sendChangeMessage();
}

void EaseComponentAnimator::cancelAnimation(juce::Component* component, bool moveComponentToItsFinalPosition)
{
    if (auto* task = findTaskFor(component))
    {
        if (moveComponentToItsFinalPosition)
            task->moveToFinalDestination();
        tasks.removeObject(task, true);
        sendChangeMessage();
    }
}

bool EaseComponentAnimator::isAnimating(juce::Component* component) const
{
    return findTaskFor(component) != nullptr;
}
