/*
 * Passes the re-declared operations on to the framework. Each call names juce::Component
 * explicitly, because an unqualified one would run the override again without end.
 */
#include "ui/SxComponent.h"

SxComponent::SxComponent(const juce::String& name) : juce::Component(name)
{
    setComponentID(name);
}

SxComponent::~SxComponent()
{
    // Children that a subclass destructor has already deleted have left the child list, so none is
    // deleted twice.
    deleteAllChildren();
}

void SxComponent::setSize(int width, int height)
{
    juce::Component::setSize(width, height);
}

void SxComponent::addAndMakeVisible(juce::Component* child, int zOrder)
{
    juce::Component::addAndMakeVisible(child, zOrder);
}

void SxComponent::setEnabled(bool shouldBeEnabled)
{
    juce::Component::setEnabled(shouldBeEnabled);
}

void SxComponent::setPositioner(juce::Component::Positioner* newPositioner)
{
    juce::Component::setPositioner(newPositioner);
}

int SxComponent::getWidth() const
{
    return juce::Component::getWidth();
}

int SxComponent::getHeight() const
{
    return juce::Component::getHeight();
}
