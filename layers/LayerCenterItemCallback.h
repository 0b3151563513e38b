#pragma once

#include <juce_core/juce_core.h>

// Receives the names typed into a layer row's name field.
class LayerCenterItemCallback
{
public:
    virtual ~LayerCenterItemCallback() = default;
    virtual void layerNameChanged(const juce::String& name) = 0;
};
