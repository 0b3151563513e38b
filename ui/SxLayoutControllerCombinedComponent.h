#pragma once

#include "ui/SxComponent.h"

// A row of the layout controller that holds two or three controls side by side.
class SxLayoutControllerCombinedComponent : public SxComponent
{
public:
    SxLayoutControllerCombinedComponent() : SxComponent(juce::String()) {}
    ~SxLayoutControllerCombinedComponent() override { deleteAllChildren(); }
};
