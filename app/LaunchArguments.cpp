/*
 * Splits a launch's command line into words and decides whether they start a host session or name
 * files. The first word alone decides.
 */
#include "app/LaunchArguments.h"

namespace LaunchArguments
{
bool isHostWord(const juce::String& argument)
{
    static const juce::StringArray words { "Photoshop", "photoshop", "PHOTOS", "lightroom", "paintShop",
                                           "Affinity",  "Affinity2" };
    // substring(9) drops "Photoshop" but keeps the slash, so "Photoshop/tmp" tests the folder
    // "/tmp".
    return words.contains(argument)
           || (argument.startsWith("Photoshop/") && juce::File(argument.substring(9)).isDirectory());
}

juce::StringArray fromCommandLine(const juce::String& commandLine)
{
    juce::StringArray arguments;
    // Spaces inside double quotes do not split, but the tokens keep their quotes, hence the
    // unquoting below.
    arguments.addTokens(commandLine, " ", "\"");
    arguments.removeEmptyStrings();
    for (auto& argument : arguments)
        argument = argument.unquoted();
    return arguments;
}

bool isHostLaunch(const juce::StringArray& arguments)
{
    return ! arguments.isEmpty() && isHostWord(arguments[0]);
}

juce::StringArray filesToOpen(const juce::StringArray& arguments, const juce::File& workingFolder)
{
    juce::StringArray files;
    if (isHostLaunch(arguments))
        return files;
    for (const auto& argument : arguments)
        if (argument.isNotEmpty())
            files.add(workingFolder.getChildFile(argument).getFullPathName());
    return files;
}
}
