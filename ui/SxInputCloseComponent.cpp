/*
 * Hands itself to the main component's services as a modal overlay on construction, and dismiss
 * takes it back before deleting it.
 */
#include "ui/SxInputCloseComponent.h"

#include "ui/SxMainComponentServices.h"

SxInputCloseComponent::SxInputCloseComponent(const juce::String& name) : SxComponent(name)
{
    SxMainComponentServices::get().presentModalOverlay(this, false);
}

SxInputCloseComponent::~SxInputCloseComponent()
{
    deleteAllChildren();
}

void SxInputCloseComponent::dismiss()
{
    SxMainComponentServices::get().dismissModalOverlay(this);
    // Requires an object made with new; callers must not touch it after dismiss.
    delete this;
}
