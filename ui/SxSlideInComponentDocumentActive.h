#pragma once

#include "ui/SxSlideInComponent.h"

// A slide-in panel that lets mouse events through to the document view while
// it is modal, so the user can paint on the photograph with the panel open.
class SxSlideInComponentDocumentActive : public SxSlideInComponent
{
public:
    SxSlideInComponentDocumentActive(const juce::String& name, SxSlideInComponentCallback* owner)
        : SxSlideInComponent(name, owner)
    {
    }

    bool canModalEventBeSentToComponent(const juce::Component* target) override;
};
