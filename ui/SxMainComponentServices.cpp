#include "ui/SxMainComponentServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
SxMainComponentServices* registered = nullptr;
}

void SxMainComponentServices::presentModalOverlay(juce::Component* component, bool)
{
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
