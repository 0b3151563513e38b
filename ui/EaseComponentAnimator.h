#pragma once

#include "ui/Easing.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EaseComponentAnimatorAnimationTask;

// Moves and fades components towards target bounds and opacity along the easing
// curves of evaluateEasing, all driven by one 10 ms timer.
class EaseComponentAnimator : public juce::ChangeBroadcaster, public juce::Timer
{
public:
    EaseComponentAnimator();
    ~EaseComponentAnimator() override;

    virtual void animateComponent(juce::Component* component, const juce::Rectangle<int>& finalBounds, int durationMs,
                                  bool useProxy, int easingType, float finalAlpha);
    void timerCallback() override;

    void fadeOut(juce::Component* component, int durationMs);
    void fadeIn(juce::Component* component, int durationMs);
    void cancelAllAnimations(bool moveComponentsToTheirFinalPositions);
    void cancelAnimation(juce::Component* component, bool moveComponentToItsFinalPosition);
    bool isAnimating(juce::Component* component) const;

    // The destination of a running animation of the component, else its bounds.
    juce::Rectangle<int> getComponentDestination(juce::Component* component) const;

protected:
    EaseComponentAnimatorAnimationTask* findTaskFor(juce::Component* component) const;
    // Appends a new task and announces the change.
    void addTask(EaseComponentAnimatorAnimationTask* task);
    void startTicking();

public:
    juce::OwnedArray<EaseComponentAnimatorAnimationTask> tasks;
    juce::uint32 lastTime = 0;

    JUCE_DECLARE_NON_COPYABLE(EaseComponentAnimator)
};
