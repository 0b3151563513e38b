#pragma once

#include "ui/EaseComponentAnimatorAnimationTask.h"

// A task whose component keeps its bottom edge on the top edge of a linked
// component (not owned) while its other edges are eased.
class EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask : public EaseComponentAnimatorAnimationTask
{
public:
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask(juce::Component* component, juce::Component* linked)
        : EaseComponentAnimatorAnimationTask(component)
    {
        linkedComponent = linked;
    }

    juce::Component* getLinkedComponent() const { return linkedComponent; }
};
