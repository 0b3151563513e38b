/*
 * Routes framework operations to a component's own replacements, found at run time. Each sx...
 * function looks for the SxComponentOperations side of the component and calls the virtual
 * operation there, or the plain framework one when there is none. The interface's default bodies
 * lead back to the framework, so a class replaces only what it needs. sxSetBounds builds on this:
 * it stores the expression text and installs a positioner when the bounds depend on other
 * components.
 */
#include "ui/SxComponentOperations.h"

namespace
{
const juce::Identifier boundsExpressionProperty("sxBoundsExpression");

SxComponentOperations* operationsOf(const juce::Component& component)
{
    // juce::Component is not derived from the interface, so this casts across the object and gives
    // null when its class does not implement it. The const is removed so that the const getters
    // can share the lookup.
    return dynamic_cast<SxComponentOperations*>(const_cast<juce::Component*>(&component));
}

// Keeps a component at the bounds a relative rectangle resolves to.
class SxBoundsPositioner : public juce::RelativeCoordinatePositionerBase
{
public:
    SxBoundsPositioner(juce::Component& component, const juce::RelativeRectangle& r)
        : juce::RelativeCoordinatePositionerBase(component), rectangle(r)
    {
    }

    bool registerCoordinates() override
    {
        bool ok = addCoordinate(rectangle.left);
        // The call stands left of && so that all four edges are registered even after one has
        // failed. A false result, for example while a named sibling does not exist yet, makes the
        // base class try again later.
        ok = addCoordinate(rectangle.right) && ok;
        ok = addCoordinate(rectangle.top) && ok;
        ok = addCoordinate(rectangle.bottom) && ok;
        return ok;
    }

    void applyToComponentBounds() override
    {
        // A few rounds settle expressions that depend on the component's own edges.
        for (int i = 32; --i >= 0;)
        {
            ComponentScope scope(getComponent());
            // Rounds outwards: edges at 10.4 and 20.2 become 10 and 21, so the component is never
            // smaller than the expression asks.
            const auto newBounds = rectangle.resolve(&scope).getSmallestIntegerContainer();
            // Stops as soon as a round changes nothing. The limit of 32 rounds ends expressions
            // that never settle.
            if (newBounds == getComponent().getBounds())
                return;
            getComponent().setBounds(newBounds);
        }
    }

    void applyNewBounds(const juce::Rectangle<int>& newBounds) override
    {
        if (newBounds != getComponent().getBounds())
        {
            ComponentScope scope(getComponent());
            // Rewrites the expression's terms to give the new bounds. Setting the bounds alone
            // would last only until the next change of a coordinate the expression refers to.
            rectangle.moveToAbsolute(newBounds.toFloat(), &scope);
            applyToComponentBounds();
        }
    }

private:
    juce::RelativeRectangle rectangle;
};
}

juce::Component& SxComponentOperations::asComponent() const
{
    // The interface is not a component itself, so whatever class implements it must also derive
    // from juce::Component. The assertion checks this in debug builds only.
    auto* component = dynamic_cast<juce::Component*>(const_cast<SxComponentOperations*>(this));
    jassert(component != nullptr);
    return *component;
}

void SxComponentOperations::setSize(int width, int height)
{
    asComponent().juce::Component::setSize(width, height);
}

void SxComponentOperations::addAndMakeVisible(juce::Component* child, int zOrder)
{
    asComponent().juce::Component::addAndMakeVisible(child, zOrder);
}

void SxComponentOperations::setEnabled(bool shouldBeEnabled)
{
    asComponent().juce::Component::setEnabled(shouldBeEnabled);
}

void SxComponentOperations::setPositioner(juce::Component::Positioner* newPositioner)
{
    asComponent().juce::Component::setPositioner(newPositioner);
}

int SxComponentOperations::getWidth() const
{
    return asComponent().juce::Component::getWidth();
}

int SxComponentOperations::getHeight() const
{
    return asComponent().juce::Component::getHeight();
}

void sxSetSize(juce::Component& component, int width, int height)
{
    if (auto* ops = operationsOf(component))
        ops->setSize(width, height);
    else
        component.setSize(width, height);
}

void sxAddAndMakeVisible(juce::Component& parent, juce::Component* child, int zOrder)
{
    if (auto* ops = operationsOf(parent))
        ops->addAndMakeVisible(child, zOrder);
    else
        parent.addAndMakeVisible(child, zOrder);
}

void sxSetEnabled(juce::Component& component, bool shouldBeEnabled)
{
    if (auto* ops = operationsOf(component))
        ops->setEnabled(shouldBeEnabled);
    else
        component.setEnabled(shouldBeEnabled);
}

void sxSetPositioner(juce::Component& component, juce::Component::Positioner* positioner)
{
    if (auto* ops = operationsOf(component))
        ops->setPositioner(positioner);
    else
        component.setPositioner(positioner);
}

int sxGetWidth(const juce::Component& component)
{
    if (auto* ops = operationsOf(component))
        return ops->getWidth();
    return component.getWidth();
}

int sxGetHeight(const juce::Component& component)
{
    if (auto* ops = operationsOf(component))
        return ops->getHeight();
    return component.getHeight();
}

void sxDismiss(juce::Component& component)
{
    // There is no framework operation to fall back on, so a component without the interface is
    // left as it is.
    if (auto* ops = operationsOf(component))
        ops->dismiss();
}

void sxSetBounds(juce::Component& component, const juce::String& expression)
{
    component.getProperties().set(boundsExpressionProperty, expression);
    const juce::RelativeRectangle rectangle(expression);
    if (rectangle.isDynamic())
    {
        auto* positioner = new SxBoundsPositioner(component, rectangle);
        sxSetPositioner(component, positioner);
        // A replacement of setPositioner may decline to install this positioner, so it is applied
        // only if the component really holds it.
        if (component.getPositioner() == positioner)
            positioner->apply();
    }
    else
    {
        // The old positioner has to go first, or it could move the component away from the
        // constant bounds set next.
        sxSetPositioner(component, nullptr);
        // Constant terms need no scope to resolve. The last two are edges, not sizes: "10, 20,
        // 110, 55" gives a component 100 wide and 35 high.
        component.setBounds(rectangle.resolve(nullptr).getSmallestIntegerContainer());
    }
}

juce::String sxGetBoundsExpression(const juce::Component& component)
{
    // A property that was never set reads as a void value, whose text is empty.
    return component.getProperties()[boundsExpressionProperty].toString();
}
