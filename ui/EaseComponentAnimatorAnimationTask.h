#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One running animation of EaseComponentAnimator: moves and fades one
// component (or a snapshot proxy of it) along an easing curve.
class EaseComponentAnimatorAnimationTask
{
public:
    // A picture of the animated component, so the real one can stay hidden
    // while the picture moves or fades.
    class ProxyComponent : public juce::Component
    {
    public:
        explicit ProxyComponent(juce::Component& source);
        void paint(juce::Graphics& g) override;

        juce::Image snapshot;
    };

    explicit EaseComponentAnimatorAnimationTask(juce::Component* component);
    virtual ~EaseComponentAnimatorAnimationTask();

    virtual void reset(const juce::Rectangle<int>& finalBounds, int durationMs, bool useProxy, int easingType,
                       float finalAlpha);
    // Advances by elapsedMs; false once the animation is over.
    virtual bool useTimeslice(int elapsedMs);
    virtual void moveToFinalDestination();

    juce::Component* getComponent() const { return component.getComponent(); }
    ProxyComponent* getProxy() const { return proxy.getComponent(); }
    const juce::Rectangle<int>& getDestination() const { return destination; }
    double getDestinationAlpha() const { return destinationAlpha; }

protected:
    void deleteProxy();
    double easedValue(double start, double target) const;
    // The bounds at the current elapsed time; with a linked component below,
    // the bottom edge sits on its top edge.
    juce::Rectangle<int> easedBounds() const;

public:
    juce::Component::SafePointer<juce::Component> component;
    // Owned; a safe pointer because a parent that deletes its children may
    // delete the proxy first.
    juce::Component::SafePointer<ProxyComponent> proxy;
    bool usedProxy = false;
    juce::Rectangle<int> destination;
    double destinationAlpha = 1.0;
    int elapsed = 0;
    int total = 1;
    double startLeft = 0, startTop = 0, startRight = 0, startBottom = 0, startAlpha = 1.0;
    bool moving = false;
    bool changingAlpha = false;
    int easingType = 0;
    juce::Component* linkedComponent = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE(EaseComponentAnimatorAnimationTask)
};
