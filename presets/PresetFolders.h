#pragma once

#include <juce_core/juce_core.h>

// Paths of the preset folders, each ending in "/": the user application data
// folder joined with the application folder name, then the folder.
namespace PresetFolders
{
// "<application data>/<application folder>/EffectPresets/"
juce::String effectPresetsRoot();
// "<application data>/<application folder>/Layer_Presets/"
juce::String layerPresetsRoot();
}
