#pragma once

#include "ui/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// One tool registered with a tool layout controller: the tool (borrowed), its
// options panel (owned) and copies of the tool's three button images.
class SxToolLayoutComponent
{
public:
    SxToolLayoutComponent(const juce::String& name, juce::Component* optionsComponent, SxTool* tool);
    virtual ~SxToolLayoutComponent();

    SxTool* tool;
    juce::Component* optionsComponent;
    juce::String name;
    bool selected = false;
    juce::Image normalImage, overImage, downImage;
};
