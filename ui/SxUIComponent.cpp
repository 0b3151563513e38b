/*
 * Passes a refresh on to a panel's updatable children, which it also deletes with itself.
 */
#include "ui/SxUIComponent.h"

SxUIComponent::SxUIComponent(const juce::String& name) : SxComponent(name) {}

SxUIComponent::~SxUIComponent()
{
    deleteAllChildren();
}

void SxUIComponent::updateFromModel()
{
    // Walking a copy keeps the loop steady if a refresh adds or reorders children.
    juce::Array<juce::Component*> children;
    for (int i = getNumChildComponents(); --i >= 0;)
        children.add(getChildComponent(i));

    for (auto* child : children)
        if (auto* updatable = dynamic_cast<SxUpdateComponent*>(child))
            updatable->updateFromModel();
}
