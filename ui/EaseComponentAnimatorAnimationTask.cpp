/*
 * Carries one component, or a snapshot standing in for it, from its present bounds and opacity to
 * target ones. reset records both ends and sets up the proxy, useTimeslice adds up time and
 * applies the eased values, and moveToFinalDestination puts the exact target on the real
 * component. Moving a component can run code that deletes it or this task, so components are held
 * by safe pointers and the task watches itself through a weak reference.
 */
#include "ui/EaseComponentAnimatorAnimationTask.h"

#include "ui/Easing.h"

#include <cmath>

EaseComponentAnimatorAnimationTask::ProxyComponent::ProxyComponent(juce::Component& source)
{
    // The snapshot leaves out the source's own opacity, so the alpha copied below is applied only
    // once.
    snapshot = source.createComponentSnapshot(source.getLocalBounds(), true, 1.0f);
    setWantsKeyboardFocus(false);
    setBounds(source.getBounds());
    setTransform(source.getTransform());
    setAlpha(source.getAlpha());
    setInterceptsMouseClicks(false, false);

    // With neither a parent nor a desktop window, the proxy is attached nowhere and does not
    // appear on screen.
    if (auto* parent = source.getParentComponent())
        parent->addAndMakeVisible(this, -1);
    else if (source.isOnDesktop() && source.getPeer() != nullptr)
        addToDesktop(source.getPeer()->getStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses);

    setVisible(true);
    // Takes the source's place in the stacking order, so whatever covered the source also covers
    // its picture.
    toBehind(&source);
}

void EaseComponentAnimatorAnimationTask::ProxyComponent::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    // The picture stretches with the proxy's bounds; the fade comes from the component's alpha,
    // not from this drawing.
    g.drawImage(snapshot, getLocalBounds().toFloat());
}

EaseComponentAnimatorAnimationTask::EaseComponentAnimatorAnimationTask(juce::Component* c) : component(c)
{
}

EaseComponentAnimatorAnimationTask::~EaseComponentAnimatorAnimationTask()
{
    deleteProxy();
}

void EaseComponentAnimatorAnimationTask::deleteProxy()
{
    if (auto* p = proxy.getComponent())
    {
        // Cleared before the delete, so code run during the destruction cannot reach the dying
        // proxy through this pointer.
        proxy = nullptr;
        delete p;
    }
}

void EaseComponentAnimatorAnimationTask::reset(const juce::Rectangle<int>& finalBounds, int durationMs, bool useProxy,
                                               int type, float finalAlpha)
{
    elapsed = 0;
    // At least 1 ms keeps the divisions by the duration defined; a duration of 0 ends on the first
    // slice of 1 ms or more.
    total = juce::jmax(1, durationMs);
    destination = finalBounds;
    destinationAlpha = finalAlpha;
    easingType = type;

    auto* c = component.getComponent();
    if (c == nullptr)
        return;

    moving = finalBounds != c->getBounds();
    changingAlpha = finalAlpha != c->getAlpha();
    // Edges are stored instead of a size because each edge is eased on its own.
    startLeft = c->getX();
    startTop = c->getY();
    startRight = c->getX() + c->getWidth();
    startBottom = c->getY() + c->getHeight();
    startAlpha = c->getAlpha();

    deleteProxy();
    usedProxy = useProxy;
    if (useProxy)
        proxy = new ProxyComponent(*c);
    // The proxy copies the component before it is hidden. Without a proxy, this also shows a
    // component that an earlier proxied animation left hidden.
    c->setVisible(! useProxy);
}

double EaseComponentAnimatorAnimationTask::easedValue(double start, double target) const
{
    return evaluateEasing(easingType, (float) elapsed, (float) start, (float) (target - start), (float) total);
}

bool EaseComponentAnimatorAnimationTask::useTimeslice(int elapsedMs)
{
    // The proxy moves while it exists; if its parent has deleted it, the real component takes
    // over.
    juce::Component* target = proxy.getComponent();
    if (target == nullptr)
        target = component.getComponent();
    if (target == nullptr)
    {
        moveToFinalDestination();
        return false;
    }

    elapsed += elapsedMs;
    const double progress = elapsed / (double) total;
    // With a total of 200, the slice that brings elapsed to 200 gives 1.0, so the end comes from
    // the stored target and not from the curve.
    if (progress < 0.0 || progress >= 1.0)
    {
        moveToFinalDestination();
        return false;
    }

    const juce::WeakReference<EaseComponentAnimatorAnimationTask> self(this);
    if (moving)
    {
        const juce::Rectangle<int> bounds = easedBounds();
        if (bounds != destination)
        {
            target->setBounds(bounds);
            // setBounds may have run code that cancelled this animation; no member may be touched
            // after that.
            if (self.wasObjectDeleted())
                return false;
            if (! changingAlpha)
                return true;
        }
        else if (! changingAlpha)
        {
            moveToFinalDestination();
            return false;
        }
    }

    if (changingAlpha)
    {
        target->setAlpha((float) easedValue(startAlpha, destinationAlpha));
        return true;
    }

    // Reached when there is nothing to move or fade, so such a task ends on its first slice
    // whatever its duration.
    moveToFinalDestination();
    return false;
}

juce::Rectangle<int> EaseComponentAnimatorAnimationTask::easedBounds() const
{
    const double left = easedValue(startLeft, destination.getX());
    const double top = easedValue(startTop, destination.getY());
    const double right = easedValue(startRight, destination.getX() + destination.getWidth());
    const int x = (int) left;
    const int y = (int) top;
    if (linkedComponent != nullptr)
        return { x, y, (int) right - x, linkedComponent->getY() - y };
    const double bottom = easedValue(startBottom, destination.getY() + destination.getHeight());
    // Left and top are cut to whole numbers while right and bottom round up, so fractions stay
    // covered: edges 10.6 and 110.2 give x 10 and width 101.
    return { x, y, (int) std::ceil(right) - x, (int) std::ceil(bottom) - y };
}

void EaseComponentAnimatorAnimationTask::moveToFinalDestination()
{
    auto* c = component.getComponent();
    if (c == nullptr)
        return;
    const juce::WeakReference<EaseComponentAnimatorAnimationTask> self(this);
    c->setAlpha((float) destinationAlpha);
    if (linkedComponent != nullptr)
        c->setBounds(destination.getX(), destination.getY(), destination.getWidth(),
                     linkedComponent->getY() - destination.getY());
    else
        c->setBounds(destination);
    // The task is checked before its members are read. Only a proxied animation hid the component,
    // so only then is it shown again, and not after a fade to 0.
    if (! self.wasObjectDeleted() && usedProxy && component != nullptr)
        c->setVisible(destinationAlpha > 0.0);
}
