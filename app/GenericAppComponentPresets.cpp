// Preset files: reading, saving and loading; built with the preset files.

#include "app/GenericAppComponent.h"

#include "core/SxPropertySet.h"

SxPropertySet GenericAppComponent::readPropertySetFile(const juce::File&)
{
    return {};
}

juce::StringArray GenericAppComponent::readLinesFile(const juce::File&)
{
    return {};
}

void GenericAppComponent::loadPreset(const juce::File&) {}

void GenericAppComponent::restartPresetPreviewTimer() {}

void GenericAppComponent::selectEffectAndRefresh(int) {}

void GenericAppComponent::randomizeCurrentEffect() {}

int GenericAppComponent::randomEffectIndex()
{
    return 0;
}

void GenericAppComponent::randomizeStyleAndSettings() {}

void GenericAppComponent::applyRandomPreset() {}

void GenericAppComponent::saveCurrentSettingsAsDefaults() {}

void GenericAppComponent::presetNameEntered(const juce::String&, SxNamingDialog*) {}

void GenericAppComponent::showSavePresetDialog() {}

void GenericAppComponent::showSaveLayersPresetDialog() {}

void GenericAppComponent::savePreset(const juce::String&, bool) {}

void GenericAppComponent::rebuildDefaultPresets() {}

void GenericAppComponent::clearSupportFolder() {}
