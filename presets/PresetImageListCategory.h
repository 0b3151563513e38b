#pragma once

#include "presets/PresetImageList.h"

// The thumbnail list of the category browser: the presets of one folder of the
// preset root (styleFolder is its path relative to "EffectPresets"; empty is
// the root), whatever the layer-stack mode; a "Projects" folder also lists
// project files when the application keeps that group.
class PresetImageListCategory : public PresetImageList
{
public:
    using PresetImageList::PresetImageList;

    juce::Array<juce::File> listPresetFiles(const juce::String& sub) override;
    juce::String getEffectFolder(const juce::String& sub) override;
};
