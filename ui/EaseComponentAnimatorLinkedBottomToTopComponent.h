#pragma once

#include "ui/EaseComponentAnimator.h"

// An animator whose animations keep the component's bottom edge glued to the
// top edge of a linked component.
class EaseComponentAnimatorLinkedBottomToTopComponent : public EaseComponentAnimator
{
public:
    virtual void animateLinked(juce::Component* component, const juce::Rectangle<int>& finalBounds, int durationMs,
                               bool useProxy, int easingType, float finalAlpha, juce::Component* linked);
};
