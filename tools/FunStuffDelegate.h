#pragma once

namespace juce
{
class Component;
}

// The effect that owns placed fun items, as its items reach it: the items
// only store and copy the pointer; editors of derived items use it.
class FunStuffDelegate
{
public:
    virtual ~FunStuffDelegate() = default;

    // The component that hosts item editors (the owning layer's parent).
    virtual juce::Component* getFunStuffParent() = 0;
    virtual void funStuffHook() {}
    // A control of an item editor changed; the owner handles it as its own.
    virtual void funStuffControlChanged(juce::Component* control) = 0;
    virtual void funStuffLastHook() {}
};
