#pragma once

#include "ui/SxComponentOperations.h"
#include "ui/lists/SxDeleteChildrenComponent.h"

class SxGenericSlideLayoutComponent;

// The sliding panel of a slide layout component: deletes its children when it
// goes, and asked to close (a click outside it while it is modal) closes the
// owner's panel.
class SxGenericSlideLayoutComponentModalContainer : public SxDeleteChildrenComponent, public SxComponentOperations
{
public:
    SxGenericSlideLayoutComponentModalContainer(const juce::String& name, SxGenericSlideLayoutComponent& owner)
        : SxDeleteChildrenComponent(name), owner(owner)
    {
    }

    void dismiss() override;
    void inputAttemptWhenModal() override { dismiss(); }

    void setSize(int width, int height) override { juce::Component::setSize(width, height); }
    void addAndMakeVisible(juce::Component* child, int zOrder = -1) override
    {
        juce::Component::addAndMakeVisible(child, zOrder);
    }
    void setEnabled(bool shouldBeEnabled) override { juce::Component::setEnabled(shouldBeEnabled); }
    void setPositioner(juce::Component::Positioner* positioner) override { juce::Component::setPositioner(positioner); }
    int getWidth() const override { return juce::Component::getWidth(); }
    int getHeight() const override { return juce::Component::getHeight(); }

    SxGenericSlideLayoutComponent& owner;
};
