#pragma once

#include "ui/SxComponentOperations.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxDeleteChildrenComponent.h"

// The sliding chooser panel of a collapsed image list: deletes its children
// when it goes, and asked to close (a click outside it while it is modal)
// closes the list's chooser.
class ImageListModalContainer : public SxDeleteChildrenComponent, public SxComponentOperations
{
public:
    ImageListModalContainer(const juce::String& name, GenericImageList& list);

    void dismiss() override;
    void inputAttemptWhenModal() override;

    void setSize(int width, int height) override { juce::Component::setSize(width, height); }
    void addAndMakeVisible(juce::Component* child, int zOrder = -1) override
    {
        juce::Component::addAndMakeVisible(child, zOrder);
    }
    void setEnabled(bool shouldBeEnabled) override { juce::Component::setEnabled(shouldBeEnabled); }
    void setPositioner(juce::Component::Positioner* positioner) override { juce::Component::setPositioner(positioner); }
    int getWidth() const override { return juce::Component::getWidth(); }
    int getHeight() const override { return juce::Component::getHeight(); }

    GenericImageList& list;
};
