/*
 * Builds the preset folder paths by appending to the application data folder, which is asked for
 * anew on each call.
 */
#include "presets/PresetFolders.h"

#include "core/SxAppServices.h"

namespace
{
juce::String applicationFolderPath()
{
    return SxAppServices::get().getApplicationDataFolder().getFullPathName() + "/";
}
}

juce::String PresetFolders::effectPresetsRoot()
{
    return applicationFolderPath() + "EffectPresets/";
}

juce::String PresetFolders::layerPresetsRoot()
{
    return applicationFolderPath() + "Layer_Presets/";
}
