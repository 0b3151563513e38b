#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A plain container that deletes all its children when it goes.
class SxDeleteChildrenComponent : public juce::Component
{
public:
    explicit SxDeleteChildrenComponent(const juce::String& name = {}) : juce::Component(name) {}
    ~SxDeleteChildrenComponent() override { deleteAllChildren(); }
};
