/*
 * Gives callers one access point, get, which returns the registered services or a built-in default
 * object. The default lookups build on each other: main component, then its control column, then
 * the tab controller inside that, and a null at one step makes the later ones null.
 */
#include "ui/SxMainComponentServices.h"

#include "ui/SxMainTabController.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
SxMainComponentServices* registered = nullptr;

// Searches depth first: a child is tested before its descendants, and its whole subtree before its
// next sibling.
juce::Component* findTabController(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<SxMainTabController*>(child) != nullptr)
            return child;
        if (auto* inner = findTabController(*child))
            return inner;
    }
    return nullptr;
}
}

juce::Component* SxMainComponentServices::getEffectControlComponent()
{
    auto* main = getMainComponent();
    return main != nullptr ? main->findChildWithID("effectControlComponent") : nullptr;
}

juce::Component* SxMainComponentServices::getMainTabController()
{
    auto* column = getEffectControlComponent();
    return column != nullptr ? findTabController(*column) : nullptr;
}

void SxMainComponentServices::presentModalOverlay(juce::Component* component, bool)
{
    // The modal check keeps a component from entering the modal state twice, so one dismissal ends
    // it.
    if (component != nullptr && ! component->isCurrentlyModal(false))
        component->enterModalState(false, nullptr, false);
}

void SxMainComponentServices::dismissModalOverlay(juce::Component* component)
{
    if (component != nullptr && component->isCurrentlyModal(false))
        component->exitModalState(1);
}

SxMainComponentServices& SxMainComponentServices::get()
{
    static SxMainComponentServices defaults;
    return registered != nullptr ? *registered : defaults;
}

void SxMainComponentServices::setInstance(SxMainComponentServices* services)
{
    registered = services;
}
