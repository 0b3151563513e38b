#pragma once

#include <juce_core/juce_core.h>

// What the caller of the plug-in installer hands it: the application's name
// (used in messages) and the carried plug-ins, each a dictionary with
// "filename", "identifier" and "legacyName" (getBundledPluginList).
struct PluginInstallerContext
{
    juce::String applicationName;
    juce::Array<juce::var> plugins;
};
