#pragma once

#include "ui/SxComponent.h"
#include "ui/SxUIComponentCallback.h"

// A panel of options: a refresh reaches every updatable child, and the owner
// hears about the panel's control changes through its callback.
class SxUIComponent : public SxComponent
{
public:
    explicit SxUIComponent(const juce::String& name = {});
    ~SxUIComponent() override;

    // Refreshes the direct children that are SxUpdateComponents, the last child
    // first; containers among them pass the call on.
    void updateFromModel() override;

    SxUIComponentCallback* ownerCallback = nullptr;
};
