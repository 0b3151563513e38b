/*
 * Starts animations whose tasks carry a linked component, using the base class's task list and
 * timer to run them.
 */
#include "ui/EaseComponentAnimatorLinkedBottomToTopComponent.h"

#include "ui/EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask.h"

void EaseComponentAnimatorLinkedBottomToTopComponent::animateLinked(juce::Component* component,
                                                                    const juce::Rectangle<int>& finalBounds,
                                                                    int durationMs, bool useProxy, int easingType,
                                                                    float finalAlpha, juce::Component* linked)
{
    if (component == nullptr)
        return;
    auto* task = findTaskFor(component);
    // linked counts only when a task is created; a running task keeps the link it has. The task
    // stores a plain pointer, so linked must outlive the animation.
    if (task == nullptr)
    {
        task = new EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask(component, linked);
        addTask(task);
    }
    task->reset(finalBounds, durationMs, useProxy, easingType, finalAlpha);
    startTicking();
}
