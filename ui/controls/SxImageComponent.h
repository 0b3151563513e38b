#pragma once

#include "ui/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An image component that takes part in the refresh protocol (it has nothing to refresh).
class SxImageComponent : public juce::ImageComponent, public SxUpdateComponent
{
public:
    explicit SxImageComponent(const juce::String& name = {}) : juce::ImageComponent(name) {}

    void updateFromModel() override {}
};
