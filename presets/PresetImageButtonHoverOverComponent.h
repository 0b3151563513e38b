#pragma once

#include "ui/SxColorComponent.h"

class PresetImageListButton;

// The 300 x 300 hover label of a preset thumbnail: the preset's name over its
// picture on a dark fill.
class PresetImageButtonHoverOverComponent : public SxColorComponent
{
public:
    PresetImageButtonHoverOverComponent(const juce::String& name, PresetImageListButton* button);
    ~PresetImageButtonHoverOverComponent() override;

    PresetImageListButton* button;
};
