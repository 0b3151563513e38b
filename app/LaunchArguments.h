#pragma once

#include <juce_core/juce_core.h>

// What the command line of a launch means: a host session when the first
// argument is exactly one of the host words, otherwise a list of files to open.
namespace LaunchArguments
{
// "Photoshop", "PHOTOS", "lightroom", "paintShop", "Affinity", "Affinity2".
bool isHostWord(const juce::String& argument);

// Whether the arguments start a host session.
bool isHostLaunch(const juce::StringArray& arguments);

// The files a launch hands over, as absolute paths (relative ones taken from
// the working folder); none for a host launch.
juce::StringArray filesToOpen(const juce::StringArray& arguments, const juce::File& workingFolder);
}
