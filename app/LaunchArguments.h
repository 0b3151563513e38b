#pragma once

#include <juce_core/juce_core.h>

// What the command line of a launch means: a host session when the first
// argument is exactly one of the host words, otherwise a list of files to open.
namespace LaunchArguments
{
// "Photoshop", "photoshop", "PHOTOS", "lightroom", "paintShop", "Affinity",
// "Affinity2", or "Photoshop" directly followed by an existing folder's
// absolute path (a filter plug-in's launch word).
bool isHostWord(const juce::String& argument);

// The arguments of a command line as the framework joins them (quoted where
// they hold spaces).
juce::StringArray fromCommandLine(const juce::String& commandLine);

// Whether the arguments start a host session.
bool isHostLaunch(const juce::StringArray& arguments);

// The files a launch hands over, as absolute paths (relative ones taken from
// the working folder); none for a host launch.
juce::StringArray filesToOpen(const juce::StringArray& arguments, const juce::File& workingFolder);
}
