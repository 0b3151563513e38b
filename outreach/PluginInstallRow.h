#pragma once

#include <juce_core/juce_core.h>

// One plug-in during one folder installation.
struct PluginInstallRow
{
    juce::String applicationName;
    juce::String filename;
    juce::String identifier;
    juce::String legacyName;
    // An older copy left in a hidden backup folder; cleared when a copy starts.
    juce::String backupPath;
};
