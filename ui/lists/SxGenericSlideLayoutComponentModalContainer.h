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

    SxGenericSlideLayoutComponent& owner;
};
